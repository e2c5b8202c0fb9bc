// The editor's automation hooks in the real page script order: the search hook is always there, the
// clipboard and document hooks only under automation; every result is a copy the caller cannot use to
// reach the document, and the hooks change the document the way their names say.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadPage } = require("../support/page-loader");

const SEARCH = ["open", "find", "replaceCurrent", "replaceAll", "project"];
const CLIPBOARD = ["objects", "selected", "project", "loadProject", "copy", "paste", "insertShape", "insertText", "clear"];
const AUDIT = ["defaultObject", "cloneSlide", "cloneObjects", "normalizeProject", "loadProject", "selectIds", "deleteIds", "project"];

async function startEditor({ query = "", flag = false } = {}) {
  const window = loadPage("editor/index-zunda.html", {
    query,
    beforeScripts(win) {
      win.fetch = async () => ({ ok: false, status: 404, json: async () => ({}) });
      if (flag) win.__TARVO_E2E__ = true;
      win.tarvoDesktop = { getLaunchProject: async () => null, getRecovery: async () => null, setDirtyState() {}, setDocumentTitle() {} };
    },
  });
  for (let round = 0; round < 20; round += 1) await new Promise((resolve) => window.setTimeout(resolve, 5));
  return window;
}

const members = (hook) => (hook ? Object.keys(hook).sort() : null);
// Values of the page's realm, as plain values of this one.
const plain = (value) => JSON.parse(JSON.stringify(value));

test("the search hook is always published; the other two only under automation", async () => {
  const cases = [
    { name: "a plain address", options: {}, automated: false },
    { name: "the tarvo-e2e parameter", options: { query: "?tarvo-e2e=1" }, automated: true },
    { name: "the smoke parameter", options: { query: "?smoke" }, automated: true },
    { name: "the window flag", options: { flag: true }, automated: true },
  ];
  for (const { name, options, automated } of cases) {
    const window = await startEditor(options);
    assert.deepEqual(members(window.TarvoSlidoraSearchTestApi), [...SEARCH].sort(), name);
    assert.equal(Object.isFrozen(window.TarvoSlidoraSearchTestApi), true, name);
    assert.deepEqual(members(window.TarvoSlidesClipboardTestApi), automated ? [...CLIPBOARD].sort() : null, name);
    assert.deepEqual(members(window.TarvoSlidoraDeepAuditTestApi), automated ? [...AUDIT].sort() : null, name);
    window.close();
  }
});

test("the clipboard and document hooks insert, select, copy, clone and load through copies", async (t) => {
  const window = await startEditor({ query: "?tarvo-e2e=1" });
  t.after(() => window.close());
  const clipboard = window.TarvoSlidesClipboardTestApi;
  const audit = window.TarvoSlidoraDeepAuditTestApi;
  const editor = window.TarvoSlidesEditor;

  const shape = clipboard.insertShape();
  assert.deepEqual([shape.type, shape.content.shapeType, shape.content.text], ["shape", "rectangle", "Clipboard Shape"]);
  const frame = clipboard.insertText("Volcanoes <erupt>");
  assert.deepEqual([frame.content.text, frame.content.html], ["Volcanoes <erupt>", "<p>Volcanoes &lt;erupt&gt;</p>"]);
  assert.ok(frame.z > shape.z, "a new object goes on top");
  assert.deepEqual(plain(clipboard.selected().map((object) => object.id)), [frame.id], "the inserted object is selected");
  clipboard.objects()[0].name = "changed through a copy";
  assert.notEqual(editor.getProjectSnapshot().slides[0].objects[0].name, "changed through a copy");

  assert.equal(editor.getState().canPaste, false);
  assert.equal(clipboard.copy(), true);
  assert.equal(editor.getState().canPaste, true, "the selection is on the editor's clipboard");

  assert.deepEqual(plain(audit.selectIds([shape.id, "missing"])), [shape.id]);
  const copies = audit.cloneObjects([shape], { x: 18, y: 18 });
  assert.notEqual(copies[0].id, shape.id);
  assert.deepEqual([copies[0].x - shape.x, copies[0].y - shape.y], [18, 18]);
  const slideCopy = audit.cloneSlide(editor.getProjectSnapshot().slides[0]);
  assert.equal(slideCopy.objects.length, 2);
  assert.equal(slideCopy.objects.some((object) => object.id === shape.id), false, "a cloned slide's objects get new ids");
  assert.equal(audit.defaultObject("text").type, "text");
  assert.throws(() => audit.normalizeProject({ slides: "none" }), /not a valid Tarvo Slidora project/);

  assert.equal(clipboard.clear(), true);
  assert.deepEqual(plain(clipboard.objects()), []);
  assert.deepEqual(plain(clipboard.selected()), []);

  const loaded = audit.loadProject({ projectType: "presentation", metadata: { title: "Rivers" },
    slides: [{ id: "s1", name: "Danube", objects: [{ id: "o1", type: "shape" }] }] });
  assert.deepEqual([loaded.metadata.title, loaded.slides[0].name], ["Rivers", "Danube"]);
  assert.deepEqual(plain(clipboard.loadProject(loaded).map((object) => object.id)), ["o1"]);
  assert.equal((await audit.deleteIds(["o1"])).id, "s1", "deleting answers the current slide");
  assert.equal(audit.project().metadata.title, "Rivers");
});

test("the search hook answers a zero count when nothing matches", async (t) => {
  const window = await startEditor();
  t.after(() => window.close());
  const search = window.TarvoSlidoraSearchTestApi;
  const before = JSON.stringify(search.project());
  assert.equal(search.replaceAll("no such words anywhere", "x", { matchCase: true }).count, 0);
  assert.equal(JSON.stringify(search.project()), before, "nothing changed");
  assert.equal(search.project().slides.length, 1);
});
