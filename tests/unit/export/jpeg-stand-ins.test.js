"use strict";
// JPEG stand-ins: what a JPEG's header tells (and which JPEGs may go into a PDF as they are), and the
// merge step that puts a JPEG's bytes where the printer drew its stand-in.
const test = require("node:test");
const assert = require("node:assert/strict");
const zlib = require("node:zlib");
const { loadScripts } = require("../support/page-loader");

// The engine's streams, which the test window lacks.
const window = loadScripts(["editor/assets/js/tarvo-office/tarvo-platform.js", "editor/assets/vendor/pdf-lib/pdf-lib.min.js",
  "editor/assets/js/slidora-jpeg-stand-ins.js"], {
  beforeScripts(win) {
    Object.assign(win, { ReadableStream, DecompressionStream, CompressionStream, Response });
  },
});
const { facts, make, restore } = window.TarvoSlidoraJpegStandIns;
const { PDFDocument, PDFName, PDFRawStream } = window.PDFLib;

const segment = (marker, body) => [0xff, marker, (body.length + 2) >> 8, (body.length + 2) & 0xff, ...body];
const frame = (marker, { width = 640, height = 480, components = 3, precision = 8 } = {}) =>
  segment(marker, [precision, height >> 8, height & 0xff, width >> 8, width & 0xff, components, ...Array(components * 3).fill(0)]);
// An Exif block whose first directory holds only the orientation tag, in either byte order.
function exif(orientation, little) {
  const word = (value) => (little ? [value & 0xff, value >> 8] : [value >> 8, value & 0xff]);
  const long = (value) => (little ? [value, 0, 0, 0] : [0, 0, 0, value]);
  const tiff = [...(little ? [0x49, 0x49] : [0x4d, 0x4d]), ...word(42), ...long(8), ...word(1), ...word(0x0112), ...word(3), ...long(1),
    ...word(orientation), 0, 0, ...long(0)];
  return segment(0xe1, [...Buffer.from("Exif\0\0", "latin1"), ...tiff]);
}
const jpeg = (...segments) => new window.Uint8Array([0xff, 0xd8, ...segments.flat(), 0xff, 0xda, 0, 2, 0xff, 0xd9]);

test("a JPEG's header tells its size, components and orientation, and whether a PDF can hold it as it is", () => {
  const cases = [
    ["baseline colour", jpeg(segment(0xe0, [1, 2, 3]), frame(0xc0)), { width: 640, height: 480, components: 3, upright: true, plain: true }],
    ["progressive grey, Exif upright", jpeg(exif(1, true), frame(0xc2, { components: 1, width: 3000, height: 2000 })),
      { width: 3000, height: 2000, components: 1, upright: true, plain: true }],
    ["turned by Exif", jpeg(exif(6, false), frame(0xc0)), { width: 640, height: 480, components: 3, upright: false, plain: true }],
    ["lossless", jpeg(frame(0xc3)), { width: 640, height: 480, components: 3, upright: true, plain: false }],
    ["CMYK", jpeg(frame(0xc0, { components: 4 })), { width: 640, height: 480, components: 4, upright: true, plain: false }],
    ["twelve bits", jpeg(frame(0xc1, { precision: 12 })), { width: 640, height: 480, components: 3, upright: true, plain: false }],
  ];
  for (const [name, bytes, expected] of cases) assert.deepEqual({ ...facts(bytes) }, expected, name);
  assert.equal(facts(new window.Uint8Array([0x89, 0x50, 0x4e, 0x47])), null, "a PNG");
  assert.equal(facts(jpeg()), null, "no frame before the scan");
});

const jpegAddress = (bytes) => `data:image/jpeg;base64,${Buffer.from(bytes).toString("base64")}`;
const pngOf = (entry) => Buffer.from(entry.address.replace("data:image/png;base64,", ""), "base64");

test("a stand-in is 8 × 8 pixels in a colour of its own whatever the JPEG's size, and carries the JPEG; other JPEGs get none", async () => {
  const large = jpeg(frame(0xc2, { width: 9000, height: 6000 }));
  const entry = await make(jpegAddress(large), 3);
  assert.equal(entry.key, "8x8:167,62,107");
  assert.deepEqual([entry.width, entry.height, entry.components, entry.pixels], [9000, 6000, 3, 64]);
  assert.deepEqual([...entry.bytes], [...large]);
  const png = pngOf(entry);
  assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [8, 8]);
  const rows = zlib.inflateSync(png.subarray(41, 41 + png.readUInt32BE(33)));
  assert.deepEqual([...rows], [0, ...Array(8).fill([167, 62, 107]).flat(), ...Array(7).fill([2, ...Array(24).fill(0)]).flat()]);
  assert.equal((await make(jpegAddress(large), 4)).key, "8x8:167,57,107", "the next stand-in has a colour of its own");
  assert.equal(await make(jpegAddress(jpeg(exif(8, true), frame(0xc0))), 5), null, "turned");
  assert.equal(await make(jpegAddress(jpeg(frame(0xc0, { components: 4 }))), 6), null, "CMYK");
});

test("the merge puts each JPEG where its stand-in was printed, in the printed colour space, and leaves other pictures", async () => {
  const pdf = await PDFDocument.create();
  // pdf-lib tells arrays by the page's own constructor.
  const page = pdf.addPage(window.Array.of(200, 100));
  const image = (width, height, rgb) => {
    const pixels = Buffer.alloc(width * height * 3);
    for (let at = 0; at < pixels.length; at += 3) pixels.set(rgb, at);
    const dict = pdf.context.obj({ Type: "XObject", Subtype: "Image", Width: width, Height: height, BitsPerComponent: 8,
      ColorSpace: "DeviceRGB", Filter: "FlateDecode" });
    return pdf.context.register(PDFRawStream.of(dict, new window.Uint8Array(zlib.deflateSync(pixels))));
  };
  const standIn = image(4, 3, [0xa6, 0x3c, 0x6b]);
  const sameColourOtherSize = image(5, 3, [0xa6, 0x3c, 0x6b]);
  const grey = image(2, 2, [0xa6, 0x3d, 0x6b]);
  // One stand-in sits inside a form, as a printer may wrap what it draws.
  const formDict = pdf.context.obj({ Type: "XObject", Subtype: "Form", BBox: window.Array.of(0, 0, 1, 1) });
  const resources = pdf.context.obj({});
  const xobjects = pdf.context.obj({});
  xobjects.set(PDFName.of("G"), grey);
  resources.set(PDFName.of("XObject"), xobjects);
  formDict.set(PDFName.of("Resources"), resources);
  const form = pdf.context.register(PDFRawStream.of(formDict, new window.Uint8Array(0)));
  page.node.setXObject(PDFName.of("S"), standIn);
  page.node.setXObject(PDFName.of("O"), sameColourOtherSize);
  page.node.setXObject(PDFName.of("F"), form);
  const colour = { bytes: new window.Uint8Array([0xff, 0xd8, 1, 2, 3, 0xff, 0xd9]), width: 640, height: 480, components: 3, key: "4x3:166,60,107" };
  const grayscale = { bytes: new window.Uint8Array([0xff, 0xd8, 9, 0xff, 0xd9]), width: 20, height: 20, components: 1, key: "2x2:166,61,107" };
  const found = await restore(pdf, new Map([[colour.key, colour], [grayscale.key, grayscale], ["9x9:1,2,3", { ...colour, key: "9x9:1,2,3" }]]));
  assert.deepEqual([...found].sort(), [grayscale.key, colour.key]);

  const dictOf = (ref) => {
    const stream = pdf.context.lookup(ref);
    const value = (key) => String(stream.dict.get(PDFName.of(key)));
    return { filter: value("Filter"), width: value("Width"), height: value("Height"), space: value("ColorSpace"), bytes: [...stream.getContents()] };
  };
  assert.deepEqual(dictOf(standIn), { filter: "/DCTDecode", width: "640", height: "480", space: "/DeviceRGB", bytes: [...colour.bytes] });
  assert.deepEqual(dictOf(grey), { filter: "/DCTDecode", width: "20", height: "20", space: "/DeviceGray", bytes: [...grayscale.bytes] });
  assert.equal(dictOf(sameColourOtherSize).filter, "/FlateDecode");
  // The file still reads, with the JPEG's bytes as they were.
  const saved = await PDFDocument.load(await pdf.save());
  assert.equal(saved.getPageCount(), 1);
});
