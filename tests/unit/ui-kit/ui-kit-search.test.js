"use strict";
// The kit's search: matching and replacing tables, the controller's wrapping cursor and replace all,
// and the ready dialog's actions.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

const KIT = "editor/assets/js/tarvo-office/tarvo-ui.js";

function page(body = "") {
  const window = loadScripts([KIT], { html: `<!doctype html><html lang="en"><body>${body}</body></html>` });
  return { window, document: window.document, ui: window.TarvoUI };
}

const json = (value) => JSON.parse(JSON.stringify(value));

test("matching: ranges in the text as given", () => {
  const { ui } = page();
  const cases = [
    // [text, query, options, ranges as [start, end]]
    ["abc", "", {}, []],
    [null, "a", {}, []],
    ["STRASSE straße", "straße", {}, [[8, 14]]],
    ["Art, art, arts", "art", { wholeWords: true }, [[0, 3], [5, 8]]],
    ["art, arts", "art", { wholeWord: true, matchCase: true }, [[0, 3]]],
    ["aaaa", "aa", {}, [[0, 2], [2, 4]]],
    ["(čaj) čajnik", "čaj", { wholeWords: true }, [[1, 4]]],
    ["x2y 2", "2", { wholeWords: true }, [[4, 5]]],
    ["Abc abc", "ABC", { caseSensitive: true }, []],
    ["İx x", "x", {}, [[1, 2], [3, 4]]],
    ["İstanbul", "i̇s", {}, [[0, 2]]],
    // A longer lower case after plain characters: the positions before it still hold, the later ones shift.
    ["aİb a", "a", {}, [[0, 1], [4, 5]]],
    ["aİb a", "b", {}, [[2, 3]]],
    ["a😀B", "b", {}, [[3, 4]]],
    // Each character folds as it does alone: a capital sigma is "σ" at a word's end too, and a Turkish
    // I with a dot above is a dotless i and the dot.
    ["ΟΔΟΣ οδος", "οδοσ", {}, [[0, 4]]],
    ["ΟΔΟΣ", "οδος", {}, []],
    ["I\u0307x", "ı", { locale: "tr" }, [[0, 1]]],
    // Longer than one call of the folding takes at once.
    [`${"A".repeat(9000)}Sava`, "asava", {}, [[8999, 9004]]],
  ];
  for (const [text, query, options, expected] of cases) {
    assert.deepEqual(json(ui.searchTextRanges(text, query, options)).map((range) => [range.start, range.end]), expected, `${text} / ${query}`);
  }
  assert.equal(ui.textMatchesSearch("Hello", "LL"), true);
  assert.equal(ui.textMatchesSearch("Hello", "LL", { matchCase: true }), false);
});

test("replacing: limits, literal replacements and ranges of the old text", () => {
  const { ui } = page();
  const cases = [
    // [text, query, replacement, options, new text, count]
    ["a a a", "a", "b", { limit: 1 }, "b a a", 1],
    ["a a a", "a", "b", { limit: 0 }, "a a a", 0],
    ["a a a", "a", "b", { limit: 1.9 }, "b a a", 1],
    ["a a a", "a", "b", { limit: "2" }, "b b b", 3],
    ["cat", "a", "$&$1", {}, "c$&$1t", 1],
    ["İx x", "x", "y", {}, "İy y", 2],
    ["nothing", "zz", "y", {}, "nothing", 0],
  ];
  for (const [text, query, replacement, options, expected, count] of cases) {
    const result = ui.replaceTextSearch(text, query, replacement, options);
    assert.equal(result.text, expected, `${text} ${JSON.stringify(options)}`);
    assert.equal(result.count, count);
  }
  assert.deepEqual(json(ui.replaceTextSearch("ab ab", "b", "XYZ").ranges), [{ start: 1, end: 2 }, { start: 4, end: 5 }]);
});

test("the controller: wrapping cursor, a new identity restarts, backward starts at the last", () => {
  const { ui } = page();
  const selected = [];
  const texts = ["one Two", "two", "three"];
  const controller = ui.createSearchReplaceController({
    getEntries: () => [texts[0], { id: 7, text: texts[1], slide: "s2" }, texts[2]],
    onSelect: (hit) => selected.push(`${hit.entry.id}:${hit.range.start}:${hit.index}/${hit.total}`),
  });
  assert.equal(controller.findNext(""), null);
  assert.equal(controller.count(""), 0);
  assert.deepEqual([1, 2, 3].map(() => controller.findNext("two").index), [0, 1, 0]);
  assert.equal(controller.findNext("two", { matchCase: true }).index, 0, "switching match case restarts");
  assert.equal(controller.findNext("two", { matchCase: true }).index, 0, "one case-sensitive match");
  assert.equal(controller.findPrevious("e").index, 2, "backward with a new query starts at the last match");
  assert.equal(controller.findPrevious("e").index, 1);
  assert.equal(controller.count("e"), 3);
  assert.equal(controller.findNext("two", { scope: "slide" }).entry.slide, undefined);
  assert.ok(selected.includes("7:0:1/2"), "object entries keep their fields and id as text");
});

test("the controller's hits follow texts that change between steps, and the language case folding follows", () => {
  const { ui, window } = page();
  const texts = ["a", "b a", "c"];
  const controller = ui.createSearchReplaceController({ getEntries: () => texts.map((text, index) => ({ id: `e${index}`, text })) });
  const hit = (found) => found && [found.entry.id, found.range.start, found.index, found.total];
  assert.deepEqual(hit(controller.findNext("a")), ["e0", 0, 0, 2]);
  texts[2] = "a c a";
  assert.deepEqual(hit(controller.findNext("a")), ["e1", 2, 1, 4], "a text that gained hits counts them at once");
  texts[1] = "b";
  assert.deepEqual(hit(controller.findNext("a")), ["e2", 4, 2, 3], "a text that lost its hit drops it");
  texts[0] = texts[1] = texts[2] = "a";
  assert.deepEqual(hit(controller.findNext("a")), ["e0", 0, 0, 3], "equal texts each keep their own hit");
  assert.equal(controller.count("A"), 3);
  const found = controller.findNext("a");
  found.range.start = 99;
  assert.equal(controller.findNext("a").range.start, 0, "a hit's range is the caller's own copy");

  texts.splice(0, 3, "DİYARBAKIR");
  window.document.documentElement.lang = "en";
  assert.equal(controller.count("diyarbakır"), 0, "outside Turkish, İ and I do not fold to i and ı");
  window.document.documentElement.lang = "tr";
  assert.equal(controller.count("diyarbakır"), 1, "the same query in Turkish finds it");
  window.document.documentElement.lang = "en";
});

test("replace all: entries with setText or replace, one onChanged, and a replace that changes nothing keeps the cursor", () => {
  const { ui } = page();
  const texts = ["a b a", "b", "ab"];
  const changed = [];
  const controller = ui.createSearchReplaceController({
    getEntries: () => [
      { id: "x", text: texts[0], setText(value, result) { texts[0] = value; assert.equal(result.count, 2); assert.equal(this.id, "x"); } },
      { id: "y", text: texts[1], replace(query) { return { count: query === "b" ? 5 : 0 }; } },
      { id: "z", text: texts[2] },
    ],
    onChanged: (summary) => changed.push(summary.count),
  });
  controller.findNext("b");
  controller.findNext("b");
  const none = controller.replaceAll("q", "r");
  assert.deepEqual(json(none), { count: 0, changed: 0, entries: [] });
  assert.deepEqual(changed, []);
  assert.equal(controller.findNext("b").index, 2, "the cursor stayed");
  const summary = controller.replaceAll("a", "c");
  assert.equal(summary.count, 2);
  assert.equal(summary.changed, 1);
  assert.equal(texts[0], "c b c");
  assert.equal(texts[2], "ab", "an entry with neither is skipped");
  assert.deepEqual(changed, [2]);
  assert.equal(controller.findNext("b").index, 0, "a change resets the cursor");
});

test("the dialog: find with options, replace all by Ctrl+Enter, an empty field only takes the focus, Escape closes once", async () => {
  const { window, document, ui } = page();
  const calls = [];
  const dialog = ui.openSearchReplaceDialog({
    mode: "replace", initialFind: "cat", scopeOptions: [{ value: "slide", label: "Slide" }, { value: "all" }, { label: "none" }], defaultScope: "all",
    onFind: (query, options, context) => { calls.push(["find", query, options]); context.setStatus("1 of 3"); },
    onReplaceAll: (query, replacement, options) => calls.push(["replace", query, replacement, options.scope]),
  });
  assert.equal(dialog.card.getAttribute("role"), "dialog");
  assert.match(dialog.card.getAttribute("aria-labelledby"), /^tarvo-search-replace-[0-9a-z]+$/);
  assert.equal(dialog.scope.options.length, 2);
  assert.equal(dialog.scope.value, "all");
  assert.deepEqual([...dialog.footer.querySelectorAll("button")].map((button) => button.textContent), ["Close", "Find next", "Replace All"]);
  dialog.body.querySelectorAll("input[type=checkbox]")[1].checked = true;
  const key = (target, init) => target.dispatchEvent(new window.KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init }));
  key(dialog.findInput, { key: "Enter" });
  await new Promise((resolve) => setTimeout(resolve, 0));
  assert.equal(dialog.status.textContent, "1 of 3");
  dialog.replaceInput.value = "dog";
  key(dialog.replaceInput, { key: "Enter", ctrlKey: true });
  dialog.findInput.value = "";
  await dialog.find();
  assert.equal(document.activeElement, dialog.findInput);
  assert.deepEqual(json(calls), [["find", "cat", { matchCase: false, wholeWords: true, scope: "all" }], ["replace", "cat", "dog", "all"]]);
  key(dialog.findInput, { key: "Escape" });
  assert.equal(dialog.overlay.isConnected, false);
  dialog.close();
  const find = ui.openSearchReplaceDialog({});
  assert.equal(find.replaceInput, null);
  assert.equal(find.scope, null);
  find.overlay.dispatchEvent(new window.MouseEvent("click", { bubbles: true }));
  assert.equal(find.overlay.isConnected, false, "a click on the backdrop closes");
});
