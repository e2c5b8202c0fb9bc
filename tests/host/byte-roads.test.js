"use strict";
// Files written and opened through the host on both roads, Base64 inside the command and bytes
// posted or fetched over the asset origin, compared byte for byte in the real web view; and the
// tokens of the byte road, which serve once and only the window they were made for.
const test = require("node:test");
const assert = require("node:assert/strict");
const crypto = require("node:crypto");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startHost } = require("./support/host");
const { projectArchive } = require("./support/project-archive");

const everyByteValue = Buffer.from(Array.from({ length: 256 }, (_, value) => value));
const noise = crypto.createHash("sha256").update("seed").digest();
const threeMiB = Buffer.concat(Array.from({ length: 3 * 32768 }, (_, index) => Buffer.from(noise.map((byte) => byte ^ (index & 0xff)))));

const payloads = [
  { name: "empty", kind: "pdf", bytes: Buffer.alloc(0) },
  { name: "every byte value", kind: "pdf", bytes: everyByteValue },
  { name: "3 MiB of varied bytes", kind: "pdf", bytes: threeMiB },
  { name: "a project archive", kind: "tslid", bytes: projectArchive({ "media/varied.bin": threeMiB }) },
];

// Writes `bytes` (handed to the page as Base64 once) to the chosen file on one road, in the page.
const WRITE = `
  const [token, base64, road] = arguments;
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  if (road === "base64") return await TarvoHostInterface.invoke("write_project", { token, bytesBase64: base64 });
  const bytesToken = await TarvoHostInterface.sendBytes(bytes);
  return await TarvoHostInterface.invoke("write_project", { token, bytesBase64: "", bytesToken });`;

function page(body, ...args) {
  return `return await (async function () { ${body} })(...${JSON.stringify(args)});`;
}

// A work folder and a host with a light page in every window: the commands are what is under test.
async function lightHost(t) {
  const folder = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-byte-roads-")));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const host = await startHost({ env: { TARVO_HARNESS_MAIN_PAGE: "viewer/index.html" } });
  t.after(() => host.stop());
  await host.waitForPage();
  return { folder, host };
}

test("both roads write and open the same bytes, and a token serves once and only its own window", async (t) => {
  const { folder, host } = await lightHost(t);

  for (const [index, payload] of payloads.entries()) {
    for (const road of ["base64", "bytes"]) {
      const file = path.join(folder, `${index}-${road}.${payload.kind}`);
      await host.answerFileDialog(file);
      const target = await host.evaluate(page(`return await TarvoHostInterface.invoke("pick_save", { kind: arguments[0], title: "x" });`, payload.kind));
      assert.equal(await host.evaluate(page(WRITE, target.token, payload.bytes.toString("base64"), road)), null, `${payload.name} by ${road}`);
      assert.ok(fs.readFileSync(file).equals(payload.bytes), `${payload.name} written by ${road}`);
    }
  }

  const project = path.join(folder, "3-bytes.tslid");
  const opened = [];
  for (const bytesByToken of [false, true]) {
    await host.answerFileDialog(project);
    opened.push(await host.evaluate(page(`
      const target = await TarvoHostInterface.invoke("pick_project", { bytesByToken: arguments[0] });
      if (!target.packageToken) return { ...target, token: undefined };
      const bytes = await TarvoHostInterface.receiveBytes(target.packageToken);
      let binary = "";
      for (const byte of bytes) binary += String.fromCharCode(byte);
      return { path: target.path, packageBase64: btoa(binary), hadBase64: "packageBase64" in target };`, bytesByToken)));
  }
  assert.equal(opened[1].hadBase64, false);
  assert.equal(opened[1].path, opened[0].path);
  assert.ok(Buffer.from(opened[1].packageBase64, "base64").equals(payloads[3].bytes));
  assert.equal(opened[1].packageBase64, opened[0].packageBase64);

  // One use; never fetched back by the page that posted it; not for another window.
  await host.answerFileDialog(path.join(folder, "Once.pdf"));
  const refusals = await host.evaluate(page(`
    const target = await TarvoHostInterface.invoke("pick_save", { kind: "pdf", title: "Once" });
    const bytesToken = await TarvoHostInterface.sendBytes(new Uint8Array([1, 2, 3]));
    await TarvoHostInterface.invoke("write_project", { token: target.token, bytesBase64: "", bytesToken });
    const again = await TarvoHostInterface.invoke("write_project", { token: target.token, bytesBase64: "", bytesToken }).catch((error) => error.message);
    const posted = await TarvoHostInterface.sendBytes("text");
    const fetchedBack = await TarvoHostInterface.receiveBytes(posted).catch((error) => error.message);
    return { again, fetchedBack };`));
  assert.deepEqual(refusals, {
    again: "The transferred bytes are no longer available.",
    fetchedBack: "The transferred bytes are no longer available.",
  });
  assert.ok(fs.readFileSync(path.join(folder, "Once.pdf")).equals(Buffer.from([1, 2, 3])));

  // A package offered to the main window's page is not served to another window's.
  await host.openWindow("slidora-preview", "viewer/index.html");
  await host.waitForPage("slidora-preview");
  await host.answerFileDialog(project);
  const packageToken = await host.evaluate(page(`
    return (await TarvoHostInterface.invoke("pick_project", { bytesByToken: true })).packageToken;`));
  const stranger = await host.evaluate(page(`
    return await TarvoHostInterface.receiveBytes(arguments[0]).then(() => "served", (error) => error.message);`, packageToken), "slidora-preview");
  assert.equal(stranger, "The transferred bytes are no longer available.");
  const owner = await host.evaluate(page(`return (await TarvoHostInterface.receiveBytes(arguments[0])).length;`, packageToken));
  assert.equal(owner, payloads[3].bytes.length);
});

// Appends `bytes` (handed over as Base64 once) to a new take in slices of at most 2 MiB on one road,
// reads the active take back on that road and commits it; answers the committed take and the read-back
// as Base64.
const RECORD = `
  const [base64, road] = arguments;
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  const invoke = TarvoHostInterface.invoke;
  const binary = (piece) => { let text = ""; for (const byte of piece) text += String.fromCharCode(byte); return text; };
  await invoke("begin_recording_take");
  for (let at = 0; at < bytes.length; at += 2097152) {
    const slice = bytes.subarray(at, at + 2097152);
    const args = road === "bytes" ? { bytes: "", bytesToken: await TarvoHostInterface.sendBytes(slice) } : { bytes: btoa(binary(slice)) };
    if ((await invoke("append_recording_chunk", args)) !== true) throw new Error("an append was refused");
  }
  let readBack = "";
  for (let offset = 0; offset < bytes.length; offset += 2097152) {
    const answer = await invoke("read_active_recording_chunk", { offset, length: 2097152, bytesByToken: road === "bytes" });
    readBack += road === "bytes" ? binary(await TarvoHostInterface.receiveBytes(answer.chunkToken)) : atob(answer);
  }
  const take = await invoke("commit_recording_take", { details: { mode: "camera-overlay" } });
  return { take, readBack: btoa(readBack) };`;

// The committed take, or the file picked in the dialog, in the editor's window on one road, as Base64.
const EDITOR_READ = `
  const [command, args, road, tokenKey] = arguments;
  const answer = await TarvoHostInterface.invoke(command, { ...args, bytesByToken: road === "bytes" });
  if (road === "base64") return typeof answer === "string" ? answer : answer.bytesBase64;
  if (tokenKey in answer && "bytesBase64" in answer) throw new Error("the bytes came twice");
  let text = "";
  for (const byte of await TarvoHostInterface.receiveBytes(answer[tokenKey])) text += String.fromCharCode(byte);
  return btoa(text);`;

test("recording takes and picked files cross on both roads byte for byte", async (t) => {
  const { folder, host } = await lightHost(t);
  await host.openWindow("slidora-recording", "viewer/index.html");
  await host.waitForPage("slidora-recording");

  // A take must hold at least 12 bytes; a picked file may be empty.
  for (const payload of payloads) {
    const base64 = payload.bytes.toString("base64");
    for (const road of ["base64", "bytes"]) {
      const file = path.join(folder, `picked-${road}.bin`);
      fs.writeFileSync(file, payload.bytes);
      await host.answerFileDialog(file);
      const picked = await host.evaluate(page(EDITOR_READ, "pick_attachment", { kind: "file" }, road, "bytesToken"));
      assert.ok(picked === base64, `${payload.name} picked by ${road}`);
      if (payload.bytes.length < 12) continue;
      const recorded = await host.evaluate(page(RECORD, base64, road), "slidora-recording");
      assert.ok(recorded.readBack === base64, `${payload.name} read back by ${road}`);
      assert.equal(recorded.take.size, payload.bytes.length);
      const read = await host.evaluate(page(EDITOR_READ, "read_recording_take", { id: recorded.take.id }, road, "takeToken"));
      assert.ok(read === base64, `${payload.name} recorded and read by ${road}`);
    }
  }

  // The editor's take is not served to the recording window, and only once.
  const id = (await host.evaluate(page(RECORD, payloads[1].bytes.toString("base64"), "bytes"), "slidora-recording")).take.id;
  const token = await host.evaluate(page(`return (await TarvoHostInterface.invoke("read_recording_take", { id: arguments[0], bytesByToken: true })).takeToken;`, id));
  const fetchOf = `return await TarvoHostInterface.receiveBytes(arguments[0]).then((bytes) => bytes.length, (error) => error.message);`;
  assert.equal(await host.evaluate(page(fetchOf, token), "slidora-recording"), "The transferred bytes are no longer available.");
  assert.equal(await host.evaluate(page(fetchOf, token)), 256);
  assert.equal(await host.evaluate(page(fetchOf, token)), "The transferred bytes are no longer available.");
});
