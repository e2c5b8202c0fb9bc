"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const { startHost } = require("./support/host");

// The first /MediaBox of the file in points, the number of page objects and the text of every
// content stream (inflated where it is compressed).
function describePdf(bytes) {
  const text = bytes.toString("latin1");
  const box = /\/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\]/.exec(text);
  const streams = [];
  const starts = /stream\r?\n/g;
  for (let match; (match = starts.exec(text));) {
    const begin = match.index + match[0].length;
    const data = bytes.subarray(begin, text.indexOf("endstream", begin));
    try { streams.push(zlib.inflateSync(data).toString("latin1")); } catch { streams.push(data.toString("latin1")); }
  }
  return {
    signature: text.slice(0, 5),
    mediaBox: box && box.slice(1).map(Number),
    pages: (text.match(/\/Type\s*\/Page(?![s\w])/g) || []).length,
    content: streams.join("\n"),
  };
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
  const [x0, y0, width, height] = pdf.mediaBox;
  assert.deepEqual([x0, y0], [0, 0]);
  // 338.67 mm by 190.5 mm in points (1/72 inch), to the nearest point
  assert.ok(Math.abs(width - 960) < 1, `width ${width}`);
  assert.ok(Math.abs(height - 540) < 1, `height ${height}`);
  // the slide's background (#3366cc) is painted on the page
  assert.match(pdf.content, /(^|\s)0?\.2 0?\.4 0?\.8 rg/);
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
  assert.ok(Math.abs(pdf.mediaBox[2] - 283.46) < 1 && Math.abs(pdf.mediaBox[3] - 141.73) < 1, String(pdf.mediaBox));

  await host.openWindow("slidora-preview", "editor/export-presentation-native.html");
  await host.waitForPage("slidora-preview");
  const refused = await host.evaluate(`return TarvoHostInterface.invoke("export_pdf_part", { payload: {
      page: { widthMm: 100, heightMm: 50 }, html: "<p>x</p>" } }).then(() => "resolved", (error) => error.message);`,
  "slidora-preview");
  assert.equal(refused, "Open PDF export from the editor.");
});
