"use strict";
// The creation evidence record: the one JSON text form (shared vectors), the hash chain, sealing
// through the host and verification, where anything the host cannot confirm counts as tampering.
const test = require("node:test");
const assert = require("node:assert/strict");
const crypto = require("node:crypto");
const vectors = require("../fixtures/evidence-json-vectors.json");
const { archivePage, createHostEvidence, sha256Hex } = require("../support/archive-env");

const clone = (value) => JSON.parse(JSON.stringify(value));

test("the JSON text form matches the shared vectors: member order, canonical keys, escapes, indentation", () => {
  const { window, browser } = archivePage();
  for (const vector of vectors.texts) {
    const value = window.JSON.parse(vector.json);
    assert.equal(browser.jsonText(value), vector.compact, vector.name);
    assert.equal(browser.jsonText(browser.canonical(value)), vector.canonical, vector.name);
    if (vector.indented) {
      assert.equal(browser.jsonText(value, true), vector.indented, vector.name);
      assert.equal(new window.TextDecoder().decode(browser.jsonBytes(value)), `${vector.indented}\n`, vector.name);
    }
  }
  for (const { input, text } of vectors.numbers) {
    assert.equal(browser.jsonText([Number(input)]), `[${text}]`, `number ${input}`);
  }
});

test("sha256 hashes bytes as given, other values as UTF-8 text, a missing value as the empty text", async () => {
  const { window, browser } = archivePage();
  assert.equal(await browser.sha256(new window.Uint8Array([1, 2, 3])), sha256Hex(Buffer.from([1, 2, 3])));
  assert.equal(await browser.sha256("žaba 😀"), sha256Hex(Buffer.from("žaba 😀", "utf8")));
  assert.equal(await browser.sha256(12.5), sha256Hex("12.5"));
  assert.equal(await browser.sha256(undefined), sha256Hex(""));
  assert.equal(await browser.sha256(null), sha256Hex(""));
});

test("the chain hash of each event covers its canonical text and the hash before it", async () => {
  const { browser } = archivePage();
  let record = browser.createRecord("2024-05-01T09:30:00.000Z");
  for (const event of vectors.chain.events) record = browser.appendEvent(record, event);
  const rebuilt = await browser.rebuildChain(record);
  assert.equal(JSON.stringify(rebuilt.events.map((event) => event.chainHash)), JSON.stringify(vectors.chain.chainHashes));
  assert.equal(JSON.stringify(rebuilt.events.map((event) => event.previousHash)), JSON.stringify(["", vectors.chain.chainHashes[0]]));
  assert.equal(JSON.stringify(Object.keys(rebuilt.events[0])), JSON.stringify(["id", "time", "sessionId", "type", "label", "details", "previousHash", "chainHash"]));
  assert.equal("integrity" in rebuilt, false);
  assert.equal(await browser.chainValid(rebuilt), true);

  // A "signature" member inside details is neither hashed nor signed.
  const withSignature = clone(rebuilt);
  withSignature.events[0].details.signature = "anything";
  assert.equal(await browser.chainValid(withSignature), true);
});

test("the signed text lists members in code-unit order and leaves integrity out", () => {
  const { window, browser } = archivePage();
  const record = window.JSON.parse(JSON.stringify(vectors.signedRecord.record));
  assert.equal(browser.jsonText(browser.canonical(record)), vectors.signedRecord.payload);
});

test("new events keep only their six members, with defaults; appending never changes the record given", () => {
  const { browser } = archivePage();
  const record = browser.createRecord("2024-01-01T00:00:00.000Z");
  const next = browser.appendEvent(record, { type: "text-paste", details: { words: 3 }, extra: "dropped", chainHash: "x" }, "2024-02-02T00:00:00.000Z");
  assert.equal(record.events.length, 0);
  const [event] = next.events;
  assert.match(event.id, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  assert.equal(JSON.stringify(event), JSON.stringify({ id: event.id, time: "2024-02-02T00:00:00.000Z", sessionId: "", type: "text-paste", label: "text-paste", details: { words: 3 } }));
  const plain = browser.appendEvent(null, { details: "not an object" }).events[0];
  assert.equal(plain.type, "edit");
  assert.equal(plain.label, "edit");
  assert.equal(JSON.stringify(plain.details), "{}");
  assert.equal(next.integrity, null);
});

async function sealedRecord(browser, host) {
  let record = browser.createRecord("2024-05-01T09:30:00.000Z");
  record.studentOwner = { version: 1, firstName: "Ana", lastName: "Horvat", fullName: "Ana Horvat", projectId: "p", signerId: host.identity.signerId, lockedAt: "t" };
  for (const event of vectors.chain.events) record = browser.appendEvent(record, event);
  record.events[1].details.extraMember = { nested: [1, 2] };
  return browser.seal(record, await host.service.identity(null));
}

test("a sealed record verifies; its signature is the host's Ed25519 over the canonical compact text", async () => {
  const { browser, host } = archivePage();
  const sealed = await sealedRecord(browser, host);
  const { integrity } = sealed;
  assert.equal(JSON.stringify(Object.keys(integrity)), JSON.stringify(["algorithm", "signature", "publicKey", "signerId", "sealedAt", "format"]));
  assert.equal(integrity.algorithm, "ed25519");
  assert.equal(integrity.signature.length, 88);
  assert.equal(integrity.publicKey, host.identity.publicSpki);
  assert.equal(integrity.format, 2);
  const payload = browser.jsonText(browser.canonical(sealed));
  assert.equal(crypto.verify(null, Buffer.from(payload), host.identity.publicKey, Buffer.from(integrity.signature, "base64")), true);
  assert.equal(JSON.stringify(await browser.verify(sealed)), JSON.stringify({ status: "verified", signerId: host.identity.signerId }));

  // Re-indenting or reordering the stored record does not matter: the signature is over the canonical text.
  const reordered = Object.fromEntries(Object.entries(clone(sealed)).reverse());
  reordered.events = reordered.events.map((event) => Object.fromEntries(Object.entries(event).reverse()));
  assert.equal((await browser.verify(reordered)).status, "verified");
});

test("any change to what is signed makes the record modified; sealedAt, format and a details signature do not", async () => {
  const { browser, host } = archivePage();
  const sealed = await sealedRecord(browser, host);
  const cases = [
    ["an event label", (r) => { r.events[0].label = "Edited"; }, "modified"],
    ["a detail", (r) => { r.events[1].details.activeMs = 999999; }, "modified"],
    ["an unknown event member", (r) => { r.events[1].details.extraMember.nested.push(3); }, "modified"],
    ["an event time", (r) => { r.events[0].time = "2030-01-01T00:00:00.000Z"; }, "modified"],
    ["events reordered", (r) => { r.events.reverse(); }, "modified"],
    ["an event deleted", (r) => { r.events.pop(); }, "modified"],
    ["createdAt", (r) => { r.createdAt = "2020-01-01T00:00:00.000Z"; }, "modified"],
    ["sessions", (r) => { r.sessions.push({}); }, "modified"],
    ["checkpoints", (r) => { r.checkpoints.push(1); }, "modified"],
    ["submission", (r) => { r.submission = {}; }, "modified"],
    ["the owner", (r) => { r.studentOwner.lastName = "Kovač"; }, "modified"],
    ["another key's signature", (r) => { r.integrity.publicKey = crypto.generateKeyPairSync("ed25519").publicKey.export({ type: "spki", format: "pem" }); }, "modified"],
    ["the algorithm", (r) => { r.integrity.algorithm = "rsa"; }, "modified"],
    ["an event that is not an object", (r) => { r.events.push(null); }, "modified"],
    ["sealedAt", (r) => { r.integrity.sealedAt = "2099-01-01T00:00:00.000Z"; }, "verified"],
    ["format", (r) => { r.integrity.format = 3; }, "verified"],
    ["a signature inside details", (r) => { r.events[0].details.signature = "zzz"; }, "verified"],
    ["no integrity", (r) => { delete r.integrity; }, "unsigned"],
    ["integrity without a signature", (r) => { delete r.integrity.signature; }, "unsigned"],
    ["no integrity and an event changed", (r) => { delete r.integrity; r.events[0].label = "Edited"; }, "modified"],
    ["a blanked signature and events reordered", (r) => { r.integrity.signature = ""; r.events.reverse(); }, "modified"],
    ["no integrity and an event that is not an object", (r) => { r.integrity = null; r.events.push(null); }, "modified"],
  ];
  for (const [name, change, status] of cases) {
    const record = clone(sealed);
    change(record);
    assert.equal((await browser.verify(record)).status, status, name);
  }
  assert.equal(JSON.stringify(await browser.verify({})), JSON.stringify({ status: "unsigned" }));
});

test("a record the host cannot confirm is modified; only a page with no signing service says unavailable", async () => {
  const { window, browser, host } = archivePage();
  const sealed = await sealedRecord(browser, host);
  const genuine = sealed.integrity;
  const otherKey = crypto.generateKeyPairSync("ed25519").publicKey.export({ type: "spki", format: "pem" });
  // Integrity values the page refuses before the host is asked.
  const misshaped = [
    ["a lone surrogate signature", { signature: "\ud800" }],
    ["a signature of 87 characters", { signature: genuine.signature.slice(1) }],
    ["a signature of 65 bytes", { signature: Buffer.alloc(65, 7).toString("base64") }],
    ["a signature in the URL-safe alphabet", { signature: genuine.signature.replace(/[+/]/g, "-").replace(/^./, "-") }],
    ["a signature that is not text", { signature: [genuine.signature] }],
    ["a public key that is not PEM", { publicKey: "ssh-ed25519 AAAA" }],
    ["a public key with a lone surrogate", { publicKey: otherKey.replace("-----END", "\udc00-----END") }],
    ["a huge public key", { publicKey: otherKey.replace("\n", `\n${"A".repeat(4096)}\n`) }],
  ];
  for (const [name, change] of misshaped) {
    const record = clone(sealed);
    Object.assign(record.integrity, change);
    const before = host.calls.verify;
    assert.equal((await browser.verify(record)).status, "modified", name);
    assert.equal(host.calls.verify, before, `${name}: the host is not asked`);
  }
  // Host answers other than a clean true or false.
  const answers = [
    ["a failed call", async () => { throw new Error("The host received a malformed command call."); }],
    ["the text true", async () => "true"],
    ["the number 1", async () => 1],
    ["nothing", async () => undefined],
  ];
  for (const [name, verify] of answers) {
    window.TarvoHostEvidence = { ...host.service, verify };
    assert.equal(JSON.stringify(await browser.verify(sealed)), JSON.stringify({ status: "modified", signerId: host.identity.signerId }), name);
  }

  delete window.TarvoHostEvidence;
  assert.equal((await browser.verify(sealed)).status, "unavailable");
  const broken = clone(sealed);
  broken.events[0].label = "x";
  assert.equal((await browser.verify(broken)).status, "modified");
  await assert.rejects(browser.seal(sealed), { message: "The signing service is unavailable." });
});

test("sealing fails with the host's sentence and leaves the record as it was", async () => {
  const { browser, host } = archivePage();
  const record = browser.appendEvent(browser.createRecord(), { type: "save" });
  const before = JSON.stringify(record);
  await assert.rejects(browser.seal(record, { signerId: "ffffffffffffffffffffffff", publicSpki: "x" }), { message: "The Tarvo Slidora signing identity is unavailable." });
  assert.equal(JSON.stringify(record), before);
  const sealed = await browser.seal(record);
  assert.equal(host.calls.identity, 1);
  assert.equal(sealed.integrity.signerId, host.identity.signerId);
});

test("two hosts with different keys: a record sealed by one verifies against its own key only", async () => {
  const first = archivePage();
  const other = createHostEvidence();
  const sealed = await first.browser.seal(first.browser.appendEvent(null, { type: "save" }));
  const swapped = clone(sealed);
  swapped.integrity.signature = await other.service.sign(other.identity.signerId, first.browser.jsonText(first.browser.canonical(sealed)));
  assert.equal((await first.browser.verify(swapped)).status, "modified");
});
