"use strict";
// The kit's pickers in jsdom: the table size grid's limits, keys and Escape; the select and font lists;
// the font menu sections; the symbol grid; the font-size combo's one input and one change.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

const KIT = "editor/assets/js/tarvo-office/tarvo-ui.js";

function page(body = "") {
  const window = loadScripts([KIT], { html: `<!doctype html><html lang="en"><body>${body}</body></html>` });
  return { window, document: window.document, ui: window.TarvoUI };
}

function press(target, key, init = {}) {
  const event = new target.ownerDocument.defaultView.KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...init });
  target.dispatchEvent(event);
  return event;
}

const json = (value) => JSON.parse(JSON.stringify(value));
const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

test("the table size grid: limits of 1 to 20, whole numbers, defaults for no number or 0", () => {
  const { document, ui } = page("<button id=insert>Table</button>");
  const anchor = document.getElementById("insert");
  const cases = [
    // [rows, columns, grid rows, grid columns]
    [50, 0, 20, 10],
    [2.9, 3, 2, 3],
    ["x", -4, 8, 1],
    [undefined, undefined, 8, 10],
  ];
  for (const [rows, columns, expectedRows, expectedColumns] of cases) {
    const picker = ui.createTableSizePicker({ anchor, rows, columns });
    assert.equal(picker.grid.getAttribute("aria-rowcount"), String(expectedRows), `rows ${rows}`);
    assert.equal(picker.grid.getAttribute("aria-colcount"), String(expectedColumns), `columns ${columns}`);
    assert.equal(picker.grid.children.length, expectedRows * expectedColumns);
    assert.equal(document.querySelectorAll(".tarvo-ui-table-size-picker").length, 1, "a new picker closes the old");
  }
  assert.throws(() => ui.createTableSizePicker({}), /requires/);
});

test("the table size picker: keys move the corner within the grid, the status reads columns × rows, Enter chooses", () => {
  const { document, ui } = page("<button id=insert>Table</button>");
  const picks = [];
  let closed = 0;
  const picker = ui.createTableSizePicker({ anchor: document.getElementById("insert"), rows: 4, columns: 5, onPick: (choice) => picks.push(choice), onClose: () => { closed += 1; } });
  assert.equal(picker.status.textContent, "1 × 1");
  for (const key of ["ArrowDown", "ArrowDown", "ArrowRight", "ArrowUp", "End", "ArrowDown", "ArrowDown", "ArrowDown"]) press(picker.grid, key);
  assert.deepEqual([picker.rows, picker.columns], [4, 5], "limited to the grid");
  assert.equal(picker.status.textContent, "5 × 4");
  assert.equal(document.activeElement.getAttribute("aria-label"), "4 × 5");
  assert.equal(picker.grid.querySelectorAll(".active").length, 20);
  press(picker.grid, "Home");
  assert.equal(picker.columns, 1);
  press(picker.grid, "Enter");
  assert.deepEqual(json(picks), [{ rows: 4, columns: 1 }]);
  assert.equal(closed, 1);
  assert.equal(picker.popup.isConnected, false);
  assert.equal(document.defaultView.__tarvoUiTableSizePicker, null);
});

test("Escape closes the table size picker and returns the focus to its anchor; a press outside closes it too", () => {
  const { window, document, ui } = page("<button id=insert>Table</button><p id=away>x</p>");
  const anchor = document.getElementById("insert");
  const first = ui.createTableSizePicker({ anchor });
  first.setActive(2, 2, { focus: true });
  press(document.activeElement, "Escape");
  assert.equal(first.popup.isConnected, false);
  assert.equal(document.activeElement, anchor);
  const second = ui.createTableSizePicker({ anchor });
  anchor.dispatchEvent(new window.MouseEvent("pointerdown", { bubbles: true }));
  assert.equal(second.popup.isConnected, true, "a press on the anchor keeps it");
  document.getElementById("away").dispatchEvent(new window.MouseEvent("pointerdown", { bubbles: true }));
  assert.equal(second.popup.isConnected, false);
});

test("font menu sections: cleaned names, used rows only from the catalogue, the selected family added, groups in category order", () => {
  const { ui } = page();
  const catalogue = [
    "Roboto", { family: "'Merriweather', serif", category: "serif" }, { family: "Fira Code", category: "monospace" },
    { family: "Inter", category: "sans-serif" }, { family: "Lobster", category: "display" }, { family: "roboto", category: "sans-serif" },
    { family: "Älmhult", category: "Zeta" },
  ];
  const sections = ui.buildFontMenuSections(catalogue, ["Inter", "  Merriweather ", "Missing Sans"], "\"Comic  Neue\", cursive");
  assert.equal(sections.selected, "Comic Neue");
  assert.deepEqual(json(sections.used.map((entry) => entry.family)), ["Inter", "Merriweather"], "a family the catalogue lacks is left out");
  assert.deepEqual(json(sections.groups.map((group) => group.family)), ["sans-serif", "display", "monospace", "other", "zeta"]);
  assert.deepEqual(json(sections.groups.find((group) => group.family === "other").fonts.map((entry) => entry.family)), ["Comic Neue", "Roboto"]);
  assert.deepEqual(json(sections.groups[0].fonts.map((entry) => entry.family)), ["roboto"], "the later of two equal families wins");
  assert.equal(sections.all.some((entry) => entry.family === "Inter"), false);
  assert.equal(ui.buildFontMenuSections([], [], "").selected, "Inter");
});

test("the font picker: used block, group headings, missing tag, rows in their own family; a choice sets the select", async () => {
  const { window, document, ui } = page("<select id=font aria-label=Font><option>Inter</option><option>Roboto</option></select>");
  const select = document.getElementById("font");
  const hostile = "Evil\"; background: url(x)";
  const sections = ui.buildFontMenuSections(["Inter", "Roboto", { family: hostile, category: "display", missing: true }], ["Inter"], "Inter");
  sections.groups[0].fonts[0].missing = true;
  const changes = [];
  select.addEventListener("change", () => changes.push(select.value));
  const picker = ui.openFontPicker(select, { sections, labels: { missing: "Nedostaje" } });
  const texts = [...picker.node.children].map((child) => [child.getAttribute("role") === "option" ? "option" : child.className, child.textContent]);
  assert.deepEqual(texts.map(([role]) => role), ["font-picker-heading", "option", "font-picker-separator", "font-picker-heading", "option", "font-picker-heading", "option"]);
  assert.equal(texts[0][1], "Used fonts");
  const evil = picker.node.querySelector(`[data-tarvo-font="${hostile.replace(/"/g, "\\\"")}"]`);
  assert.ok(evil.textContent.includes("Nedostaje"));
  assert.ok(evil.classList.contains("font-picker-unused"));
  assert.match(picker.node.querySelector("[data-tarvo-font=Roboto]").style.fontFamily, /^"Roboto", Inter/);
  assert.equal(evil.style.background, "", "nothing leaks into other properties");
  assert.equal(select.getAttribute("aria-expanded"), "true");
  await flush();
  assert.equal(document.activeElement.getAttribute("data-tarvo-font"), "Inter", "the selected row takes the focus");
  picker.node.querySelector("[data-tarvo-font=Roboto]").click();
  assert.deepEqual(changes, ["Roboto"]);
  assert.equal(select.getAttribute("aria-expanded"), "false");
  assert.equal(picker.node.isConnected, false);
  const again = ui.openFontPicker(select, { fonts: ["Inter"] });
  window.dispatchEvent(new window.Event("resize"));
  assert.equal(again.node.isConnected, false, "a resize closes it");
});

test("the select picker lists the enabled options, marks the current one and chooses by keyboard", async () => {
  const { document, ui } = page("<select id=s name=size><option value=a>Small</option><option value=b disabled>Mid</option><option value=c selected>Large</option><option value=d>Huge</option></select>");
  const select = document.getElementById("s");
  const chosen = [];
  const picker = ui.openSelectPicker(select, { onSelect: (value) => chosen.push(value) });
  const rows = [...picker.node.querySelectorAll("[role=option]")];
  assert.deepEqual(rows.map((row) => [row.textContent, row.getAttribute("aria-selected")]), [["Small", "false"], ["Large", "true"], ["Huge", "false"]]);
  assert.equal(picker.node.getAttribute("aria-label"), "size");
  await flush();
  assert.equal(document.activeElement, rows[1]);
  press(rows[1], "ArrowDown");
  assert.equal(select.getAttribute("aria-activedescendant"), rows[2].id);
  press(rows[2], "Enter");
  assert.deepEqual(chosen, ["d"]);
  assert.equal(select.value, "d");
  const second = ui.openSelectPicker(select);
  await flush();
  press(document.activeElement, "Escape");
  assert.equal(second.node.isConnected, false);
  await flush();
  assert.equal(document.activeElement, select);
});

test("the symbol picker: the 48 default symbols in a grid of 8, a click inserts through the caller and closes", async () => {
  const { document, ui } = page("<button id=sym>Ω</button>");
  const codes = [0xa9, 0xae, 0x2122, 0xb0, 0xb1, 0xd7, 0xf7, 0x2260, 0x2248, 0x2264, 0x2265, 0x221e, 0x221a, 0x3c0, 0x3a3, 0x394,
    0x3a9, 0xb5, 0x20ac, 0xa3, 0xa5, 0xa2, 0x2192, 0x2190, 0x2191, 0x2193, 0x2194, 0x21d2, 0x25b6, 0x23f9, 0x23f8, 0x2713, 0x2717,
    0x2605, 0x2606, 0x2665, 0x2022, 0x2026, 0x2013, 0x2014, 0x201c, 0x201d, 0x2018, 0x2019, 0xab, 0xbb, 0xa7, 0xb6];
  assert.deepEqual(json(ui.DEFAULT_SYMBOLS), codes.map((code) => String.fromCodePoint(code)));
  assert.ok(Object.isFrozen(ui.DEFAULT_SYMBOLS));
  const picked = [];
  const picker = ui.openSymbolPicker(document.getElementById("sym"), { onSelect: (symbol) => picked.push(symbol) });
  const cells = picker.node.querySelectorAll(".symbol-picker-cell");
  assert.equal(cells.length, 48);
  assert.equal(cells[9].getAttribute("data-tarvo-grid-row"), "1");
  assert.equal(cells[3].title, "Insert symbol: °");
  await flush();
  press(document.activeElement, "ArrowDown");
  press(document.activeElement, "Enter");
  assert.deepEqual(json(picked), [ui.DEFAULT_SYMBOLS[8]]);
  assert.equal(picker.node.isConnected, false);
});

test("the font-size combo: installed once on ribbon fields; a choice fires one input and one change", async () => {
  const { window, document } = page("<div class=ribbon-panel><input class=office-font-size list=sizes value=11></div>");
  await flush();
  const input = document.querySelector(".office-font-size");
  assert.equal(input.type, "text");
  assert.equal(input.hasAttribute("list"), false);
  assert.ok(input.parentElement.classList.contains("tarvo-font-size-combo"));
  const menu = document.querySelector(".tarvo-font-size-menu");
  assert.equal(menu.querySelectorAll("[data-font-size-value]").length, 15);
  window.TarvoUI.hydrate(document);
  assert.equal(document.querySelectorAll(".tarvo-font-size-menu").length, 1);
  const seen = [];
  for (const type of ["input", "change"]) document.addEventListener(type, (event) => seen.push(`${type}:${event.target.value}`));
  press(input, "ArrowDown", { altKey: true });
  assert.equal(menu.classList.contains("hidden"), false);
  menu.querySelector("[data-font-size-value=\"12\"]").click();
  assert.deepEqual(seen, ["input:12", "change:12"]);
  assert.equal(menu.classList.contains("hidden"), true);
  assert.equal(document.activeElement, input);
});
