"use strict";
// Project archives with the real host: the page builds and seals an archive with the host's signing
// identity, the host accepts and writes it, reopening it verifies the signature, and a DEFLATE entry
// made by another tool is inflated by the host when the web view's stream is not used.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { spawnSync } = require("node:child_process");
const { startHost } = require("./support/host");

// The signing service over the host's evidence commands, for pages where the bridge has not published one.
const SIGNING_SERVICE = `
  const invoke = (command, args) => TarvoHostInterface.invoke(command, args);
  if (!window.TarvoHostEvidence) window.TarvoHostEvidence = Object.freeze({
    identity: (signerId) => invoke("evidence_identity", { signerId: signerId || null }),
    sign: (signerId, payload) => invoke("evidence_sign", { signerId, payload }),
    verify: (publicKey, signature, payload) => invoke("evidence_verify", { publicKey, signature, payload }),
  });
  const options = { schema: "tarvo.slidora", version: 1, mime: "application/vnd.tarvo.slidora+zip", app: "Tarvo Slidora",
    kind: "presentation", contentPath: "presentation.json" };
`;

test("build, sign, write, reopen and verify a project through the host", async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-host-archive-"));
  const file = path.join(folder, "volcanoes.tslid");
  await host.answerFileDialog(file);

  const result = await host.evaluate(`${SIGNING_SERVICE}
    const browser = TarvoZundaPackageBrowser;
    const first = await browser.build({ metadata: { title: "Volcanoes" }, slides: [] },
      { ...options, studentOwnerMode: "required", studentOwner: { firstName: "Ana", lastName: "Horvat" }, eventType: "create-and-save" });
    const target = await invoke("pick_save", { kind: "tslid", title: "Volcanoes" });
    await invoke("write_project", { token: target.token, bytesBase64: TarvoOfficePlatform.bytesBase64(first.buffer) });
    await invoke("record_recent_project", { token: target.token });
    const opened = await invoke("open_recent_project", { path: target.path });
    const reopened = await browser.inspect(TarvoOfficePlatform.base64Bytes(opened.packageBase64), options);
    const second = await browser.build({ metadata: { title: "Glaciers" }, slides: [] },
      { ...options, previousBytes: reopened._bytes, studentOwnerMode: "required", studentOwner: null });
    const tampered = JSON.parse(JSON.stringify(second.authorship));
    tampered.events[0].details.lastName = "Kovač";
    const identity = await invoke("evidence_identity", { signerId: null });
    return {
      first: first.verification.status,
      reopened: reopened.verification.status,
      owner: reopened.authorship.studentOwner.fullName,
      signerId: reopened.authorship.integrity.signerId === identity.signerId,
      second: second.verification.status,
      events: second.authorship.events.map((event) => event.type),
      tampered: (await browser.verify(tampered)).status,
    };`);
  assert.deepEqual(result, {
    first: "verified", reopened: "verified", owner: "Ana Horvat", signerId: true, second: "verified",
    events: ["student-owner-locked", "create-and-save", "content-modified", "save"], tampered: "modified",
  });
  const unzip = spawnSync("unzip", ["-t", file]);
  assert.equal(unzip.status, 0, String(unzip.stdout) + String(unzip.stderr));
});

test("a DEFLATE entry of another tool is inflated by the host", async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-host-deflate-"));
  fs.writeFileSync(path.join(folder, "notes.txt"), "deflate me ".repeat(300));
  assert.equal(spawnSync("zip", ["-q", "-9", "foreign.zip", "notes.txt"], { cwd: folder }).status, 0);
  const encoded = fs.readFileSync(path.join(folder, "foreign.zip")).toString("base64");

  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();
  const result = await host.evaluate(`
    const bytes = TarvoOfficePlatform.base64Bytes(${JSON.stringify(encoded)});
    const streamed = await (await TarvoPackageCore.open(bytes)).text("notes.txt");
    const stream = window.DecompressionStream;
    window.DecompressionStream = undefined;
    try {
      const session = await TarvoPackageCore.open(bytes);
      return { streamed: streamed.length, method: session.entry("notes.txt").method, hosted: await session.text("notes.txt") };
    } finally {
      window.DecompressionStream = stream;
    }`);
  assert.deepEqual(result, { streamed: 3300, method: 8, hosted: "deflate me ".repeat(300) });
});
