"use strict";
// The kit's menus, option lists and grid galleries: key tables, type-ahead and the dismissal events.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

const KIT = "editor/assets/js/tarvo-office/tarvo-ui.js";

function page(body) {
  const window = loadScripts([KIT], { html: `<!doctype html><html lang="en"><body>${body}</body></html>` });
  return { window, document: window.document, ui: window.TarvoUI };
}

function press(target, key, init = {}) {
  const event = new target.ownerDocument.defaultView.KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...init });
  target.dispatchEvent(event);
  return event;
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

const MENU = `
  <button id="opener">open</button>
  <div class="context-menu hidden" id="menu">
    <button id="cut">Cut</button>
    <button id="copy" disabled>Copy</button>
    <button id="paste">Paste</button>
    <div class="hidden"><button id="secret">Secret</button></div>
    <div role="menuitem" id="more" tabindex="-1">More</div>
  </div>`;

test("menu keys move over the enabled, visible items and wrap at both ends", () => {
  const { document, ui } = page(MENU);
  const menu = document.getElementById("menu");
  ui.openContextMenu(menu, { x: 10, y: 10 });
  const ids = () => document.activeElement.id;
  const item = (id) => document.getElementById(id);
  const cases = [
    // [focused item, key, expected focus]
    ["cut", "ArrowDown", "paste"],
    ["paste", "ArrowDown", "more"],
    ["more", "ArrowDown", "cut"],
    ["cut", "ArrowUp", "more"],
    ["paste", "ArrowUp", "cut"],
    ["paste", "Home", "cut"],
    ["cut", "End", "more"],
  ];
  for (const [from, key, to] of cases) {
    item(from).focus();
    const event = press(item(from), key);
    assert.equal(ids(), to, `${key} from ${from}`);
    assert.equal(event.defaultPrevented, true);
    assert.equal(item(to).getAttribute("tabindex"), "0");
    assert.equal(menu.querySelectorAll("[tabindex=\"0\"]").length, 1, "one roving item");
  }
  assert.equal(item("copy").getAttribute("aria-disabled"), "true");
  assert.equal(item("copy").getAttribute("role"), "menuitem");
  assert.equal(menu.getAttribute("role"), "menu");

  let clicked = 0;
  item("paste").addEventListener("click", () => { clicked += 1; });
  assert.equal(press(item("paste"), "Enter").defaultPrevented, true);
  assert.equal(press(item("paste"), " ").defaultPrevented, true);
  assert.equal(clicked, 2);
  assert.equal(press(item("paste"), "x").defaultPrevented, false, "other keys pass through");
});

test("Escape closes the menu, restores the focus and fires each dismissal event once", async () => {
  const { document, ui } = page(MENU);
  const opener = document.getElementById("opener");
  const menu = document.getElementById("menu");
  opener.focus();
  ui.openContextMenu(menu, { x: 5, y: 5, focusFirst: true });
  await flush();
  assert.equal(document.activeElement.id, "cut", "focusFirst");
  const seen = [];
  menu.addEventListener("tarvo-ui-floating-dismiss", () => {
    seen.push("floating");
    ui.closeFloating(menu); // re-entrant close from a listener
  });
  menu.addEventListener("tarvo-ui-menu-dismiss", () => seen.push("menu"));
  assert.equal(press(document.activeElement, "Escape").defaultPrevented, true);
  await flush();
  assert.deepEqual(seen, ["floating", "menu"]);
  assert.equal(menu.classList.contains("hidden"), true);
  assert.equal(menu.getAttribute("aria-hidden"), "true");
  assert.equal(menu.style.visibility, "");
  assert.equal(document.activeElement, opener);
});

test("a menu whose items are all disabled ignores arrows but still closes on Escape", () => {
  const { document, ui } = page(`<div class="context-menu" id="menu"><button disabled>A</button><button disabled>B</button></div>`);
  const menu = document.getElementById("menu");
  ui.openContextMenu(menu, {});
  menu.focus();
  assert.equal(press(menu, "ArrowDown").defaultPrevented, false);
  assert.equal(press(menu, "Escape").defaultPrevented, true);
  assert.equal(menu.classList.contains("hidden"), true);
});

test("a context menu opened with removeOnClose leaves the document and returns the focus only to a live element", async () => {
  const { document, ui } = page(`<input id="field"><input id="gone">`);
  const make = () => {
    const menu = document.createElement("div");
    menu.innerHTML = "<button>One</button>";
    document.body.append(menu);
    return menu;
  };
  const field = document.getElementById("field");
  field.focus();
  const first = make();
  ui.openContextMenu(first, { removeOnClose: true });
  first.querySelector("button").focus();
  assert.equal(first.getAttribute("data-tarvo-ui-menu-bound"), "1");
  assert.equal(ui.closeFloating(first), true);
  await flush();
  assert.equal(first.isConnected, false);
  assert.equal(document.activeElement, field);

  const gone = document.getElementById("gone");
  gone.focus();
  const second = make();
  ui.openContextMenu(second, { removeOnClose: true });
  second.querySelector("button").focus();
  gone.remove();
  ui.closeFloating(second);
  await flush();
  assert.notEqual(document.activeElement, gone);
  assert.equal(ui.closeFloating(null), false);
});

const OPTIONS = ["Arial", "Arvo", "Bahnschrift", "Bodoni", "Book Antiqua", "Calibri", "Bookman"]
  .map((name) => `<div role="option" tabindex="-1">${name}</div>`).join("");

test("option list keys: arrows by columns with wrap-around, Home, End, Enter and Escape", () => {
  const { document, ui } = page(`<div id="grid">${Array.from({ length: 25 }, (_, i) => `<button data-tarvo-option id="c${i}">${i}</button>`).join("")}</div>`);
  const grid = document.getElementById("grid");
  const escapes = [];
  const focused = [];
  const handle = ui.bindOptionList(grid, { columns: 10, onEscape: () => escapes.push(1), onFocus: (option) => focused.push(option.id) });
  assert.equal(document.getElementById("c0").getAttribute("tabindex"), "0");
  const cell = (i) => document.getElementById(`c${i}`);
  const cases = [
    [3, "ArrowDown", 13], [23, "ArrowDown", 8], [24, "ArrowDown", 9], [3, "ArrowUp", 18],
    [9, "ArrowRight", 10], [24, "ArrowRight", 0], [0, "ArrowLeft", 24], [12, "Home", 0], [12, "End", 24],
  ];
  for (const [from, key, to] of cases) {
    press(cell(from), key);
    assert.equal(document.activeElement, cell(to), `${key} from ${from}`);
    assert.equal(grid.querySelectorAll("[tabindex=\"0\"]").length, 1);
  }
  assert.equal(focused.at(-1), "c24", "onFocus gets the new option");
  let clicks = 0;
  cell(5).addEventListener("click", () => { clicks += 1; });
  press(cell(5), "Enter");
  press(cell(5), " ");
  assert.equal(clicks, 2);
  assert.equal(press(cell(5), "Escape").defaultPrevented, true);
  assert.equal(escapes.length, 1);

  assert.equal(ui.bindOptionList(grid), handle, "bound once");
  handle.destroy();
  assert.equal(grid.hasAttribute("data-tarvo-ui-option-list-bound"), false);
  cell(0).focus();
  press(cell(0), "ArrowRight");
  assert.equal(document.activeElement, cell(0), "keys are not handled after destroy");
  assert.notEqual(ui.bindOptionList(grid), handle, "can be bound again");
});

test("type-ahead: a quick second key extends the search, a pause starts a new one, a repeated letter steps", (t) => {
  t.mock.timers.enable({ apis: ["setTimeout"] });
  const { document, ui } = page(`<div id="list">${OPTIONS}</div>`);
  const list = document.getElementById("list");
  ui.bindOptionList(list);
  const options = [...list.children];
  const active = () => document.activeElement.textContent;
  options[0].focus();
  press(document.activeElement, "b");
  assert.equal(active(), "Bahnschrift");
  t.mock.timers.tick(300);
  press(document.activeElement, "o");
  assert.equal(active(), "Bodoni", "\"bo\" after the current option");
  t.mock.timers.tick(300);
  press(document.activeElement, "o");
  assert.equal(active(), "Book Antiqua", "\"boo\" from after Bodoni");
  t.mock.timers.tick(701);
  press(document.activeElement, "a");
  assert.equal(active(), "Arial", "after a pause \"a\" searches alone and wraps round");
  t.mock.timers.tick(100);
  press(document.activeElement, "a");
  assert.equal(active(), "Arvo", "the buffer \"aa\" matches nothing, so the letter steps on");
  t.mock.timers.tick(701);
  press(document.activeElement, "B", { ctrlKey: true });
  assert.equal(active(), "Arvo", "modified keys are not type-ahead");
  press(document.activeElement, "z");
  assert.equal(active(), "Arvo");
});

test("sync makes the given option active, else the selected one", () => {
  const { document, ui } = page(`<div id="list">${OPTIONS}</div>`);
  const list = document.getElementById("list");
  list.children[3].setAttribute("aria-selected", "true");
  const handle = ui.bindOptionList(list);
  assert.equal(list.children[3].getAttribute("tabindex"), "0");
  assert.equal(handle.sync(list.children[5]), list.children[5]);
  assert.equal(list.querySelectorAll("[tabindex=\"0\"]").length, 1);
  assert.equal(handle.sync(document.body), list.children[3], "not an option: the selected one again");
  list.children[3].removeAttribute("aria-selected");
  assert.equal(handle.sync(), list.children[3], "nothing selected: the one that holds the roving focus");
});

test("a grid gallery marks its cells by row and column and navigates without the accessibility module", () => {
  const { document, ui } = page(`<div id="g">${"<button>s</button>".repeat(7)}<button disabled>x</button></div>`);
  const grid = document.getElementById("g");
  let escaped = 0;
  const handle = ui.bindGridGallery(grid, { columns: 3, onEscape: () => { escaped += 1; } });
  assert.equal(typeof handle.sync, "function");
  assert.equal(grid.getAttribute("role"), "grid");
  const cells = [...grid.querySelectorAll("[role=\"gridcell\"]")];
  assert.equal(cells.length, 7);
  assert.deepEqual(cells.map((cell) => `${cell.dataset.tarvoGridRow}:${cell.dataset.tarvoGridCol}`),
    ["0:0", "0:1", "0:2", "1:0", "1:1", "1:2", "2:0"]);
  press(cells[4], "ArrowDown");
  assert.equal(document.activeElement, cells[0], "index 4 + 3 wraps to 0 of 7");
  press(cells[0], "Escape");
  assert.equal(escaped, 1);
});

test("a grid gallery hands its cells to the accessibility module when it is loaded", () => {
  const calls = [];
  const window = loadScripts([KIT], {
    html: "<!doctype html><body><div id=\"g\"><button>a</button><button>b</button></div></body>",
    beforeScripts(w) {
      w.TarvoAccessibility = { bindGridNavigation: (grid, options) => { calls.push(options); return { from: "a11y" }; } };
    },
  });
  const result = window.TarvoUI.bindGridGallery(window.document.getElementById("g"), { columns: 2 });
  assert.equal(result.from, "a11y");
  assert.equal(calls[0].columns, 2);
  assert.equal(calls[0].selector, "button");
});
