// The icon tables: the generated TarvoIcons table, its aliases and fallback, hydration, the ribbon's
// arrange and vertical-alignment glyphs, and the build's check that every icon a source names is bundled.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const { loadScripts } = require("../support/page-loader");
const fs = require("node:fs");
const os = require("node:os");
const { buildGlyphTable, unbundledIcons } = require("../../../scripts/web-generators/icons");
const { namedIcons, drawnIcons } = require("../../../scripts/icon-names");

const glyphSource = require("../../../scripts/web-generators/icon-glyphs.json");
// The names the table is built from; what the sources ask for is checked against them below.
const LISTED = glyphSource.names;
const lucideIcons = require(path.resolve(__dirname, "../../../node_modules/lucide/dist/cjs/lucide.js")).icons;

function iconWindow() {
  return loadScripts(["editor/assets/js/icons.js"], { html: "<!doctype html><body></body>" });
}

// The glyph inside the markup of svg(name).
function glyphOf(window, name) {
  const host = window.document.createElement("div");
  host.innerHTML = window.TarvoIcons.svg(name);
  return host.firstElementChild.innerHTML;
}

test("the served icon table holds the glyph source's names, in order", () => {
  const table = buildGlyphTable(glyphSource, lucideIcons);
  assert.deepEqual(Object.keys(table), LISTED);
  const window = iconWindow();
  for (const name of LISTED) assert.ok(window.TarvoIcons.has(name), name);
  for (const name of ["", "unknown-icon", "constructor", "__proto__", "toString", null, undefined]) {
    assert.equal(window.TarvoIcons.has(name), false, String(name));
  }
  assert.ok(Object.isFrozen(window.TarvoIcons));
});

test("every glyph is a stroke drawing in the icon colour that parses as SVG", () => {
  const window = iconWindow();
  for (const name of LISTED) {
    const host = window.document.createElement("div");
    host.innerHTML = window.TarvoIcons.svg(name);
    const shapes = host.querySelectorAll("svg > *");
    assert.ok(shapes.length > 0, `${name} draws something`);
    for (const shape of shapes) {
      // Lucide fills a few dots with currentColor, which still follows the icon's colour.
      for (const attribute of ["fill", "stroke"]) {
        assert.ok([null, "none", "currentColor"].includes(shape.getAttribute(attribute)), `${name} ${attribute}`);
      }
    }
  }
});

test("aliases draw the same glyph and composed glyphs extend their base", () => {
  const window = iconWindow();
  for (const [alias, original] of [["bring-to-front", "layers-arrow-up"], ["send-to-back", "layers-arrow-down"],
    ["scan-barcode", "scan-line"], ["paintbrush", "brush"]]) {
    assert.equal(glyphOf(window, alias), glyphOf(window, original), alias);
  }
  assert.notEqual(glyphOf(window, "bring-to-front"), glyphOf(window, "send-to-back"));
  for (const [composed, base] of [["square-dashed-text", "square-dashed"], ["clipboard-list", "clipboard"],
    ["copy-plus", "copy"], ["table-properties", "table-2"]]) {
    const markup = glyphOf(window, composed);
    assert.ok(markup.startsWith(glyphOf(window, base)) && markup.length > glyphOf(window, base).length, composed);
  }
  assert.ok(window.TarvoIcons.has("filter-x"));
});

test("svg builds the icon element and draws the square for an unknown name", () => {
  const window = iconWindow();
  const host = window.document.createElement("div");
  host.innerHTML = window.TarvoIcons.svg("copy", "toolbar-icon");
  const svg = host.firstElementChild;
  const expected = { class: "lucide-icon toolbar-icon", viewBox: "0 0 24 24", fill: "none", stroke: "currentColor",
    "stroke-width": "2", "stroke-linecap": "round", "stroke-linejoin": "round", "aria-hidden": "true", focusable: "false" };
  for (const [name, value] of Object.entries(expected)) assert.equal(svg.getAttribute(name), value, name);
  host.innerHTML = window.TarvoIcons.svg("copy");
  assert.equal(host.firstElementChild.getAttribute("class"), "lucide-icon");
  assert.equal(glyphOf(window, "no-such-icon"), glyphOf(window, "square"));
  host.innerHTML = window.TarvoIcons.svg("x", '"><script>bad()</script>');
  assert.equal(host.querySelector("script"), null, "a class name cannot break out of the attribute");
});

test("hydrate fills marked elements, flags unknown names and is repeatable", () => {
  const window = iconWindow();
  const { document } = window;
  document.body.innerHTML = `<div id="scope"><i id="known" data-lucide="trash-2" data-tarvo-icon-fallback="1"></i>
    <i id="unknown" data-lucide="not-an-icon">old</i><i id="empty" data-lucide=""></i></div><i id="outside" data-lucide="x"></i>`;
  window.TarvoIcons.hydrate(document.getElementById("scope"));
  const [known, unknown, empty, outside] = ["known", "unknown", "empty", "outside"].map((id) => document.getElementById(id));
  assert.equal(known.firstElementChild.innerHTML, glyphOf(window, "trash-2"));
  assert.equal(known.dataset.tarvoIconFallback, undefined, "a known name removes the mark");
  assert.equal(unknown.firstElementChild.innerHTML, glyphOf(window, "square"));
  assert.equal(unknown.getAttribute("data-tarvo-icon-fallback"), "1");
  assert.equal(empty.firstElementChild.innerHTML, glyphOf(window, "square"));
  assert.equal(empty.dataset.tarvoIconFallback, undefined, "an empty name is not a fallback");
  for (const element of [known, unknown, empty]) assert.ok(element.classList.contains("lucide-host"));
  assert.equal(outside.innerHTML, "", "elements outside the root stay untouched");

  const first = document.body.innerHTML;
  window.TarvoIcons.hydrate(document.getElementById("scope"));
  assert.equal(document.body.innerHTML, first);
  window.TarvoIcons.hydrate();
  assert.equal(outside.firstElementChild.innerHTML, glyphOf(window, "x"), "the default root is the whole page");
});

test("the build refuses a name that lucide does not have", () => {
  const source = { names: ["square", "no-such-lucide-icon"], drawn: {}, same: {}, composed: {}, lucide: {} };
  assert.throws(() => buildGlyphTable(source, lucideIcons), /no-such-lucide-icon/);
  assert.throws(() => buildGlyphTable({ names: ["a", "a"], drawn: { a: "<path/>" } }, lucideIcons), /twice/);
});

test("arrange glyphs: frames on a rail, vertical variants turned a quarter turn", () => {
  const window = loadScripts(["editor/assets/js/tarvo-office/tarvo-arrange-icons.js"], { html: "<!doctype html><body></body>" });
  const icons = window.TarvoArrangeIcons;
  const names = ["object-align-left", "object-align-center", "object-align-right", "object-align-top", "object-align-middle",
    "object-align-bottom", "object-distribute-horizontal", "object-distribute-vertical"];
  assert.deepEqual(Object.keys(icons), names);
  assert.ok(Object.isFrozen(icons));
  const parse = (name) => {
    const host = window.document.createElement("div");
    host.innerHTML = icons[name];
    return host.firstElementChild;
  };
  const left = parse("object-align-left");
  assert.equal(left.tagName, "SPAN");
  assert.equal(left.className, "tarvo-office-glyph tarvo-arrange-glyph");
  assert.equal(left.getAttribute("aria-hidden"), "true");
  const svg = left.querySelector("svg");
  assert.equal(svg.getAttribute("viewBox"), "0 0 24 24");
  assert.equal(svg.getAttribute("stroke-width"), "1.5");
  const frames = [...left.querySelectorAll("rect")].map((rect) =>
    ["x", "y", "width", "height"].map((attribute) => Number(rect.getAttribute(attribute))));
  assert.deepEqual(frames, [[6, 4, 12, 6], [6, 14, 7, 6]]);
  assert.equal(left.querySelector("rect").getAttribute("rx"), "1.1");
  assert.match(left.querySelector("rect").getAttribute("style"), /var\(--arrange-fill\).*var\(--arrange-outline\)/);
  assert.match(left.querySelector("path").getAttribute("style"), /var\(--arrange-guide\)/);
  assert.equal(parse("object-distribute-horizontal").querySelectorAll("rect").length, 3);
  for (const [turned, flat] of [["object-align-top", "object-align-left"], ["object-align-middle", "object-align-center"],
    ["object-align-bottom", "object-align-right"], ["object-distribute-vertical", "object-distribute-horizontal"]]) {
    const group = parse(turned).querySelector("svg > g");
    assert.equal(group.getAttribute("transform"), "translate(24 0) rotate(90)", turned);
    assert.equal(group.innerHTML, parse(flat).querySelector("svg").innerHTML, `${turned} turns ${flat}`);
  }
});

test("vertical text-alignment glyphs put the guide at the top, middle and bottom", () => {
  const window = loadScripts(["editor/assets/js/slidora-alignment-icons.js"], { html: "<!doctype html><body></body>" });
  const icons = window.TarvoSlidoraAlignmentIcons;
  assert.deepEqual(Object.keys(icons), ["align-v-top", "align-v-middle", "align-v-bottom"]);
  const expected = {
    "align-v-top": ["M3 4H21", "M5 9H19", "M8 13H16"],
    "align-v-middle": ["M3 12H21", "M5 6H19", "M8 18H16"],
    "align-v-bottom": ["M3 20H21", "M8 11H16", "M5 15H19"],
  };
  for (const [name, paths] of Object.entries(expected)) {
    const host = window.document.createElement("div");
    host.innerHTML = icons[name];
    const span = host.firstElementChild;
    assert.equal(span.className, "tarvo-office-glyph");
    assert.equal(span.getAttribute("aria-hidden"), "true");
    const lines = [...span.querySelectorAll("path")];
    assert.deepEqual(lines.map((line) => line.getAttribute("d")), paths, name);
    assert.deepEqual(lines.map((line) => [line.getAttribute("stroke"), line.getAttribute("stroke-width")]),
      [["#027d6b", "2.3"], ["currentColor", "2"], ["currentColor", "2"]]);
  }
});

test("every icon the sources name is bundled, and a name the table lacks is reported with its file", (t) => {
  const root = path.resolve(__dirname, "../../..");
  const bundled = new Set([...LISTED, ...drawnIcons(root)]);
  const named = namedIcons(root);
  for (const name of ["sparkles", "arrow-up", "arrow-down", "indent-increase", "indent-decrease", "slidora-master"]) {
    assert.ok(named.has(name), name);
  }
  assert.deepEqual(unbundledIcons(named, bundled), []);

  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-icon-names-"));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  fs.mkdirSync(path.join(folder, "editor", "assets", "js", "ribbon"), { recursive: true });
  fs.writeFileSync(path.join(folder, "editor", "page.html"), '<button><span data-lucide="plus"></span><span data-lucide="no-such-mark"></span></button>');
  fs.writeFileSync(path.join(folder, "editor", "assets", "js", "ribbon", "30-panels.js"), [
    'const ROW_ICONS = Object.freeze({ video: "film-strip", audio: "x" });',
    'c("large", "record", "tape-deck", "record-media");',
    'button.append(lucideIcon(open ? "chevron-down" : "fold-up"));',
    'actions.append(paneButton("up", "climb", "Move up"));',
    'const note = "not-an-icon";',
  ].join("\n"));
  assert.deepEqual(unbundledIcons(namedIcons(folder), bundled).sort(), ["climb (editor/assets/js/ribbon/30-panels.js)",
    "film-strip (editor/assets/js/ribbon/30-panels.js)", "fold-up (editor/assets/js/ribbon/30-panels.js)",
    "no-such-mark (editor/page.html)", "tape-deck (editor/assets/js/ribbon/30-panels.js)"]);
});
