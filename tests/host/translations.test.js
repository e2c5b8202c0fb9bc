"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const croatian = require("../../assets/i18n/hr.json");
const { startHost } = require("./support/host");

test("the editor page fetches the Croatian catalogue from the asset set", async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();
  const result = await host.evaluate(`
    let changed = null;
    window.addEventListener("tarvo:locale-changed", (event) => { changed = event.detail.locale; });
    await TarvoI18n.load("hr");
    return { text: TarvoI18n.t("slideDefault"), lang: document.documentElement.lang, changed };`);
  assert.deepEqual(result, { text: croatian.slideDefault, lang: "hr", changed: "hr" });
});
