"use strict";
// Project archives with the real host: the page builds and seals an archive with the host's signing
// identity, the host accepts and writes it, reopening it verifies the signature, and a DEFLATE entry
// made by another tool is inflated by the host when the web view's stream is not used. In the editor, a
// project saved and reopened shows "File signature: verified" in its Evidence of Authorship dialog, and
// tampered or forged copies of it are refused with the reason.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const crypto = require("node:crypto");
const zlib = require("node:zlib");
const { spawnSync } = require("node:child_process");
const { startHost, makeConfigHome } = require("./support/host");
const { projectArchive, readArchive } = require("./support/project-archive");
const { until, startEditor, signOwner } = require("./support/editor");
const { evidenceDialog } = require("./support/evidence-dialog");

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

// ---- the editor's Evidence of Authorship dialog ------------------------------------------------

// Saves a one-change project as `file` through the save dialog and the student-name dialog.
async function saveProjectThroughEditor(file, configHome) {
  const host = await startEditor({ configHome });
  try {
    await host.evaluate(`await TarvoSlidesEditor.execute("page-add"); return null;`);
    await host.answerFileDialog(file);
    await host.evaluate(`window.saving = TarvoSlidesEditor.execute("file-save"); return null;`);
    await signOwner(host);
    assert.equal(await host.evaluate("return await window.saving;"), true);
  } finally {
    await host.stop();
  }
}

function errorToast(host, sentence) {
  return until(() => host.evaluate(`return [...document.querySelectorAll(".toast.error")].some((toast) => toast.textContent === ${JSON.stringify(sentence)});`),
    { what: `the message "${sentence}"` });
}

// The entry text form of a JSON value read from an entry (members in their order, two-space indent,
// final line feed).
function entryText(value) {
  return `${JSON.stringify(value, null, 2)}\n`;
}

// A copy of the saved project whose slide titles someone else rewrote; `rehash` also rewrites the
// manifest's content hash, as a tamperer who knows the format would.
function tamperedCopy(file, name, { rehash }) {
  const entries = readArchive(fs.readFileSync(file));
  const presentation = JSON.parse(entries["presentation.json"]);
  assert.equal(String(entries["presentation.json"]), entryText(presentation), "the saved entry is in its text form");
  presentation.metadata.title = "Written by someone else";
  entries["presentation.json"] = Buffer.from(entryText(presentation));
  if (rehash) {
    const manifest = JSON.parse(entries["manifest.json"]);
    manifest.contentSha256 = crypto.createHash("sha256").update(entries["presentation.json"]).digest("hex");
    entries["manifest.json"] = Buffer.from(entryText(manifest));
  }
  const copy = path.join(path.dirname(file), name);
  fs.writeFileSync(copy, projectArchive(entries));
  return copy;
}

// The canonical compact text the chain hashes: keys sorted, "integrity" and "signature" left out.
function canonicalText(value) {
  const canonical = (item) => {
    if (Array.isArray(item)) return item.map(canonical);
    if (item === null || typeof item !== "object") return item;
    return Object.fromEntries(Object.keys(item).sort().filter((key) => key !== "integrity" && key !== "signature").map((key) => [key, canonical(item[key])]));
  };
  return JSON.stringify(canonical(value));
}

const sha256Hex = (text) => crypto.createHash("sha256").update(text).digest("hex");

// A forgery of the saved project: new content, a ten-hour active-work event, the chain rebuilt with
// plain SHA-256, every manifest hash recomputed and a signature the host cannot read.
function forgedCopy(file, name) {
  const entries = readArchive(fs.readFileSync(file));
  const presentation = JSON.parse(entries["presentation.json"]);
  presentation.metadata.title = "Written by someone else";
  entries["presentation.json"] = Buffer.from(entryText(presentation));
  const record = JSON.parse(entries["creation-evidence.json"]);
  record.events.splice(1, 0, { id: "forged", time: record.createdAt, sessionId: "", type: "active-work", label: "active-work", details: { schemaVersion: 1, activeMs: 36000000, idleThresholdMs: 60000 } });
  record.events[record.events.length - 1].details.contentSha256 = sha256Hex(entries["presentation.json"]);
  let previous = "";
  for (const event of record.events) {
    const bare = { ...event };
    delete bare.previousHash;
    delete bare.chainHash;
    event.previousHash = previous;
    event.chainHash = sha256Hex(`${previous}\n${canonicalText(bare)}`);
    previous = event.chainHash;
  }
  record.integrity.signature = "\ud800";
  entries["creation-evidence.json"] = Buffer.from(entryText(record));
  const manifest = JSON.parse(entries["manifest.json"]);
  manifest.contentSha256 = sha256Hex(entries["presentation.json"]);
  manifest.evidenceSha256 = sha256Hex(entries["creation-evidence.json"]);
  entries["manifest.json"] = Buffer.from(entryText(manifest));
  const copy = path.join(path.dirname(file), name);
  fs.writeFileSync(copy, projectArchive(entries));
  return copy;
}

const VERIFIED_LINES = ["File signature: verified", "Authorship evidence: saved automatically"];

test("the evidence dialog of a saved project reopened in the editor shows its signature as verified; tampered and forged copies are refused", async (t) => {
  const configHome = makeConfigHome();
  const folder = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-host-evidence-")));
  const file = path.join(folder, "volcanoes.tslid");
  await saveProjectThroughEditor(file, configHome);
  const tampered = [
    { copy: tamperedCopy(file, "edited.tslid", { rehash: false }), sentence: "Tarvo Slidora content integrity check failed." },
    { copy: tamperedCopy(file, "edited-rehashed.tslid", { rehash: true }), sentence: "Tarvo Slidora Creation Evidence does not match current content." },
    { copy: forgedCopy(file, "forged.tslid"), sentence: "Tarvo Slidora student signature or document ownership is invalid." },
  ];

  const host = await startEditor({ configHome, args: [file] });
  t.after(() => host.stop());
  await until(async () => (await host.evaluate("return tarvoDesktop.getProjectPath();")) === file, { what: "the start-up project" });
  assert.deepEqual(await evidenceDialog(host), {
    open: true, title: "Evidence of Authorship", lines: VERIFIED_LINES, viewed: [{ signed: true, dirty: false, projectId: "string" }],
  });

  // Opening a tampered copy through the open dialog is refused with its sentence; the verified project stays.
  for (const { copy, sentence } of tampered) {
    await host.answerFileDialog(copy);
    assert.equal(await host.evaluate(`return TarvoSlidesEditor.execute("file-open");`), true);
    await errorToast(host, sentence);
    assert.equal(await host.evaluate("return tarvoDesktop.getProjectPath();"), file, sentence);
    assert.deepEqual(await evidenceDialog(host), {
      open: true, title: "Evidence of Authorship", lines: VERIFIED_LINES, viewed: [{ signed: true, dirty: false, projectId: "string" }],
    }, sentence);
  }
  await host.stop();

  // Started with a tampered copy, the editor says why and keeps a new, unsigned project.
  const launched = await startEditor({ configHome: makeConfigHome(), args: [tampered[0].copy] });
  t.after(() => launched.stop());
  await errorToast(launched, tampered[0].sentence);
  assert.equal(await launched.evaluate("return tarvoDesktop.getProjectPath();"), "", "no project file is current");
  assert.deepEqual(await evidenceDialog(launched), {
    open: true, title: "Evidence of Authorship", lines: ["File signature: unsigned", "Authorship evidence: saved automatically"], viewed: [],
  });
});

// Archives whose headers lie about sizes: the host check refuses 200 + 57 MiB declared without
// inflating, and an entry declaring about 9 KB that inflates to 20 MiB stops at its declared size.
// Damaged archives are refused with the sentence that names their damage.
test("the editor refuses archives that lie about their expanded sizes or are damaged", async (t) => {
  const folder = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-host-sizes-")));
  const bomb = zlib.deflateRawSync(Buffer.alloc(20 * 1024 * 1024, 0x20), { level: 9 });
  const lying = path.join(folder, "lying.tslid");
  fs.writeFileSync(lying, projectArchive({ "presentation.json": { deflated: bomb, size: 9000, crc: 0 } }));
  const declared = path.join(folder, "declared.tslid");
  const small = zlib.deflateRawSync(Buffer.from("{}"));
  fs.writeFileSync(declared, projectArchive({
    "media/a.bin": { deflated: small, size: 200 * 1024 * 1024, crc: 0 },
    "media/b.bin": { deflated: small, size: 57 * 1024 * 1024, crc: 0 },
  }));
  assert.ok(fs.statSync(lying).size < 64 * 1024, "the lying archive is small on disk");
  const whole = projectArchive({ "media/photo.jpg": Buffer.alloc(4096, 0xd8) });
  const cut = path.join(folder, "cut.tslid");
  fs.writeFileSync(cut, whole.subarray(0, whole.length - 100));
  const damagedHeader = path.join(folder, "damaged-header.tslid");
  const damaged = Buffer.from(whole);
  damaged.write("PK\x09\x09", damaged.indexOf("media/photo.jpg") - 30, "latin1");
  fs.writeFileSync(damagedHeader, damaged);

  const host = await startEditor({ configHome: makeConfigHome() });
  t.after(() => host.stop());
  for (const { file, sentence } of [
    { file: declared, sentence: "The expanded archive is too large." },
    { file: lying, sentence: "Damaged archive entry size." },
    { file: cut, sentence: "invalid Zip archive: Invalid ZIP package." },
    { file: damagedHeader, sentence: "invalid Zip archive: Damaged ZIP local header: media/photo.jpg" },
  ]) {
    await host.answerFileDialog(file);
    assert.equal(await host.evaluate(`return TarvoSlidesEditor.execute("file-open");`), true);
    await errorToast(host, sentence);
    assert.equal(await host.evaluate("return tarvoDesktop.getProjectPath();"), "", sentence);
  }
});
