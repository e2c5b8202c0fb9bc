"use strict";
// The archive a save writes is fixed by the document, the evidence state and the clock: these builds
// (pictures, a film, a recording take, unknown entries of an earlier archive, an unsigned browser
// save) must give exactly the bytes recorded here, whether the earlier archive is the one the page's
// last open or save already checked or bytes it has to check again, and whether they are held in the
// page or handed to the host in pieces.
const test = require("node:test");
const assert = require("node:assert/strict");
const crypto = require("node:crypto");
const zlib = require("node:zlib");
const { sha256Hex, toBuffer } = require("../support/archive-env");
const { EDITOR_OPTIONS, JOURNAL, OWNER, mediaDeck, pseudoRandomBytes, reproduciblePage, takeOf } = require("../support/archive-fixtures");

// sha256 and length of each archive, in the order the scenario builds them.
const EXPECTED = {
  "first save": ["02dd0d225847b6e4c71b0c88e1620f8860e8d6558cadc750de1c69d652109ecf", 938950],
  "with unknown entries": ["144897b5a1ec27a2b8568cbd8f3dbea962806a338c732e2a8ddcdd199f958411", 941255],
  "edited, new take": ["5068a25a5fd467e652f0eb9d3093a9296818ce4d81cc44a4e9be6fc021201330", 1147734],
  "unchanged": ["6f72575233a15c2b36e4f44b47cb6ceef042ab9cdb0ae792c47442b3092931bb", 1148246],
  "recording removed": ["318458bf8ffcfe07799aad2c0f91458b63805059419e89dcddda9c9c2828d4de", 944092],
  "unsigned first save": ["79fe66f4180a2863aac2055cb0a3e02ee2a9a752d70333f7e5a43ca5cff18d2b", 937656],
  "unsigned second save": ["ee2386f97d24928215abac6e2b120003b01204b01737935f2b570c4755b810a3", 938808],
};

// An earlier archive with entries this program does not know, one of them DEFLATE-compressed.
async function withUnknownEntries(page, buffer) {
  const session = await page.core.open(buffer);
  const entries = session.list().map((name) => session.compressedEntry(name));
  const deflated = pseudoRandomBytes(5000, 5).fill(65, 0, 3000);
  entries.splice(1, 0, { name: "notes/teacher.txt", data: "Kept as it is.\n" });
  entries.push({
    name: "extra/deflated.bin", compressedData: zlib.deflateRawSync(deflated), method: 8, size: deflated.length,
    crc32: page.core.crc32(deflated),
  });
  return page.core.buildHybrid(entries);
}

// The archive held in the page: its bytes are the build's buffer, and the next save names them.
const inMemory = () => ({ options: {}, bytes: (built) => built.buffer, previous: (built) => built.buffer });

// The host's road for bytes in pieces, as the host interface offers it: pieces appended to a file
// (those of a digest hashed as they are written), bytes already written written again, and a send
// whose size was announced as a bound settled at its end; the next save names the archive's reader.
function inPieces(page) {
  const sent = new Map();
  let opened = 0;
  const pieces = {
    async open(bound, saveToken) {
      opened += 1;
      let file = Buffer.alloc(0);
      const write = (bytes) => {
        file = Buffer.concat([file, Buffer.from(toBuffer(bytes))]);
      };
      return {
        write,
        digest(produce) {
          const hash = crypto.createHash("sha256");
          let crc32 = 0;
          let size = 0;
          produce((bytes) => {
            hash.update(bytes);
            crc32 = page.core.crc32(bytes, crc32);
            size += bytes.length;
            write(bytes);
          });
          return { sha256: hash.digest("hex"), crc32, size };
        },
        rewrite(offset, bytes) {
          assert.ok(offset + bytes.length <= file.length, "only bytes already written are written again");
          Buffer.from(toBuffer(bytes)).copy(file, offset);
        },
        async finish(size) {
          assert.ok(size <= bound, "no more bytes than the bound announced");
          assert.equal(file.length, size, "as many bytes as the send says it holds");
          sent.set(`${saveToken}:${sent.size}`, file);
          return `${saveToken}:${sent.size - 1}`;
        },
        cancel: async () => {
          file = null;
        },
      };
    },
  };
  return {
    options: { pieces, saveToken: "file-token" },
    bytes: (built) => {
      assert.equal(built.buffer, null, "no archive held in the page");
      return sent.get(built.bytesToken);
    },
    previous: (built) => built.archive,
    opened: () => opened,
  };
}

// Each step saves from the archive of the step before; `previous` chooses how that archive is handed
// over and `roadOf` how the archives are written.
async function scenario(previousOf, roadOf = inMemory) {
  const page = reproduciblePage();
  let road = roadOf(page);
  const out = {};
  const note = (name, built) => {
    const buffer = road.bytes(built);
    out[name] = [sha256Hex(toBuffer(buffer)), buffer.length];
  };
  const first = await page.browser.build(mediaDeck(), {
    ...EDITOR_OPTIONS, studentOwnerMode: "required", studentOwner: OWNER, eventType: "create-and-save",
    title: "Vulkane", extraEvidenceEvents: JOURNAL, ...road.options,
  });
  note("first save", first);
  const widened = await withUnknownEntries(page, road.bytes(first));
  const verifiedBefore = page.host.calls.verify;
  out["with unknown entries"] = [sha256Hex(toBuffer(widened)), widened.length];
  const opened = await page.browser.inspect(widened, EDITOR_OPTIONS);
  const save = async (name, previous, content, options) => {
    const built = await page.browser.build(content, {
      ...EDITOR_OPTIONS, ...previousOf(previous), studentOwnerMode: "required", studentOwner: null, eventType: "save",
      title: "Vulkane", ...road.options, ...options,
    });
    note(name, built);
    return built;
  };
  const take = takeOf(3);
  const edited = await save("edited, new take", { bytes: widened, checked: opened }, { ...mediaDeck({ edit: 1 }), recording: take.metadata }, { recording: take });
  const unchanged = await save("unchanged", { bytes: road.previous(edited), checked: edited }, { ...mediaDeck({ edit: 1 }), recording: take.metadata }, {});
  await save("recording removed", { bytes: road.previous(unchanged), checked: unchanged }, { ...mediaDeck({ edit: 2 }), recording: null }, { removeRecording: true });
  out.hostChecks = page.host.calls.verify - verifiedBefore;

  const browser = reproduciblePage({ signed: false });
  road = roadOf(browser);
  const unsigned = await browser.browser.build(mediaDeck(), { ...EDITOR_OPTIONS, title: "Vulkane", extraEvidenceEvents: JOURNAL, ...road.options });
  note("unsigned first save", unsigned);
  const again = await browser.browser.build(mediaDeck({ edit: 3 }), {
    ...EDITOR_OPTIONS, ...previousOf({ bytes: road.previous(unsigned), checked: unsigned }), title: "Vulkane", ...road.options,
  });
  note("unsigned second save", again);
  return out;
}

// The open checks once and each of the three saves checks its own archive once; an earlier archive the
// page checked before is not checked again, while bytes it has never seen are.
test("saves write the recorded bytes, from an archive already checked or from bytes checked again", async () => {
  const reused = await scenario((previous) => ({ previousBytes: previous.bytes }));
  if (process.env.TARVO_RECORD_ARCHIVES) console.log(JSON.stringify(reused, null, 2));
  assert.deepEqual(reused, { ...EXPECTED, hostChecks: 4 });
  const copied = await scenario((previous) => ({ previousBytes: new Uint8Array(previous.bytes) }));
  assert.deepEqual(copied, { ...EXPECTED, hostChecks: 7 });
});

// Handed to the host in pieces, the archives are the same bytes, and a save from one needs no check of
// it again: the page remembers what it wrote by the archive's reader.
test("saves handed to the host in pieces write the same bytes", async () => {
  assert.deepEqual(await scenario((previous) => ({ previousBytes: previous.bytes }), inPieces), { ...EXPECTED, hostChecks: 4 });
});

// The manifest's length is foreseen before the content's hash is known. Where it comes out otherwise
// (nine journal events, one of them twice, make nine events where ten were foreseen), the content is
// written once more where it belongs, and the bytes are those of the page's own road.
test("a save in pieces whose manifest comes out shorter than foreseen writes the same bytes", async () => {
  const journal = Array.from({ length: 8 }, (_, index) => ({ ...JOURNAL[0], id: `j-${index}` }));
  journal.push(journal[0]);
  const save = async (roadOf) => {
    const page = reproduciblePage();
    const road = roadOf(page);
    const built = await page.browser.build(mediaDeck(), { ...EDITOR_OPTIONS, title: "Vulkane", extraEvidenceEvents: journal, ...road.options });
    return { bytes: Buffer.from(toBuffer(road.bytes(built))), opened: road.opened && road.opened() };
  };
  const whole = await save(inMemory);
  const pieces = await save(inPieces);
  assert.equal(pieces.opened, 2, "the content was written a second time");
  assert.ok(pieces.bytes.equals(whole.bytes), "the same bytes on both roads");
});
