"use strict";
// Mutated archives read by the page's ZIP container: every outcome is the entries or one of the
// reader's own sentences, never a stray exception and never a hang, whether the host or the web
// view's stream inflates. Runs for TARVO_FUZZ_SECONDS (3 s by default; `make fuzz` runs it longer);
// TARVO_FUZZ_SEED replays a run, and a failure prints the seed and the case.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { spawnSync } = require("node:child_process");
const { archivePage, createHostInterface, pageBytes, toBuffer } = require("../support/archive-env");

const SECONDS = Number(process.env.TARVO_FUZZ_SECONDS) || 3;
const SEED = Number(process.env.TARVO_FUZZ_SEED) || Date.now() % 2147483647;
const CASE_DEADLINE_MS = 5000;

// The reader's sentences; the last three name the entry they are about.
const SENTENCES = new Set([
  "Invalid ZIP package.",
  "Package contains too many entries.",
  "Damaged ZIP directory.",
  "Package entry too large.",
  "Invalid package entry name.",
  "Unsafe package entry path.",
  "Encrypted packages are unsupported.",
  "Unsupported ZIP compression.",
  "Package decoded data exceeds safety limit.",
  "Damaged archive entry size.",
  "corrupt deflate stream",
]);
const NAMED_SENTENCE = /^(Duplicate package entry|Damaged ZIP local header|Truncated ZIP entry): [\s\S]+$/;

// A small deterministic generator (mulberry32), so a seed replays a run exactly.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Seeds: an archive of another tool with DEFLATE entries, and one the page writes (stored entries).
function seeds(core) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-archive-fuzz-"));
  fs.writeFileSync(path.join(dir, "presentation.json"), JSON.stringify({ slides: Array(40).fill({ title: "Vulkani" }) }));
  fs.writeFileSync(path.join(dir, "notes.txt"), "deflate me ".repeat(200));
  fs.writeFileSync(path.join(dir, "x"), "x");
  const zipped = spawnSync("zip", ["-q", "-9", "seed.zip", "presentation.json", "notes.txt", "x"], { cwd: dir });
  assert.equal(zipped.status, 0, String(zipped.stderr));
  const foreign = fs.readFileSync(path.join(dir, "seed.zip"));
  fs.rmSync(dir, { recursive: true, force: true });
  const own = toBuffer(core.buildStored([
    { name: "manifest.json", data: "{}" },
    { name: "media/čćžšđ.txt", data: "slova" },
    { name: "empty", data: "" },
  ]));
  return [foreign, own];
}

const INTERESTING = [0, 1, 0x7f, 0x80, 0xff, 0xffff, 0x10000, 0x7fffffff, 0x80000000, 0xffffffff, 0x08000000, 0x08000001];

// One mutation of a copy of `bytes`: flipped bits, an interesting 16- or 32-bit value (most often in
// the directory, where the sizes and offsets are), a cut, a repeated or dropped span.
function mutate(bytes, next) {
  const pick = (n) => Math.floor(next() * n);
  const out = Buffer.from(bytes);
  if (out.length < 8) return Buffer.concat([out, Buffer.from([pick(256)])]);
  const directory = Math.max(0, out.length - 200);
  const offset = () => (next() < 0.6 ? directory + pick(out.length - directory) : pick(out.length));
  switch (pick(6)) {
    case 0:
      for (let n = 1 + pick(8); n > 0; n -= 1) out[offset()] ^= 1 << pick(8);
      return out;
    case 1: {
      const at = Math.min(offset(), out.length - 4);
      out.writeUInt32LE(INTERESTING[pick(INTERESTING.length)] >>> 0, Math.max(0, at));
      return out;
    }
    case 2: {
      const at = Math.min(offset(), out.length - 2);
      out.writeUInt16LE(INTERESTING[pick(INTERESTING.length)] & 0xffff, Math.max(0, at));
      return out;
    }
    case 3:
      return out.subarray(0, pick(out.length));
    case 4: {
      const start = pick(out.length);
      const span = out.subarray(start, start + 1 + pick(64));
      const at = pick(out.length);
      return Buffer.concat([out.subarray(0, at), span, out.subarray(at)]);
    }
    default: {
      const start = pick(out.length);
      return Buffer.concat([out.subarray(0, start), out.subarray(start + 1 + pick(64))]);
    }
  }
}

// Opens and reads every entry; answers "ok" or the sentence it failed with.
async function readAll(core, window, bytes) {
  const session = await core.open(pageBytes(window, bytes));
  for (const name of session.list()) {
    const data = await session.read(name);
    // A stored entry gives its stored bytes whatever its declared size; an inflated one exactly that size.
    const entry = session.entry(name);
    if (entry.method === 8) assert.equal(data.length, entry.size, "an inflated entry comes back at its declared size");
  }
  return "ok";
}

function withDeadline(promise) {
  let timer;
  const deadline = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`no answer within ${CASE_DEADLINE_MS} ms`)), CASE_DEADLINE_MS);
  });
  return Promise.race([promise, deadline]).finally(() => clearTimeout(timer));
}

test(`mutated archives give their entries or a sentence, by the host and by the stream (seed ${SEED}, ${SECONDS} s)`, async (t) => {
  const pages = [
    archivePage({ host: null, hostInterface: createHostInterface(), scripts: ["editor/assets/js/tarvo-office/tarvo-package-core.js"] }),
    archivePage({ host: null, decompressionStream: true, scripts: ["editor/assets/js/tarvo-office/tarvo-package-core.js"] }),
  ];
  const inputs = seeds(pages[0].core);
  for (const { core, window } of pages) {
    for (const seed of inputs) assert.equal(await readAll(core, window, seed), "ok", "the unmutated seeds read whole");
  }

  const next = random(SEED);
  const outcomes = new Map();
  const stop = Date.now() + SECONDS * 1000;
  let round = 0;
  for (; Date.now() < stop; round += 1) {
    let bytes = inputs[round % inputs.length];
    for (let n = 1 + Math.floor(next() * 3); n > 0; n -= 1) bytes = mutate(bytes, next);
    const { core, window } = pages[round % pages.length];
    let outcome;
    try {
      outcome = await withDeadline(readAll(core, window, bytes));
    } catch (error) {
      const message = error && error.message;
      if (!(error instanceof window.Error || error instanceof Error) || !(SENTENCES.has(message) || NAMED_SENTENCE.test(message))) {
        assert.fail(`seed ${SEED}, round ${round}: ${error && error.stack ? error.stack : String(error)}\narchive (Base64): ${bytes.toString("base64")}`);
      }
      outcome = NAMED_SENTENCE.test(message) ? message.split(":")[0] : message;
    }
    outcomes.set(outcome, (outcomes.get(outcome) || 0) + 1);
  }
  t.diagnostic(`${round} archives: ${JSON.stringify([...outcomes])}`);
  // The mutations must reach past the end record, not only fail at the first check.
  assert.ok(outcomes.size >= 4, `outcomes seen: ${JSON.stringify([...outcomes])}`);
});
