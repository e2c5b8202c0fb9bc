// The page's media. Each picture, film or sound of the document is kept here once: its data address
// as it came, which is what leaves the page (a document handed out, the archive, recovery copies, the
// preview, print and export pages, the clipboard), and its bytes as a Blob under an object address.
// The live document, the history and the views hold that object address instead of the text, so a
// step, a redraw, a commit, an undo or a comparison costs its few dozen characters however large the
// medium is. Equal texts share one address, so documents compare as their texts did. A medium enters
// wherever a data address is met: an open, an undo, a commit's writing of what changed, a view.

const MEDIUM_MIN_CHARS = 1024;
const MEDIUM_BASE64_HEADER = /^data:([^,;]*)((?:;[^,;]*)*);base64,/i;
const MEDIUM_REFERENCE_MARK = "blob:";

// object address -> { text (the data address), header (up to its comma) }; the address holds the Blob.
let mediaByReference = new Map();
// data address -> object address
let mediaReferenceByText = new Map();
// Pages without object addresses (a test's document model) number their references instead.
let mediaReferencesNumbered = 0;

// The reference of a data address, the medium entering the store if it is new; any other value (a
// short or undecodable address, a reference, any text) as it is.
function internMedium(value) {
  if (typeof value !== "string" || value.length < MEDIUM_MIN_CHARS || value.charCodeAt(0) !== 100 || !value.startsWith("data:")) return value;
  const known = mediaReferenceByText.get(value);
  if (known !== undefined) return known;
  const header = MEDIUM_BASE64_HEADER.exec(value.slice(0, 512));
  const bytes = header ? mediumBytes(value, header[0].length) : null;
  if (!bytes) return value;
  const blob = new Blob([bytes], { type: header[1].toLowerCase() });
  const reference = typeof URL.createObjectURL === "function" ? URL.createObjectURL(blob)
    : `${MEDIUM_REFERENCE_MARK}tarvo-medium-${(mediaReferencesNumbered += 1)}`;
  mediaByReference.set(reference, { text: value, header: header[0] });
  mediaReferenceByText.set(value, reference);
  return reference;
}

// The data address of a reference; any other value as it is.
function mediumText(value) {
  const entry = storedMedium(value);
  return entry ? entry.text : value;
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
  return entry ? entry.text.length : documentText(value).length;
}

// What a view loads for a medium: a reference as it is, a long data address moved into the store (WebKitGTK
// reads a data address given to an element anew every time, an object address at once).
function mediumViewAddress(value) {
  return internMedium(value);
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

// A copy the page made itself, with every reference in it put back as its data address, in place.
function withMediaTexts(copy) {
  if (!mediaByReference.size) return copy;
  walkDocumentStrings(copy, (node, key, value) => {
    const entry = storedMedium(value);
    if (entry) node[key] = entry.text;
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
    if (entry) extra += entry.text.length - (end - at - 1);
  }
  return extra;
}

// What the page's other scripts may ask of the store (published as TarvoSlidoraMediaStore): the object
// address under which it holds a data address's bytes, undefined for a medium it does not hold. The
// address stays the store's: whoever asks loads from it and never revokes it.
function publishedMediaStore() {
  return Object.freeze({ objectAddressOf: (text) => mediaReferenceByText.get(text) });
}

// Forgets every medium the document does not hold; the history that could bring one back has just
// started again.
function releaseMediaBeside(documentData) {
  const held = new Set();
  walkDocumentStrings(documentData, (node, key, value) => {
    if (storedMedium(value)) held.add(value);
  });
  const kept = new Map();
  for (const [reference, entry] of mediaByReference) {
    if (held.has(reference)) kept.set(reference, entry);
    else if (typeof URL.revokeObjectURL === "function" && !reference.startsWith(`${MEDIUM_REFERENCE_MARK}tarvo-medium-`)) URL.revokeObjectURL(reference);
  }
  mediaByReference = kept;
  mediaReferenceByText = new Map([...kept].map(([reference, entry]) => [entry.text, reference]));
}

// ---- helpers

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
