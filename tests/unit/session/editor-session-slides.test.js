// Slides, master pages, master overrides, layouts and slide templates on the editor session, and the
// session's layer lookups they rest on.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { loadSession, fakeBridge, recordingSeams } = require("../support/editor-session");

const s = loadSession({ beforeScripts(window) { window.tarvoDesktop = fakeBridge(); } });
const rec = recordingSeams(s);

function object(objectId, type = "text", extra = {}) {
  const created = s.defaultObject(type);
  return Object.assign(created, { id: objectId, name: objectId }, extra);
}

// A document of `count` slides named "S1".., the first current and selected, a fresh history.
function fresh(count = 1) {
  const doc = s.createBlankProject();
  doc.slides = Array.from({ length: count }, (unused, index) => ({ ...s.createSlide(index + 1), id: `s${index + 1}`, name: `S${index + 1}` }));
  doc.settings.startSlideId = "s1";
  s.loadProjectData(doc);
  rec.toasts.length = 0;
  rec.confirms.length = 0;
  rec.confirmAnswers.length = 0;
  rec.prompts.length = 0;
  rec.promptAnswers.length = 0;
  return s.get("project");
}

const slideIds = () => s.get("project").slides.map((slide) => slide.id);
const steps = () => s.get("history").length - 1;
const selectSlides = (...ids) => s.set("selectedSlideIds", new s.window.Set(ids));

// Every slide and object id of the document, once each; every parent, story and connector link resolves.
function assertIdsUniqueAndLinksValid(doc) {
  const ids = [];
  const objects = [];
  for (const page of [doc.master, ...doc.masterPages]) objects.push(...page.objects, ...page.topObjects);
  for (const slide of doc.slides) {
    ids.push(slide.id);
    objects.push(...slide.objects);
    const own = new Set(slide.objects.map((entry) => entry.id));
    for (const step of slide.animationSequence) assert.ok(own.has(step.objectId), `step ${step.id} points into its slide`);
  }
  ids.push(...objects.map((entry) => entry.id));
  assert.equal(new Set(ids).size, ids.length, "ids are unique");
  const known = new Set(ids);
  for (const entry of objects) {
    for (const link of [entry.parentId, entry.content.fromId, entry.content.toId, entry.content.prevFrameId, entry.content.nextFrameId]) {
      if (link) assert.ok(known.has(link), `${entry.id} links to ${link}`);
    }
  }
}

test("the session's layer lookups: current slide fallback, masterless slides and units", () => {
  const doc = fresh(2);
  s.set("currentSlideId", "gone");
  assert.equal(s.currentSlide().id, "s1");
  doc.slides[1].masterPageId = "none";
  doc.master.objects.push(object("m1"));
  assert.equal(s.assignedMasterPage(doc.slides[1]), null);
  assert.equal(s.slideObjectsForRender(doc.slides[1], "master").length, 0);
  assert.equal(s.visibleMasterObjectsForSlide(s.assignedMasterPage(doc.slides[1]), doc.slides[1], "master").length, 0);
  assert.equal(s.assignedMasterPage(doc.slides[0]), doc.master);
  doc.settings.measurementUnit = "inch";
  assert.equal(JSON.stringify([s.formatMeasurement(96), s.formatMeasurement(96, { suffix: true }), s.measurementToPx("0.5")]), JSON.stringify(["1", "1 in", 48]));
  assert.equal(s.setProjectMeasurementUnit("inch"), false);
  assert.equal(s.setProjectMeasurementUnit("furlong"), true);
  assert.equal(doc.settings.measurementUnit, "px");
  assert.equal(s.esc(`<a href="x">'&'</a>`), "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
});

test("add, reorder, duplicate and delete keep ids unique and links valid", () => {
  const doc = fresh(5);
  doc.slides[1].objects = [
    object("shape", "shape", { groupId: "g1" }), object("label", "text", { groupId: "g1", parentId: "shape" }),
    object("conn", "connector"), object("f1", "text"), object("f2", "text"),
  ];
  Object.assign(doc.slides[1].objects[2].content, { fromId: "shape", toId: "f1", fromAnchor: { side: "right", t: 40 }, toAnchor: { side: "left", t: 5 } });
  Object.assign(doc.slides[1].objects[3].content, { storyRootId: "f1", nextFrameId: "f2" });
  Object.assign(doc.slides[1].objects[4].content, { storyRootId: "f1", prevFrameId: "f1", linkedBackupHtml: "<p>x</p>" });
  doc.slides[1].animationSequence = [{ id: "step", objectId: "shape", phase: "enter", type: "fade" }];
  s.commitHistory();

  const added = s.addSlide();
  assert.equal(JSON.stringify([slideIds().at(-1), s.currentSlide().id, [...s.get("selectedSlideIds")]]), JSON.stringify([added.id, added.id, [added.id]]));
  assert.equal(added.masterPageId, doc.master.id);

  assert.equal(s.reorderSlides("s1", "s3", true), true);
  assert.equal(slideIds().slice(0, 4).join(), "s2,s3,s1,s4");
  assert.equal(s.reorderSlides("s1", "s1"), false);
  assert.equal(s.reorderSlides("s1", "missing"), false);

  selectSlides("s2", "s4");
  const copies = s.duplicateSlide();
  assert.equal(slideIds().slice(0, 6).join(), `s2,s3,s1,s4,${copies[0].id},${copies[1].id}`, "both copies after the later of the two");
  assert.equal(copies[0].name, "S2 copy");
  assert.equal(s.currentSlide(), copies[0]);
  const [shape, label, conn, f1, f2] = copies[0].objects;
  assert.equal(JSON.stringify([label.groupId === shape.groupId, shape.groupId !== "g1", label.parentId === shape.id]), JSON.stringify([true, true, true]));
  assert.equal(JSON.stringify([conn.content.fromId, conn.content.toId, conn.content.toAnchor, conn.content.fromAnchor]),
    JSON.stringify([shape.id, f1.id, { side: "left", t: 5 }, { side: "right", t: 40 }]));
  assert.equal(JSON.stringify([f1.content.storyRootId, f1.content.nextFrameId, f2.content.storyRootId, f2.content.prevFrameId]), JSON.stringify([f1.id, f2.id, f1.id, f1.id]));
  assert.equal(f2.content.linkedBackupHtml, "<p>x</p>", "only story roots lose the backup");
  assert.equal(copies[0].animationSequence[0].objectId, shape.id);
  assertIdsUniqueAndLinksValid(doc);

  selectSlides("s1", "s3");
  assert.equal(s.deleteSlide(), true);
  assert.equal(s.currentSlide().id, "s4", "the slide at the first deleted place becomes current");
  assert.equal(doc.settings.startSlideId, "s2", "the start slide moves to the first slide");
  assertIdsUniqueAndLinksValid(doc);
  assert.equal(steps(), 5, "one history step each");

  doc.slides[0].transition = { type: "fade", duration: 1 };
  doc.slides[0].autoAdvance = 4;
  assert.equal(s.resetCurrentSlideFormatting([doc.slides[0].id]), true);
  assert.equal(JSON.stringify([doc.slides[0].background.color, doc.slides[0].transition, doc.slides[0].autoAdvance]),
    JSON.stringify(["#ffffff", { type: "none", duration: 0.35 }, 0]));
});

test("deleting is refused for all slides or a single slide, and everything is refused while protected", () => {
  const doc = fresh(3);
  selectSlides("s1", "s2", "s3");
  assert.equal(s.deleteSlide(), false);
  assert.deepEqual(rec.toasts, [["A presentation must contain at least one page.", "error"]]);
  selectSlides();
  assert.equal(s.deleteSlide(), false);
  fresh(1);
  selectSlides("s1");
  assert.equal(s.deleteSlide(), false);
  assert.equal(rec.toasts.length, 0);

  fresh(2).settings.protection.enabled = true;
  const operations = [() => s.addSlide(), () => s.reorderSlides("s1", "s2"), () => s.duplicateSlide().length || null,
    () => { selectSlides("s1"); return s.deleteSlide(); }, () => s.resetCurrentSlideFormatting()];
  for (const operation of operations) assert.ok(!operation());
  assert.equal(rec.toasts.length, operations.length);
  assert.ok(rec.toasts.every(([message, type]) => message === "Presentation is protected." && type === "error"));
  assert.equal(slideIds().join(), "s1,s2");
  assert.equal(steps(), 0);
  void doc;
});

test("cloneObjectsWithNewIds: orphaned copies keep their page position, the offset moves roots only", () => {
  fresh();
  const layer = [object("p", "shape", { x: 100, y: 50 }), object("c", "shape", { x: 10, y: 20, parentId: "p" }), object("g", "shape", { x: 1, y: 1, parentId: "c", states: [1], events: [2] })];
  const copies = s.cloneObjectsWithNewIds([layer[1], layer[2]], { x: 5, y: 7 }, layer);
  assert.equal(JSON.stringify([copies[0].parentId, copies[0].x, copies[0].y]), JSON.stringify(["", 115, 77]));
  assert.equal(JSON.stringify([copies[1].parentId === copies[0].id, copies[1].x, copies[1].y]), JSON.stringify([true, 1, 1]));
  assert.equal(JSON.stringify([copies[1].states, copies[1].events]), JSON.stringify([undefined, undefined]));
  assert.equal(copies.idMap.get("c"), copies[0].id);
  assert.equal(layer[1].id, "c", "the originals are untouched");
  const connector = object("k", "connector");
  Object.assign(connector.content, { fromId: "p", toId: "gone", fromAnchor: { side: "top", offset: 140 }, toAnchor: { side: "left", t: 5 } });
  const [alone] = s.cloneObjectsWithNewIds([layer[0], connector]).slice(1);
  assert.equal(JSON.stringify([alone.content.toId, alone.content.toAnchor, alone.content.fromAnchor]), JSON.stringify(["", null, { side: "top", t: 100 }]));
});

test("master pages: names, create, copy, rename, delete with its slides moved and overrides removed", async () => {
  const doc = fresh(2);
  doc.master.name = "a-master";
  doc.masterPages.push({ id: "mb", name: "B-Master", objects: [], topObjects: [] });
  assert.equal(s.nextMasterPageName(), "C-Master");

  rec.promptAnswers.push("  ");
  assert.equal(await s.createMasterPage(), null);
  rec.promptAnswers.push("Handout");
  const created = await s.createMasterPage();
  assert.equal(JSON.stringify([rec.prompts[1].value, rec.prompts[1].title, created.name, s.get("activeScope"), s.editingMasterPage() === created]),
    JSON.stringify(["C-Master", "Master slide name", "Handout", "master", true]));

  created.objects.push(object("mo", "shape"));
  const copy = s.duplicateMasterPage();
  assert.equal(JSON.stringify([copy.name, copy.objects.length, copy.objects[0].id !== "mo"]), JSON.stringify(["Handout copy", 1, true]));

  rec.promptAnswers.push("Handout copy");
  assert.equal(await s.renameMasterPage(), false, "an unchanged name does nothing");
  rec.promptAnswers.push(" Notes ");
  assert.equal(await s.renameMasterPage(), true);
  assert.equal(copy.name, "Notes");
  assert.equal(s.editSelectedMasterPage("masterTop", created.id), true);
  assert.equal(JSON.stringify([s.get("activeScope"), s.editingMasterPage() === created, s.activeObjects() === created.topObjects]), JSON.stringify(["masterTop", true, true]));

  s.set("activeMasterPageId", "mb");
  doc.slides[1].masterPageId = "mb";
  doc.slides[1].objects.push(object("ov", "shape", { masterOverrideOf: "x", masterOverrideMasterPageId: "mb" }), object("own", "shape"));
  rec.confirmAnswers.push(false);
  assert.equal(await s.deleteMasterPage(), false);
  assert.equal(doc.masterPages.length, 3);
  rec.confirmAnswers.push(true);
  assert.equal(await s.deleteMasterPage(), true);
  assert.equal(rec.confirms[0], "Delete master page \u201cB-Master\u201d? Pages using it will switch to a-master.");
  assert.equal(JSON.stringify([doc.slides[1].masterPageId, doc.slides[1].objects.map((entry) => entry.id), s.get("activeScope"), s.editingMasterPage() === doc.master]),
    JSON.stringify([doc.master.id, ["own"], "slide", true]));
  s.set("activeMasterPageId", doc.master.id);
  assert.equal(await s.deleteMasterPage(), false, "the default master stays");
});

test("assigning masters and overrides of master objects", () => {
  const doc = fresh(2);
  doc.masterPages.push({ id: "mb", name: "B-Master", objects: [], topObjects: [] });
  assert.equal(s.assignRibbonMasterPage("nope", ["s1"]), false);
  assert.equal(s.assignRibbonMasterPage("mb", ["s2"]), true);
  assert.equal(JSON.stringify([doc.slides[1].masterPageId, s.get("activeMasterPageId")]), JSON.stringify(["mb", "mb"]));
  selectSlides("s1");
  assert.equal(s.clearMasterPageFromSelection(), true);
  assert.equal(doc.slides[0].masterPageId, "none");

  doc.master.objects.push(object("box", "shape"), object("inner", "text", { parentId: "box" }), object("other", "shape"));
  doc.slides[0].masterPageId = doc.master.id;
  s.set("currentSlideId", "s1");
  s.set("activeScope", "slide");
  const root = s.overrideMasterObjectOnPage("box", "master");
  assert.equal(doc.slides[0].objects.length, 2);
  assert.equal(JSON.stringify([root.masterOverrideOf, root.masterOverrideRootId, root.masterOverrideMasterPageId, root.masterOverrideScope]),
    JSON.stringify(["box", "box", doc.master.id, "master"]));
  assert.equal(doc.slides[0].objects[1].masterOverrideOf, "inner");
  assert.equal(s.visibleMasterObjectsForSlide(doc.master, doc.slides[0], "master").map((entry) => entry.id).join(), "other");
  assert.equal(s.slideObjectsForRender(doc.slides[0], "master").length, 2);
  assert.equal(s.overrideMasterObjectOnPage("box", "master"), root, "an existing override is selected again");
  assert.deepEqual(rec.toasts, [["Master object overridden on this slide.", ""]]);
  assert.equal(s.releaseMasterOverride(doc.slides[0].objects[1]), true);
  assert.equal(doc.slides[0].objects.length, 0);
  assert.equal(s.releaseMasterOverride(object("plain")), false);
});

test("the eight standard layouts and binding objects to their placeholders", () => {
  const doc = fresh();
  const layouts = s.standardPresentationLayouts();
  assert.equal(layouts.map((layout) => `${layout.name}:${layout.placeholders.map((entry) => entry.object).join("+")}`).join(" "),
    "title-slide:title+subtitle title-content:title+object section-header:title+subtitle two-content:title+object+object "
    + "comparison:title+text+text+object+object title-only:title blank: picture-caption:image+text");
  const two = layouts[3].placeholders[2];
  assert.equal(JSON.stringify([two.xPct, two.yPct, two.wPct, two.hPct]), JSON.stringify([52, 25, 43, 68]));
  assert.ok(Math.abs(two.xMm - 0.52 * 338.667) < 0.01 && Math.abs(two.heightMm - 0.68 * 190.5) < 0.01);

  const slide = doc.slides[0];
  slide.objects = [
    object("img1", "image", { presentation: { class: "object", layoutName: "", placeholderIndex: -1 } }),
    object("title", "text", { presentation: { class: "title", layoutName: "", placeholderIndex: -1 } }),
    object("img2", "image", { presentation: { class: "object", layoutName: "", placeholderIndex: -1, userTransformed: "true" } }),
    object("free", "shape"),
  ];
  assert.equal(s.assignRibbonPresentationLayout("nope", ["s1"]), false);
  assert.equal(s.assignRibbonPresentationLayout("two-content", ["s1"]), true);
  const [img1, title, img2, free] = slide.objects;
  assert.equal(JSON.stringify([title.presentation.placeholderIndex, img1.presentation.placeholderIndex, img2.presentation.placeholderIndex]), JSON.stringify([0, 1, 2]));
  const rounded = (...values) => JSON.stringify(values.map((value) => Math.round(value * 1000) / 1000));
  assert.equal(rounded(title.x, title.y, title.width, title.height), rounded(64, 36, 1152, 100.8));
  assert.equal(rounded(img2.x, img2.y, img2.width), rounded(665.6, 180, 550.4));
  assert.equal(img2.presentation.userTransformed, undefined);
  assert.equal(free.presentation, undefined, "an object without a class keeps its binding as it was");
  assert.equal(s.assignRibbonPresentationLayout("", ["s1"]), true);
  assert.ok(slide.objects.every((entry) => entry.presentation.placeholderIndex === -1 && entry.presentation.layoutName === ""));

  doc.settings.width = 72;
  assert.equal(s.presentationPlaceholderRect({ xPct: 0, yPct: 0, wPct: 5, hPct: 5 }).width, 12);
});

test("inserting into a placeholder, layout editing and the layout names", async () => {
  const doc = fresh();
  doc.slides[0].layoutName = "title-content";
  const prompts = s.layoutPlaceholderPrompts();
  assert.equal(JSON.stringify(prompts.map((entry) => [entry.kind, entry.types])), JSON.stringify([["title", ["text"]], ["object", ["text", "image", "chart", "table"]]]));
  const content = prompts[1].rect;
  for (const [box, kinds] of [[{ x: content.x, y: content.y, width: content.width, height: content.height / 3 }, ["title", "object"]],
    [{ x: content.x + 10, y: content.y + 10, width: content.width / 2, height: content.height / 2 }, ["title"]]]) {
    doc.slides[0].objects.push({ id: "over", type: "text", rotation: 0, ...box });
    assert.equal(s.layoutPlaceholderPrompts().map((entry) => entry.kind).join(), kinds.join(), "only an object over the middle takes the prompt away");
    doc.slides[0].objects.pop();
  }
  const title = await s.createObjectFromLayoutPlaceholder(0, "text");
  assert.equal(JSON.stringify([title.presentation, title.style.fontSize.toFixed(2), title.style.fontWeight, title.content.text]),
    JSON.stringify([{ class: "title", layoutName: "title-content", placeholderIndex: 0 }, "45.36", "700", ""]));
  assert.equal(s.layoutPlaceholderPrompts().length, 1);
  assert.equal(await s.createObjectFromLayoutPlaceholder(1, "image"), null, "no picture chosen: nothing inserted");
  s.installEditorSeams({ pickImage: async () => ({ dataUrl: "data:image/png;base64,AAAA", fileName: "p.png", naturalWidth: 640, naturalHeight: 480 }) });
  const picture = await s.createObjectFromLayoutPlaceholder(1, "image");
  assert.equal(JSON.stringify([picture.presentation.class, picture.content.src, picture.content.naturalWidth, picture.style.objectFit, s.get("selectedObjectId") === picture.id]),
    JSON.stringify(["object", "data:image/png;base64,AAAA", 640, "contain", true]));
  s.installEditorSeams({ pickImage: async () => null });

  doc.slides[0].layoutName = "";
  assert.equal(s.setLayoutCanvasEditMode(true), false);
  assert.deepEqual(rec.toasts.at(-1), ["Select a slide layout first.", "error"]);
  doc.slides[0].layoutName = "title-content";

  assert.equal(s.uniqueSlideLayoutName("My Layout!"), "My_Layout_");
  doc.presentationLayouts.push({ name: "My_Layout_", displayName: "x", placeholders: [], objects: [], masterPageId: "" });
  assert.equal(s.uniqueSlideLayoutName("My Layout!"), "My_Layout__2");
  assert.equal(s.uniqueSlideLayoutName(""), "TarvoLayout");

  rec.promptAnswers.push(null);
  assert.equal(await s.createNewSlideLayout(), null);
  rec.promptAnswers.push("  ");
  const layout = await s.createNewSlideLayout();
  assert.equal(JSON.stringify([layout.name, layout.displayName, doc.slides[0].layoutName, s.get("layoutCanvasEditMode")]),
    JSON.stringify(["TarvoLayout10", "Layout 10", "TarvoLayout10", true]));
  for (const kind of ["title", "object", "chart"]) s.addLayoutCanvasPlaceholder(kind);
  const added = layout.placeholders[0];
  assert.ok(Math.abs(added.widthMm - 100) < 1e-9 && Math.abs(added.heightMm - 0.22 * 190.5) < 1e-9);
  const copy = s.duplicateCurrentSlideLayout();
  assert.equal(JSON.stringify([copy.name, copy.displayName, doc.slides[0].layoutName]), JSON.stringify(["TarvoLayout10_copy", "Layout 10 Copy", "TarvoLayout10_copy"]));

  const bound = (index) => ({ class: "object", layoutName: copy.name, placeholderIndex: index });
  doc.slides.push({ ...s.createSlide(2), id: "s2", objects: [object("a", "text", { presentation: bound(1) }), object("b", "text", { presentation: bound(2) })] });
  assert.equal(s.removeLayoutCanvasPlaceholder(1), true);
  assert.equal(JSON.stringify(doc.slides[1].objects.map((entry) => entry.presentation.placeholderIndex)), JSON.stringify([-1, 1]));
  assert.equal(copy.placeholders.length, 2);
  assert.equal(s.removeLayoutCanvasPlaceholder(5), false);

  doc.slides[0].objects.push(object("c", "text", { presentation: bound(0) }));
  const moved = s.moveLayoutCanvasPlaceholder(0, { x: 1270, y: -5, width: 4, height: 100 });
  assert.equal(JSON.stringify(moved), JSON.stringify({ x: 1268, y: 0, width: 12, height: 100 }));
  assert.equal(doc.slides[0].objects.at(-1).x, 1268);
  assert.equal(s.presentationPlaceholderRect(copy.placeholders[0]).x.toFixed(6), "1268.000000");
});

test("templates scale to the page they land in and keep at most 200, newest first", async () => {
  const doc = fresh(2);
  doc.slides[0].objects = [object("t", "text", { x: 100, y: 100, width: 200, height: 50, style: { fontSize: 20, radius: 4, borderWidth: "2" } })];
  doc.slides[0].background = { color: "#112233", image: "", fit: "cover", fillType: "color" };
  rec.promptAnswers.push("  ");
  const saved = await s.saveCurrentPageAsTemplate();
  assert.equal(JSON.stringify([saved.name, saved.width, saved.height]), JSON.stringify(["S1", 1280, 720]));
  assert.equal(JSON.parse(s.window.localStorage.getItem("tarvoSlidesPageTemplates")).length, 1);
  assert.deepEqual(rec.toasts.at(-1), ["Slide template saved.", ""]);

  const cases = [
    { page: [1920, 1080], rect: [150, 150, 300, 75], font: 30, radius: 6 },
    { page: [720, 1280], rect: [56.25, 177.78, 112.5, 88.89], font: 11.25, radius: 2.25 },
  ];
  for (const { page, rect, font, radius } of cases) {
    doc.settings.width = page[0];
    doc.settings.height = page[1];
    s.set("currentSlideId", "s1");
    const slide = s.insertPageTemplate(saved.id);
    const [copy] = slide.objects;
    assert.equal(JSON.stringify([copy.x, copy.y, copy.width, copy.height].map((value) => Math.round(value * 100) / 100)), JSON.stringify(rect));
    assert.equal(JSON.stringify([copy.style.fontSize, copy.style.radius, copy.style.borderWidth]), JSON.stringify([font, radius, "2"]));
    assert.equal(JSON.stringify([slideIds()[1], slide.name, slide.background.color, copy.id !== "t"]), JSON.stringify([slide.id, "S1", "#112233", true]));
  }
  doc.settings.protection.enabled = true;
  assert.ok(s.insertPageTemplate(saved.id), "protection does not block a template");

  s.set("pageTemplates", Array.from({ length: 200 }, (unused, index) => s.normalizePageTemplate({ id: `old-${index}`, name: `Old ${index}` })));
  rec.promptAnswers.push("Newest");
  await s.saveCurrentPageAsTemplate();
  const library = s.get("pageTemplates");
  assert.equal(JSON.stringify([library.length, library[0].name, library.at(-1).id]), JSON.stringify([200, "Newest", "old-198"]));
});

test("rename, update, delete and the list of templates; a refused write is an error", async () => {
  fresh();
  s.window.localStorage.setItem("tarvoSlidesPageTemplates", JSON.stringify([{ id: "a", name: "Alpha", width: 1279.6, slide: { objects: [{ type: "text" }] } }, { id: "b" }, 7]));
  const shown = [];
  s.installEditorSeams({ renderPageTemplates: (items) => shown.push(items) });
  await s.loadPageTemplateLibrary();
  assert.equal(JSON.stringify(shown.at(-1)), JSON.stringify([
    { id: "a", name: "Alpha", detail: "1280 \u00d7 720 \u00b7 1 objects" }, { id: "b", name: "Slides", detail: "1280 \u00d7 720 \u00b7 0 objects" }]));
  s.set("pageFilter", "ALP");
  assert.equal(s.pageTemplateListItems().map((item) => item.id).join(), "a");
  s.set("pageFilter", "");

  rec.promptAnswers.push("Alpha");
  assert.equal(await s.renamePageTemplate("a"), false);
  rec.promptAnswers.push("Beta");
  assert.equal(await s.renamePageTemplate("a"), true);
  assert.deepEqual(rec.toasts.at(-1), ["Slide template renamed.", ""]);
  rec.confirmAnswers.push(false);
  assert.equal(await s.deletePageTemplate("a"), false);
  assert.equal(s.get("pageTemplates").length, 2);
  assert.equal(rec.confirms[0], "Delete slide template \u201cBeta\u201d?");

  const storage = s.window.localStorage;
  const setItem = s.window.Storage.prototype.setItem;
  s.window.Storage.prototype.setItem = () => { throw new s.window.DOMException("quota", "QuotaExceededError"); };
  try {
    rec.promptAnswers.push("Too big");
    assert.equal(await s.saveCurrentPageAsTemplate(), null);
    assert.deepEqual(rec.toasts.at(-1), ["The slide template could not be saved.", "error"]);
    assert.equal(s.get("pageTemplates").length, 2, "the library keeps what storage holds");
    assert.equal(await s.updatePageTemplateFromCurrentPage("a"), false);
    assert.equal(rec.toasts.at(-1)[1], "error");
  } finally {
    s.window.Storage.prototype.setItem = setItem;
  }
  assert.equal(await s.updatePageTemplateFromCurrentPage("a"), true);
  rec.confirmAnswers.push(true);
  assert.equal(await s.deletePageTemplate("a"), true);
  assert.equal(JSON.parse(storage.getItem("tarvoSlidesPageTemplates")).map((entry) => entry.id).join(), "b");
});
