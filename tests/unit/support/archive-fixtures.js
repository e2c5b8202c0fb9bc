// Reproducible archive builds: a page whose clock, random ids and signing key are fixed, and decks
// with media (pictures, a film, a recording take) made of pseudo-random bytes, so a build's output
// can be compared byte for byte across versions of the writer.
"use strict";

const crypto = require("node:crypto");
const { EDITOR_OPTIONS, archivePage, createHostEvidence, sha256Hex } = require("./archive-env");

// The ZIP time stamp is local time: the recorded archives are those of a clock in UTC.
process.env.TZ = "UTC";
const FIXED_TIME = Date.UTC(2024, 4, 1, 9, 30, 12, 345);
// An Ed25519 private key from a fixed seed (PKCS#8 prefix of a bare 32-byte seed).
const PKCS8_ED25519_PREFIX = Buffer.from("302e020100300506032b657004220420", "hex");

function fixedIdentity() {
  const privateKey = crypto.createPrivateKey({
    key: Buffer.concat([PKCS8_ED25519_PREFIX, Buffer.alloc(32, 7)]), format: "der", type: "pkcs8",
  });
  const publicKey = crypto.createPublicKey(privateKey);
  const publicSpki = publicKey.export({ type: "spki", format: "pem" });
  return { publicKey, privateKey, publicSpki, signerId: sha256Hex(publicSpki).slice(0, 24) };
}

// `new Date()` and `Date.now()` answer the fixed time; a date made from a value stays that value.
function fixedDate(RealDate) {
  return class FixedDate extends RealDate {
    constructor(...args) {
      super(...(args.length ? args : [FIXED_TIME]));
    }

    static now() {
      return FIXED_TIME;
    }
  };
}

// An archive page with a fixed clock and ids; `signed: false` is the plain browser (no signing service).
function reproduciblePage({ signed = true } = {}) {
  const page = archivePage({ host: signed ? createHostEvidence(fixedIdentity()) : null });
  let counter = 0;
  const webcrypto = page.window.crypto;
  Object.defineProperty(page.window, "crypto", {
    configurable: true,
    value: {
      subtle: webcrypto.subtle,
      getRandomValues: (array) => webcrypto.getRandomValues(array),
      randomUUID: () => `00000000-0000-4000-8000-${String((counter += 1)).padStart(12, "0")}`,
    },
  });
  Object.defineProperty(page.window, "Date", { configurable: true, writable: true, value: fixedDate(Date) });
  return page;
}

function pseudoRandomBytes(length, seed) {
  const out = Buffer.alloc(length);
  let state = seed >>> 0 || 1;
  for (let index = 0; index < length; index += 1) {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    out[index] = state & 0xff;
  }
  return out;
}

const dataAddress = (mime, bytes) => `data:${mime};base64,${bytes.toString("base64")}`;

// A deck with three pictures (one used twice), a film, text beyond ASCII and numbers at the edges of
// their text forms.
function mediaDeck({ pictureBytes = 96 * 1024, filmBytes = 300 * 1024, edit = 0 } = {}) {
  const pictures = [1, 2, 3].map((seed) => dataAddress("image/png", pseudoRandomBytes(pictureBytes, seed)));
  const film = dataAddress("video/mp4", pseudoRandomBytes(filmBytes, 99));
  const picture = (id, src) => ({ id, type: "image", x: 10, y: 20.5, width: 320, height: 240, src, alt: "" });
  return {
    metadata: { id: "presentation-1", title: "Vulkane – Überblick", createdAt: "2024-04-01T08:00:00.000Z" },
    settings: { size: { width: 1280, height: 720 }, empty: {}, list: [], tiny: 1.5e-7, huge: 1e21, negativeZero: -0 },
    slides: [
      { id: "slide-1", objects: [picture("p1", pictures[0]), { id: "t1", type: "text", content: { text: `Lava 🌋 "quoted" \\ \n\ttab \u2028 lone \ud800 ${edit}` } }] },
      { id: "slide-2", objects: [picture("p2", pictures[1]), picture("p3", pictures[0]), { id: "v1", type: "video", src: film, poster: pictures[2] }] },
      { id: "slide-3", objects: [], notes: "", "10": "index key", "2": "index key", extra: JSON.parse('{"__proto__": {"a": [1, {}]}}') },
    ],
  };
}

function takeOf(seed, mimeType = "video/webm") {
  const bytes = pseudoRandomBytes(200 * 1024, seed);
  return { bytes, metadata: { id: `take-${seed}`, mimeType, durationMs: 4000, sha256: sha256Hex(bytes) } };
}

const OWNER = { firstName: "Ana", lastName: "Horvat" };
const JOURNAL = [{ id: "j-1", type: "active-work", time: "2024-05-01T09:29:00.000Z", details: { schemaVersion: 1, activeMs: 15000, idleThresholdMs: 60000 } }];

module.exports = { EDITOR_OPTIONS, JOURNAL, OWNER, fixedIdentity, mediaDeck, pseudoRandomBytes, reproduciblePage, takeOf };
