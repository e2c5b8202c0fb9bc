"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { startHost } = require("./support/host");

// Page count and size in points from pdfinfo, and the colour at the middle of the first page as
// pdftoppm renders it.
function describePdf(bytes) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-pdf-check-"));
  try {
    const file = path.join(folder, "part.pdf");
    fs.writeFileSync(file, bytes);
    const info = execFileSync("pdfinfo", [file], { encoding: "utf8" });
    const size = /Page size:\s+([\d.]+) x ([\d.]+) pts/.exec(info);
    const image = execFileSync("pdftoppm", ["-r", "20", "-f", "1", "-l", "1", "-singlefile", file]);
    return {
      signature: bytes.subarray(0, 5).toString("latin1"),
      pages: Number(/Pages:\s+(\d+)/.exec(info)[1]),
      width: Number(size[1]),
      height: Number(size[2]),
      middle: middlePixel(image),
    };
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// The RGB of the centre pixel of a binary PPM ("P6 width height 255" then the pixels).
function middlePixel(ppm) {
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(ppm.subarray(0, 64).toString("latin1"));
  const [width, height] = [Number(header[1]), Number(header[2])];
  const at = header[0].length + (Math.floor(height / 2) * width + Math.floor(width / 2)) * 3;
  return [...ppm.subarray(at, at + 3)].map((value) => value.toString(16).padStart(2, "0")).join("");
}

const slide = (background) =>
  `<section class="tarvo-native-slide tarvo-runtime" style="width:1280px;height:720px">` +
  `<div class="tarvo-runtime-stage" style="width:1280px;height:720px;background:${background}">` +
  `<p style="margin:0;font-size:48px">Slide</p></div></section>`;

test("the editor window gets one slide back as a one-page PDF of the requested size", async (t) => {
  const temp = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-pdf-temp-"));
  const host = await startHost({ env: { TMPDIR: temp } });
  t.after(() => host.stop());
  await host.waitForPage();

  const answer = await host.evaluate(`
    const base64 = await TarvoHostInterface.invoke("export_pdf_part", { payload: {
      page: { widthMm: 338.67, heightMm: 190.5 }, html: ${JSON.stringify(slide("#3366cc"))}, locale: "en" } });
    return base64;`);
  const pdf = describePdf(Buffer.from(answer, "base64"));
  assert.equal(pdf.signature, "%PDF-");
  assert.equal(pdf.pages, 1);
  // 338.67 mm by 190.5 mm in points (1/72 inch), to the nearest point
  assert.ok(Math.abs(pdf.width - 960) < 1, `width ${pdf.width}`);
  assert.ok(Math.abs(pdf.height - 540) < 1, `height ${pdf.height}`);
  assert.equal(pdf.middle, "3366cc", "the slide's background is painted on the page");
  assert.deepEqual(fs.readdirSync(temp), [], "the temporary folder is gone");
});

test("a slide that overflows its page still gives a single page, and other windows are refused", async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();

  const tall = `<section class="tarvo-native-slide" style="width:800px;height:3000px;background:#eee">tall</section>`;
  const answer = await host.evaluate(`return TarvoHostInterface.invoke("export_pdf_part", { payload: {
      page: { widthMm: 100, heightMm: 50 }, html: ${JSON.stringify(tall)}, locale: "hr" } });`);
  const pdf = describePdf(Buffer.from(answer, "base64"));
  assert.equal(pdf.pages, 1);
  assert.ok(Math.abs(pdf.width - 283.46) < 1 && Math.abs(pdf.height - 141.73) < 1, `${pdf.width} x ${pdf.height}`);

  await host.openWindow("slidora-preview", "editor/export-presentation-native.html");
  await host.waitForPage("slidora-preview");
  const refused = await host.evaluate(`return TarvoHostInterface.invoke("export_pdf_part", { payload: {
      page: { widthMm: 100, heightMm: 50 }, html: "<p>x</p>" } }).then(() => "resolved", (error) => error.message);`,
  "slidora-preview");
  assert.equal(refused, "Open PDF export from the editor.");
});
