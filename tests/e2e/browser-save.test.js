"use strict";
// The browser variant of the editor in Chromium, without the file system access pickers: saving
// downloads an archive with an unsigned record that unzip accepts, and opening that file again
// brings the project back unchanged, as "unsigned".
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { spawnSync } = require("node:child_process");
const { startBrowser } = require("./support/browser");

const WITHOUT_PICKERS = "delete window.showOpenFilePicker; delete window.showSaveFilePicker;";

test("a project saved in the browser variant reopens", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await browser.open("editor/index-zunda.html");
  await page.addInitScript(WITHOUT_PICKERS);
  await page.reload();
  await page.waitForFunction(() => document.documentElement.getAttribute("data-tarvo-editor-ready") === "1");
  const slides = await page.evaluate(async () => {
    await window.TarvoSlidesEditor.execute("page-add");
    return window.TarvoSlidesEditor.getProjectSnapshot().slides.length;
  });

  const [download] = await Promise.all([
    page.waitForEvent("download"),
    page.evaluate(() => window.TarvoSlidesEditor.execute("file-save")),
  ]);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-e2e-save-"));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const file = path.join(folder, download.suggestedFilename());
  await download.saveAs(file);
  assert.match(path.basename(file), /\.tslid$/);
  const unzip = spawnSync("unzip", ["-t", file]);
  assert.equal(unzip.status, 0, String(unzip.stdout) + String(unzip.stderr));
  const record = JSON.parse(spawnSync("unzip", ["-p", file, "creation-evidence.json"]).stdout);
  assert.equal(record.integrity, null, "no signing service: the record is written unsigned");
  assert.deepEqual(record.events.map((event) => event.type).slice(-1), ["create-and-save"]);

  // A fresh page holds the blank project; opening the saved file brings the two slides back.
  await page.reload();
  await page.waitForFunction(() => document.documentElement.getAttribute("data-tarvo-editor-ready") === "1");
  const [chooser] = await Promise.all([
    page.waitForEvent("filechooser"),
    page.evaluate(() => { window.opening = window.TarvoSlidesEditor.execute("file-open"); }),
  ]);
  await chooser.setFiles(file);
  assert.equal(await page.evaluate(() => window.opening), true);
  assert.equal(await page.evaluate(() => window.TarvoSlidesEditor.getProjectSnapshot().slides.length), slides);
  assert.deepEqual(page.problems, []);
});
