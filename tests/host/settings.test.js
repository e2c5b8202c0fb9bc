"use strict";
// The Settings dialog in the real host window: stored settings shape the page at start, the dialog
// saves the interface language, theme and scale to the settings file and they survive a restart, a
// damaged file does not stop it saving, installed families are listed, and the feedback button hands
// the maker's page to the system's browser.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startEditor, until } = require("./support/editor");
const { clickAt } = require("./support/pointer");

const SETTINGS_FOLDER = "hr.tarvo.slidora";

function configHomeWith(settingsText) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-settings-"));
  fs.mkdirSync(path.join(home, SETTINGS_FOLDER));
  if (settingsText !== undefined) fs.writeFileSync(path.join(home, SETTINGS_FOLDER, "settings.json"), settingsText);
  return home;
}

// The folder goes once the host running on it (`runningHost()` at the end of the test) has stopped:
// until then its web processes write their storage there.
function removeWhenStopped(t, home, runningHost) {
  t.after(async () => {
    await runningHost().stop();
    fs.rmSync(home, { recursive: true, force: true });
  });
}

function readSettingsFile(home) {
  return JSON.parse(fs.readFileSync(path.join(home, SETTINGS_FOLDER, "settings.json"), "utf8"));
}

const lookOfPage = (host) => until(() => host.evaluate(`const root = document.documentElement;
  return window.TarvoSettings ? [root.lang, root.getAttribute("data-theme"), root.style.getPropertyValue("--tarvo-interface-scale")] : null;`),
{ what: "the applied settings" });

async function press(host, selector) {
  clickAt(await until(() => host.evaluate(`const node = document.querySelector(${JSON.stringify(selector)});
    const box = node && node.getBoundingClientRect();
    const x = box ? box.left + box.width / 2 : 0;
    const y = box ? box.top + box.height / 2 : 0;
    const hit = box && box.width ? document.elementFromPoint(x, y) : null;
    return hit && node.contains(hit) ? { x, y } : null;`), { what: selector }));
}

test("stored settings shape the page at start", async (t) => {
  const home = configHomeWith(JSON.stringify({ ui: { language: "hr", appearance: "dark", scale: 150 } }));
  const host = await startEditor({ configHome: home });
  removeWhenStopped(t, home, () => host);
  assert.deepEqual(await lookOfPage(host), ["hr", "dark", "1.5"]);
  assert.equal(await host.evaluate(`return document.querySelector('[data-ribbon-tab="home"]').textContent;`), "Polazno");
});

test("the Settings dialog saves language, theme and scale for the next start, and lists installed fonts", async (t) => {
  const home = configHomeWith();
  let host = await startEditor({ configHome: home });
  removeWhenStopped(t, home, () => host);
  await press(host, '[data-ribbon-tab="file"]');
  await press(host, "[data-tarvo-office-settings-open]");
  const dialog = "#tarvoOfficeSettingsDialog";
  await until(() => host.evaluate(`const layer = document.querySelector("${dialog}");
    return Boolean(layer) && !layer.classList.contains("hidden") && layer.querySelector("h2").textContent === "Settings";`),
  { what: "the Settings dialog" });
  await press(host, `${dialog} [data-settings-tab="fonts"]`);
  const mark = await until(() => host.evaluate(`const rows = [...document.querySelectorAll("${dialog} .tarvo-settings-font-row")];
    const row = rows.find((item) => item.querySelector(".tarvo-settings-font-name").textContent === "DejaVu Sans");
    return row ? row.querySelector(".tarvo-settings-font-mark").textContent : null;`), { what: "the installed DejaVu Sans" });
  assert.equal(mark, "System fonts");

  await press(host, `${dialog} [data-settings-tab="general"]`);
  await host.evaluate(`const [language, appearance, scale] = document.querySelectorAll("${dialog}-panel-general select");
    language.value = "sl"; appearance.value = "dark"; scale.value = "125"; return true;`);
  await press(host, `${dialog} [data-settings-save]`);
  await until(() => host.evaluate(`return document.querySelector("${dialog}").classList.contains("hidden")
    && document.querySelector('[data-ribbon-tab="home"]').textContent === "Osnovno";`), { what: "the dialog saved and the ribbon in Slovenian" });
  const saved = readSettingsFile(home);
  assert.deepEqual(saved.ui, { appearance: "dark", language: "sl", scale: 125 });
  assert.deepEqual(Object.keys(saved).sort(), ["files", "fonts", "recent", "ui", "updates", "user"]);
  assert.equal(saved.files.autosaveIntervalSeconds, 30);

  await host.stop();
  host = await startEditor({ configHome: home });
  assert.deepEqual(await lookOfPage(host), ["sl", "dark", "1.25"]);
});

test("a damaged settings file still lets the dialog save", async (t) => {
  const home = configHomeWith("{ not json");
  const host = await startEditor({ configHome: home });
  removeWhenStopped(t, home, () => host);
  assert.deepEqual((await lookOfPage(host)).slice(2), ["1"]);
  await host.evaluate(`await TarvoSettings.open();
    document.querySelectorAll("#tarvoOfficeSettingsDialog-panel-general select")[2].value = "175";
    document.querySelector("#tarvoOfficeSettingsDialog [data-settings-save]").click(); return true;`);
  await until(() => host.evaluate(`return document.documentElement.getAttribute("data-interface-scale") === "175";`),
    { what: "the scale applied after saving" });
  assert.equal(readSettingsFile(home).ui.scale, 175);
});

test("the feedback button opens the maker's page in the system's browser", async (t) => {
  // The system's handler for https addresses is a small program that writes down what it was given.
  const data = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-browser-"));
  t.after(() => fs.rmSync(data, { recursive: true, force: true }));
  const home = configHomeWith();
  const record = path.join(data, "opened.txt");
  const opener = path.join(data, "record-address");
  fs.writeFileSync(opener, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${record}'\n`, { mode: 0o755 });
  fs.mkdirSync(path.join(data, "applications"));
  fs.writeFileSync(path.join(data, "applications", "tarvo-test-browser.desktop"),
    `[Desktop Entry]\nType=Application\nName=Test browser\nExec=${opener} %u\nMimeType=x-scheme-handler/https;\n`);
  fs.writeFileSync(path.join(home, "mimeapps.list"), "[Default Applications]\nx-scheme-handler/https=tarvo-test-browser.desktop\n");
  const host = await startEditor({ configHome: home, env: { XDG_DATA_HOME: data, XDG_DATA_DIRS: data } });
  removeWhenStopped(t, home, () => host);
  await press(host, "[data-tarvo-feedback-button]");
  const opened = await until(() => fs.existsSync(record) && fs.readFileSync(record, "utf8").trim(), { what: "the address handed to the browser" });
  assert.equal(opened, "https://tarvo.hr/feedback");
});
