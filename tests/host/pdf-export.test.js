"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startHost } = require("./support/host");
const { describePdfBytes } = require("./support/pdf");

const slide = (background) =>
  `<section class="tarvo-native-slide tarvo-runtime" style="width:1280px;height:720px">` +
  `<div class="tarvo-runtime-stage" style="width:1280px;height:720px;background:${background}">` +
  `<p style="margin:0;font-size:48px">Slide</p></div></section>`;

test("the editor window gets slides back as one-page PDFs of the requested size, and closing it ends the process", async (t) => {
  const temp = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-pdf-temp-"));
  const host = await startHost({ env: { TMPDIR: temp } });
  t.after(() => host.stop());
  await host.waitForPage();

  // The second part goes through the window the first one left loaded: it must print its own slide.
  for (const colour of ["3366cc", "cc3366"]) {
    const answer = await host.evaluate(`
      return TarvoHostInterface.invoke("export_pdf_part", { payload: {
        page: { widthMm: 338.67, heightMm: 190.5 }, html: ${JSON.stringify(slide(`#${colour}`))}, locale: "en" } });`);
    const pdf = describePdfBytes(Buffer.from(answer, "base64"), { resolution: 20 });
    assert.equal(pdf.signature, "%PDF-");
    assert.equal(pdf.pages, 1);
    // 338.67 mm by 190.5 mm in points (1/72 inch), to the nearest point
    assert.ok(Math.abs(pdf.sizes[0][0] - 960) < 1, `width ${pdf.sizes[0][0]}`);
    assert.ok(Math.abs(pdf.sizes[0][1] - 540) < 1, `height ${pdf.sizes[0][1]}`);
    assert.equal(pdf.middles[0], colour, "the slide's background is painted on the page");
    assert.deepEqual(fs.readdirSync(temp), [], "the temporary folder is gone");
  }

  // The loaded PDF window would wait ten seconds for another part; it must not keep the process.
  const closing = Date.now();
  await host.requestClose();
  assert.equal((await host.exited).code, 0);
  assert.ok(Date.now() - closing < 8000, `the process ended ${Date.now() - closing} ms after the close`);
});

test("a slide that overflows its page still gives a single page, and other windows are refused", async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();

  const tall = `<section class="tarvo-native-slide" style="width:800px;height:3000px;background:#eee">tall</section>`;
  const answer = await host.evaluate(`return TarvoHostInterface.invoke("export_pdf_part", { payload: {
      page: { widthMm: 100, heightMm: 50 }, html: ${JSON.stringify(tall)}, locale: "hr" } });`);
  const pdf = describePdfBytes(Buffer.from(answer, "base64"), { resolution: 20 });
  assert.equal(pdf.pages, 1);
  assert.ok(Math.abs(pdf.sizes[0][0] - 283.46) < 1 && Math.abs(pdf.sizes[0][1] - 141.73) < 1, `${pdf.sizes[0][0]} x ${pdf.sizes[0][1]}`);

  await host.openWindow("slidora-preview", "editor/export-presentation-native.html");
  await host.waitForPage("slidora-preview");
  const refused = await host.evaluate(`return TarvoHostInterface.invoke("export_pdf_part", { payload: {
      page: { widthMm: 100, heightMm: 50 }, html: "<p>x</p>" } }).then(() => "resolved", (error) => error.message);`,
  "slidora-preview");
  assert.equal(refused, "Open PDF export from the editor.");
});
