"use strict";
// The presentation settings and edit protection on the editor page's fragments in jsdom: the properties
// dialog's apply step with its password checks, the protection state after a full render, the page size
// limits, the palette limit and the typography preview.
const test = require("node:test");
const assert = require("node:assert/strict");
const { webcrypto } = require("node:crypto");
const { loadEditorApp } = require("../support/editor-app");

const app = loadEditorApp({ scripts: ["editor/assets/js/tarvo-office/tarvo-ui.js"] });
// The host's page is a secure context with a digest and a text encoder; jsdom has neither.
Object.defineProperty(app.window.crypto, "subtle", { value: webcrypto.subtle });
app.window.TextEncoder = TextEncoder;
const plain = (answer) => (answer && typeof answer === "object" ? JSON.parse(JSON.stringify(answer)) : answer);
const run = (code, value) => plain(app.run(code, value));
const doc = app.window.document;
const sha256 = (text) => require("node:crypto").createHash("sha256").update(text).digest("hex");

function fresh(protection = { enabled: false, passwordHash: "" }) {
  run("loadProjectData(createBlankProject()); project.metadata.title = 'Lesson'; project.settings.protection = value; resetHistory(); renderAll()", protection);
  app.toasts.length = 0;
}

const apply = (values) => app.run("applyPresentationProperties(value)", { title: "Lesson", author: "", description: "", ...values });
const state = () => run("({ title: project.metadata.title, protection: project.settings.protection, steps: history.length - 1 })");

test("the properties dialog's apply step: each refusal names its reason and changes nothing", async () => {
  const cases = [
    {
      name: "protection on with an empty hash comes off without any password",
      protection: { enabled: true, passwordHash: "" },
      values: { protectEditing: false },
      result: true, toast: null, after: { enabled: false, passwordHash: "" },
    },
    {
      name: "a new password with a different confirmation",
      values: { protectEditing: true, newPassword: "owl", confirmPassword: "owls", title: "Changed" },
      result: false, toast: "Passwords do not match.",
    },
    {
      name: "a wrong current password keeps even the title",
      protection: { enabled: true, passwordHash: sha256("owl") },
      values: { protectEditing: false, currentPassword: "cat", title: "Changed" },
      result: false, toast: "Incorrect password.",
    },
    {
      name: "protection asked for with no stored hash and no new password",
      values: { protectEditing: true, title: "Changed" },
      result: false, toast: "A password is required to enable protection.",
    },
    {
      name: "a new password is stored as its SHA-256 only",
      values: { protectEditing: true, newPassword: "owl", confirmPassword: "owl", title: "  Changed  " },
      result: true, toast: null, after: { enabled: true, passwordHash: sha256("owl") }, title: "Changed",
    },
    {
      name: "the right current password lifts protection and clears the hash",
      protection: { enabled: true, passwordHash: sha256("owl") },
      values: { protectEditing: false, currentPassword: "owl" },
      result: true, toast: null, after: { enabled: false, passwordHash: "" },
    },
  ];
  for (const entry of cases) {
    fresh(entry.protection);
    const before = state();
    assert.equal(await apply(entry.values), entry.result, entry.name);
    assert.deepEqual(app.toasts.map((toast) => toast.message), entry.toast ? [entry.toast] : [], entry.name);
    const after = state();
    if (!entry.result) {
      assert.deepEqual(after, before, `${entry.name}: nothing changed`);
      continue;
    }
    assert.deepEqual(after.protection, entry.after, entry.name);
    assert.equal(after.title, entry.title || "Lesson", entry.name);
    assert.equal(after.steps, before.steps + 1, `${entry.name}: one step`);
    assert.doesNotMatch(run("JSON.stringify(project)"), /"owl"/, `${entry.name}: the password itself is nowhere in the document`);
  }
});

test("a protected document: nothing stays selected, undo and the settings dialog refuse, the body says so", async () => {
  fresh();
  run("const shape = defaultObject('shape'); currentSlide().objects.push(shape); setSelection([shape.id], shape.id); commitHistory(); renderAll()");
  assert.equal(await apply({ protectEditing: true, newPassword: "owl", confirmPassword: "owl" }), true);
  assert.equal(doc.body.classList.contains("presentation-protected"), true);
  assert.equal(run("selectedObjectIds.size"), 0);
  const steps = run("historyIndex");
  assert.equal(run("undo()"), false);
  assert.equal(run("historyIndex"), steps);
  app.toasts.length = 0;
  assert.equal(run("openProjectSettings()"), false);
  assert.deepEqual(app.toasts.map((toast) => toast.message), ["Unprotect the presentation first."]);
  assert.equal(doc.getElementById("projectSettingsDialog").classList.contains("hidden"), true);

  run("openPresentationProperties()");
  const keys = [...doc.querySelectorAll(".tarvo-properties-dialog [data-tarvo-property-key]")].map((field) => field.dataset.tarvoPropertyKey);
  assert.deepEqual(keys, ["title", "author", "description", "created", "modified", "currentPassword", "protectEditing", "newPassword", "confirmPassword"]);
  const newPasswordLabel = doc.querySelector("[data-tarvo-property-key='newPassword']").closest("label").textContent;
  assert.equal(newPasswordLabel, "New password (optional)");
  doc.querySelector(".tarvo-properties-dialog [data-tarvo-dialog-cancel]").click();
  assert.equal(await apply({ protectEditing: false, currentPassword: "owl" }), true);
  assert.equal(doc.body.classList.contains("presentation-protected"), false);
});

test("settings fields: page size in the unit's limits, the palette's 24 colours, the typography preview", () => {
  fresh();
  assert.equal(run("openProjectSettings()"), true);
  for (const [typed, stored] of [["50", 72], ["8000", 7680], ["1024.123456", 1024.1235]]) {
    run("applyProjectSetting('width', value)", typed);
    assert.equal(run("project.settings.width"), stored, `width ${typed}`);
  }
  const steps = run("history.length");
  assert.equal(run("applyProjectSetting('height', '  ')"), false, "an empty field changes nothing");
  assert.equal(run("history.length"), steps);
  run("setProjectMeasurementUnit('mm'); applyProjectSetting('height', '100')");
  assert.ok(Math.abs(run("project.settings.height") - 377.9528) < 0.001, "100 mm in stage pixels");

  run("project.settings.palette = Array.from({ length: 23 }, (_, index) => ({ id: `palette-${index}`, name: `C${index}`, color: '#000000' })); renderAll()");
  assert.equal(run("addPaletteColor()"), true);
  assert.deepEqual(run("project.settings.palette.at(-1).name"), "Color 24");
  app.toasts.length = 0;
  assert.equal(run("addPaletteColor()"), false);
  assert.equal(run("project.settings.palette.length"), 24);
  assert.deepEqual(app.toasts, [], "the 25th is refused silently");
  run("project.settings.palette[0].id = 'palette-primary'");
  assert.equal(run("updatePaletteEntry('palette-primary', 'hex', '#12345')"), false, "an invalid hex text is not stored");
  run("updatePaletteEntry('palette-primary', 'color', '#123456')");
  assert.equal(run("project.settings.projectColor"), "#123456", "the primary entry carries the project colour");
  const rows = () => [...doc.querySelectorAll("#paletteList .palette-row")];
  const shown = (row) => ["color", "name", "hex"].map((name) => row.querySelector(`[data-palette-field="${name}"]`).value);
  run("renderAll()");
  const first = rows()[0];
  assert.deepEqual(shown(first), ["#123456", "C0", "#123456"]);
  run("renderAll()");
  assert.equal(rows()[0], first, "an unchanged palette keeps its rows");
  run("bindPaletteList()");
  const hex = first.querySelector('[data-palette-field="hex"]');
  hex.value = "#12345";
  hex.dispatchEvent(new app.window.Event("change", { bubbles: true }));
  assert.equal(hex.value, "#123456", "a refused hex text is put back");
  run("undo(); renderAll()");
  assert.deepEqual(shown(rows()[0]), ["#000000", "C0", "#000000"], "an undo shows the colour before");
  run("project.settings.palette.splice(1, 1); renderAll()");
  assert.deepEqual(rows().map((row) => row.dataset.paletteId), run("project.settings.palette.map((entry) => entry.id)"), "a removed entry takes its row");

  const preview = (values) => run("typographyPreviewStyle(typographyDefaultsFrom(value))", values);
  assert.deepEqual(preview({ color: "#ffffff", fontSize: 90, fontWeight: 449, lineHeight: 9 }),
    { fontFamily: "\"Inter\"", color: "#ffffff", fontWeight: "400", lineHeight: "3", fontSize: "42px", background: "#344054" });
  assert.equal(preview({ color: "#cccccc" }).background, "#ffffff", "luminance 0.60 keeps the light box");
});

test("the properties dialog shows the created and modified dates in the interface's language, and a text that is no date as it stands", () => {
  fresh();
  const createdAt = "2026-03-04T15:06:00.000Z";
  run("project.metadata.createdAt = value[0]; project.metadata.updatedAt = value[1]", [createdAt, "last spring"]);
  doc.documentElement.lang = "de";
  try {
    run("openPresentationProperties()");
    const field = (key) => doc.querySelector(`.tarvo-properties-dialog [data-tarvo-property-key='${key}']`).value;
    assert.equal(field("created"), new Date(createdAt).toLocaleString("de"));
    assert.notEqual(field("created"), new Date(createdAt).toLocaleString("en"));
    assert.equal(field("modified"), "last spring");
    doc.querySelector(".tarvo-properties-dialog [data-tarvo-dialog-cancel]").click();
  } finally {
    doc.documentElement.lang = "en";
  }
});
