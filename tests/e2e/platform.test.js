"use strict";
// The editor page in Chromium installs the web variant of the host API and the platform facade, keeps
// its store in IndexedDB, and shows the About box with its style.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");
const { version: PACKAGE_VERSION } = require("../../package.json");

test("the editor page installs the web platform", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await browser.open("editor/index-zunda.html");
  await page.waitForLoadState("load");
  // The start-up offers and then clears a recovery copy it finds; probing the store before it ends races it.
  await page.waitForFunction(() => document.documentElement.getAttribute("data-tarvo-editor-settled") === "1");

  const installed = await page.evaluate(() => ({
    mode: window.TarvoPlatform.mode,
    mark: document.documentElement.getAttribute("data-platform"),
    sameApi: window.tarvoDesktop === window.tarvoDesktop && typeof window.tarvoDesktop.openProject === "function",
    config: window.TarvoWebPlatformConfig,
    version: window.TarvoPlatform.config.version,
    appName: window.TarvoPlatform.config.appName,
  }));
  assert.deepEqual(installed, { mode: "web", mark: "web", sameApi: true, config: { version: PACKAGE_VERSION },
    version: PACKAGE_VERSION, appName: "Tarvo Slidora" });

  const stored = await page.evaluate(async () => {
    await window.TarvoPlatform.suiteStorage.set("probe", { n: 1 });
    const saved = await window.tarvoDesktop.saveRecovery({ data: { slides: 3 } });
    const direct = await new Promise((resolve, reject) => {
      const request = indexedDB.open("tarvo-zunda-platform", 1);
      request.onerror = () => reject(request.error);
      request.onsuccess = () => {
        const get = request.result.transaction("kv", "readonly").objectStore("kv").get("tarvo-zunda:suite:probe");
        get.onsuccess = () => resolve(get.result);
        get.onerror = () => reject(get.error);
      };
    });
    return {
      saved,
      direct,
      recovery: (await window.TarvoPlatform.recovery.get()).data,
      inLocalStorage: localStorage.length,
    };
  });
  assert.deepEqual(stored, { saved: { ok: true }, direct: { n: 1 }, recovery: { slides: 3 }, inLocalStorage: 0 });

  await page.evaluate(() => window.TarvoAbout.open());
  const about = await page.evaluate(() => {
    const overlay = document.querySelector(".tarvo-about-overlay");
    const style = getComputedStyle(overlay);
    return { position: style.position, zIndex: style.zIndex, display: style.display,
      focused: document.activeElement.className, okColour: getComputedStyle(document.querySelector(".tarvo-about-ok")).backgroundColor };
  });
  assert.deepEqual(about, { position: "fixed", zIndex: "2147483500", display: "grid", focused: "tarvo-about-ok",
    okColour: "rgb(180, 83, 9)" });
  await page.keyboard.press("Escape");
  assert.equal(await page.evaluate(() => getComputedStyle(document.querySelector(".tarvo-about-overlay")).display), "none");

  assert.deepEqual(page.problems, []);
});
