// The click dispatch and the command wrappers. Failures are logged, never shown: the ribbon stays usable.

const CLIPBOARD_CONTROLS = '[data-slides-command="edit"], [data-tarvo-command="paste"]';
const BUTTON_INPUT_TYPES = Object.freeze(["button", "submit", "reset", "checkbox", "radio", "color", "range", "file", "image"]);

async function runCommand(command, payload = {}) {
  const editor = editorApi();
  if (!editor) {
    console.error(`${RIBBON_LOG} Editor command API is not ready:`, command, payload);
    return false;
  }
  try {
    const result = await editor.execute(command, payload);
    if (command === "text-line-height") rememberLineHeight(payload.value);
    if (command === "text-line-height-more") rememberLineHeight(readState().lineHeight);
    return result;
  } catch (error) {
    console.error(`${RIBBON_LOG} Ribbon command failed:`, command, payload, error);
    return false;
  }
}

async function insertObject(type, options) {
  const editor = editorApi();
  const payload = { type: String(type || ""), options: options && typeof options === "object" && !Array.isArray(options) ? options : {} };
  if (!editor) {
    console.error(`${RIBBON_LOG} Editor insert command is not ready:`, payload.type, payload.options);
    return false;
  }
  try {
    await editor.execute("insert", payload);
    return true;
  } catch (error) {
    console.error(`${RIBBON_LOG} Insert command failed:`, payload.type, payload.options, error);
    return false;
  }
}

function readState() {
  const editor = editorApi();
  if (!editor) return { ready: false };
  try {
    return editor.getState() || { ready: false };
  } catch {
    console.warn(`${RIBBON_LOG} Ribbon state is not ready yet.`);
    return { ready: false };
  }
}

function mirrorFresh() {
  mirror({ ready: Boolean(editorApi()), ...readState() });
}

function parsePayload(control) {
  const text = control.getAttribute("data-command-payload");
  if (!text) return {};
  try {
    const value = JSON.parse(text);
    return value && typeof value === "object" && !Array.isArray(value) ? value : {};
  } catch {
    return {};
  }
}

function openTablePicker(trigger) {
  const ui = window.TarvoUI;
  if (!ui) return;
  ui.createTableSizePicker({ anchor: trigger, rows: 8, columns: 10, label: translate("insertTable", "Insert table"),
    onPick: async ({ rows, columns }) => {
      await insertObject("table", { rows, columns });
      mirrorFresh();
    } });
}

function onRibbonClick(event) {
  const target = event.target instanceof Element ? event.target : null;
  if (!target) return;
  const tab = target.closest(".slides-ribbon-tab");
  if (tab) {
    closeMenus();
    ribbon.setTab(tab.getAttribute("data-ribbon-tab"));
    return;
  }
  const tableTrigger = target.closest("[data-slides-table-picker]");
  if (tableTrigger) {
    event.preventDefault();
    if (!isDisabled(tableTrigger)) openTablePicker(tableTrigger);
    return;
  }
  const colorTrigger = target.closest("[data-color-menu-trigger]");
  if (colorTrigger) {
    event.preventDefault();
    const key = colorTrigger.getAttribute("data-color-menu-trigger");
    const field = [...ribbonRoot.querySelectorAll("[data-color-menu-input]")].find((input) => input.getAttribute("data-color-menu-input") === key);
    if (field && window.TarvoColorPicker) window.TarvoColorPicker.open(field, colorTrigger);
    return;
  }
  const recent = target.closest("[data-recent-presentation]");
  if (recent) {
    closeMenus();
    runCommand("file-open-recent", { path: recent.getAttribute("data-recent-presentation") });
    return;
  }
  const menuTrigger = target.closest("[data-office-menu]");
  if (menuTrigger) {
    event.preventDefault();
    event.stopPropagation();
    toggleRibbonMenu(menuTrigger, event);
    return;
  }
  const control = target.closest("[data-slides-command]");
  if (control && !isDisabled(control)) {
    event.preventDefault();
    dispatchControl(control);
  }
}

// Cut, Copy and Paste act on the text field that has the focus, so pressing them must not take it
// (the press would move the focus, and the field's selection with it, to the button).
function keepTextFieldFocus(event) {
  const target = event.target instanceof Element ? event.target : null;
  if (target && target.closest(CLIPBOARD_CONTROLS) && isTextField(document.activeElement)) event.preventDefault();
}

function isTextField(node) {
  if (node instanceof HTMLInputElement) return !BUTTON_INPUT_TYPES.includes(node.type);
  return node instanceof HTMLTextAreaElement || (node instanceof HTMLElement && node.isContentEditable);
}

function isDisabled(control) {
  return control.disabled || control.getAttribute("aria-disabled") === "true";
}

async function dispatchControl(control) {
  const command = control.getAttribute("data-slides-command");
  const payload = parsePayload(control);
  if (command === "slide-layout-select") payload.slideIds = layoutSlideIds(control);
  closeMenus();
  const editor = editorApi();
  if (command === "insert-object") {
    const options = { ...(payload.options && typeof payload.options === "object" ? payload.options : {}) };
    if (control.hasAttribute("data-shape-type")) options.shapeType = control.getAttribute("data-shape-type");
    if (control.hasAttribute("data-flow-type")) options.flowType = control.getAttribute("data-flow-type");
    await insertObject(control.getAttribute("data-insert-type") || payload.type, options);
  } else if (command === "qr-code" && editor) {
    await editor.createQrCode();
  } else if (command === "barcode" && editor) {
    await editor.createBarcode();
  } else if (command === "insert-link" && editor) {
    editor.insertLink();
  } else {
    if (!ribbonState.ready && !editor) return;
    await runCommand(command, payload);
  }
  mirrorFresh();
}

function layoutSlideIds(control) {
  const popup = control.closest("[data-slide-ids]");
  if (!popup) return [];
  try {
    const ids = JSON.parse(popup.getAttribute("data-slide-ids"));
    return Array.isArray(ids) ? ids.map(String) : [];
  } catch {
    return Array.isArray(ribbonState.slideSelectionIds) ? [...ribbonState.slideSelectionIds] : [];
  }
}

async function onColorExtra(event) {
  const command = event.detail && typeof event.detail.command === "string" ? event.detail.command : "";
  if (!command) return;
  event.stopPropagation();
  await runCommand(command, {});
  mirrorFresh();
}
