"use strict";
// QR codes and barcodes: picture sizes and check digits of the six symbologies, the sentences of
// every refusal, and an independent reader (rsvg-convert, then zbarimg) decoding each picture back
// to its input.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { spawnSync } = require("node:child_process");
const { loadScripts } = require("../support/page-loader");

function generatorPage() {
  const window = loadScripts(["editor/assets/js/tarvo-office/tarvo-code-generator.js"], {
    html: "<!doctype html><html><body></body></html>",
    beforeScripts(win) {
      win.TextEncoder = TextEncoder;
    },
  });
  return { window, generator: window.TarvoCodeGenerator };
}

const sizeOf = (svg) => svg.match(/^<svg[^>]* width="(\d+)" height="(\d+)" viewBox="0 0 (\d+) (\d+)"/).slice(1).map(Number);

test("barcode pictures have the symbologies' widths, labels and check digits", async () => {
  const { generator } = generatorPage();
  const cases = [
    { text: "ABC", format: "code128", label: "ABC", width: 176 },
    { text: "ABC", format: "code39", label: "ABC", width: 198 },
    { text: "abc", format: "code39", label: "ABC", width: 198 },
    { text: "400638133393", format: "ean13", label: "4006381333931", width: 226 },
    { text: "400-638 133393", format: "EAN13", label: "4006381333931", width: 226 },
    { text: "9638507", format: "ean8", label: "96385074", width: 170 },
    { text: "03600029145", format: "upca", label: "036000291452", width: 226 },
    { text: "1540014128876", format: "itf14", label: "15400141288763", width: 310 },
    { text: "Tarvo-1", format: undefined, label: "Tarvo-1", width: 264 },
    { text: "Tarvo-1", format: "  ", label: "Tarvo-1", width: 264 },
  ];
  for (const { text, format, label, width } of cases) {
    const code = generator.barcodeSvg(text, format);
    assert.equal(code.label, label, `${text} ${format}`);
    assert.deepEqual(sizeOf(code.svg), [width, 120, width, 120], `${text} ${format}`);
    assert.match(code.svg, new RegExp(`<text x="${width / 2}" y="114"[^>]*>${label}</text>`));
  }
  assert.equal(generator.barcodeSvg("abc", "code39").svg, generator.barcodeSvg("ABC", "code39").svg);

  const image = await generator.generateBarcode("4006381333931", "EAN13");
  assert.deepEqual({ name: image.name, format: image.format, mime: image.mime },
    { name: "barcode-ean13.svg", format: "ean13", mime: "image/svg+xml" });
  assert.equal(Buffer.from(image.dataUrl.replace("data:image/svg+xml;base64,", ""), "base64").toString("utf8"), image.svg);
  assert.equal((await generator.generateBarcode("X")).format, "code128");
});

test("refused texts and formats give their sentences", async () => {
  const { window, generator } = generatorPage();
  const cases = [
    [() => generator.qrSvg(""), "QR Code content is required."],
    [() => generator.qrSvg(null), "QR Code content is required."],
    [() => generator.barcodeSvg("", "code128"), "Code 128 content is required."],
    [() => generator.barcodeSvg("café", "code128"), "Code 128 browser fallback supports printable ASCII characters."],
    [() => generator.barcodeSvg("   ", "code39"), "Code 39 content is required."],
    [() => generator.barcodeSvg("A*B", "code39"), "Code 39 contains unsupported characters."],
    [() => generator.barcodeSvg("A_B", "code39"), "Code 39 contains unsupported characters."],
    [() => generator.barcodeSvg("", "ean13"), "EAN-13 requires digits only."],
    [() => generator.barcodeSvg("12345a7", "ean8"), "EAN-8 requires digits only."],
    [() => generator.barcodeSvg("1234", "upca"), "UPC-A requires 11 or 12 digits."],
    [() => generator.barcodeSvg("123456789012345", "itf14"), "ITF-14 requires 13 or 14 digits."],
    [() => generator.barcodeSvg("4006381333932", "ean13"), "EAN-13 check digit is invalid."],
    [() => generator.barcodeSvg("15400141288760", "itf14"), "ITF-14 check digit is invalid."],
    [() => generator.barcodeSvg("1", "QR"), "Unsupported barcode format: qr"],
  ];
  for (const [call, sentence] of cases) {
    assert.throws(call, (error) => error instanceof window.Error && error.message === sentence, sentence);
  }
  await assert.rejects(generator.generateBarcode("1", "pdf417"), { message: "Unsupported barcode format: pdf417" });
});

test("QR pictures: module size, quiet zone, capacity, and no engine global on the page", async () => {
  const { window, generator } = generatorPage();
  assert.deepEqual(sizeOf(generator.qrSvg("Zdravo")), [174, 174, 174, 174]);
  assert.deepEqual(sizeOf(generator.qrSvg("Zdravo", { quiet: 0, module: 1 })), [21, 21, 21, 21]);
  assert.deepEqual(sizeOf(generator.qrSvg("Zdravo", { quiet: -3, module: 0 })), [21, 21, 21, 21]);
  assert.match(generator.qrSvg("Zdravo"), /<path d="M\d+ \d+h6v6h-6z[^"]*" fill="#000000" shape-rendering="crispEdges"\/>/);
  // Version 40 at level M holds 2,331 bytes: "č" is two of them in UTF-8.
  assert.deepEqual(sizeOf(generator.qrSvg("x".repeat(2331))), [(177 + 8) * 6, (177 + 8) * 6, 1110, 1110]);
  assert.throws(() => generator.qrSvg("č".repeat(1166)), (error) => error instanceof window.Error && /^code length overflow/.test(error.message));
  const image = await generator.generateQrCode("Zdravo");
  assert.deepEqual([image.name, image.format, image.mime], ["qr-code.svg", "qr", "image/svg+xml"]);
  assert.equal(typeof window.qrcode, "undefined");
  assert.ok(Object.isFrozen(generator));
  assert.equal(generator.VERSION, "1.0.0");
});

test("an independent reader decodes every symbology and a QR code of a Croatian sentence", () => {
  const { generator } = generatorPage();
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-codes-"));
  const cases = [
    { svg: generator.qrSvg("Zdravo čćžšđ €"), expected: "Zdravo čćžšđ €" },
    { svg: generator.barcodeSvg("Tarvo Slidora 1.0!", "code128").svg, expected: "Tarvo Slidora 1.0!" },
    { svg: generator.barcodeSvg("tarvo-39 $/+%", "code39").svg, expected: "TARVO-39 $/+%" },
    { svg: generator.barcodeSvg("400638133393", "ean13").svg, expected: "4006381333931" },
    { svg: generator.barcodeSvg("9638507", "ean8").svg, expected: "96385074" },
    { svg: generator.barcodeSvg("03600029145", "upca").svg, expected: "036000291452" },
    { svg: generator.barcodeSvg("1540014128876", "itf14").svg, expected: "15400141288763" },
  ];
  cases.forEach(({ svg, expected }, index) => {
    const picture = path.join(folder, `${index}.svg`);
    const raster = path.join(folder, `${index}.png`);
    fs.writeFileSync(picture, svg);
    const converted = spawnSync("rsvg-convert", ["-z", "2", "-o", raster, picture]);
    assert.equal(converted.status, 0, String(converted.stderr));
    const read = spawnSync("zbarimg", ["--quiet", "--raw", "-Sbinary", "-Sdisable", "-Sqrcode.enable", "-Scode128.enable", "-Scode39.enable",
      "-Sean13.enable", "-Sean8.enable", "-Supca.enable", "-Si25.enable", raster]);
    assert.equal(String(read.stdout).replace(/\n$/, ""), expected, `${expected}: ${read.stderr}`);
  });
  fs.rmSync(folder, { recursive: true, force: true });
});
