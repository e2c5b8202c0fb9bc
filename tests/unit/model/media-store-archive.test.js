// Media taken from an opened archive's bytes: the store keeps each as its bytes there and gives its
// data address only when asked, exactly as the archive holds it; equal media share one reference
// whichever road they came by, and an open that fails lets go of the media it brought in.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");
const { pseudoRandomBytes } = require("../support/archive-fixtures");
const { archivePage } = require("../support/archive-env");

const base64 = (length, seed) => pseudoRandomBytes(length, seed).toString("base64");
const PICTURE = `data:image/png;base64,${base64(3000, 1)}`;
const FILM = `data:video/webm;base64,${base64(4001, 2)}`;
const UNPADDED = `data:image/jpeg;base64,${base64(2000, 3).replace(/=+$/, "")}`;
const NOT_A_MEDIUM = "x".repeat(2000);

function editorWithDecoder() {
  const app = loadEditorApp();
  app.window.TextDecoder = TextDecoder;
  return app;
}

// The long texts of an entry as its reader hands them over: each text's characters within the bytes.
function archiveBytes(texts) {
  const bytes = new Uint8Array(Buffer.from(JSON.stringify(texts), "latin1"));
  const text = Buffer.from(bytes).toString("latin1");
  let from = 0;
  return texts.map((value) => {
    const start = text.indexOf(value, from);
    from = start + value.length;
    return { bytes, start, end: from };
  });
}

test("a medium read from archive bytes is a reference whose text, head, length and size are the archive's", () => {
  const app = editorWithDecoder();
  const intake = app.run("archiveMediaIntake()");
  const placed = archiveBytes([PICTURE, FILM, UNPADDED, NOT_A_MEDIUM, PICTURE]);
  const values = placed.map(({ bytes, start, end }) => intake.longText(bytes, start, end));
  assert.equal(values[3], NOT_A_MEDIUM, "a text that is no medium stays a text");
  assert.equal(values[4], values[0], "the same medium twice is one reference");
  const cases = [[values[0], PICTURE, 3000], [values[1], FILM, 4001], [values[2], UNPADDED, 2000]];
  for (const [reference, text, size] of cases) {
    assert.match(reference, /^blob:/);
    assert.equal(app.run("mediumText(value)", reference), text);
    assert.equal(app.run("mediumHead(value)", reference), text.slice(0, text.indexOf(",") + 1));
    assert.equal(app.run("mediumTextLength(value)", reference), text.length);
    assert.equal(app.run("mediumByteSize(value)", reference), size);
    assert.equal(app.run("internMedium(value)", text), reference, "the text met elsewhere finds the same reference");
    assert.equal(app.run("publishedMediaStore().objectAddressOf(value)", text), reference);
    const hash = app.run("documentAssetHash(value)", reference);
    assert.equal(hash, app.run("documentAssetHash(value)", text), "an asset's id is its text's");
  }
  const handedOut = app.run("handedOutDocument(value)", { slides: [{ src: values[0], poster: values[1] }, { src: values[0] }] });
  assert.deepEqual(JSON.parse(JSON.stringify(handedOut)), { slides: [{ src: PICTURE, poster: FILM }, { src: PICTURE }] });

  // The same medium in another archive's bytes is found by its bytes.
  const [again] = archiveBytes([FILM]);
  assert.equal(app.run("archiveMediaIntake()").longText(again.bytes, again.start, again.end), values[1]);
});

test("an opened deck's archive is written the same whether its media are copied as bytes or made texts", () => {
  const app = editorWithDecoder();
  const stream = archivePage({ host: null }).window.TarvoEntryStream;
  const intake = app.run("archiveMediaIntake()");
  const [picture, film] = archiveBytes([PICTURE, FILM]).map(({ bytes, start, end }) => intake.longText(bytes, start, end));
  const opened = { title: "Sava é😀", slides: [{ src: picture, poster: film }, { src: picture, note: NOT_A_MEDIUM }] };
  // An edit after the open gives a medium the page holds as its text.
  const edited = { ...opened, slides: [{ src: app.run("internMedium(value)", UNPADDED), poster: film }, opened.slides[1]] };
  const written = (value, mediumBytes) => {
    const pieces = [];
    stream.writeEntryPieces(value, new Uint8Array(4096), (piece) => pieces.push(Buffer.from(piece)), mediumBytes);
    return Buffer.concat(pieces);
  };
  for (const [name, deck, asBytes] of [["as opened", opened, [picture, film]], ["a medium edited after the open", edited, [film, picture]]]) {
    const textRoad = written(app.run("handedOutDocument(value)", deck));
    assert.ok(textRoad.includes(Buffer.from(PICTURE)), name);
    const archived = app.run("archivedDocument(value)", deck);
    const kept = new Set(JSON.stringify(archived).match(/blob:[^"]+/g));
    assert.deepEqual([...kept].sort(), [...asBytes].sort(), `${name}: only media held as archive bytes stay references`);
    assert.ok(written(archived, app.run("archivedMediumBytes")).equals(textRoad), name);
  }
});

test("an abandoned intake lets go of the media it brought in and of no other", () => {
  const app = editorWithDecoder();
  const held = app.run("internMedium(value)", PICTURE);
  const intake = app.run("archiveMediaIntake()");
  const [picture, film] = archiveBytes([PICTURE, FILM]).map(({ bytes, start, end }) => intake.longText(bytes, start, end));
  assert.equal(picture, held);
  assert.equal(app.run("mediaByReference.size"), 2);
  intake.abandon();
  assert.equal(app.run("mediaByReference.size"), 1);
  assert.equal(app.run("mediumText(value)", held), PICTURE);
  assert.equal(app.run("mediumText(value)", film), film, "the film's reference is no longer the store's");
});

test("Base64 is read from bytes as the text decoders read it, and any other form is left to them", () => {
  const app = editorWithDecoder();
  const decode = (text) => {
    const bytes = app.run("plainBase64Bytes(value)", new Uint8Array(Buffer.from(text, "latin1")));
    return bytes ? Buffer.from(bytes).toString("hex") : null;
  };
  for (let length = 0; length <= 7; length += 1) {
    const raw = pseudoRandomBytes(length, 9 + length);
    assert.equal(decode(raw.toString("base64")), raw.toString("hex"), `${length} bytes`);
  }
  for (const odd of ["QQ", "QUJD RA==", "QUJ=RA==", "Q===", "QUJD\nRA==", "QUI*"]) assert.equal(decode(odd), null, odd);
});
