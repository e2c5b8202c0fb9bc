"use strict";
// The slide list on the editor page's fragments in jsdom: choosing pages with Ctrl and Shift, the
// search filter, thumbnails that survive a failing object and are rebuilt only for changed slides,
// kept cards that always equal a full rebuild, the copy made for duplication and the current page's
// name.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const app = loadEditorApp();
const plain = (answer) => (answer && typeof answer === "object" ? JSON.parse(JSON.stringify(answer)) : answer);
const run = (code, value) => plain(app.run(code, value));
const doc = app.window.document;

// A document of `count` slides named by the caller (default "Slide n"), slide 1 current.
function slides(count, names = []) {
  run(`loadProjectData(createBlankProject());
    for (let index = 1; index < value.count; index += 1) project.slides.push(createSlide(index + 1));
    project.slides.forEach((slide, index) => { if (value.names[index] !== undefined) slide.name = value.names[index]; });
    currentSlideId = project.slides[0].id; resetPageSelection(currentSlideId); pageFilter = ""; renderAll();`, { count, names });
  return run("project.slides.map((slide) => slide.id)");
}

const state = () => run("({ current: project.slides.findIndex((slide) => slide.id === currentSlideId) + 1, selected: pageSelectionIds().map((id) => project.slides.findIndex((slide) => slide.id === id) + 1) })");
const click = (number, modifiers = {}) => run("selectPageCard(project.slides[value.index].id, value.modifiers)", { index: number - 1, modifiers });
const cards = () => [...doc.querySelectorAll("#slidesList .slide-card")];

test("Ctrl and Shift clicks choose pages as the list promises", () => {
  slides(6);
  click(1, { ctrlKey: true });
  assert.deepEqual(state(), { current: 1, selected: [1] }, "Ctrl on the only selected slide keeps it");

  click(1, { ctrlKey: true });
  click(2, { ctrlKey: true });
  click(4, { metaKey: true });
  assert.deepEqual(state(), { current: 4, selected: [1, 2, 4] });
  click(4, { ctrlKey: true });
  assert.deepEqual(state(), { current: 2, selected: [1, 2] }, "the last remaining selected slide becomes current");

  click(2);
  click(5, { shiftKey: true });
  assert.deepEqual(state(), { current: 5, selected: [2, 3, 4, 5] });
  click(3, { shiftKey: true });
  assert.deepEqual(state(), { current: 3, selected: [2, 3] }, "the anchor stays at 2");
  click(6, { shiftKey: true, ctrlKey: true });
  assert.deepEqual(state(), { current: 6, selected: [2, 3, 4, 5, 6] }, "Ctrl+Shift adds the range");

  const active = cards().filter((card) => card.classList.contains("active")).map((card) => card.dataset.slideId);
  assert.deepEqual(active, [run("currentSlideId")]);
  assert.equal(cards().filter((card) => card.getAttribute("aria-selected") === "true").length, 5);
  assert.ok(cards().every((card) => card.draggable === false), "no drag while several slides are selected");

  run("project.slides.splice(1, 4); currentSlideId = project.slides[1].id");
  assert.deepEqual(state(), { current: 2, selected: [2] }, "removed slides leave the selection; the current slide remains");
  assert.equal(run("selectPageCard('no-such-slide', {})"), false);
});

test("choosing a page leaves master editing, isolation and the object selection behind", () => {
  const ids = slides(2);
  run("activeScope = 'master'; isolationContext = { kind: 'group', id: 'g' }; selectedObjectIds = new Set(['x']); selectedObjectId = 'x'");
  click(2);
  assert.deepEqual(run("[activeScope, isolationContext, selectedObjectIds.size, currentSlideId]"), ["slide", null, 0, ids[1]]);
});

test("the search filter matches numbers and names and stops reordering", () => {
  slides(12, ["Intro", "", "", "", "", "", "", "", "", "", "Scene 2b", ""]);
  run("pageFilter = ' 2 '; renderSlides()");
  const numbers = cards().map((card) => card.querySelector(".slide-number").textContent);
  assert.deepEqual(numbers, ["2", "11", "12"], "slide 2, the name with a 2 and slide 12");
  assert.ok(cards().every((card) => !card.draggable && card.title === "Clear the slide search to reorder slides."));

  run("pageFilter = 'nothing like it'; renderSlides()");
  assert.equal(cards().length, 0);
  assert.equal(doc.querySelector("#slidesList .pages-empty-filter").textContent, "No slides match the search.");

  run("pageFilter = ''; renderSlides()");
  const first = cards()[0];
  assert.equal(first.title, "Drag slides to change their order.");
  assert.equal(first.draggable, true);
  assert.deepEqual([...first.children].map((child) => child.className), ["slide-number", "slide-thumb", "slide-label", "slide-master-label"]);
  assert.equal(first.querySelector(".slide-master-label").title, `Master: ${first.querySelector(".slide-master-label").textContent}`);
  run("project.slides[0].masterPageId = 'none'; renderSlides()");
  assert.equal(cards()[0].querySelector(".slide-master-label").textContent, "None");

});

test("thumbnails show each page's objects, keep unchanged scenes and survive a failing object", () => {
  slides(3);
  run(`currentSlide().objects.push(defaultObject("shape"), Object.assign(defaultObject("text"), { visible: false }));
    project.slides[1].objects.push(defaultObject("text")); commitHistory(); renderAll(); drawWaitingSlideThumbnailsAfterFrames();`);
  const scenes = () => cards().map((card) => card.querySelector(".slide-thumb-scene"));
  const before = scenes();
  assert.equal(before[0].querySelectorAll(".thumbnail-render-object").length, 1, "hidden objects stay out");
  assert.equal(before[0].dataset.projectWidth, "1280");
  const view = before[0].querySelector(".thumbnail-render-object");
  assert.equal(view.style.pointerEvents, "none");
  assert.ok(!view.classList.contains("selected") && !view.querySelector(".resize-handle"));

  // Cards already drawn, the current slide's too, are brought up to date after the frame, view by view.
  const viewsOf = (scene) => [...scene.children];
  const beforeViews = before.map(viewsOf);
  run("project.slides[1].objects[0].x += 50; project.slides[1].objects.push(defaultObject('shape')); commitHistory(); renderAll(); drawWaitingSlideThumbnailsAfterFrames()");
  const after = scenes();
  assert.deepEqual(after, before, "every card keeps its scene");
  assert.deepEqual(viewsOf(after[0]), beforeViews[0], "an unchanged slide keeps its views");
  const moved = viewsOf(after[1]);
  assert.equal(moved.length, 2, "the added object gets a view");
  assert.equal(moved[0], beforeViews[1][0], "a moved object keeps its view");
  assert.equal(moved[0].style.left, `${run("project.slides[1].objects[0].x")}px`);

  doc.documentElement.lang = "hr";
  run("renderAll(); drawWaitingSlideThumbnailsAfterFrames()");
  assert.notEqual(viewsOf(scenes()[0])[0], beforeViews[0][0], "a language change redraws every card's views");
  doc.documentElement.lang = "en";

  const warnings = [];
  app.window.console.warn = (...args) => warnings.push(args);
  run(`const broken = defaultObject("shape"); broken.id = "broken";
    Object.defineProperty(broken, "content", { get() { throw new Error("unreadable"); }, enumerable: false });
    project.slides[2].objects.push(defaultObject("shape"), broken); renderSlides(); drawWaitingSlideThumbnailsAfterFrames();`);
  app.window.console.warn = () => {};
  const third = scenes()[2];
  assert.equal(third.querySelectorAll(".thumbnail-render-object").length, 1, "the other object is still drawn");
  assert.equal(warnings[0][0], "[Tarvo Slidora] Thumbnail object render failed; keeping slide thumbnail available.");
  assert.deepEqual([warnings[0][1].id, warnings[0][1].type], ["broken", "shape"]);
});

// Every card as a full rebuild draws it: the kept cards are set aside, the list is drawn from nothing,
// and the kept cards are put back for the next step.
const rebuiltCards = () => run(`(() => {
  const kept = new Map(slideCardCache);
  slideCardCache.clear();
  renderSlides();
  const html = [...document.querySelectorAll("#slidesList .slide-card")].map((card) => card.outerHTML);
  slideCardCache.clear();
  for (const [slideId, entry] of kept) slideCardCache.set(slideId, entry);
  renderSlides();
  return html;
})()`);

const sameNodes = (first, second) => first.length === second.length && first.every((node, index) => node === second[index]);

test("kept cards show what a full rebuild shows after every kind of change, and only changed scenes are drawn again", () => {
  slides(4);
  // Opened as a file would be, so undo gives back the slides as they were drawn.
  run(`const number = Object.assign(defaultObject("text"), { id: "page-number" });
    number.content = { ...number.content, pageNumberField: true, html: "<p>#</p>" };
    project.master.objects.push(number);
    project.slides.forEach((slide, index) => slide.objects.push(Object.assign(defaultObject("shape"), { id: "shape-" + index, x: 100 + index })));
    project.slides[3].masterPageId = "none";
    loadProjectData(JSON.parse(JSON.stringify(project))); renderAll(); drawWaitingSlideThumbnailsAfterFrames();`);
  const ids = run("project.slides.map((slide) => slide.id)");
  // A scene's views, which stay the same nodes while their page is unchanged.
  const sceneOf = (slideId) => [...doc.querySelector(`#slidesList .slide-card[data-slide-id="${slideId}"] .slide-thumb-scene`).children];
  // Every change is one history step, as the editor makes it, but for the live ones on the current slide.
  const changes = [
    ["an object on the current slide dragged, no step yet", "currentSlide().objects[0].x += 7", [ids[0]], false],
    ["an object moved", "project.slides[1].objects[0].x += 40", [ids[1]]],
    ["a slide's background", "project.slides[2].background = { ...project.slides[2].background, color: '#ff0000' }", [ids[2]]],
    ["an object replaced by an equal copy", "project.slides[2].objects[0] = JSON.parse(JSON.stringify(project.slides[2].objects[0]))", []],
    ["an object of the master page", "project.master.objects[0].x += 5", [ids[0], ids[1], ids[2]]],
    ["the master page renamed", "project.master.name = 'B-Master'", [ids[0], ids[1], ids[2]]],
    ["a slide renamed", "project.slides[1].name = 'Renamed'", [ids[1]]],
    ["typography defaults", "project.settings.typographyDefaults = { ...typographyDefaults(), color: '#123456' }", ids],
    ["slides reordered", "project.slides.unshift(project.slides.splice(2, 1)[0])", [ids[0], ids[1], ids[2]]],
    ["a text frame edited inline", "inlineTextEditId = 'page-number'", [ids[0], ids[1], ids[2]]],
    ["the inline edit ended", "inlineTextEditId = ''", [ids[0], ids[1], ids[2]]],
    ["another object moved", "project.slides[3].objects[0].y += 30", [ids[3]]],
    ["the change undone", "undo()", [ids[3]]],
    ["and redone", "redo()", [ids[3]]],
    ["a slide deleted, moving the later page numbers", "project.slides.splice(1, 1)", ids],
  ];
  for (const [what, change, redrawn, step = true] of changes) {
    const before = new Map(ids.map((slideId) => [slideId, sceneOf(slideId)]));
    run(`${change}; ${step ? "commitHistory();" : ""} renderAll(); drawWaitingSlideThumbnailsAfterFrames()`);
    const cached = cards().map((card) => card.outerHTML);
    assert.deepEqual(cached, rebuiltCards(), `${what}: the cards equal a rebuild`);
    for (const slideId of run("project.slides.map((slide) => slide.id)")) {
      if (!redrawn.includes(slideId)) assert.ok(sameNodes(sceneOf(slideId), before.get(slideId)), `${what}: slide ${slideId} keeps its views`);
    }
  }
  const numbers = cards().map((card) => card.querySelector('.thumbnail-render-object[data-object-id="page-number"]')?.textContent);
  assert.deepEqual(numbers, ["1", "2", undefined], "page numbers follow the order; the slide without a master has none");
});

test("a reorder moves only the card that moved and draws no scene again", () => {
  const ids = slides(6);
  const kept = cards();
  const scenes = [...kept.slice(1), kept[0]].map((card) => card.querySelector(".slide-thumb-scene"));
  let moves = 0;
  const list = doc.getElementById("slidesList");
  const insert = list.insertBefore.bind(list);
  list.insertBefore = (node, next) => { moves += 1; return insert(node, next); };
  run("reorderSlides(value.source, value.target, true); renderSlides()", { source: ids[0], target: ids[5] });
  delete list.insertBefore;
  assert.deepEqual(cards().map((card) => card.dataset.slideId), [...ids.slice(1), ids[0]]);
  assert.deepEqual(cards().map((card) => card.querySelector(".slide-number").textContent), ["1", "2", "3", "4", "5", "6"]);
  assert.ok(cards().every((card) => kept.includes(card)), "the same card elements");
  assert.deepEqual(cards().map((card) => card.querySelector(".slide-thumb-scene")), scenes, "no page shows its number, so no scene depends on its place");
  assert.equal(moves, 1);
});

test("a duplicated slide gets fresh ids and its animation follows the copies", () => {
  slides(1, ["Intro"]);
  run(`const slide = currentSlide(); const a = defaultObject("shape"); const b = defaultObject("text");
    slide.objects.push(a, b);
    slide.animationSequence = [{ id: "s1", objectId: a.id, phase: "enter", type: "fade" }, { id: "s2", objectId: "gone", phase: "enter", type: "fade" }];`);
  const copy = run("cloneSlideForDuplicate(currentSlide())");
  const source = run("currentSlide()");
  assert.equal(copy.name, "Intro copy");
  assert.notEqual(copy.id, source.id);
  assert.equal(copy.objects.length, 2);
  assert.ok(copy.objects.every((object, index) => object.id !== source.objects[index].id));
  assert.equal(copy.animationSequence.length, 1);
  assert.equal(copy.animationSequence[0].objectId, copy.objects[0].id);
  assert.deepEqual([copy.background, copy.masterPageId], [source.background, source.masterPageId]);
});

test("the status bar names the current page", () => {
  slides(2, ["", "Results"]);
  const label = doc.getElementById("currentPageName");
  assert.deepEqual([label.textContent, label.title], ["Slide 1", "Slide 1: Slide 1"]);
  assert.equal(cards()[0].querySelector(".slide-label").textContent, "", "an unnamed slide has an empty card label");
  click(2);
  assert.deepEqual([label.textContent, label.title], ["Results", "Slide 2: Results"]);
});

test("a slide card's copy of an object being edited is never editable: the caret and keys stay on the canvas", () => {
  slides(1);
  run(`const text = defaultObject("text"); text.id = "typed"; const shape = defaultObject("shape"); shape.id = "labelled";
    currentSlide().objects.push(text, shape); commitHistory(); renderAll(); drawWaitingSlideThumbnailsAfterFrames();`);
  for (const editing of ["inlineTextEditId", "shapeTextEditId"]) {
    run(`${editing} = value; renderAll(); drawWaitingSlideThumbnailsAfterFrames();`, editing === "inlineTextEditId" ? "typed" : "labelled");
    const editable = (region) => doc.querySelectorAll(`${region} :is(.inline-text-editing, .inline-shape-editing)`).length;
    assert.equal(editable("#slidesList"), 0, `${editing}: the card's copy`);
    assert.equal(editable("#canvas"), 1, `${editing}: the canvas view`);
    run(`${editing} = ""; renderAll();`);
  }
});
