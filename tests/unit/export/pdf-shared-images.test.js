"use strict";
// Pictures held once in a merged PDF: copies of one image (and of its soft mask) from several parts
// become one object that every page refers to; different images stay apart.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

const window = loadScripts(["editor/assets/vendor/pdf-lib/pdf-lib.min.js", "editor/assets/js/slidora-pdf-shared-images.js"], {
  beforeScripts(win) {
    Object.defineProperty(win, "crypto", { value: globalThis.crypto });
  },
});
const { share } = window.TarvoSlidoraPdfSharedImages;
const { PDFDocument, PDFName, PDFRawStream } = window.PDFLib;

// A page drawing one image stream of `bytes`, with a soft mask of `mask` bytes when given.
function pageWithImage(pdf, bytes, mask) {
  const image = (contents, extra = {}) => pdf.context.register(PDFRawStream.of(pdf.context.obj({ Type: "XObject", Subtype: "Image",
    Width: 2, Height: 1, BitsPerComponent: 8, ColorSpace: "DeviceRGB", Length: contents.length, ...extra }), contents));
  const ref = image(new window.Uint8Array(bytes), mask ? { SMask: image(new window.Uint8Array(mask), { ColorSpace: "DeviceGray" }) } : {});
  const page = pdf.addPage();
  page.node.setXObject(PDFName.of("Im0"), ref);
  return page;
}

const imageOf = (page) => page.node.Resources().lookup(PDFName.of("XObject")).get(PDFName.of("Im0"));
const images = (pdf) => pdf.context.enumerateIndirectObjects().filter(([, object]) => object instanceof PDFRawStream);

test("equal images and their soft masks are stored once; other images stay", async () => {
  const pdf = await PDFDocument.create();
  const pages = [
    pageWithImage(pdf, [1, 2, 3, 4, 5, 6]),
    pageWithImage(pdf, [1, 2, 3, 4, 5, 6]),
    pageWithImage(pdf, [9, 9, 9, 9, 9, 9]),
    pageWithImage(pdf, [1, 2, 3, 4, 5, 6], [0, 255]),
    pageWithImage(pdf, [1, 2, 3, 4, 5, 6], [0, 255]),
    pageWithImage(pdf, [1, 2, 3, 4, 5, 6], [255, 0]),
  ];
  assert.equal(images(pdf).length, 9);
  assert.equal(await share(pdf), 3);
  const refs = pages.map((page) => imageOf(page).toString());
  assert.equal(refs[1], refs[0]);
  assert.equal(refs[4], refs[3]);
  assert.equal(new Set(refs).size, 4, "plain, other bytes, masked, masked otherwise");
  assert.equal(images(pdf).length, 6);
  const reloaded = await PDFDocument.load(await pdf.save());
  assert.equal(reloaded.getPageCount(), 6);
  assert.equal(await share(pdf), 0, "nothing left to share");
});
