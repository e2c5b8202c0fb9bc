// Pictures held once in a merged PDF (TarvoSlidoraPdfSharedImages): every part of an export brings
// its own copy of a picture that several of its slides show, and a merge copies each part's objects
// whole. Images with the same dictionary and the same bytes are one image: every reference to a
// copy is pointed at the first, and the copies are dropped.
(function () {
  "use strict";

  window.TarvoSlidoraPdfSharedImages = Object.freeze({ share });

  // Shares the equal images of a loaded PDF (pdf-lib) in place; answers how many copies it dropped.
  // Soft masks are shared first, so the pictures that use them then compare equal too.
  async function share(pdf) {
    const { PDFName, PDFRawStream } = window.PDFLib;
    const context = pdf.context;
    const images = context.enumerateIndirectObjects().filter(([, object]) => object instanceof PDFRawStream
      && object.dict.get(PDFName.of("Subtype")) === PDFName.of("Image"));
    const first = new Map();
    const copies = new Map();
    for (const masked of [false, true]) {
      for (const [ref, image] of images) {
        if (image.dict.has(PDFName.of("SMask")) !== masked) continue;
        pointAtFirst(image.dict, copies);
        const key = await identity(image);
        if (first.has(key)) copies.set(ref.toString(), first.get(key));
        else first.set(key, ref);
      }
    }
    if (copies.size === 0) return 0;
    for (const [, object] of context.enumerateIndirectObjects()) pointAtFirst(object instanceof PDFRawStream ? object.dict : object, copies);
    for (const [ref] of images) if (copies.has(ref.toString())) context.delete(ref);
    return copies.size;
  }

  // An image's dictionary (its length left out) and a digest of its bytes.
  async function identity(image) {
    const { PDFName } = window.PDFLib;
    const entries = image.dict.entries().filter(([name]) => name !== PDFName.of("Length")).map(([name, value]) => `${name}${value}`).sort();
    const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", image.getContents()));
    return `${entries.join("")}|${image.getContents().length}|${Array.from(digest, (byte) => byte.toString(16).padStart(2, "0")).join("")}`;
  }

  // Every reference to a copy in `value` (a dictionary or array, and those inside it) now names the first.
  function pointAtFirst(value, copies) {
    const { PDFDict, PDFArray, PDFRef } = window.PDFLib;
    if (value instanceof PDFDict) {
      for (const [name, entry] of value.entries()) {
        if (entry instanceof PDFRef) {
          if (copies.has(entry.toString())) value.set(name, copies.get(entry.toString()));
        } else pointAtFirst(entry, copies);
      }
    } else if (value instanceof PDFArray) {
      value.asArray().forEach((entry, index) => {
        if (entry instanceof PDFRef) {
          if (copies.has(entry.toString())) value.set(index, copies.get(entry.toString()));
        } else pointAtFirst(entry, copies);
      });
    }
  }
})();
