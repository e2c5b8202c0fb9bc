// A preview's document by reference. The editor's page hands the preview window a small JSON text in
// which every long medium is a reference, and beside it the media's bytes as they are, one after the
// other; the preview page turns each into a Blob under an object address of its own. No Base64 text is
// built and no text ever holds the whole document with its media. A medium whose data address would
// not come back exactly from its bytes (white space in its Base64, padding left out) stays in the text
// as it is, so the document the preview plays is still exactly the one handed out.
(function () {
  "use strict";

  const MEDIUM_MIN_CHARS = 1024;
  const BASE64_HEADER = /^data:([^,;]*)((?:;[^,;]*)*);base64,/i;

  // `payload` is { title, project }; `lookup(text)` answers { text, header, blob } for a reference of
  // the editor's media store and null for any other text. Answers { text, blob }: the JSON text of
  // { title, media: [{ reference, header, size }], project } and the media's bytes in that order.
  function build(payload, lookup) {
    const media = [];
    const blobs = [];
    const byText = new Map();
    const prefix = `tarvo-preview-medium:${randomPart()}:`;
    const referenceOf = (value) => {
      const medium = lookup(value) || (isLongDataAddress(value) ? decodedMedium(value) : null);
      if (!medium) return value;
      if (!comesBackExactly(medium)) return medium.text;
      const known = byText.get(medium.text);
      if (known) return known;
      const reference = `${prefix}${media.length}`;
      media.push({ reference, header: medium.header, size: medium.blob.size });
      blobs.push(medium.blob);
      byText.set(medium.text, reference);
      return reference;
    };
    const project = JSON.stringify(payload.project, (key, value) => (typeof value === "string" ? referenceOf(value) : value));
    const head = JSON.stringify({ title: payload.title, media });
    return { text: `${head.slice(0, -1)},"project":${project}}`, blob: new Blob(blobs) };
  }

  // The document of a payload built above, each reference replaced by what `address(medium, bytes)`
  // answers for it; `bytes` are the media's bytes in the payload's order. Throws when they do not
  // match the payload's list.
  function restore(payload, bytes, address) {
    const media = Array.isArray(payload.media) ? payload.media : [];
    const total = media.reduce((sum, medium) => sum + medium.size, 0);
    if (total !== bytes.byteLength) throw new Error("The preview's media are incomplete.");
    const addresses = new Map();
    let offset = 0;
    for (const medium of media) {
      addresses.set(medium.reference, address(medium, bytes.subarray(offset, offset + medium.size)));
      offset += medium.size;
    }
    if (addresses.size) replaceStrings(payload.project, (value) => addresses.get(value));
    return payload.project;
  }

  // The Blob of a medium's bytes with the type its data address names.
  function mediumBlob(medium, bytes) {
    const type = BASE64_HEADER.exec(medium.header);
    return new Blob([bytes], { type: type ? type[1].toLowerCase() : "" });
  }

  // ---- helpers

  function isLongDataAddress(value) {
    return value.length >= MEDIUM_MIN_CHARS && value.charCodeAt(0) === 100 && value.startsWith("data:");
  }

  function decodedMedium(text) {
    const header = BASE64_HEADER.exec(text.slice(0, 512));
    if (!header) return null;
    try {
      return { text, header: header[0], blob: mediumBlob({ header: header[0] }, base64Bytes(text.slice(header[0].length))) };
    } catch {
      return null;
    }
  }

  // Whether the header followed by the canonical Base64 of the bytes is the data address again: it is
  // as long as that Base64, and its last four characters are the canonical form of what they decode to
  // (white space or missing padding change one or the other).
  function comesBackExactly({ text, header, blob }) {
    if (text.length - header.length !== 4 * Math.ceil(blob.size / 3) || blob.size === 0) return false;
    const last = text.slice(-4);
    try {
      return btoa(atob(last)) === last;
    } catch {
      return false;
    }
  }

  function base64Bytes(text) {
    if (typeof Uint8Array.fromBase64 === "function") return Uint8Array.fromBase64(text);
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let index = 0; index < binary.length; index += 1) bytes[index] = binary.charCodeAt(index);
    return bytes;
  }

  function randomPart() {
    const values = crypto.getRandomValues(new Uint32Array(2));
    return `${values[0].toString(36)}${values[1].toString(36)}`;
  }

  // Replaces, in place, every string of a parsed document for which `replacement` answers a value.
  function replaceStrings(root, replacement) {
    const stack = root !== null && typeof root === "object" ? [root] : [];
    while (stack.length) {
      const node = stack.pop();
      for (const key of Object.keys(node)) {
        const value = node[key];
        if (typeof value === "string") {
          const replaced = replacement(value);
          if (replaced !== undefined) node[key] = replaced;
        } else if (value !== null && typeof value === "object") {
          stack.push(value);
        }
      }
    }
  }

  window.TarvoPreviewMedia = Object.freeze({ build, restore, mediumBlob });
})();
