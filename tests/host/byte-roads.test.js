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

test("both roads write and open the same bytes, and a token serves once and only its own window", async (t) => {
  const folder = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-byte-roads-")));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  // A light page in both windows: the commands are what is under test.
  const host = await startHost({ env: { TARVO_HARNESS_MAIN_PAGE: "viewer/index.html" } });
  t.after(() => host.stop());
  await host.waitForPage();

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
