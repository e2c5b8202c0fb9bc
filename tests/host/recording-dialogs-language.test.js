"use strict";
// Record Presentation, the recording window and Record media in the real host, in Croatian and Slovenian,
// in the light and the dark theme: with WebKit's stand-in camera and microphone, and on a machine with
// neither (where the web view refuses the capture in its own English words), no English text of a
// catalogue nor of the web view shows, and axe-core finds no serious violation.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startEditor } = require("./support/editor");
const { until } = require("./support/waits");
const { settledCentre, clickAt } = require("./support/pointer");
const { withAxe, violations, englishShown } = require("./support/page-audit");

const LOCALES = ["hr", "sl"];
const THEMES = ["light", "dark"];
const RECORDING_WINDOW = "slidora-recording";

async function useLanguage(host, locale) {
  await host.evaluate(`document.querySelector('[data-ui-language="${locale}"]').click(); return true;`);
  await until(() => host.evaluate(`return document.documentElement.lang === "${locale}";`), { what: `the editor in ${locale}` });
}

async function useTheme(host, theme) {
  await host.evaluate(`if (document.documentElement.dataset.theme !== "${theme}") await TarvoSlidesEditor.execute("toggle-theme");
    return true;`);
  await until(() => host.evaluate(`return document.documentElement.dataset.theme === "${theme}";`), { what: `the ${theme} theme` });
}

// A ribbon command's button pressed with the real pointer, its tab chosen first (and, when the window has
// no room for its group, the panel's overflow button). The ribbon built again for a new language or theme
// may show another tab, or lay its groups out again, for a moment: each look takes what has kept its place.
async function pressRibbonCommand(host, tab, command) {
  const selector = `[data-ribbon-panel="${tab}"] [data-slides-command="${command}"]`;
  const overflow = `[data-ribbon-panel="${tab}"] .tarvo-ribbon-overflow-button`;
  const centre = await until(async () => {
    const found = await host.evaluate(`const tabButton = document.querySelector('[data-ribbon-tab="${tab}"]');
      if (!tabButton.classList.contains("active")) tabButton.click();
      const settled = async (selector) => {
        const node = document.querySelector(selector);
        if (!node || node.getClientRects().length === 0) return null;
        const first = node.getBoundingClientRect();
        await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
        const box = node.getBoundingClientRect();
        return box.width && box.left === first.left && box.top === first.top ? { x: box.left + box.width / 2, y: box.top + box.height / 2 } : null;
      };
      const commandAt = await settled('${selector}');
      if (commandAt) return { commandAt };
      if (document.querySelector('${overflow}')?.getAttribute("aria-expanded") === "true") return false;
      const overflowAt = await settled('${overflow}');
      return overflowAt ? { overflowAt } : false;`);
    if (found && found.overflowAt) clickAt(found.overflowAt);
    return found && found.commandAt;
  }, { what: `the ${command} button` });
  clickAt(centre);
}

// Record Presentation once it has listed the devices and shown their preview, or said why it cannot.
const presentationDialogSettled = `
  const dialog = document.getElementById("recordPresentationDialog");
  const status = document.getElementById("recordSetupStatus").textContent;
  const preparing = TarvoI18n.t("preparingCameraMicrophone");
  const previewing = Boolean(document.getElementById("recordCameraPreview").srcObject);
  return !dialog.classList.contains("hidden") && status !== preparing && (previewing || status !== "")
    && document.getElementById("recordingSizeEstimate").textContent !== "" && { status, previewing };`;

// Record media once it is ready to record, or says why it cannot.
const mediaDialogSettled = `
  const status = document.getElementById("assetRecorderStatus");
  const error = status.classList.contains("error");
  return (error || status.textContent === TarvoI18n.t("readyToRecord")) && { status: status.textContent, error };`;

async function auditDialog(host, scope) {
  await withAxe(host);
  assert.deepEqual(await englishShown(host, scope), [], `English left in ${scope}`);
  assert.deepEqual(await violations(host, scope), [], `serious violations in ${scope}`);
}

// Each language and theme in turn: Record Presentation (and, from it, the recording window when a camera is
// there), then Record media. `capture` says whether the stand-in devices are there.
async function auditRecordingDialogs(t, host, capture) {
  for (const locale of LOCALES) {
    for (const theme of THEMES) {
      await t.test(`${locale}, ${theme}: Record Presentation`, async () => {
        await useLanguage(host, locale);
        await useTheme(host, theme);
        await pressRibbonCommand(host, "slide", "record-presentation");
        const settled = await until(() => host.evaluate(presentationDialogSettled), { timeout: 60000, what: "Record Presentation settled" });
        assert.equal(settled.previewing, capture, `the preview: ${settled.status}`);
        await auditDialog(host, "#recordPresentationDialog");
        if (!capture || theme !== "light") {
          await host.evaluate(`document.getElementById("cancelRecordPresentationButton").click(); return true;`);
          return;
        }
        clickAt(await settledCentre(host, "#startRecordPresentationButton", "Start recording"));
        await host.waitForPage(RECORDING_WINDOW);
        await until(() => host.evaluate(`return document.documentElement.lang === "${locale}"
          && !document.getElementById("recordingSetupControls").hidden;`, RECORDING_WINDOW), { what: `the recording window in ${locale}` });
        await withAxe(host, RECORDING_WINDOW);
        assert.deepEqual(await englishShown(host, "body", RECORDING_WINDOW), [], "English left in the recording window");
        assert.deepEqual(await violations(host, "body", RECORDING_WINDOW), [], "serious violations in the recording window");
        await host.evaluate(`setTimeout(() => document.getElementById("viewerCancelRecording").click(), 50); return true;`, RECORDING_WINDOW);
        await until(() => host.evaluate("return false;", RECORDING_WINDOW).catch(() => true), { what: "the recording window to close" });
      });
      await t.test(`${locale}, ${theme}: Record media`, async () => {
        await pressRibbonCommand(host, "insert", "record-media");
        const settled = await until(() => host.evaluate(mediaDialogSettled), { timeout: 60000, what: "Record media settled" });
        assert.equal(settled.error, !capture, `the status: ${settled.status}`);
        await auditDialog(host, "#assetRecorderDialog");
        await host.evaluate(`document.getElementById("cancelAssetRecorderButton").click(); return true;`);
      });
    }
  }
}

test("the recording dialogs with a camera and a microphone speak the interface's language and pass axe-core", async (t) => {
  const host = await startEditor({ env: { TARVO_TEST_MOCK_CAPTURE: "1" } });
  t.after(() => host.stop());
  await auditRecordingDialogs(t, host, true);
});

test("the recording dialogs on a machine without a camera or microphone say why in the interface's language", async (t) => {
  const host = await startEditor();
  t.after(() => host.stop());
  await auditRecordingDialogs(t, host, false);
});
