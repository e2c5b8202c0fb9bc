"use strict";
// An archive entry written in pieces: the text form must be exactly JSON.stringify's (two-space
// indent and a line feed) for every kind of value, pieces must never split a character, and its size
// must be its bytes' length.
const test = require("node:test");
const assert = require("node:assert/strict");
const { archivePage } = require("../support/archive-env");
const { mediaDeck } = require("../support/archive-fixtures");

const page = archivePage({ host: null });
const stream = page.window.TarvoEntryStream;
const expectedText = (value) => `${JSON.stringify(value, null, 2) ?? "null"}\n`;
const streamed = (value) => {
  const pieces = [];
  stream.emitEntryText(value, (piece) => pieces.push(piece));
  return pieces;
};

test("the text form is JSON.stringify's for every kind of value", () => {
  const longEscaped = `${"é\"\\\n".repeat(300000)}😀${"x".repeat(1 << 20)}\ud800`;
  const cases = [
    ["a deck with media", mediaDeck()],
    ["scalars at the top", 42], ["a text", "plain"], ["undefined", undefined], ["null", null],
    ["numbers at their edges", [-0, 1e21, 1.5e-7, NaN, Infinity, -1e-7, 0.1 + 0.2, 2 ** 53]],
    ["members that write nothing", { a: undefined, b: () => 1, c: Symbol("s"), d: [undefined, () => 1, Symbol("t")] }],
    ["an object whose members all vanish", { a: undefined }],
    ["empty containers", { a: {}, b: [], c: [[], [{}]] }],
    ["index keys and __proto__", JSON.parse('{"b": 1, "10": 2, "9": 3, "__proto__": {"x": [1]}}')],
    ["toJSON and wrappers", { when: new Date(0), custom: { toJSON: (key) => `key ${key}` }, gone: { toJSON: () => undefined }, n: Object(3), s: Object("w"), f: Object(false) }],
    ["a long text that needs escapes and holds pairs", { text: longEscaped }],
    ["a long plain text", ["x".repeat(3 * (1 << 20) + 7)]],
  ];
  for (const [name, value] of cases) {
    assert.equal(streamed(value).join(""), expectedText(value), name);
    // Bytes show a pair cut between two pieces: each half would be encoded as a replacement character.
    const bytes = [];
    stream.emitEntryBytes(value, (piece) => bytes.push(Buffer.from(piece)));
    assert.ok(Buffer.concat(bytes).equals(Buffer.from(expectedText(value), "utf8")), `${name}: bytes`);
  }
  const cycle = { a: [] };
  cycle.a.push(cycle);
  assert.throws(() => streamed(cycle), { name: "TypeError" });
  assert.throws(() => streamed({ big: 1n }), { name: "TypeError" });
});

// The deck with each long medium replaced by a short stand-in, and what answers the stand-in's bytes
// (its data address's characters), as the editor hands an opened deck's media to the writer.
function withMediaAsBytes(deck) {
  const bytesOf = new Map();
  const copy = JSON.parse(JSON.stringify(deck), (key, value) => {
    if (typeof value !== "string" || !value.startsWith("data:") || value.length < 1024) return value;
    const standIn = `medium-${bytesOf.size}`;
    bytesOf.set(standIn, new page.window.Uint8Array(Buffer.from(value, "latin1")));
    return standIn;
  });
  assert.ok(bytesOf.size > 1, "the deck holds media");
  return { copy, mediumBytes: (text) => bytesOf.get(text) };
}

test("sizing, writing in place and comparing agree with the encoded text form, media given as texts or as bytes", () => {
  const deck = { ...mediaDeck({ pictureBytes: 700 * 1024 }), note: "é😀 ünïcode" };
  const bytes = Buffer.from(expectedText(deck), "utf8");
  const asBytes = withMediaAsBytes(deck);
  for (const [road, value, mediumBytes] of [["texts", deck, undefined], ["bytes", asBytes.copy, asBytes.mediumBytes]]) {
    assert.equal(stream.entrySize(value, mediumBytes), bytes.length, road);

    const target = new page.window.Uint8Array(bytes.length);
    assert.equal(stream.writeEntryInto(value, target, mediumBytes), bytes.length, road);
    assert.ok(Buffer.from(target).equals(bytes), road);
    assert.throws(() => stream.writeEntryInto(value, new page.window.Uint8Array(bytes.length - 1), mediumBytes), /does not fit/, road);

    // Through a buffer far smaller than a medium, filled again after each piece: no character is cut
    // between two pieces, however the buffer's end falls.
    for (const length of [4, 7, 4096]) {
      const pieces = [];
      const buffer = new page.window.Uint8Array(length);
      assert.equal(stream.writeEntryPieces(value, buffer, (piece) => pieces.push(Buffer.from(piece)), mediumBytes), bytes.length, `${road}, ${length}`);
      assert.ok(Buffer.concat(pieces).equals(bytes), `${road}: a buffer of ${length}`);
    }
  }

  assert.equal(stream.entryMatches(deck, bytes), true);
  const reindented = Buffer.from(`${JSON.stringify(deck, null, 4)}\n`);
  const changed = Buffer.from(bytes);
  changed[changed.length - 10] ^= 1;
  for (const other of [reindented, changed, bytes.subarray(0, bytes.length - 1), Buffer.concat([bytes, Buffer.from(" ")])]) {
    assert.equal(stream.entryMatches(deck, other), false);
  }
});

test("reading an entry gives what parsing it whole gives, and tells its text form as comparing does", () => {
  const deck = mediaDeck();
  const medium = deck.slides[0].objects[0].src;
  const utf8 = (text) => new page.window.Uint8Array(Buffer.from(text, "utf8"));
  const cases = [
    ["a deck with media in its text form", expectedText(deck)],
    ["the same deck written compactly", JSON.stringify(deck)],
    ["long texts beside one with an escape and a long key", expectedText({ [medium]: 1, list: [medium, `${medium}\u00e9`, `${medium}"`], after: medium })],
    ["a long text followed by white space before its comma", `{"a": "${medium}"  ,"b":[ "${medium}"\n]}`],
  ];
  for (const [name, text] of cases) {
    const bytes = utf8(text);
    const read = stream.readEntry(bytes);
    const whole = JSON.parse(text);
    assert.equal(JSON.stringify(read.value), JSON.stringify(whole), name);
    assert.equal(read.textForm, stream.entryMatches(whole, bytes), `${name}: text form`);
  }
  assert.equal(stream.readEntry(utf8(expectedText({ short: "data:image/png;base64,AAAA", escaped: `${medium}\n` }))), null);
  // A character that is no plain ASCII, at each place a word's test could miss it and in bytes that
  // begin at each place of a word, is read as JSON reads it, never as a byte a character.
  const placed = (text, offset) => {
    const encoded = Buffer.from(text, "utf8");
    const buffer = new page.window.Uint8Array(encoded.length + 4);
    buffer.set(encoded, offset);
    return buffer.subarray(offset, offset + encoded.length);
  };
  for (const odd of ["\u00e9", "\\n", "\\\\", "\u20ac"]) {
    for (const at of [1500, 1501, 1502, 1503, 1504, medium.length - 3, medium.length - 2, medium.length - 1, medium.length]) {
      for (let offset = 0; offset < 4; offset += 1) {
        const text = `{"plain": "${medium}", "odd": "${medium.slice(0, at)}${odd}${medium.slice(at)}"}`;
        const read = stream.readEntry(placed(text, offset));
        assert.deepEqual(JSON.parse(JSON.stringify(read.value)), JSON.parse(text), `${JSON.stringify(odd)} at ${at}, bytes at ${offset}`);
        // A raw control character is no JSON, inside a long text as anywhere.
        const raw = `{"plain": "${medium}", "odd": "${medium.slice(0, at)}\t${medium.slice(at)}"}`;
        assert.throws(() => stream.readEntry(placed(raw, offset)), { name: "SyntaxError" }, `a tab at ${at}, bytes at ${offset}`);
      }
    }
  }
  assert.throws(() => stream.readEntry(utf8(`{"a": "${medium}", "b": }`)), { name: "SyntaxError" });
});

test("a reader's maker places each long text only where the bytes are the entry's text form", () => {
  const deck = mediaDeck();
  const utf8 = (text) => new page.window.Uint8Array(Buffer.from(text, "utf8"));
  const made = [];
  const maker = (bytes, start, end) => {
    made.push(Buffer.from(bytes.subarray(start, end)).toString("latin1"));
    return { medium: made.length - 1 };
  };
  const read = stream.readEntry(utf8(expectedText(deck)), JSON.parse, maker);
  assert.equal(read.textForm, true);
  const placed = JSON.stringify(read.value);
  assert.equal(placed.includes("base64,"), false, "no medium's text is made");
  assert.equal(JSON.stringify(JSON.parse(placed, (key, value) => (value && value.medium !== undefined ? made[value.medium] : value))),
    JSON.stringify(deck), "each made value stands where its text stood");

  made.length = 0;
  const compact = stream.readEntry(utf8(JSON.stringify(deck)), JSON.parse, maker);
  assert.equal(compact.textForm, false);
  assert.equal(made.length, 0, "bytes in another form give the texts, which their hash needs");
  assert.equal(JSON.stringify(compact.value), JSON.stringify(deck));
});
