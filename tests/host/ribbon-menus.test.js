"use strict";
// The ribbon's menus in the real host window with the real mouse: after a save the recent-files
// menu lists the project the host recorded, and choosing Hrvatski in the Language menu rebuilds the
// ribbon in Croatian.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startEditor, signOwner, until } = require("./support/editor");
const { clickAt } = require("./support/pointer");

test("recent files and the language switch in the host window", async (t) => {
  const host = await startEditor();
  t.after(() => host.stop());
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-menus-"));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const file = path.join(folder, "menus.tslid");
  await host.evaluate(`await TarvoSlidesEditor.execute("page-add"); return null;`);
  await host.answerFileDialog(file);
  await host.evaluate(`window.saving = TarvoSlidesEditor.execute("file-save"); return null;`);
  await signOwner(host);
  assert.equal(await host.evaluate("return await window.saving;"), true);

  const click = async (selector) => clickAt(await until(() => host.evaluate(`const node = document.querySelector(${JSON.stringify(selector)});
    const box = node && node.getBoundingClientRect();
    return box && box.width ? { x: box.left + box.width / 2, y: box.top + box.height / 2 } : null;`), { what: selector }));

  await click('[data-ribbon-tab="file"]');
  await click('[data-office-menu="recent-presentations"]');
  const listed = await until(() => host.evaluate(`const items = [...document.querySelectorAll("[data-recent-presentation]")];
    return items.length ? items.map((item) => [item.textContent, item.getAttribute("data-recent-presentation")]) : null;`), { what: "the recent files" });
  assert.deepEqual(listed[0], ["menus.tslid", file]);

  await click('[data-office-menu="ui-language"]');
  await click('[data-ui-language="hr"]');
  await until(() => host.evaluate(`return document.querySelector('[data-ribbon-tab="home"]').textContent === "Polazno"
    && document.querySelector(".slides-ribbon-tab.active").dataset.ribbonTab === "home";`), { what: "the Croatian ribbon" });
  assert.equal(await host.evaluate(`return document.querySelectorAll(".tarvo-slides-ribbon").length;`), 1);
});
