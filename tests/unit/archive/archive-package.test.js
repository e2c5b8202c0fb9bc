"use strict";
// Project archives as the editor saves and opens them: the entries and manifest a save writes, the
// evidence events each kind of save appends, the checks that refuse a tampered archive with their
// sentences, recordings and unknown entries across saves, and the owner lock.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { spawnSync } = require("node:child_process");
const { EDITOR_OPTIONS, archivePage, createHostEvidence, pageBytes, sha256Hex, toBuffer } = require("../support/archive-env");

const SAVE_TIME = "2024-05-01T09:30:00.000Z";
const OWNER = { firstName: "  Ana \t Marija ", lastName: "Horvat" };

function presentation(title = "Volcanoes") {
  return { metadata: { id: "presentation-1", title }, slides: [{ id: "slide-1", objects: [{ id: "object-1", type: "text", content: { text: "Lava" } }] }] };
}

function journalEvent(id, type = "active-work") {
  return { id, type, time: "2024-05-01T09:29:00.000Z", details: { schemaVersion: 1, activeMs: 15000, idleThresholdMs: 60000 } };
}

const eventTypes = (record) => JSON.stringify(record.events.map((event) => event.type));

async function firstSave(page, overrides = {}) {
  return page.browser.build(page.window.JSON.parse(JSON.stringify(presentation())), {
    ...EDITOR_OPTIONS, studentOwnerMode: "required", studentOwner: OWNER, eventType: "create-and-save",
    timestamp: SAVE_TIME, extraEvidenceEvents: [journalEvent("j-1")], ...overrides,
  });
}

function save(page, previous, content, overrides = {}) {
  return page.browser.build(page.window.JSON.parse(JSON.stringify(content)), {
    ...EDITOR_OPTIONS, previousBytes: previous.buffer, studentOwnerMode: "required", studentOwner: null, ...overrides,
  });
}

// Opens a page-built archive, lets `edit` change the parsed JSON entries (and the raw entry map), and
// writes the entries again; with `rehash` the manifest's hashes are recomputed so later checks are reached.
async function repack(page, buffer, edit, { rehash = false } = {}) {
  const session = await page.core.open(buffer);
  const entries = new Map();
  for (const name of session.list()) entries.set(name, await session.read(name));
  const text = (name) => new page.window.TextDecoder().decode(entries.get(name));
  const parts = {
    manifest: JSON.parse(text("manifest.json")),
    content: JSON.parse(text("presentation.json")),
    evidence: JSON.parse(text("creation-evidence.json")),
    entries,
  };
  await edit(parts);
  if (rehash) {
    parts.manifest.contentSha256 = sha256Hex(`${JSON.stringify(parts.content, null, 2)}\n`);
    parts.manifest.evidenceSha256 = sha256Hex(`${JSON.stringify(parts.evidence, null, 2)}\n`);
  }
  const list = [...entries.keys()].map((name) => {
    if (name === "manifest.json") return { name, data: `${JSON.stringify(parts.manifest, null, 2)}\n` };
    if (name === "presentation.json") return { name, data: `${JSON.stringify(parts.content, null, 2)}\n` };
    if (name === "creation-evidence.json") return { name, data: `${JSON.stringify(parts.evidence, null, 2)}\n` };
    return { name, data: entries.get(name) };
  });
  return page.core.buildStored(list);
}

async function refusal(page, bytes, options = EDITOR_OPTIONS) {
  try {
    await page.browser.inspect(bytes, options);
    return "opened";
  } catch (error) {
    return error.message;
  }
}

test("a first save writes the three entries, the manifest and a sealed record, and passes unzip -t", async (t) => {
  const page = archivePage();
  const result = await firstSave(page);
  const session = await page.core.open(result.buffer);
  assert.equal(JSON.stringify(session.list()), JSON.stringify(["manifest.json", "presentation.json", "creation-evidence.json"]));
  const { manifest, authorship } = result;
  assert.equal(JSON.stringify(Object.keys(manifest)), JSON.stringify(["schema", "version", "mime", "app", "kind", "projectId", "title", "createdAt", "updatedAt", "contentPath", "contentSha256", "evidenceSha256", "evidence"]));
  assert.match(manifest.projectId, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  assert.equal(manifest.title, "Volcanoes");
  assert.equal(manifest.createdAt, SAVE_TIME);
  assert.equal(manifest.updatedAt, SAVE_TIME);
  assert.equal(manifest.contentSha256, sha256Hex(`${JSON.stringify(presentation(), null, 2)}\n`));
  assert.equal(manifest.evidenceSha256, sha256Hex(`${JSON.stringify(authorship, null, 2)}\n`));
  assert.equal(JSON.stringify(manifest.evidence), JSON.stringify({ algorithm: "Ed25519 + SHA-256 chained events", eventCount: 3, signerId: page.host.identity.signerId }));
  // The entries are the indented text form, so the stored bytes are what the hash covers.
  assert.equal(await session.text("presentation.json"), `${JSON.stringify(presentation(), null, 2)}\n`);

  assert.equal(eventTypes(authorship), JSON.stringify(["student-owner-locked", "active-work", "create-and-save"]));
  const [locked, journal, saved] = authorship.events;
  assert.equal(locked.label, "Student name registered and locked");
  assert.equal(JSON.stringify(locked.details), JSON.stringify({ firstName: "Ana Marija", lastName: "Horvat", projectId: manifest.projectId, signerId: page.host.identity.signerId, legacyDocument: false }));
  assert.equal(journal.label, "active-work");
  assert.equal(journal.id, "j-1");
  assert.equal(saved.label, "Project created and saved");
  assert.equal(JSON.stringify(saved.details), JSON.stringify({ contentSha256: manifest.contentSha256, kind: "presentation" }));
  assert.equal(authorship.studentOwner.fullName, "Ana Marija Horvat");
  assert.equal(authorship.studentOwner.lockedAt, SAVE_TIME);
  assert.equal(JSON.stringify(Object.keys(authorship)), JSON.stringify(["version", "createdAt", "sessions", "events", "checkpoints", "submission", "studentOwner", "integrity"]));
  assert.equal(JSON.stringify(result.verification), JSON.stringify({ status: "verified", signerId: page.host.identity.signerId, contentSha256: manifest.contentSha256, eventCount: 3 }));
  assert.equal(page.host.calls.sign, 1);
  assert.equal(page.host.calls.sha256, 1, "the content entry's bytes are hashed by the host, once");

  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-project-"));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const file = path.join(folder, "first.tslid");
  fs.writeFileSync(file, toBuffer(result.buffer));
  assert.equal(spawnSync("unzip", ["-t", file]).status, 0);
});

test("later saves: unchanged appends the journal and save, edited appends content-modified first, Save As its own type", async () => {
  const page = archivePage();
  const first = await firstSave(page);
  const unchanged = await save(page, first, presentation(), { extraEvidenceEvents: [journalEvent("j-1"), journalEvent("j-2"), journalEvent("j-2")] });
  assert.equal(eventTypes(unchanged.authorship), JSON.stringify(["student-owner-locked", "active-work", "create-and-save", "active-work", "save"]));
  assert.equal(unchanged.authorship.events[3].id, "j-2");
  assert.equal(unchanged.authorship.events[4].label, "Project saved");
  assert.equal(unchanged.manifest.projectId, first.manifest.projectId);
  assert.equal(unchanged.manifest.createdAt, SAVE_TIME);
  assert.equal(JSON.stringify(unchanged.authorship.studentOwner), JSON.stringify(first.authorship.studentOwner));

  const edited = await save(page, unchanged, presentation("Glaciers"), { extraEvidenceEvents: [journalEvent("j-3", "text-paste")], eventType: "save-as" });
  const tail = edited.authorship.events.slice(5);
  assert.equal(JSON.stringify(tail.map((event) => event.type)), JSON.stringify(["content-modified", "text-paste", "save-as"]));
  assert.equal(tail[0].label, "Presentation content changed");
  assert.equal(JSON.stringify(tail[0].details), JSON.stringify({ kind: "presentation", previousContentSha256: unchanged.manifest.contentSha256, contentSha256: edited.manifest.contentSha256 }));
  assert.equal(tail[2].label, "Project saved");
  assert.equal(edited.manifest.title, "Glaciers");
  assert.equal(edited.verification.status, "verified");
  assert.equal(edited.verification.eventCount, 8);
});

test("the tamper table: each altered archive is refused with its sentence", async () => {
  const page = archivePage();
  const owned = (await firstSave(page)).buffer;
  const unowned = (await firstSave(page, { studentOwnerMode: undefined, studentOwner: null })).buffer;
  const other = createHostEvidence();
  const resign = async (parts) => {
    const payload = page.browser.jsonText(page.browser.canonical(parts.evidence));
    parts.evidence.integrity.signature = await other.service.sign(other.identity.signerId, payload);
  };
  const cases = [
    ["edited presentation", owned, (p) => { p.content.metadata.title = "Changed"; }, {}, "Tarvo Slidora content integrity check failed."],
    ["edited evidence", owned, (p) => { p.evidence.events[1].details.activeMs = 1; }, {}, "Tarvo Slidora Creation Evidence hash does not match the package."],
    ["altered manifest hash", owned, (p) => { p.manifest.contentSha256 = "0".repeat(64); }, {}, "Tarvo Slidora content integrity check failed."],
    ["capital hash digits", owned, (p) => { p.manifest.contentSha256 = p.manifest.contentSha256.toUpperCase(); }, {}, "Tarvo Slidora content integrity check failed."],
    ["removed event, owned", owned, (p) => { p.evidence.events.splice(1, 1); }, { rehash: true }, "Tarvo Slidora student signature or document ownership is invalid."],
    ["removed event", unowned, (p) => { p.evidence.events.splice(0, 1); }, { rehash: true }, "Tarvo Slidora Creation Evidence signature or hash chain is invalid."],
    ["swapped signature, owned", owned, resign, { rehash: true }, "Tarvo Slidora student signature or document ownership is invalid."],
    ["swapped signature", unowned, resign, { rehash: true }, "Tarvo Slidora Creation Evidence signature or hash chain is invalid."],
    ["swapped key and signature", owned, async (p) => { await resign(p); p.evidence.integrity.publicKey = other.identity.publicSpki; }, { rehash: true }, "Tarvo Slidora signer fingerprint does not match the public key."],
    ["owner without integrity", owned, (p) => { delete p.evidence.integrity; }, { rehash: true }, "Tarvo Slidora student signature or document ownership is invalid."],
    ["owner renamed", owned, (p) => { p.evidence.studentOwner.firstName = "Iva"; }, { rehash: true }, "Tarvo Slidora student signature or document ownership is invalid."],
    ["sealedAt changed", owned, (p) => { p.evidence.integrity.sealedAt = "2030-01-01T00:00:00.000Z"; }, {}, "Tarvo Slidora Creation Evidence hash does not match the package."],
    ["missing evidence", owned, (p) => { p.entries.delete("creation-evidence.json"); }, {}, "Tarvo Slidora project is missing creation-evidence.json."],
    ["other schema", owned, (p) => { p.manifest.schema = "tarvo.feldo"; }, {}, "Unsupported Tarvo Slidora project version."],
    ["version 2", owned, (p) => { p.manifest.version = 2; }, {}, "Unsupported Tarvo Slidora project version."],
    ["manifest not an object", owned, (p) => { p.manifest = null; }, {}, "Invalid Tarvo Slidora project package."],
    ["recording missing", owned, (p) => { p.manifest.recording = { path: "recording/presentation.webm", sha256: "ab" }; }, {}, "Tarvo Slidora recording is missing from the project package."],
    ["recording altered", owned, (p) => {
      p.manifest.recording = { path: "recording/presentation.webm", sha256: sha256Hex("take") };
      p.entries.set("recording/presentation.webm", new TextEncoder().encode("tampered take"));
    }, {}, "Tarvo Slidora recording integrity check failed."],
    ["version as text", owned, (p) => { p.manifest.version = "1"; }, {}, "opened"],
    ["re-indented presentation", owned, () => {}, {}, "opened"],
  ];
  for (const [name, archive, edit, options, expected] of cases) {
    const bytes = await repack(page, archive, edit, options);
    assert.equal(await refusal(page, bytes), expected, name);
  }

  const session = await page.core.open(owned);
  const raw = [];
  for (const name of session.list()) raw.push({ name, data: name === "manifest.json" ? "{ not json" : await session.read(name) });
  assert.equal(await refusal(page, page.core.buildStored(raw)), "Invalid Tarvo Slidora project package.");
});

test("the host's digests of ranges of the bytes stand in for the page's hashes of those very ranges only", async () => {
  const page = archivePage();
  const content = presentation();
  content.slides[0].objects.push({ id: "picture-1", type: "image", src: `data:image/jpeg;base64,${"QUJD".repeat(600)}` });
  const take = { bytes: new page.window.TextEncoder().encode("webm take"), metadata: { mode: "audio", mimeType: "video/webm", durationMs: 1200, id: "take-1" } };
  const saved = await firstSave(page, { recording: take });
  const bytes = await save(page, saved, content);
  // The archive lies inside the larger buffer it was built in, as the bytes the page reads may.
  const archive = bytes.buffer;
  assert.notEqual(archive.byteOffset, 0);
  const session = await page.core.open(archive);
  const range = (name, sha256, shift = 0) => {
    const view = session.storedView(name);
    return { offset: view.byteOffset - archive.byteOffset + shift, length: view.byteLength, sha256 };
  };
  const wrong = "0".repeat(64);
  const opens = (rangeDigests) => refusal(page, archive, { ...EDITOR_OPTIONS, rangeDigests });
  const cases = [
    ["the host's own digests", [range("presentation.json", bytes.manifest.contentSha256), range("recording/presentation.webm", sha256Hex("webm take"))], "opened"],
    ["a content the host found altered", [range("presentation.json", wrong)], "Tarvo Slidora content integrity check failed."],
    ["a recording the host found altered", [range("recording/presentation.webm", wrong)], "Tarvo Slidora recording integrity check failed."],
    ["a digest of other bytes", [range("presentation.json", wrong, 1)], "opened"],
    ["a digest that is no digest", [range("presentation.json", "")], "opened"],
  ];
  for (const [name, rangeDigests, expected] of cases) assert.equal(await opens(rangeDigests), expected, name);
});

test("the last event must name the current content when it names one", async () => {
  const page = archivePage();
  const unowned = (await firstSave(page, { studentOwnerMode: undefined, studentOwner: null })).buffer;
  const bytes = await repack(page, unowned, async (p) => {
    p.content.metadata.title = "Quietly changed";
    p.evidence = await page.browser.seal(p.evidence);
  }, { rehash: true });
  assert.equal(await refusal(page, bytes), "Tarvo Slidora Creation Evidence does not match current content.");
});

test("a record without integrity and owner opens as unsigned; options default to the suite's names", async () => {
  const page = archivePage();
  const unowned = (await firstSave(page, { studentOwnerMode: undefined, studentOwner: null })).buffer;
  const bytes = await repack(page, unowned, (p) => { delete p.evidence.integrity; }, { rehash: true });
  const opened = await page.browser.inspect(bytes, EDITOR_OPTIONS);
  assert.equal(JSON.stringify(opened.verification), JSON.stringify({ status: "unsigned", contentSha256: opened.manifest.contentSha256, eventCount: 2 }));
  assert.equal(opened.content.metadata.title, "Volcanoes");
  assert.equal(typeof opened._package.read, "function");
  await assert.rejects(page.browser.inspect(bytes), { message: "Tarvo Zunda project is missing content.json." });
});

test("an unsigned record whose chain fails never opens, and no save seals its history afresh", async () => {
  const page = archivePage();
  const unowned = (await firstSave(page, { studentOwnerMode: undefined, studentOwner: null })).buffer;
  const bytes = await repack(page, unowned, (p) => {
    p.evidence.integrity = { ...p.evidence.integrity, signature: "" };
    p.evidence.events[0].details.activeMs = 36000000;
  }, { rehash: true });
  const SIGNATURE = "Tarvo Slidora Creation Evidence signature or hash chain is invalid.";
  assert.equal(await refusal(page, bytes), SIGNATURE);
  await assert.rejects(page.browser.build(presentation("Lava"), { ...EDITOR_OPTIONS, previousBytes: bytes }), { message: SIGNATURE });
});

test("a content nested deeper than any document is refused at once, before it is parsed", async () => {
  const page = archivePage();
  const saved = await page.core.open((await firstSave(page)).buffer);
  const entry = async (name) => ({ name, data: await saved.read(name) });
  const nested = (depth, inner = "") => `${"[".repeat(depth)}${inner}${"]".repeat(depth)}`;
  const INVALID = "Invalid Tarvo Slidora project package.";
  const cases = [
    ["100,000 lists", nested(100000), INVALID],
    ["257 objects and lists", nested(128, `{"a":${nested(128, "{}")}}`), INVALID],
    ["256 lists", nested(256), "Tarvo Slidora content integrity check failed."],
    ["brackets inside texts", `{"a":"${"[".repeat(1000)}\\\"${"{".repeat(1000)}"}`, "Tarvo Slidora content integrity check failed."],
  ];
  for (const [name, text, expected] of cases) {
    const bytes = page.core.buildStored([await entry("manifest.json"), { name: "presentation.json", data: text }, await entry("creation-evidence.json")]);
    const started = Date.now();
    const message = await refusal(page, bytes);
    assert.equal(message, expected, name);
    assert.ok(Date.now() - started < 2000, `${name}: ${Date.now() - started} ms`);
  }
});

// The forgery: new content, a ten-hour active-work event, the chain rebuilt and the manifest rehashed,
// and a signature the host cannot even read.
async function forge(page, buffer, signature) {
  return repack(page, buffer, async (p) => {
    p.content.slides[0].objects[0].content.text = "Copied";
    p.evidence.events.splice(1, 0, { id: "forged", time: SAVE_TIME, sessionId: "", type: "active-work", label: "active-work", details: { schemaVersion: 1, activeMs: 36000000, idleThresholdMs: 60000 } });
    const last = p.evidence.events[p.evidence.events.length - 1];
    last.details.contentSha256 = sha256Hex(`${JSON.stringify(p.content, null, 2)}\n`);
    const integrity = { ...p.evidence.integrity, signature };
    p.evidence = { ...JSON.parse(JSON.stringify(await page.browser.rebuildChain(p.evidence))), integrity };
  }, { rehash: true });
}

test("a forged record never opens and is never re-sealed, whatever the host answers", async () => {
  const page = archivePage();
  const owned = (await firstSave(page)).buffer;
  const unowned = (await firstSave(page, { studentOwnerMode: undefined, studentOwner: null })).buffer;
  const OWNERSHIP = "Tarvo Slidora student signature or document ownership is invalid.";
  const SIGNATURE = "Tarvo Slidora Creation Evidence signature or hash chain is invalid.";
  for (const signature of ["\ud800", Buffer.alloc(64).toString("base64")]) {
    const forgedOwned = await forge(page, owned, signature);
    const forgedUnowned = await forge(page, unowned, signature);
    assert.equal(await refusal(page, forgedOwned), OWNERSHIP, signature);
    assert.equal(await refusal(page, forgedUnowned), SIGNATURE, signature);
    await assert.rejects(page.browser.build(presentation(), { ...EDITOR_OPTIONS, previousBytes: forgedOwned, studentOwnerMode: "required" }), { message: OWNERSHIP });
  }
  // A host that fails to answer confirms nothing: genuine signed projects are refused too.
  page.host.failVerify = true;
  assert.equal(await refusal(page, owned), OWNERSHIP);
  assert.equal(await refusal(page, unowned), SIGNATURE);
});

test("a page without a signing service saves unsigned, reopens the result and refuses owned projects", async () => {
  const page = archivePage();
  const owned = (await firstSave(page)).buffer;
  delete page.window.TarvoHostEvidence;
  const first = await firstSave(page);
  assert.equal(first.verification.status, "unsigned");
  assert.equal(first.authorship.integrity, null);
  assert.equal("studentOwner" in first.authorship, false);
  assert.equal(first.manifest.evidence.signerId, "");
  assert.equal(eventTypes(first.authorship), JSON.stringify(["active-work", "create-and-save"]));
  const again = await save(page, first, presentation("Lava"));
  assert.equal(again.verification.status, "unsigned");
  assert.equal((await page.browser.inspect(again.buffer, EDITOR_OPTIONS)).content.metadata.title, "Lava");
  assert.equal(await refusal(page, owned), "Tarvo Slidora student signature or document ownership is invalid.");
});

test("recordings: a new take replaces the stored one, null removes it, neither keeps it; unknown members and entries survive", async () => {
  const page = archivePage();
  const take = (text, mimeType) => ({ bytes: new page.window.TextEncoder().encode(text), metadata: { mode: "audio", mimeType, durationMs: 1200, id: "take-1" } });
  const first = await firstSave(page, { recording: take("webm take", "video/webm;codecs=vp8") });
  assert.equal(JSON.stringify(first.manifest.recording), JSON.stringify({ mode: "audio", mimeType: "video/webm;codecs=vp8", durationMs: 1200, id: "take-1", sha256: sha256Hex("webm take"), path: "recording/presentation.webm" }));

  const extended = await repack(page, first.buffer, (p) => {
    p.manifest.teacherNote = { keep: true };
    p.entries.set("assets/extra.bin", new Uint8Array([9, 8, 7]));
  }, { rehash: true });
  const kept = await save(page, { buffer: extended }, presentation());
  const keptSession = await page.core.open(kept.buffer);
  assert.equal(JSON.stringify(keptSession.list()), JSON.stringify(["manifest.json", "presentation.json", "creation-evidence.json", "recording/presentation.webm", "assets/extra.bin"]));
  assert.equal(JSON.stringify(kept.manifest.teacherNote), JSON.stringify({ keep: true }));
  assert.equal(JSON.stringify(Object.keys(kept.manifest)), JSON.stringify([...Object.keys(first.manifest), "teacherNote"]));
  assert.equal(kept.manifest.recording.path, "recording/presentation.webm");

  const replaced = await save(page, kept, presentation(), { recording: take("mp4 take", "video/mp4") });
  const replacedSession = await page.core.open(replaced.buffer);
  assert.equal(JSON.stringify(replacedSession.list()), JSON.stringify(["manifest.json", "presentation.json", "creation-evidence.json", "assets/extra.bin", "recording/presentation.mp4"]));
  assert.equal(await replacedSession.text("recording/presentation.mp4"), "mp4 take");

  const removed = await save(page, replaced, presentation(), { removeRecording: true });
  assert.equal("recording" in removed.manifest, false);
  assert.equal(JSON.stringify((await page.core.open(removed.buffer)).list()), JSON.stringify(["manifest.json", "presentation.json", "creation-evidence.json", "assets/extra.bin"]));
});

test("the owner lock: names and signing key cannot change after the first save", async () => {
  const page = archivePage();
  const first = await firstSave(page);
  await assert.rejects(save(page, first, presentation(), { studentOwner: { firstName: "Iva", lastName: "Horvat" } }), { message: "Student name is permanently locked after first save." });
  const same = await save(page, first, presentation(), { studentOwner: { firstName: "Ana  Marija", lastName: "Horvat " } });
  assert.equal(same.verification.status, "verified");

  // Another computer: its host holds a different identity and cannot sign for the owner.
  const elsewhere = archivePage();
  const copied = pageBytes(elsewhere.window, toBuffer(first.buffer));
  await assert.rejects(elsewhere.browser.build(presentation(), { ...EDITOR_OPTIONS, previousBytes: copied, studentOwnerMode: "required" }), { message: "The Tarvo Slidora signing identity is unavailable." });

  // A first save without names, or with invalid ones, fails with the owner rules' sentences.
  await assert.rejects(firstSave(page, { studentOwner: null }), { message: "First name and family name are required." });
  await assert.rejects(firstSave(page, { studentOwner: { firstName: "A", lastName: "Horvat" } }), { message: "Enter a valid first name and family name (2–80 characters each)." });
  await assert.rejects(page.browser.build([], EDITOR_OPTIONS), { message: "Project content is required." });
});
