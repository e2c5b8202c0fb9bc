"use strict";
// Pictures held once in a merged PDF: copies of one image (and of its soft mask and colour profile)
// from several parts become one object that every page refers to; different images stay apart.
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

// A page drawing one image stream of `bytes`, with a soft mask of `mask` bytes and a colour profile
// of `profile` bytes (its own copy, as each part brings one) when given.
function pageWithImage(pdf, bytes, mask, profile) {
  const stream = (contents, dict) => pdf.context.register(PDFRawStream.of(pdf.context.obj({ ...dict, Length: contents.length }),
    new window.Uint8Array(contents)));
  const image = (contents, extra = {}) => stream(contents, { Type: "XObject", Subtype: "Image", Width: 2, Height: 1, BitsPerComponent: 8,
    ColorSpace: "DeviceRGB", ...extra });
  const ref = image(bytes, {
    ...(mask && { SMask: image(mask, { ColorSpace: "DeviceGray" }) }),
    ...(profile && { ColorSpace: [PDFName.of("ICCBased"), stream(profile, { N: 3 })] }),
  });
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
    pageWithImage(pdf, [1, 2, 3, 4, 5, 6], [0, 255], [7, 7, 7]),
    pageWithImage(pdf, [1, 2, 3, 4, 5, 6], [0, 255], [7, 7, 7]),
    pageWithImage(pdf, [1, 2, 3, 4, 5, 6], [0, 255], [8, 8, 8]),
  ];
  assert.equal(images(pdf).length, 18);
  assert.equal(await share(pdf), 8);
  const refs = pages.map((page) => imageOf(page).toString());
  assert.equal(refs[1], refs[0]);
  assert.equal(refs[4], refs[3]);
  assert.equal(refs[7], refs[6], "a picture whose copies name copies of one profile");
  assert.equal(new Set(refs).size, 6, "plain, other bytes, masked, masked otherwise, with a profile, with another profile");
  assert.equal(images(pdf).length, 10);
  const reloaded = await PDFDocument.load(await pdf.save());
  assert.equal(reloaded.getPageCount(), 9);
  assert.equal(await share(pdf), 0, "nothing left to share");
});
