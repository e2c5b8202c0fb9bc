"use strict";
// The kit's dialogs, properties dialog, form field and side panel: the refusing apply step, backdrop and
// Escape rules (inner surfaces close first and alone), the one-panel rule and the values read back.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

const KIT = "editor/assets/js/tarvo-office/tarvo-ui.js";

function page(body = "", beforeScripts) {
  const window = loadScripts([KIT], { html: `<!doctype html><html lang="en"><body>${body}</body></html>`, beforeScripts });
  return { window, document: window.document, ui: window.TarvoUI };
}

function press(target, key) {
  const event = new target.ownerDocument.defaultView.KeyboardEvent("keydown", { key, bubbles: true, cancelable: true });
  target.dispatchEvent(event);
  return event;
}

function mouse(target, type) {
  target.dispatchEvent(new target.ownerDocument.defaultView.MouseEvent(type, { bubbles: true, cancelable: true }));
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));
const frame = (window) => new Promise((resolve) => window.requestAnimationFrame(() => resolve()));

function deferred() {
  let resolve;
  let reject;
  const promise = new Promise((ok, fail) => { resolve = ok; reject = fail; });
  return { promise, resolve, reject };
}

test("a dialog's markup: labelled modal card, header close, cancel before apply", () => {
  const { document, ui } = page();
  const dialog = ui.createDialog({ title: "Protect", overlayClass: "mine", cardClass: "card-x", bodyClass: "body-x", showHeaderClose: true, closeLabel: "Shut" });
  assert.equal(dialog.overlay.parentNode, document.body);
  assert.equal(dialog.overlay.className, "tarvo-ui-dialog-layer tarvo-ui-owned mine");
  assert.equal(dialog.overlay.getAttribute("role"), "presentation");
  assert.equal(dialog.card.tagName, "SECTION");
  assert.equal(dialog.card.getAttribute("aria-modal"), "true");
  const titleId = dialog.card.getAttribute("aria-labelledby");
  assert.match(titleId, /^tarvo-dialog-[0-9a-z]+$/);
  assert.equal(document.getElementById(titleId).textContent, "Protect");
  const close = dialog.header.querySelector(".tarvo-ui-dialog-close");
  assert.equal(close.textContent, "×");
  assert.equal(close.getAttribute("aria-label"), "Shut");
  assert.equal(dialog.body.className, "dialog-body tarvo-ui-dialog-body body-x");
  const buttons = [...dialog.footer.querySelectorAll("button")];
  assert.deepEqual(buttons.map((button) => [button.textContent, button.hasAttribute("data-tarvo-dialog-apply")]), [["Cancel", false], ["Apply", true]]);
  assert.equal(dialog.focusTrap, null);

  const withIcon = ui.createDialog({ showHeaderClose: true, icon: (name) => `<i data-icon="${name}"></i>` });
  assert.equal(withIcon.header.querySelector(".tarvo-ui-dialog-close i").getAttribute("data-icon"), "x");
});

test("an apply step that refuses (\"Incorrect password.\") keeps the dialog open with its button enabled again", async () => {
  const { document, ui } = page();
  let answer = deferred();
  let cancels = 0;
  const dialog = ui.createDialog({
    title: "Presentation properties",
    onApply: () => answer.promise,
    onCancel: () => { cancels += 1; },
  });
  const password = document.createElement("input");
  password.type = "password";
  password.value = "wrong";
  dialog.body.append(password);
  const apply = dialog.footer.querySelector("[data-tarvo-dialog-apply]");
  const cancel = dialog.footer.querySelector("[data-tarvo-dialog-cancel]");

  const firstClose = dialog.close(true);
  assert.equal(apply.disabled, true, "disabled while the apply step runs");
  cancel.click();
  press(password, "Escape");
  mouse(dialog.overlay, "mousedown");
  mouse(dialog.overlay, "click");
  assert.equal(await dialog.close(true), false, "a second close while pending");
  assert.equal(cancels, 0, "cancel, Escape and the backdrop do nothing while pending");
  const message = document.createElement("p");
  message.textContent = "Incorrect password.";
  dialog.body.append(message);
  answer.resolve(false);
  assert.equal(await firstClose, false);
  assert.equal(dialog.overlay.isConnected, true);
  assert.equal(apply.disabled, false);
  assert.equal(password.value, "wrong", "the values stay");

  answer = deferred();
  apply.click();
  answer.resolve(undefined);
  await flush();
  assert.equal(dialog.overlay.isConnected, false, "any other answer closes");
  assert.equal(await dialog.close(false), false, "closing is final");
  assert.equal(cancels, 0);
});

test("with the accessibility module, the dialog traps the focus and ends the trap when it closes", async () => {
  const calls = [];
  const { ui } = page("", (window) => {
    window.TarvoAccessibility = {
      bindDialogFocus: (container, options) => {
        calls.push(["bind", container.getAttribute("role"), options.restoreFocus]);
        return { focus() {}, destroy: () => calls.push(["destroy"]) };
      },
    };
  });
  const dialog = ui.createDialog({ onApply: () => true });
  assert.equal(typeof dialog.focusTrap.destroy, "function");
  assert.equal(await dialog.close(true), true);
  assert.equal(await dialog.close(true), false);
  assert.equal(JSON.stringify(calls), JSON.stringify([["bind", "dialog", true], ["destroy"]]));
});

test("an apply step that fails leaves the dialog open and the error reaches the caller of close", async () => {
  const { ui } = page();
  const dialog = ui.createDialog({ onApply: async () => { throw new Error("disk full"); } });
  await assert.rejects(dialog.close(true), { message: "disk full" });
  assert.equal(dialog.overlay.isConnected, true);
  assert.equal(dialog.footer.querySelector("[data-tarvo-dialog-apply]").disabled, false);
  assert.equal(await dialog.close(false), true);
});

test("the backdrop closes only a press that began on it; a drag out of the card does not", () => {
  const { document, ui } = page();
  let cancels = 0;
  const dialog = ui.createDialog({ onCancel: () => { cancels += 1; } });
  const field = document.createElement("input");
  dialog.body.append(field);
  // Selecting text in the field and releasing over the backdrop: the click lands on the backdrop.
  mouse(field, "mousedown");
  mouse(dialog.overlay, "click");
  assert.equal(dialog.overlay.isConnected, true);
  mouse(dialog.overlay, "mousedown");
  mouse(dialog.overlay, "click");
  assert.equal(dialog.overlay.isConnected, false);
  assert.equal(cancels, 1);
});

test("Escape in a dialog closes a picker raised over it first and alone, then the dialog", async () => {
  const { document, ui } = page();
  const dialog = ui.createDialog({});
  const field = document.createElement("input");
  dialog.body.append(field);
  const picker = document.createElement("div");
  picker.className = "modal-owned-popover";
  picker.innerHTML = "<div role=\"option\">A</div>";
  document.body.append(picker);
  ui.openPopover(picker, { anchor: field });
  let dismissed = 0;
  picker.addEventListener("tarvo-ui-floating-dismiss", () => { dismissed += 1; });
  field.focus();
  assert.equal(press(field, "Escape").defaultPrevented, true);
  assert.equal(dismissed, 1);
  assert.equal(picker.classList.contains("hidden"), true);
  assert.equal(dialog.overlay.isConnected, true);
  press(field, "Escape");
  assert.equal(dialog.overlay.isConnected, false);
});

const FONT_FIELD = {
  type: "fonts", key: "hiddenFonts", label: "Fonts",
  items: ["Arial", { family: "Inter", required: true }, "Roboto", { family: "Lora", used: true }],
  used: ["Arial"], hidden: ["Roboto", "Inter"], required: [],
};

test("the properties dialog renders its fields and reads them back by key", async () => {
  const { window, document, ui } = page();
  let applied = null;
  const dialog = ui.openPropertiesDialog({
    title: "Presentation",
    fields: [
      { type: "section", label: "General" },
      { key: "title", label: "Title", value: "Plants", readonly: true },
      { key: "author", value: "Ana", placeholder: "Name", help: "Shown in the file" },
      { key: "notes", type: "textarea", rows: 1, value: "x" },
      { key: "size", type: "number", value: 12, min: 1, max: 72 },
      { key: "empty", type: "number", value: "" },
      { key: "kind", type: "select", value: 2, options: ["1", { value: "2", label: "Two" }] },
      { key: "lock", type: "checkbox", value: true, label: "Lock" },
      { key: "password", type: "password", value: "" },
      FONT_FIELD,
    ],
    onApply: (values) => { applied = values; return values.password === "secret"; },
  });
  assert.equal(Object.isFrozen(dialog), true);
  assert.equal(dialog.card.classList.contains("tarvo-properties-dialog"), true);
  assert.equal(dialog.body.classList.contains("tarvo-properties-body"), true);
  assert.equal(dialog.body.querySelector(".tarvo-properties-section").textContent, "General");
  const control = (key) => dialog.body.querySelector(`[data-tarvo-property-key="${key}"]`);
  assert.equal(control("title").readOnly, true);
  assert.equal(control("author").getAttribute("placeholder"), "Name");
  assert.equal(control("notes").rows, 2, "at least 2 rows");
  assert.equal(control("size").getAttribute("max"), "72");
  assert.equal(control("kind").value, "2");
  assert.equal(control("kind").selectedOptions[0].textContent, "Two");
  assert.equal(control("author").parentNode.querySelector(".tarvo-properties-help").textContent, "Shown in the file");

  await frame(window);
  await frame(window);
  assert.equal(document.activeElement, control("author"), "first editable text control");

  control("password").value = "nope";
  assert.equal(await dialog.close(true), false, "refused");
  assert.equal(JSON.stringify(applied), JSON.stringify({
    title: "Plants", author: "Ana", notes: "x", size: 12, empty: "", kind: "2", lock: true, password: "nope", hiddenFonts: ["Roboto"],
  }));
  assert.equal(dialog.overlay.isConnected, true);
  control("password").value = "secret";
  assert.equal(await dialog.close(true), true);
});

test("a fonts field: required families stay shown, search filters, Show all / Only used and the count", () => {
  const { ui } = page();
  const dialog = ui.openPropertiesDialog({ fields: [FONT_FIELD] });
  const rows = [...dialog.body.querySelectorAll(".tarvo-properties-font-row")];
  const byFamily = Object.fromEntries(rows.map((row) => [row.getAttribute("data-family"), row]));
  const box = (family) => byFamily[family].querySelector("input");
  const count = dialog.body.querySelector(".tarvo-properties-font-count");
  assert.equal(box("Inter").checked, true, "required though listed as hidden");
  assert.equal(box("Inter").disabled, true);
  assert.equal(box("Roboto").checked, false);
  assert.equal(count.textContent, "3 / 4");
  assert.deepEqual([...byFamily.Arial.querySelectorAll(".tarvo-properties-font-tag")].map((tag) => tag.textContent), ["Used"]);
  assert.deepEqual([...byFamily.Inter.querySelectorAll(".tarvo-properties-font-tag")].map((tag) => tag.textContent), ["Required"]);
  assert.equal(dialog.body.querySelector(".tarvo-properties-font-search").getAttribute("placeholder"), "Search fonts");

  const search = dialog.body.querySelector(".tarvo-properties-font-search");
  search.value = "  RO ";
  search.dispatchEvent(new search.ownerDocument.defaultView.Event("input"));
  assert.deepEqual(rows.filter((row) => !row.classList.contains("hidden")).map((row) => row.dataset.family), ["Roboto"]);

  const [showAll, onlyUsed] = dialog.body.querySelectorAll(".tarvo-properties-font-tools button");
  assert.deepEqual([showAll.textContent, onlyUsed.textContent], ["Show all", "Only used"]);
  onlyUsed.click();
  assert.deepEqual(rows.filter((row) => row.querySelector("input").checked).map((row) => row.dataset.family), ["Arial", "Inter", "Lora"]);
  assert.equal(count.textContent, "3 / 4");
  assert.equal(JSON.stringify(dialog.values().hiddenFonts), JSON.stringify(["Roboto"]));
  showAll.click();
  assert.equal(count.textContent, "4 / 4");
  assert.equal(JSON.stringify(dialog.values().hiddenFonts), "[]");
});

test("the properties dialog's More button hands over the current values", () => {
  const { ui } = page();
  const calls = [];
  const dialog = ui.openPropertiesDialog({
    moreLabel: "All settings…", fields: [{ key: "a", value: "1" }], onMore: (values, handle) => calls.push([values.a, handle]),
  });
  const more = dialog.footer.firstElementChild;
  assert.equal(more.className, "tarvo-properties-more");
  more.click();
  assert.equal(calls[0][0], "1");
  assert.equal(calls[0][1], dialog);
});

test("createFormField builds a labelled control", () => {
  const { ui } = page();
  const select = ui.createFormField({ label: "Size", type: "select", value: "m", options: ["s", { value: "m", label: "Medium" }, { label: "Large" }], name: "size", help: "Pick one", className: "wide" });
  assert.equal(select.field.className, "tarvo-ui-form-field wide");
  assert.equal(select.label.textContent, "Size");
  assert.equal(select.control.value, "m");
  assert.equal(select.control.options[2].value, "Large", "value defaults to the label");
  assert.equal(select.control.name, "size");
  assert.equal(select.field.querySelector("small.tarvo-ui-form-help").textContent, "Pick one");
  const check = ui.createFormField({ type: "checkbox", value: "ignored", checked: true, attributes: { "data-x": 1 } });
  assert.equal(check.control.checked, true);
  assert.equal(check.control.value, "on");
  assert.equal(check.control.getAttribute("data-x"), "1");
  const number = ui.createFormField({ type: "number", value: 4, min: 0, step: 0.5 });
  assert.equal(number.control.getAttribute("step"), "0.5");
  assert.equal(number.control.value, "4");
});

test("opening a side panel cancels the open one through its onClose, and the body class stays", () => {
  const { window, document, ui } = page();
  const log = [];
  const chart = ui.createSidePanel({
    title: "Chart", panelClass: "chart-panel", showFooter: false,
    onClose: (reason) => log.push(`chart close ${reason}`),
    onCancel: () => log.push("chart cancel"),
    onApply: () => log.push("chart apply"),
  });
  assert.equal(chart.footer, null);
  assert.equal(window.__tarvoUiActiveSidePanel, chart);
  assert.equal(document.body.classList.contains("tarvo-ui-side-panel-open"), true);
  const gradient = ui.createSidePanel({
    title: "Gradient", onClose: (reason) => log.push(`gradient close ${reason}`), onApply: () => log.push("gradient apply"),
  });
  assert.deepEqual(log, ["chart close cancel", "chart cancel"]);
  assert.equal(chart.panel.isConnected, false);
  assert.equal(document.querySelectorAll(".tarvo-ui-side-panel").length, 1);
  assert.equal(window.__tarvoUiActiveSidePanel, gradient);
  assert.equal(document.body.classList.contains("tarvo-ui-side-panel-open"), true);
  assert.equal(chart.close("apply"), false, "closing is final");

  gradient.panel.querySelector("[data-tarvo-side-apply]").click();
  assert.deepEqual(log.slice(2), ["gradient close apply", "gradient apply"], "onClose runs before onApply");
  assert.equal(window.__tarvoUiActiveSidePanel, null);
  assert.equal(document.body.classList.contains("tarvo-ui-side-panel-open"), false);
  assert.equal(gradient.destroy(), false);
});

test("a side panel's markup, bounds and title", () => {
  const { ui } = page();
  const panel = ui.createSidePanel({ title: "", width: 200, top: -5, bottom: "3rem", closeLabel: "Close panel" });
  const style = panel.panel.style;
  assert.equal(panel.panel.getAttribute("role"), "complementary");
  assert.equal(panel.panel.getAttribute("aria-label"), "Properties");
  assert.equal(panel.header.querySelector("[data-tarvo-side-close]").getAttribute("aria-label"), "Close panel");
  assert.deepEqual([...panel.footer.querySelectorAll("button")].map((button) => button.textContent), ["Cancel", "Apply"]);
  assert.equal(style.getPropertyValue("--tarvo-ui-side-panel-width"), "280px");
  assert.equal(style.getPropertyValue("--tarvo-ui-side-panel-top"), "0px");
  assert.equal(style.getPropertyValue("--tarvo-ui-side-panel-bottom"), "3rem");
  panel.setBounds({ width: "40vw", top: null });
  assert.equal(style.getPropertyValue("--tarvo-ui-side-panel-width"), "40vw");
  assert.equal(style.getPropertyValue("--tarvo-ui-side-panel-top"), "", "null leaves the sheet's default");
  assert.equal(style.getPropertyValue("--tarvo-ui-side-panel-bottom"), "3rem", "untouched");
  panel.setTitle("Gradient");
  assert.equal(panel.header.querySelector("h2").textContent, "Gradient");
  assert.equal(panel.panel.getAttribute("aria-label"), "Gradient");
  const reasons = [];
  const other = ui.createSidePanel({ onClose: (reason) => reasons.push(reason), onCancel: () => reasons.push("cancel called") });
  assert.equal(other.destroy("gone"), true);
  assert.deepEqual(reasons, ["gone"], "destroy runs onClose only");
});

test("Escape while typing in the side panel cancels it", () => {
  const { document, ui } = page("<input id=\"outside\">");
  const log = [];
  const panel = ui.createSidePanel({ onClose: (reason) => log.push(reason), onCancel: () => log.push("cancel") });
  const field = document.createElement("input");
  panel.body.append(field);
  field.focus();
  let later = 0;
  field.addEventListener("keydown", () => { later += 1; });
  assert.equal(press(field, "Escape").defaultPrevented, true);
  assert.equal(later, 0, "the key stops at the panel");
  assert.deepEqual(log, ["cancel", "cancel"]);
  assert.equal(panel.panel.isConnected, false);
  const ignored = press(document.getElementById("outside"), "Escape");
  assert.equal(ignored.defaultPrevented, false, "the listener left with the panel");
});

test("Escape with a surface open above the side panel closes that surface alone", async () => {
  const { document, ui } = page();
  const log = [];
  const panel = ui.createSidePanel({ title: "Gradient", onClose: (reason) => log.push(reason) });
  const field = document.createElement("input");
  panel.body.append(field);

  // A colour popover opened from the panel while the focus stays in the panel's field.
  const popover = document.createElement("div");
  popover.className = "tarvo-color-popover";
  document.body.append(popover);
  ui.openPopover(popover, { anchor: field });
  let popoverDismissed = 0;
  popover.addEventListener("tarvo-ui-floating-dismiss", () => { popoverDismissed += 1; });
  field.focus();
  assert.equal(press(field, "Escape").defaultPrevented, true);
  assert.equal(popoverDismissed, 1);
  assert.equal(popover.classList.contains("hidden"), true);
  assert.equal(panel.panel.isConnected, true, "the panel keeps its edits");

  // A menu opened over the panel, with the focus inside the menu.
  const menu = document.createElement("div");
  menu.innerHTML = "<button>Linear</button><button>Radial</button>";
  document.body.append(menu);
  ui.openContextMenu(menu, { x: 10, y: 10, removeOnClose: true });
  let menuDismissed = 0;
  menu.addEventListener("tarvo-ui-menu-dismiss", () => { menuDismissed += 1; });
  menu.querySelector("button").focus();
  press(menu.querySelector("button"), "Escape");
  assert.equal(menuDismissed, 1);
  assert.equal(menu.isConnected, false);
  assert.equal(panel.panel.isConnected, true);

  // A dialog above the panel takes the Escape for itself.
  const dialog = ui.createDialog({});
  press(dialog.footer.querySelector("button"), "Escape");
  assert.equal(dialog.overlay.isConnected, false);
  assert.equal(panel.panel.isConnected, true);
  assert.deepEqual(log, []);

  await flush();
  press(field, "Escape");
  assert.deepEqual(log, ["cancel"], "with nothing above it, Escape cancels the panel");
});
