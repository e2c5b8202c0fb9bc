// The validation report and the project status of the editor, on documents
// built for each case (set as the open document as they are, without normalising them away).
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const app = loadEditorApp();

function deck(slides, settings = {}, extra = {}) {
  return {
    projectType: "presentation",
    metadata: { id: "deck", title: "Deck" },
    settings: { width: 1280, height: 720, accessibility: { language: "en" }, ...settings },
    master: { id: "master", name: "Main", objects: [], topObjects: [] },
    masterPages: [],
    slides,
    ...extra,
  };
}

const slide = (id, objects = [], extra = {}) => ({ id, name: `Slide ${id}`, background: { color: "#ffffff" }, objects, ...extra });
const image = (id, extra = {}) => ({ id, name: id, type: "image", x: 10, y: 10, width: 100, height: 100,
  content: { src: "data:image/png;base64,AAAA", alt: "alt", ...extra.content }, ...extra.object });
const text = (id, style = {}, extra = {}) => ({ id, name: id, type: "text", x: 0, y: 0, width: 200, height: 50,
  content: { html: "<p>Hello</p>" }, style, ...extra });

function validate(documentValue, options = {}) {
  return app.run("project = value.document; projectValidationReport(value.options)", { document: documentValue, options });
}

// Plain arrays and records of this realm, so deep comparisons see values rather than the page's prototypes.
const plain = (value) => JSON.parse(JSON.stringify(value));
const messages = (report, severity) => plain(report.issues.filter((issue) => !severity || issue.severity === severity).map((issue) => issue.message));

test("validation finds repeated ids, missing and local media, bad media times, broken formulas and lost objects", () => {
  const objects = [
    { ...image("a"), content: { src: "", alt: "" } },
    image("local", { content: { src: "pictures/cat.png" } }),
    { id: "clip", name: "Clip", type: "video", x: 0, y: 0, width: 10, height: 10, content: { src: "", embedUrl: "", videoUrl: "", startTime: 5, endTime: 5 } },
    { id: "linked", name: "Linked", type: "video", x: 0, y: 0, width: 10, height: 10, content: { videoUrl: "https://example.com/v" } },
    { id: "sum", name: "Sum", type: "formula", x: 0, y: 0, width: 10, height: 10, content: { latex: "\\frac{", mathml: "", mathError: "Expected }" } },
    { id: "away", name: "Away", type: "shape", x: 2000, y: 0, width: 10, height: 10, content: {} },
  ];
  const report = validate(deck([slide("a", objects), slide("b")], { startSlideId: "gone" }));
  assert.deepEqual(messages(report, "error"), [
    "Duplicate ID: a",
    "Formula “Sum” contains invalid LaTeX.",
    "The configured start slide does not exist.",
  ]);
  assert.deepEqual(messages(report, "warning"), [
    "“a” has no embedded media source.",
    "Image “a” has no alternative text.",
    "“local” uses a non-embedded local asset reference and may not be portable.",
    "“Clip” has no embedded media source.",
    "“Clip” has an end time that is not greater than its start time.",
    "“Away” is completely outside the canvas.",
  ]);
  assert.equal(report.errors, 3);
  assert.equal(report.stats.slides, 2);
  assert.equal(report.stats.objects, 6);
  assert.equal(report.issues[0].slideId, "a");
  assert.equal(report.issues[0].objectId, "a", "the repeat is the object, after the slide");
  assert.deepEqual(messages(validate(deck([]))), ["The project has no slides."]);
});

test("embedded media are counted from their data addresses, posters included", () => {
  const video = { id: "v", type: "video", x: 0, y: 0, width: 10, height: 10,
    content: { src: "data:video/mp4;base64,QUJD", posterSrc: "data:image/png;base64,QUI=" } };
  const report = validate(deck([slide("s", [video, image("i", { content: { src: "data:image/png;base64,QQ==" } })])]));
  assert.deepEqual({ ...plain(report.stats), projectBytes: 0 }, { slides: 1, objects: 2, projectBytes: 0, embeddedMediaBytes: 3 + 2 + 1, embeddedMediaCount: 3 });
  assert.equal(report.stats.projectBytes, Buffer.byteLength(app.run("JSON.stringify(project)")));
  const table = [
    ["data:video/mp4;base64,QUJD", 3], ["data:image/png;base64,QUI=", 2], ["data:image/png;base64,QQ==", 1],
    ["data:text/plain;base64,Q U\nJD", 3], ["data:text/plain,abc", 0], ["https://example.com/a.png", 0], [null, 0],
  ];
  for (const [address, bytes] of table) assert.equal(app.run("embeddedDataBytes(value)", address), bytes, String(address));
});

test("print checks: bleed, resolution, fonts and colour output", () => {
  const bleed = 11.34;
  const atEdge = image("edge", { object: { x: 0, y: 100, width: 300, height: 300 } });
  const beyond = image("beyond", { object: { x: -11, y: 100, width: 300, height: 300 } });
  const small = image("small", { object: { x: 400, y: 100, width: 500, height: 400 }, content: { naturalWidth: 1000, naturalHeight: 800 } });
  const sized = image("sized", { object: { x: 400, y: 100, width: 100, height: 80 }, content: { naturalWidth: 1000, naturalHeight: 800 } });
  const fonts = text("fonts", { fontFamily: "Comic Neue Unbundled" });
  const documentValue = deck([slide("s", [atEdge, beyond, small, sized, fonts])],
    { bleed: { top: bleed, right: bleed, bottom: bleed, left: bleed }, typographyDefaults: { fontFamily: "Inter" } });
  const report = validate(documentValue, { print: true });
  const warnings = messages(report, "warning");
  assert.ok(warnings.includes("Object “edge” touches the trim edge but does not reach the full bleed on: Left."), warnings.join("\n"));
  assert.ok(!warnings.some((message) => message.includes("“beyond” touches")));
  assert.ok(warnings.includes("Image “small” is approximately 192 PPI at its placed size (target: 300 PPI)."));
  assert.ok(!warnings.some((message) => message.includes("“sized” is approximately")));
  assert.ok(warnings.includes("Font “Comic Neue Unbundled” is not available in the bundled Slides font set and may be substituted during print export."));
  assert.ok(messages(report, "info").includes("Image “edge” has no stored intrinsic dimensions, so effective print resolution cannot be checked."));
  assert.ok(!messages(validate(documentValue, {})).some((message) => message.includes("PPI")), "screen exports skip print checks");

  const noBleed = validate(deck([slide("s")]), { print: true, colorMode: "cmyk", pdfStandard: "pdfx4", colorEngineAvailable: false,
    colorEngineSupportsPdfx4: false });
  assert.deepEqual(messages(noBleed, "error"), [
    "CMYK output is selected, but Ghostscript is not available on this computer.",
    "CMYK output is selected, but no valid ICC output profile is selected.",
    "PDF/X-4 requires Ghostscript 10.06 or newer; installed version is unknown. Use Standard PDF for CMYK output or update Ghostscript.",
  ]);
  assert.deepEqual(messages(noBleed, "warning"), ["Print document has no bleed defined."]);
  const profiled = validate(deck([slide("s")], { documentIntent: "print" }), { colorMode: "cmyk", iccProfilePath: "/usr/share/color/icc/ISOcoated_v2.icc" });
  assert.deepEqual(messages(profiled, "info"), ["CMYK output profile: ISOcoated_v2.icc."], "a print document runs the print checks by itself");
});

test("humanBytes shows one decimal below ten and whole numbers above", () => {
  const table = [[0, "0 B"], [1023, "1023 B"], [1024, "1.0 KB"], [1536, "1.5 KB"], [10 * 1024, "10 KB"], [52428800, "50 MB"], [5 * 1024 ** 3, "5.0 GB"], [4096 * 1024 ** 3, "4096 GB"]];
  for (const [bytes, shown] of table) assert.equal(app.run("humanBytes(value)", bytes), shown);
});

test("validation asks a decorative picture for its text too", () => {
  const ornament = { ...image("ornament", { content: { alt: "" } }), accessibility: { decorative: true } };
  assert.ok(messages(validate(deck([slide("s", [ornament])]))).includes("Image “ornament” has no alternative text."));
});

test("missing media are listed with their place, badged in the status bar and supplied again from a file", async () => {
  const documentValue = deck([slide("s", [{ ...image("photo"), content: { src: "" } }])], {}, {});
  documentValue.master.objects = [{ id: "jingle", name: "Jingle", type: "audio", x: 0, y: 0, width: 10, height: 10, content: {} }];
  app.run("loadProjectData(value)", documentValue);
  const rows = plain(app.run("missingMediaAssets()").map((row) => [row.name, row.place, row.type]));
  assert.deepEqual(rows, [["Jingle", "Main", "audio"], ["photo", "Slide s", "image"]]);
  app.run("renderProjectStatusBadge()");
  const label = app.window.document.getElementById("projectStatusLabel");
  assert.equal(label.textContent, "⚠ 1 slides · 2 missing");

  app.window.TarvoPlatform = { pickMedia: async () => ({ canceled: false, dataUrl: "data:image/png;base64,AAAA", name: "photo.png", size: 3 }) };
  assert.equal(app.run("openProjectStatusDialog()"), true);
  const list = app.window.document.getElementById("missingAssetsList");
  assert.equal(list.querySelectorAll("li").length, 2);
  assert.equal(await app.run("repairMissingAsset(1)"), true);
  const photo = app.run("project.slides[0].objects[0]");
  assert.equal(photo.content.src, "data:image/png;base64,AAAA");
  assert.equal(photo.content.fileName, "photo.png");
  assert.equal(list.querySelectorAll("li").length, 1, "the dialog lists what is still missing");
  assert.equal(label.textContent, "⚠ 1 slides · 1 missing");
  const toasts = [...app.window.document.querySelectorAll(".toast")].map((toast) => toast.textContent);
  assert.ok(toasts.includes("Asset replaced."), toasts.join(" | "));
  delete app.window.TarvoPlatform;
});
