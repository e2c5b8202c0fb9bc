"use strict";
// The page's ZIP container: archives it writes are read back by itself and by unzip, headers agree,
// names are normalised or refused, damaged archives fail with their sentences, entries are decoded
// lazily and once, and DEFLATE entries are inflated by the host or by the stream.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const { spawnSync } = require("node:child_process");
const { archivePage, createHostInterface, pageBytes, toBuffer } = require("../support/archive-env");

const CORE = ["editor/assets/js/tarvo-office/tarvo-package-core.js"];

function corePage(options = {}) {
  return archivePage({ host: null, scripts: CORE, ...options });
}

// The folders tempDir made, removed once the file's tests have run.
const tempDirs = [];
test.after(() => tempDirs.forEach((dir) => fs.rmSync(dir, { recursive: true, force: true })));
function tempDir() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-archive-"));
  tempDirs.push(dir);
  return dir;
}

// The central record of entry `index` (the first record sits at the directory offset of the end record).
function centralRecordOffset(buffer, index) {
  let at = buffer.readUInt32LE(buffer.length - 22 + 16);
  for (let i = 0; i < index; i += 1) at += 46 + buffer.readUInt16LE(at + 28);
  return at;
}

async function rejects(promise, message) {
  await assert.rejects(promise, (error) => error.message === message);
}

// An archive made by Info-ZIP with DEFLATE entries, as another program would hand one over.
function foreignArchive() {
  const dir = tempDir();
  fs.writeFileSync(path.join(dir, "notes.txt"), "deflate me ".repeat(400));
  fs.writeFileSync(path.join(dir, "tiny.txt"), "x");
  const result = spawnSync("zip", ["-q", "-9", "foreign.zip", "notes.txt", "tiny.txt"], { cwd: dir });
  assert.equal(result.status, 0, String(result.stderr));
  return fs.readFileSync(path.join(dir, "foreign.zip"));
}

test("an archive round trip keeps entry order and matching local and central headers, and passes unzip -t", async () => {
  const { window, core } = corePage();
  const bytes = core.buildStored([
    { name: "a.json", data: "{\"a\":1}" },
    { name: "b/c.json", data: new window.Uint8Array([0, 1, 2, 255]) },
    { name: "ünï.txt", data: 42 },
  ]);
  const buffer = toBuffer(bytes);
  const session = await core.open(bytes);
  assert.deepEqual([...session.list()], ["a.json", "b/c.json", "ünï.txt"]);
  assert.equal(session.entryCount, 3);
  assert.equal(session.byteLength, buffer.length);
  assert.equal(await session.text("a.json"), "{\"a\":1}");
  assert.deepEqual([...(await session.read("/b/c.json"))], [0, 1, 2, 255]);
  assert.equal(await session.text("ünï.txt"), "42");
  assert.equal(await session.read("missing"), null);
  assert.equal(await session.text("missing"), "");

  for (let index = 0; index < 3; index += 1) {
    const central = centralRecordOffset(buffer, index);
    const local = buffer.readUInt32LE(central + 42);
    assert.equal(buffer.readUInt32LE(local), 0x04034b50);
    assert.equal(buffer.readUInt16LE(central + 8), 0x0800);
    // method, time, date, CRC-32, compressed and uncompressed size: central 10..27 equals local 8..25
    assert.deepEqual(buffer.subarray(central + 10, central + 28), buffer.subarray(local + 8, local + 26));
    assert.equal(buffer.readUInt16LE(central + 10), 0);
  }

  const file = path.join(tempDir(), "round-trip.tslid");
  fs.writeFileSync(file, buffer);
  const unzip = spawnSync("unzip", ["-t", file]);
  assert.equal(unzip.status, 0, String(unzip.stdout) + String(unzip.stderr));
  assert.match(String(unzip.stdout), /No errors detected/);
});

test("the session id hashes the length and the names; entry() and compressedEntry() hand out copies", async () => {
  const { core } = corePage();
  const bytes = core.buildStored([{ name: "x", data: "1" }, { name: "y/😀", data: "22" }]);
  const session = await core.open(bytes);
  // FNV-1a over "<length>|x|y/😀", one step per character, using the character's first UTF-16 unit
  let hash = 2166136261;
  for (const character of `${bytes.length}|x|y/😀`) hash = Math.imul(hash ^ character.charCodeAt(0), 16777619) >>> 0;
  assert.equal(session.id, `pkg-${hash.toString(36)}`);

  const entry = session.entry("y/😀");
  assert.equal(JSON.stringify(entry), JSON.stringify({ name: "y/😀", flags: 0x0800, method: 0, crc32: entry.crc32, compressedSize: 2, size: 2, localOffset: entry.localOffset }));
  entry.size = 99;
  assert.equal(session.entry("y/😀").size, 2);
  const copied = session.compressedEntry("x");
  copied.compressedData[0] = 0x39;
  assert.equal(await session.text("x"), "1");
  assert.deepEqual([...session.list((name, info) => info.size === 2)], ["y/😀"]);
});

test("entry names are normalised when written and read; unsafe or empty ones are refused", async () => {
  const { core } = corePage();
  const cases = [
    ["\\docs\\.\\a.json", "docs/a.json"],
    ["a//b/./c", "a/b/c"],
    ["///lead.json", "lead.json"],
    [null, "Invalid package entry name."],
    ["", "Invalid package entry name."],
    ["///", "Invalid package entry name."],
    ["a\0b", "Invalid package entry name."],
    ["./", "Invalid package entry name."],
    ["a/../b", "Unsafe package entry path."],
    ["..\\up.json", "Unsafe package entry path."],
  ];
  for (const [name, expected] of cases) {
    let outcome;
    try {
      outcome = core.normalizeName(name);
    } catch (error) {
      outcome = error.message;
    }
    assert.equal(outcome, expected, `name ${JSON.stringify(name)}`);
  }
  assert.throws(() => core.buildStored([{ name: "a/../b", data: "" }]), { message: "Unsafe package entry path." });

  // The writer does not refuse two spellings of one name; reading the result does.
  const twice = core.buildStored([{ name: "/x.json", data: "1" }, { name: "x.json", data: "2" }]);
  await rejects(core.open(twice), "Duplicate package entry: x.json");
});

test("entry count limits: 20,000 entries build and open, 20,001 fail either way", async () => {
  const { window, core } = corePage();
  const entries = Array.from({ length: 20000 }, (_, index) => ({ name: `e${index}`, data: "" }));
  const bytes = core.buildStored(entries);
  assert.equal((await core.open(bytes)).entryCount, 20000);
  assert.throws(() => core.buildStored([...entries, { name: "one-more", data: "" }]), { message: "Package contains too many entries." });

  const buffer = Buffer.from(toBuffer(bytes));
  buffer.writeUInt16LE(20001, buffer.length - 22 + 10);
  await rejects(core.open(pageBytes(window, buffer)), "Package contains too many entries.");
});

test("damaged archives fail to open with the container's sentences", async () => {
  const { window, core } = corePage();
  const good = toBuffer(core.buildStored([{ name: "a.txt", data: "hello" }]));
  const damaged = (edit) => {
    const copy = Buffer.from(good);
    edit(copy);
    return pageBytes(window, copy);
  };
  const central = centralRecordOffset(good, 0);
  await rejects(core.open(new window.Uint8Array([80, 75, 3, 4, 1, 2, 3])), "Invalid ZIP package.");
  await rejects(core.open(new window.TextEncoder().encode("no archive here at all, just some text")), "Invalid ZIP package.");
  await rejects(core.open(damaged((b) => b.writeUInt32LE(0x12345678, central))), "Damaged ZIP directory.");
  await rejects(core.open(damaged((b) => b.writeUInt32LE(134217729, central + 24))), "Package entry too large.");
  // a directory offset past the end reads zeros, which is no central record
  await rejects(core.open(damaged((b) => b.writeUInt32LE(0xfffffff0, b.length - 22 + 16))), "Damaged ZIP directory.");
});

test("decoding refuses encrypted, unknown and damaged entries but stays usable for cached ones", async () => {
  const { window, core } = corePage();
  const good = toBuffer(core.buildStored([{ name: "a.txt", data: "hello" }, { name: "b.txt", data: "world" }]));
  const central = centralRecordOffset(good, 1);
  const cases = [
    [(b) => b.writeUInt16LE(0x0801, central + 8), "Encrypted packages are unsupported."],
    [(b) => b.writeUInt16LE(12, central + 10), "Unsupported ZIP compression."],
    [(b) => b.writeUInt32LE(good.length, central + 42), "Damaged ZIP local header: b.txt"],
    [(b) => b.writeUInt32LE(good.length, central + 20), "Truncated ZIP entry: b.txt"],
  ];
  for (const [edit, message] of cases) {
    const copy = Buffer.from(good);
    edit(copy);
    const session = await core.open(pageBytes(window, copy));
    assert.equal(await session.text("a.txt"), "hello");
    await rejects(session.read("b.txt"), message);
    assert.equal(await session.text("a.txt"), "hello");
  }
});

test("a stored entry comes back as stored whatever its recorded size; reads are cached and counted once", async () => {
  const { window, core } = corePage();
  const good = Buffer.from(toBuffer(core.buildStored([{ name: "a.txt", data: "hello" }, { name: "b.txt", data: "\uFEFFbom \xff" }])));
  good.writeUInt32LE(999, centralRecordOffset(good, 0) + 24);
  const session = await core.open(pageBytes(window, good));
  assert.equal(JSON.stringify(session.stats()), JSON.stringify({ byteLength: good.length, entryCount: 2, decodedBytes: 0, cachedEntries: 0, lazyEntries: 2 }));
  const [first, second] = await Promise.all([session.read("a.txt"), session.read("a.txt")]);
  assert.equal(first, second);
  assert.equal(await session.read("a.txt"), first);
  assert.equal(new window.TextDecoder().decode(first), "hello");
  assert.equal(session.stats().decodedBytes, 5);
  assert.equal(session.stats().cachedEntries, 1);
  assert.equal(await session.text("b.txt"), "bom ÿ");

  const many = await session.readMany(["/b.txt"]);
  assert.deepEqual([...many.keys()], ["b.txt"]);
  const all = await session.readMany((name) => name !== "nothing");
  assert.deepEqual([...all.keys()], ["a.txt", "b.txt"]);
  assert.equal(session.stats().lazyEntries, 0);
});

test("writer refusals: oversized entries and copied entries with unknown methods", () => {
  const { core } = corePage();
  assert.throws(() => core.buildHybrid([{ name: "big", compressedData: new Uint8Array(1), method: 8, size: 134217729, crc32: 0 }]), { message: "Package too large." });
  assert.throws(() => core.buildHybrid([
    { name: "a", compressedData: new Uint8Array(1), method: 8, size: 134217728, crc32: 0 },
    { name: "b", compressedData: new Uint8Array(1), method: 8, size: 134217728, crc32: 0 },
    { name: "c", compressedData: new Uint8Array(1), method: 8, size: 1, crc32: 0 },
  ]), { message: "Package too large." });
  assert.throws(() => core.buildHybrid([{ name: "\\odd\\x.bin", compressedData: new Uint8Array(1), method: 12 }]), { message: "Unsupported preserved ZIP compression for odd/x.bin." });
});

test("DEFLATE entries of another tool: inflated by the host, else by the stream, else refused", async () => {
  const foreign = foreignArchive();
  const expected = "deflate me ".repeat(400);

  const withStream = corePage({ decompressionStream: true });
  const streamed = await withStream.core.open(pageBytes(withStream.window, foreign));
  assert.equal(streamed.entry("notes.txt").method, 8);
  assert.equal(await streamed.text("notes.txt"), expected);

  const hostInterface = createHostInterface();
  const withHost = corePage({ hostInterface });
  const hosted = await withHost.core.open(pageBytes(withHost.window, foreign));
  assert.equal(await hosted.text("notes.txt"), expected);
  assert.equal(await hosted.text("notes.txt"), expected);
  assert.equal(hostInterface.calls.length, 1);
  assert.equal(hostInterface.calls[0].command, "decompress_package_entry");
  assert.equal(hostInterface.calls[0].args.size, expected.length);

  const bare = corePage();
  const refused = await bare.core.open(pageBytes(bare.window, foreign));
  await rejects(refused.read("notes.txt"), "Compressed ZIP requires DecompressionStream.");
});

test("an entry that lies about its size fails on every path, and the host inflates whenever it is there", async () => {
  const bomb = zlib.deflateRawSync(Buffer.alloc(20 * 1024 * 1024, 0x61));
  const truthful = zlib.deflateRawSync(Buffer.from("lava ".repeat(100)));
  const entries = (window) => [
    { name: "presentation.json", compressedData: pageBytes(window, bomb), method: 8, size: 9000, crc32: 0 },
    { name: "short.txt", compressedData: pageBytes(window, truthful), method: 8, size: 501, crc32: 0 },
    { name: "long.txt", compressedData: pageBytes(window, truthful), method: 8, size: 499, crc32: 0 },
  ];
  const pages = {
    host: corePage({ hostInterface: createHostInterface(), decompressionStream: true }),
    stream: corePage({ decompressionStream: true }),
  };
  for (const [name, page] of Object.entries(pages)) {
    const session = await page.core.open(page.core.buildHybrid(entries(page.window)));
    for (const entry of ["presentation.json", "short.txt", "long.txt"]) {
      await rejects(session.read(entry), "Damaged archive entry size.");
    }
    assert.ok(session.stats().decodedBytes === 0, name);
  }
  assert.equal(pages.host.window.TarvoHostInterface.calls.length, 3, "the host inflates even where a stream exists");
});

test("a damaged DEFLATE stream fails with the inflater's sentence", async () => {
  const page = corePage({ decompressionStream: true });
  const bytes = page.core.buildHybrid([{ name: "bad.bin", compressedData: new page.window.Uint8Array([0xff, 0xff, 0xff]), method: 8, size: 10, crc32: 1 }]);
  const session = await page.core.open(bytes);
  await rejects(session.read("bad.bin"), "corrupt deflate stream");
});

test("copied DEFLATE entries keep their method, bytes, size and CRC in a new archive", async () => {
  const foreign = foreignArchive();
  const page = corePage({ hostInterface: createHostInterface() });
  const source = await page.core.open(pageBytes(page.window, foreign));
  const copied = source.compressedEntry("notes.txt");
  const rebuilt = page.core.buildHybrid([{ name: "new.txt", data: "fresh" }, copied, source.compressedEntry("tiny.txt")]);
  const session = await page.core.open(rebuilt);
  const entry = session.entry("notes.txt");
  assert.equal(entry.method, 8);
  assert.equal(entry.crc32, copied.crc32);
  assert.equal(entry.size, copied.size);
  assert.deepEqual(toBuffer((await session.compressedEntry("notes.txt")).compressedData), toBuffer(copied.compressedData));
  assert.equal(await session.text("notes.txt"), "deflate me ".repeat(400));

  const file = path.join(tempDir(), "hybrid.zip");
  fs.writeFileSync(file, toBuffer(rebuilt));
  const unzip = spawnSync("unzip", ["-t", file]);
  assert.equal(unzip.status, 0, String(unzip.stdout) + String(unzip.stderr));
});

test("CRC-32 agrees with zlib for every length around its eight-byte steps, whole and continued", () => {
  const { core } = corePage();
  const input = require("node:crypto").randomBytes(4096 + 17);
  for (const length of [0, 1, 7, 8, 9, 15, 16, 17, 63, 64, 65, 4096, 4096 + 17]) {
    const data = input.subarray(0, length);
    assert.equal(core.crc32(data), zlib.crc32(data), `${length} bytes`);
    for (const cut of [1, 3, 8, 13]) {
      const at = Math.min(cut, length);
      assert.equal(core.crc32(data.subarray(at), core.crc32(data.subarray(0, at))), zlib.crc32(data), `${length} bytes cut at ${at}`);
    }
  }
});

// The archive with each entry's time and date cleared: two builds a moment apart may fall in different seconds.
function withoutStamps(bytes) {
  const buffer = Buffer.from(toBuffer(bytes));
  const count = buffer.readUInt16LE(buffer.length - 22 + 10);
  for (let index = 0; index < count; index += 1) {
    const central = centralRecordOffset(buffer, index);
    buffer.fill(0, buffer.readUInt32LE(central + 42) + 10, buffer.readUInt32LE(central + 42) + 14);
    buffer.fill(0, central + 12, central + 16);
  }
  return buffer;
}

test("an entry placed in a buffer with room becomes part of the archive where it lies, and is copied otherwise", () => {
  const { window, core } = corePage();
  const body = Buffer.from("placed entry ".repeat(1000));
  const entries = (content) => [{ name: "manifest.json", data: "{}" }, content, { name: "after.json", data: "[1, 2]" },
    { name: "kept.bin", compressedData: new window.Uint8Array([9, 8, 7]), method: 0, size: 3, crc32: zlib.crc32(Buffer.from([9, 8, 7])) }];
  const expected = withoutStamps(core.buildHybrid(entries({ name: "content.json", data: pageBytes(window, body) })));
  for (const [name, before, after, inPlace] of [["room on both sides", 500, 500, true], ["too little room before", 20, 500, false],
    ["too little room after", 500, 20, false]]) {
    const room = new window.Uint8Array(before + body.length + after).fill(0xee);
    const placed = room.subarray(before, before + body.length);
    placed.set(body);
    const built = core.buildHybrid(entries({ name: "content.json", crc32: zlib.crc32(body), placed }));
    assert.ok(withoutStamps(built).equals(expected), `${name}: the same archive`);
    assert.equal(built.buffer === room.buffer, inPlace, `${name}: built in place`);
  }
});
