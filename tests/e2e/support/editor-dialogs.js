// The editor's dialogs and modal surfaces as a user opens them on the served page, with what the browser
// tests of each need: the gesture that opens it (a ribbon button, a status bar button, a double-click on
// an object, a key), the element that holds it, and the control the focus should come back to; and the
// editor page they open on, the gestures that open and close them.
"use strict";
const { ribbonReady } = require("./browser");

// The editor page at a size where every ribbon group shows, ready for commands.
async function openEditor(browser) {
  const page = await browser.open("editor/index-zunda.html?tarvo-e2e", { viewport: { width: 1920, height: 1080 } });
  await editorReady(page);
  return page;
}

function editorReady(page) {
  return page.waitForFunction(() => document.documentElement.getAttribute("data-tarvo-editor-ready") === "1")
    .then(() => ribbonReady(page));
}

// A slide with one object of each kind that has a dialog of its own.
function loadDialogDeck() {
  const api = window.TarvoSlidoraDeepAuditTestApi;
  const data = api.project();
  const place = (type, id, x, y) => ({ ...api.defaultObject(type), id, x, y, width: 240, height: 140 });
  data.slides[0].objects = [place("shape", "box", 60, 60), place("formula", "formula", 380, 60), place("chart", "chart", 60, 300)];
  api.loadProject(data);
  api.selectIds([]);
}

const ribbon = (tab, command) => ({ tab, control: `[data-slides-command="${command}"]` });
const card = (id) => `#${id} [role="dialog"]`;
const textInput = card("textInputDialog");

// `open`: a ribbon tab and control clicked, a `control` clicked, or an `object` clicked and then
// double-clicked or given a `key`; `select` picks an object first; `then` is clicked in what opened. `holder`
// is the element that holds the dialog's focus; `first`, where given, the control that takes it as the
// dialog opens. The focus comes back to the control clicked last (or
// `returnsTo`, when that control was in a dialog that closed on the way), or where it was before an
// object was clicked.
const EDITOR_DIALOGS = Object.freeze([
  { name: "New project", open: ribbon("file", "file-new"), holder: card("newProjectDialog"), first: "#newProjectTitleInput" },
  { name: "Properties", open: ribbon("file", "project-settings"), holder: card("newProjectDialog"), first: "#newProjectTitleInput" },
  { name: "Project settings", open: { ...ribbon("file", "project-settings"), then: "#newProjectAdvancedButton" },
    holder: card("projectSettingsDialog"), returnsTo: '[data-slides-command="project-settings"]' },
  { name: "Export", open: ribbon("file", "file-export"), holder: card("exportDialog") },
  { name: "Settings", open: { tab: "file", control: "[data-tarvo-office-settings-open]" }, holder: "#tarvoOfficeSettingsDialog [role='dialog']" },
  { name: "About", open: ribbon("file", "file-about"), holder: ".tarvo-about-overlay" },
  { name: "Evidence of Authorship", open: { tab: "file", control: "[data-tarvo-zunda-evidence-open]" },
    holder: "#tarvoZundaEvidenceDialog" },
  { name: "Go To", open: ribbon("home", "go-to"), holder: textInput, first: "#textInputDialogInput" },
  { name: "Text styles", open: ribbon("home", "text-styles-manage"), holder: card("textStylesDialog") },
  { name: "Rename (F2)", open: { object: "box", key: "F2" }, holder: textInput, first: "#textInputDialogInput" },
  { name: "QR Code", open: ribbon("insert", "qr-code"), holder: textInput, first: "#textInputDialogInput" },
  { name: "URL", open: ribbon("insert", "web-page"), holder: textInput, first: "#textInputDialogInput" },
  { name: "Barcode", open: ribbon("insert", "barcode"), holder: ".barcode-dialog [role='dialog']", first: "[data-barcode-field='text']" },
  { name: "Link", select: "box", open: ribbon("insert", "insert-link"), holder: ".object-link-dialog [role='dialog']" },
  { name: "Record media", open: ribbon("insert", "record-media"), holder: card("assetRecorderDialog") },
  { name: "In-window preview", open: { control: ".tarvo-slides-ribbon-top [data-slides-command='preview'], [data-slides-command='preview']" },
    holder: "#previewModal" },
  { name: "Project status", open: { control: "#projectStatusButton" }, holder: card("projectStatusDialog") },
  { name: "Edit formula", open: { object: "formula" }, holder: ".formula-editor-dialog [role='dialog']", first: "[data-formula-field='latex']" },
  { name: "Chart data", open: { object: "chart", then: "[data-format-edit-data]" },
    holder: "#chartEditorDialog" },
]);

// Opens a row's dialog on the dialog deck as a user does: its tab and control clicked, or its object clicked
// and then double-clicked or given its key. Marks the control the focus should come back to as
// `document.__dialogOpener` and resolves once the dialog holds the focus.
async function openDialog(page, dialog) {
  await page.evaluate(loadDialogDeck);
  if (dialog.select) await page.evaluate((id) => window.TarvoSlidoraDeepAuditTestApi.selectIds([id]), dialog.select);
  const { open } = dialog;
  if (open.tab) await page.click(`[data-ribbon-tab="${open.tab}"]`);
  let opener = null;
  if (open.object) {
    const box = await page.locator(`#canvas .canvas-object[data-object-id="${open.object}"]`).boundingBox();
    const middle = [box.x + box.width / 2, box.y + box.height / 2];
    await page.mouse.click(...middle);
    await page.evaluate(() => { document.__dialogOpener = document.activeElement; });
    if (open.key) await page.keyboard.press(open.key);
    else await page.mouse.dblclick(...middle);
  } else {
    opener = page.locator(`${open.control}:visible`).first();
    await opener.click();
  }
  if (open.then) {
    opener = page.locator(open.then).first();
    await opener.click();
  }
  if (dialog.returnsTo) opener = page.locator(dialog.returnsTo).first();
  if (opener) await opener.evaluate((node) => { document.__dialogOpener = node; });
  await page.waitForFunction(({ holder }) => {
    const node = document.querySelector(holder);
    return Boolean(node && node.getClientRects().length && node.contains(document.activeElement));
  }, { holder: dialog.holder });
}

// Escape, as the user closes a dialog; resolves once it is gone.
async function closeDialog(page, dialog) {
  await page.keyboard.press("Escape");
  await page.waitForFunction((holder) => {
    const node = document.querySelector(holder);
    return !node || node.getClientRects().length === 0;
  }, dialog.holder);
}

// A key for every element, kept in the page, so focus can be followed across key presses.
function focusKey(holderSelector) {
  const keys = window.__dialogFocusKeys || (window.__dialogFocusKeys = { map: new WeakMap(), count: 0 });
  const active = document.activeElement;
  if (!active || active === document.body) return { key: "body", inside: false };
  if (!keys.map.has(active)) keys.map.set(active, `${active.tagName.toLowerCase()} ${(keys.count += 1)}`);
  const holder = document.querySelector(holderSelector);
  return { key: keys.map.get(active), inside: Boolean(holder && holder.contains(active)) };
}

// Whether a modal surface of any kind is shown: a row that failed leaves its dialog open.
function anyModalShown() {
  return [...document.querySelectorAll(".modal-backdrop, .tarvo-ui-dialog-layer, .tarvo-shared-chart-editor, dialog[open]")]
    .some((node) => node.getClientRects().length > 0);
}

function holderShown(holderSelector) {
  const holder = document.querySelector(holderSelector);
  return Boolean(holder && holder.isConnected && holder.getClientRects().length > 0);
}

module.exports = { EDITOR_DIALOGS, openEditor, editorReady, loadDialogDeck, openDialog, closeDialog, focusKey, holderShown, anyModalShown };
