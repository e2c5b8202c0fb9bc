// Pictures held once in a merged PDF (TarvoSlidoraPdfSharedImages): every part of an export brings
// its own copy of a picture that several of its slides show (and of its soft mask and colour
// profile), and a merge copies each part's objects whole. Streams with the same dictionary and the
// same bytes are one stream: every reference to a copy is pointed at the first, and the copies are
// dropped.
(function () {
  "use strict";

  window.TarvoSlidoraPdfSharedImages = Object.freeze({ share });

  // Shares the equal streams of a loaded PDF (pdf-lib) in place; answers how many copies it dropped.
  // A picture names its soft mask and colour profile, which are copies themselves: each round points
  // the dictionaries at the firsts found so far, until a round finds no new copy.
  async function share(pdf) {
    const { PDFRawStream } = window.PDFLib;
    const context = pdf.context;
    const streams = context.enumerateIndirectObjects().filter(([, object]) => object instanceof PDFRawStream);
    const digests = new Map();
    for (const [ref, stream] of streams) digests.set(ref.toString(), await digestOf(stream.getContents()));
    const copies = new Map();
    for (let found = true; found;) {
      found = false;
      const first = new Map();
      for (const [ref, stream] of streams) {
        if (copies.has(ref.toString())) continue;
        pointAtFirst(stream.dict, copies);
        const key = `${identity(stream)}|${digests.get(ref.toString())}`;
        if (first.has(key)) {
          copies.set(ref.toString(), first.get(key));
          found = true;
        } else {
          first.set(key, ref);
        }
      }
    }
    if (copies.size === 0) return 0;
    for (const [, object] of context.enumerateIndirectObjects()) pointAtFirst(object instanceof PDFRawStream ? object.dict : object, copies);
    for (const [ref] of streams) if (copies.has(ref.toString())) context.delete(ref);
    return copies.size;
  }

  // A stream's dictionary (its length left out) and the length of its bytes.
  function identity(stream) {
    const { PDFName } = window.PDFLib;
    const entries = stream.dict.entries().filter(([name]) => name !== PDFName.of("Length")).map(([name, value]) => `${name}${value}`).sort();
    return `${entries.join("")}|${stream.getContents().length}`;
  }

  async function digestOf(bytes) {
    const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
    return Array.from(digest, (byte) => byte.toString(16).padStart(2, "0")).join("");
  }

  // The first of a copy's kind: a first of one round may turn out a copy in a later one.
  function firstOf(ref, copies) {
    let at = ref;
    while (copies.has(at.toString())) at = copies.get(at.toString());
    return at;
  }

  // Every reference to a copy in `value` (a dictionary or array, and those inside it) now names the first.
  function pointAtFirst(value, copies) {
    const { PDFDict, PDFArray, PDFRef } = window.PDFLib;
    if (value instanceof PDFDict) {
      for (const [name, entry] of value.entries()) {
        if (entry instanceof PDFRef) {
          if (copies.has(entry.toString())) value.set(name, firstOf(entry, copies));
        } else pointAtFirst(entry, copies);
      }
    } else if (value instanceof PDFArray) {
      value.asArray().forEach((entry, index) => {
        if (entry instanceof PDFRef) {
          if (copies.has(entry.toString())) value.set(index, firstOf(entry, copies));
        } else pointAtFirst(entry, copies);
      });
    }
  }
})();
