"use strict";
// The archive container in Chromium: a DEFLATE entry made by the browser's own CompressionStream is
// carried into an archive and inflated again by its DecompressionStream, and what the page writes
// passes unzip -t.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { spawnSync } = require("node:child_process");
const { startBrowser } = require("./support/browser");

// The ZIP checksum, computed here independently of the page's.
function crc32(buffer) {
  let crc = 0xffffffff;
  for (const byte of buffer) {
    crc ^= byte;
    for (let k = 0; k < 8; k += 1) crc = crc & 1 ? 0xedb88320 ^ (crc >>> 1) : crc >>> 1;
  }
  return (crc ^ 0xffffffff) >>> 0;
}

test("a browser-compressed entry round-trips through the page's archive writer and reader", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await browser.open("editor/index-zunda.html");
  await page.waitForLoadState("load");
  if (!(await page.evaluate(() => Boolean(window.TarvoPackageCore)))) {
    await page.addScriptTag({ url: "/editor/assets/js/tarvo-office/tarvo-package-core.js" });
  }

  const text = "Tarvo Slidora ".repeat(2000);
  const result = await page.evaluate(async ({ text, crc }) => {
    const plain = new TextEncoder().encode(text);
    const compressed = new Uint8Array(await new Response(new Blob([plain]).stream().pipeThrough(new CompressionStream("deflate-raw"))).arrayBuffer());
    const core = window.TarvoPackageCore;
    const bytes = core.buildHybrid([
      { name: "notes/plain.txt", data: "stored text" },
      { name: "notes/deflated.txt", compressedData: compressed, method: 8, size: plain.length, crc32: crc },
    ]);
    const session = await core.open(bytes);
    return {
      method: session.entry("notes/deflated.txt").method,
      compressedSize: compressed.length,
      inflated: await session.text("notes/deflated.txt"),
      plain: await session.text("notes/plain.txt"),
      stats: session.stats(),
      archive: Array.from(bytes),
    };
  }, { text, crc: crc32(Buffer.from(text)) });

  assert.equal(result.method, 8);
  assert.ok(result.compressedSize < text.length / 10);
  assert.equal(result.inflated, text);
  assert.equal(result.plain, "stored text");
  assert.equal(result.stats.decodedBytes, text.length + "stored text".length);

  const archive = Buffer.from(result.archive);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-e2e-archive-"));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const file = path.join(folder, "browser.zip");
  fs.writeFileSync(file, archive);
  const unzip = spawnSync("unzip", ["-t", file]);
  assert.equal(unzip.status, 0, String(unzip.stdout) + String(unzip.stderr));
  const inflatedByNode = spawnSync("unzip", ["-p", file, "notes/deflated.txt"]).stdout;
  assert.equal(inflatedByNode.toString(), text);
});
