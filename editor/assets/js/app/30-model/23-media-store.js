// The page's media. Each picture, film or sound of the document is kept here once: its data address
// as it came, which is what leaves the page (a document handed out, the archive, recovery copies, the
// preview, print and export pages, the clipboard), and its bytes as a Blob under an object address.
// The live document, the history and the views hold that object address instead of the text, so a
// step, a redraw, a commit, an undo or a comparison costs its few dozen characters however large the
// medium is. Equal texts share one address, so documents compare as their texts did. A medium enters
// wherever a data address is met: an open, an undo, a commit's writing of what changed, a view. A
// medium read from an opened archive is kept as the bytes its data address has there and made a text
// only when one is asked for, so an opened deck never holds its media as texts.

const MEDIUM_MIN_CHARS = 1024;
const MEDIUM_BASE64_HEADER = /^data:([^,;]*)((?:;[^,;]*)*);base64,/i;
const MEDIUM_REFERENCE_MARK = "blob:";

// object address -> { header (up to its comma), length (of the data address), size (of the medium's
// bytes), and either text (the data address) or source (its bytes in an opened archive) }; the
// address holds the Blob.
let mediaByReference = new Map();
// a data address's print (mediumPrint) -> the object addresses of the media that have it
let mediaReferencesByPrint = new Map();
// Pages without object addresses (a test's document model) number their references instead.
let mediaReferencesNumbered = 0;

// The reference of a data address, the medium entering the store if it is new; any other value (a
// short or undecodable address, a reference, any text) as it is.
function internMedium(value) {
  if (typeof value !== "string" || value.length < MEDIUM_MIN_CHARS || value.charCodeAt(0) !== 100 || !value.startsWith("data:")) return value;
  const known = referenceOfText(value);
  if (known !== undefined) return known;
  const header = MEDIUM_BASE64_HEADER.exec(value.slice(0, 512));
  const bytes = header ? mediumBytes(value, header[0].length) : null;
  if (!bytes) return value;
  return storeMedium(bytes, { text: value, header: header[0], length: value.length }, header[1]);
}

// What stands in an opened document for the data address whose characters are `source` (bytes in the
// archive, printable ASCII): its reference, the medium entering the store as those bytes; the text
// itself where it is no medium the store takes.
function mediumFromArchive(source) {
  const opening = MEDIUM_BASE64_HEADER.exec(latin1Text(source.subarray(0, 512)));
  if (source.length < MEDIUM_MIN_CHARS || !opening) return latin1Text(source);
  const known = referenceOfSource(source);
  if (known !== undefined) return known;
  const header = opening[0];
  const bytes = plainBase64Bytes(source.subarray(header.length));
  if (bytes) return storeMedium(bytes, { source, header, length: source.length }, opening[1]);
  return internMedium(latin1Text(source));
}

// What the editor hands the archive's reader when it opens a project (see TarvoEntryStream.readEntry):
// `longText` takes each medium by reference; `abandon()` lets go of those it brought in when the open
// does not go through.
function archiveMediaIntake() {
  const entered = [];
  return {
    longText(bytes, start, end) {
      const held = mediaByReference.size;
      const value = mediumFromArchive(bytes.subarray(start, end));
      if (mediaByReference.size > held) entered.push(value);
      return value;
    },
    abandon() {
      forgetMedia(entered);
      entered.length = 0;
    },
  };
}

// The data address of a reference; any other value as it is.
function mediumText(value) {
  const entry = storedMedium(value);
  return entry ? entryText(entry) : value;
}

// What a check of a medium's kind reads: a reference's data address up to its comma; any other value
// as it is. Patterns written for data addresses ("data:image/png;base64,") match either.
function mediumHead(value) {
  const entry = storedMedium(value);
  return entry ? entry.header : value;
}

// How many characters a medium's data address holds, without reading it.
function mediumTextLength(value) {
  const entry = storedMedium(value);
  return entry ? entry.length : documentText(value).length;
}

// What a view loads for a medium: a reference as it is, a long data address moved into the store (WebKitGTK
// reads a data address given to an element anew every time, an object address at once).
function mediumViewAddress(value) {
  return internMedium(value);
}

// Reads the characters of a medium's data address one at a time, for code that samples them, without
// making the text of one the store keeps as bytes.
function mediumCharCodes(value) {
  const entry = storedMedium(value);
  if (entry && entry.text === undefined) {
    const source = entry.source;
    return (index) => source[index];
  }
  const text = entry ? entry.text : documentText(value);
  return (index) => text.charCodeAt(index);
}

// How many bytes a reference's medium holds; null for any other value.
function mediumByteSize(value) {
  const entry = storedMedium(value);
  return entry ? entry.size : null;
}

function isMediumReference(value) {
  return storedMedium(value) !== null;
}

// Moves every data address long enough into the store, in place; answers how many it replaced. Frozen
// parts are left as they are.
function internDocumentMedia(root) {
  let replaced = 0;
  walkDocumentStrings(root, (node, key, value) => {
    if (value.length < MEDIUM_MIN_CHARS || value.charCodeAt(0) !== 100 || Object.isFrozen(node)) return;
    const reference = internMedium(value);
    if (reference === value) return;
    node[key] = reference;
    replaced += 1;
  });
  return replaced;
}

// Calls `visit(holder, key, text)` for every string value in a document or any part of one, in place.
function walkDocumentStrings(root, visit) {
  const stack = root !== null && typeof root === "object" ? [root] : [];
  while (stack.length) {
    const node = stack.pop();
    const keys = Array.isArray(node) ? null : Object.keys(node);
    const count = keys ? keys.length : node.length;
    for (let position = 0; position < count; position += 1) {
      const key = keys ? keys[position] : position;
      const value = node[key];
      if (typeof value === "string") visit(node, key, value);
      else if (value !== null && typeof value === "object") stack.push(value);
    }
  }
}

// A copy of a document (or any part of one) as it leaves the page: every reference put back as its data
// address. Long texts are shared with the store, not copied.
function handedOutDocument(value) {
  return withMediaTexts(presentationCore().clone(value));
}

// A copy of a document for the project's archive: as handedOutDocument gives it, but a medium the
// store keeps as its data address's bytes in an opened archive stays its reference, and the archive's
// writer takes those bytes from `archivedMediumBytes`: the medium is never made a text to be encoded
// back into the same bytes.
function archivedDocument(value) {
  return withMediaTexts(presentationCore().clone(value), (entry) => entry.text !== undefined);
}

// The bytes of the data address of a reference that archivedDocument left in place; undefined for any
// other value.
function archivedMediumBytes(value) {
  const entry = storedMedium(value);
  return entry && entry.text === undefined ? entry.source : undefined;
}

// A copy the page made itself, with every reference in it (whose entry `chosen` accepts) put back as
// its data address, in place.
function withMediaTexts(copy, chosen = () => true) {
  if (!mediaByReference.size) return copy;
  // A medium met twice is given the same text, made once.
  const texts = new Map();
  walkDocumentStrings(copy, (node, key, value) => {
    const entry = storedMedium(value);
    if (!entry || !chosen(entry)) return;
    if (!texts.has(value)) texts.set(value, entryText(entry));
    node[key] = texts.get(value);
  });
  return copy;
}

// How many more characters a document's JSON text holds as it leaves the page than `written`, its text
// with references: each reference gives way to its data address (ASCII, nothing to escape).
function handedOutExtraLength(written) {
  const mark = `"${MEDIUM_REFERENCE_MARK}`;
  let extra = 0;
  for (let at = written.indexOf(mark); at >= 0; at = written.indexOf(mark, at + 1)) {
    const end = written.indexOf("\"", at + 1);
    const entry = end > at ? mediaByReference.get(written.slice(at + 1, end)) : undefined;
    if (entry) extra += entry.length - (end - at - 1);
  }
  return extra;
}

// What the page's other scripts may ask of the store (published as TarvoSlidoraMediaStore): the object
// address under which it holds a data address's bytes, undefined for a medium it does not hold, and the
// Blob behind one of its object addresses (the page's policy lets no script fetch it). The address
// stays the store's: whoever asks loads from it and never revokes it.
function publishedMediaStore() {
  return Object.freeze({
    objectAddressOf: (text) => (typeof text === "string" ? referenceOfText(text) : undefined),
    blobOf: (address) => storedMedium(address)?.blob,
  });
}

// Forgets every medium the document does not hold; the history that could bring one back has just
// started again.
function releaseMediaBeside(documentData) {
  const held = new Set();
  walkDocumentStrings(documentData, (node, key, value) => {
    if (storedMedium(value)) held.add(value);
  });
  forgetMedia([...mediaByReference.keys()].filter((reference) => !held.has(reference)));
}

// ---- helpers

function storeMedium(bytes, entry, type) {
  const blob = new Blob([bytes], { type: type.toLowerCase() });
  const reference = typeof URL.createObjectURL === "function" ? URL.createObjectURL(blob)
    : `${MEDIUM_REFERENCE_MARK}tarvo-medium-${(mediaReferencesNumbered += 1)}`;
  entry.size = bytes.length;
  entry.blob = blob;
  mediaByReference.set(reference, entry);
  const print = entry.text === undefined ? sourcePrint(entry.source) : textPrint(entry.text);
  const alike = mediaReferencesByPrint.get(print);
  if (alike) alike.push(reference);
  else mediaReferencesByPrint.set(print, [reference]);
  entry.print = print;
  return reference;
}

function forgetMedia(references) {
  for (const reference of references) {
    const entry = mediaByReference.get(reference);
    if (!entry) continue;
    mediaByReference.delete(reference);
    const alike = mediaReferencesByPrint.get(entry.print).filter((other) => other !== reference);
    if (alike.length) mediaReferencesByPrint.set(entry.print, alike);
    else mediaReferencesByPrint.delete(entry.print);
    if (typeof URL.revokeObjectURL === "function" && !reference.startsWith(`${MEDIUM_REFERENCE_MARK}tarvo-medium-`)) URL.revokeObjectURL(reference);
  }
}

function entryText(entry) {
  return entry.text === undefined ? latin1Text(entry.source) : entry.text;
}

// Media are told apart first by their length and the characters at both ends, which holds the
// header and is cheap to take from a text and from bytes alike; equal prints are then compared whole.
const MEDIUM_PRINT_HEAD = 96;
const MEDIUM_PRINT_TAIL = 48;

function mediumPrint(length, head, tail) {
  return `${length}|${head}|${tail}`;
}

function textPrint(text) {
  return mediumPrint(text.length, text.slice(0, MEDIUM_PRINT_HEAD), text.slice(-MEDIUM_PRINT_TAIL));
}

function sourcePrint(source) {
  return mediumPrint(source.length, latin1Text(source.subarray(0, MEDIUM_PRINT_HEAD)), latin1Text(source.subarray(source.length - MEDIUM_PRINT_TAIL)));
}

function referenceOfText(text) {
  const alike = mediaReferencesByPrint.get(textPrint(text));
  return alike ? alike.find((reference) => entryText(mediaByReference.get(reference)) === text) : undefined;
}

// A medium whose bytes are `source` is found by its bytes where the store holds it as bytes, and then
// points at the latest archive's, so that an earlier archive is not kept alive only for it.
function referenceOfSource(source) {
  const alike = mediaReferencesByPrint.get(sourcePrint(source));
  if (!alike) return undefined;
  return alike.find((reference) => {
    const entry = mediaByReference.get(reference);
    if (entry.text !== undefined) return entry.text === latin1Text(source);
    if (!sameBytes(entry.source, source)) return false;
    entry.source = source;
    return true;
  });
}

let mediumTextDecoder = null;

// A medium's characters as they lie in an archive are printable ASCII, one byte each.
function latin1Text(bytes) {
  if (!mediumTextDecoder) mediumTextDecoder = new TextDecoder("latin1");
  return mediumTextDecoder.decode(bytes);
}

function storedMedium(value) {
  if (typeof value !== "string" || value.charCodeAt(0) !== 98) return null;
  return mediaByReference.get(value) || null;
}

// The bytes of a Base64 payload from `start`; null when it does not decode.
function mediumBytes(text, start) {
  const payload = text.slice(start);
  if (typeof Uint8Array.fromBase64 === "function") {
    try {
      return Uint8Array.fromBase64(payload);
    } catch {
      // A payload the strict decoder refuses may still be one the page shows (white space in it).
    }
  }
  let binary;
  try {
    binary = atob(payload);
  } catch {
    return null;
  }
  const bytes = new Uint8Array(binary.length);
  for (let index = 0; index < binary.length; index += 1) bytes[index] = binary.charCodeAt(index);
  return bytes;
}

// A video or audio data address loses the codec list of its media type: recorded types such as
// "video/webm;codecs=vp8,opus" carry a comma that collides with the comma ending the header.
function documentMediaDataUrl(value) {
  const text = typeof value === "string" ? value : "";
  const match = /^data:((?:video|audio)\/[^;,]+);codecs=[^;]*?;base64,/i.exec(mediumHead(text));
  if (!match) return text;
  const address = mediumText(text);
  const stripped = `data:${match[1]};base64,${address.slice(match[0].length)}`;
  return address === text ? stripped : internMedium(stripped);
}
