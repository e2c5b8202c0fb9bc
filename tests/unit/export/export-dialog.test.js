// The editor's export dialog, the progress dialog an export runs under, the PDF export through the
// bridge and the Print command, on the editor page's markup with a stand-in bridge.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const lesson = (width = 1280, height = 720) => ({
  projectType: "presentation",
  metadata: { id: "lesson", title: "Plan: A/B" },
  settings: { width, height },
  slides: [{ id: "s1", name: "One", objects: [] }, { id: "s2", name: "Two", objects: [] }],
});

const app = loadEditorApp({ document: lesson() });
const page = app.window.document;
const byId = (id) => page.getElementById(id);

// The bridge the dialog sees: the members named, each recording its calls.
function useBridge(members, mode = "desktop") {
  const calls = [];
  const bridge = {};
  for (const [name, answer] of Object.entries(members)) {
    bridge[name] = async (...args) => {
      calls.push([name, ...args]);
      return typeof answer === "function" ? answer(...args) : answer;
    };
  }
  app.window.tarvoDesktop = bridge;
  app.window.TarvoPlatform = { mode, print: async () => calls.push(["platform-print"]) };
  return calls;
}

function shownFormats() {
  return [...byId("exportFormatSelect").options].filter((option) => !option.disabled && !option.hidden).map((option) => option.value);
}

test("the dialog offers what the bridge can export; SVG never in the desktop shell", () => {
  useBridge({ exportPdf: null });
  app.run("openExportDialog()");
  assert.deepEqual(shownFormats(), ["pdf"]);
  assert.equal(byId("exportDialog").classList.contains("hidden"), false);
  assert.equal(byId("exportPdfProfileRow").classList.contains("hidden"), true, "the desktop shell has no print profile");
  assert.equal(byId("confirmExportButton").disabled, false);

  useBridge({ exportPdf: null, exportSlideImage: null, exportAllSlideImages: null });
  app.run("openExportDialog()");
  assert.deepEqual(shownFormats(), ["pdf", "png", "jpg", "webp"]);
  assert.equal(page.querySelector('#exportImageScope option[value="all"]').textContent, "All slides (.zip)");

  useBridge({}, "web");
  app.run("openExportDialog()");
  assert.deepEqual(shownFormats(), []);
  assert.equal(byId("exportFormatSelect").value, "pdf");
  assert.equal(byId("confirmExportButton").disabled, true, "nothing to export with");
  app.run("hideDialog('exportDialog')");
});

test("the size field stops where the output would pass 16,383 px a side or 64,000,000 px", () => {
  const table = [[1920, 1080, 300], [7680, 4320, 138], [4000, 3000, 230], [72, 72, 300], [7680, 7680, 104]];
  for (const [width, height, maximum] of table) assert.equal(app.run("exportPercentMaximum(value[0], value[1])", [width, height]), maximum, `${width}×${height}`);

  useBridge({ exportPdf: null, exportSlideImage: null });
  app.run("openExportDialog()");
  const select = byId("exportFormatSelect");
  select.value = "webp";
  select.dispatchEvent(new app.window.Event("change"));
  const percent = byId("exportImagePercent");
  percent.value = "500";
  percent.dispatchEvent(new app.window.Event("input"));
  assert.equal(percent.value, "300");
  assert.equal(byId("exportImageDimensions").textContent, "3840 × 2160 px");
  const qualityRow = byId("exportJpegQuality").closest("label");
  assert.equal(qualityRow.classList.contains("hidden"), false);
  assert.equal(qualityRow.querySelector("span").textContent, "WebP quality");
  assert.equal(page.querySelector('[data-export-options="pdf"]').classList.contains("hidden"), true);
  select.value = "png";
  select.dispatchEvent(new app.window.Event("change"));
  assert.equal(qualityRow.classList.contains("hidden"), true);
  select.value = "pdf";
  select.dispatchEvent(new app.window.Event("change"));
  app.run("hideDialog('exportDialog')");
});

test("a PDF export runs under the progress dialog and ends in its state", async () => {
  const progress = () => ({
    hidden: byId("exportProgressDialog").classList.contains("hidden"),
    state: ["complete", "failed"].find((name) => byId("exportProgressDialog").classList.contains(name)) || "",
    status: byId("exportProgressStatus").textContent,
    detail: byId("exportProgressDetail").classList.contains("hidden") ? "" : byId("exportProgressDetail").textContent,
    value: byId("exportProgressBar").getAttribute("aria-valuenow"),
    closable: !byId("exportProgressCloseButton").disabled,
  });
  const cases = [
    [{ canceled: false, path: "/home/ana/Plan- A-B.pdf", name: "Plan- A-B.pdf" },
      { hidden: false, state: "complete", status: "Export complete.", detail: "", value: "100", closable: true }, "success"],
    [{ canceled: true }, { hidden: true, state: "", status: "Exporting…", detail: "", value: null, closable: true }, "canceled"],
    [() => { throw new Error("The PDF renderer timed out."); },
      { hidden: false, state: "failed", status: "Export failed.", detail: "The PDF renderer timed out.", value: "100", closable: true }, "failed"],
    [null, { hidden: false, state: "failed", status: "Export failed.", detail: "Desktop export API did not return a result.", value: "100", closable: true }, "failed"],
  ];
  for (const [answer, expected, status] of cases) {
    const calls = useBridge({ exportPdf: answer });
    assert.equal(await app.run("runExportWithProgress(() => exportProjectPdf({ scope: 'all' }))"), status);
    assert.deepEqual(progress(), expected, status);
    const [, copy, name, spec] = calls[0];
    assert.equal(copy.slides.length, 2);
    assert.equal(name, "Plan- A-B");
    assert.deepEqual({ profile: spec.profile, includeBleed: spec.includeBleed, colorMode: spec.colorMode, minImagePpi: spec.minImagePpi },
      { profile: "screen", includeBleed: false, colorMode: "rgb", minImagePpi: 300 });
  }
  const toasts = [...page.querySelectorAll(".toast")].map((toast) => toast.textContent);
  assert.ok(toasts.includes("PDF exported to /home/ana/Plan- A-B.pdf."), toasts.join(" | "));
  assert.ok(toasts.includes("PDF export failed. The PDF renderer timed out."));

  assert.equal(await app.run("runExportWithProgress(() => { throw 0; })"), "failed");
  assert.equal(progress().detail, "0");
  assert.equal(await app.run("runExportWithProgress(() => { throw new Error(''); })"), "failed");
  assert.equal(progress().detail, "Unknown export error");

  // The current slide alone, under a name with the slide's.
  const calls = useBridge({ exportPdf: { canceled: false, path: "/tmp/x.pdf" } });
  app.run("currentSlideId = 's2'");
  assert.equal(await app.run("exportProjectPdf({ scope: 'current' })"), "success");
  assert.deepEqual([...calls[0][1].slides.map((entry) => entry.id)], ["s2"]);
  assert.equal(calls[0][1].settings.startSlideId, "s2");
  assert.equal(calls[0][2], "Plan- A-B - Two");
  assert.equal(app.run("project.slides.length"), 2, "the open document keeps its slides");
  app.run("hideDialog('exportProgressDialog')");
});

test("a document with a validation error is blocked and the status dialog lists the error", async () => {
  const calls = useBridge({ exportPdf: { canceled: false, path: "/tmp/x.pdf" } });
  app.run("project.slides[0].objects.push({ id: 'f', name: 'Sum', type: 'formula', x: 0, y: 0, width: 10, height: 10, content: { latex: '', mathml: '', mathError: 'Bad' } })");
  assert.equal(await app.run("runExportWithProgress(() => exportProjectPdf({}))"), "blocked");
  assert.equal(calls.length, 0);
  assert.equal(byId("exportProgressDialog").classList.contains("hidden"), true);
  assert.equal(byId("projectStatusDialog").classList.contains("hidden"), false);
  assert.deepEqual([...page.querySelectorAll("#projectStatusSummary .project-status-errors li")].map((item) => item.textContent),
    ["Formula “Sum” contains invalid LaTeX."]);
  const toasts = [...page.querySelectorAll(".toast")].map((toast) => toast.textContent);
  assert.ok(toasts.includes("Export is blocked because the project has validation errors."));
  app.run("project.slides[0].objects.pop(); hideDialog('projectStatusDialog')");
});

test("Print hands the bridge an export copy in the desktop shell and prints the page in a browser", async () => {
  let calls = useBridge({ printDocument: { success: true, canceled: false } });
  assert.equal(await app.execute("file-print"), true);
  assert.equal(calls[0][0], "printDocument");
  assert.notEqual(calls[0][1], app.run("project"), "a copy, not the open document");
  calls = useBridge({ printDocument: () => { throw new Error("Open Print from the editor."); } });
  assert.equal(await app.run("printPresentationContent()"), "failed");
  const toasts = [...page.querySelectorAll(".toast")].map((toast) => toast.textContent);
  assert.ok(toasts.includes("Print: Open Print from the editor."));
  calls = useBridge({}, "web");
  assert.equal(await app.run("printPresentationContent()"), "success");
  assert.deepEqual(calls, [["platform-print"]]);
});

test("a print whose window's page ended is told in the toast of a failed print", () => {
  app.run("createSlidesEditorInterface().reportPrintStopped()");
  const toasts = [...page.querySelectorAll(".toast.error")].map((toast) => toast.textContent);
  assert.ok(toasts.includes("Print: The print preview was closed."), toasts.join(" | "));
});

test("file names lose the characters a file system refuses", () => {
  const table = [["Plan: A/B", "Plan- A-B"], ['a*?"<>|b', "a-b"], ["  two\t\nlines ", "two lines"], ["///", "-"], ["   ", "slide"]];
  for (const [value, expected] of table) assert.equal(app.run("sanitizeFileName(value)", value), expected, value);
});

test("slide pictures go through the bridge with the extension, name and options the editor settles", async () => {
  const answer = (result) => ({ exportSlideImage: result, exportAllSlideImages: result });
  app.run("currentSlideId = 's2'");
  const table = [
    ["PNG", {}, "png", { percent: 100, quality: 92 }],
    ["JPEG", { percent: 24.4, quality: -3 }, "jpg", { percent: 25, quality: 0 }],
    ["webp", { percent: "199.5", quality: 100.4 }, "webp", { percent: 200, quality: 100 }],
    ["gif", { percent: 900, quality: "x" }, "png", { percent: 300, quality: 92 }],
    ["svg", { percent: null }, "svg", { percent: 100, quality: 92 }],
  ];
  for (const [format, options, extension, spec] of table) {
    const calls = useBridge(answer({ canceled: false, path: `/tmp/out.${extension}`, count: 2 }));
    assert.equal(await app.run("exportCurrentSlide(value[0], value[1])", [format, options]), "success", format);
    const [name, copy, slideId, sentFormat, title, sentSpec] = calls[0];
    assert.equal(name, "exportSlideImage");
    assert.equal(copy.slides.length, 2, "the whole export copy");
    assert.notEqual(copy, app.run("project"));
    assert.deepEqual([slideId, sentFormat, title, { ...sentSpec }], ["s2", extension, "Plan- A-B - Two", spec], format);
  }
  let calls = useBridge(answer({ canceled: false, path: "/tmp/deck.zip", count: 2 }));
  assert.equal(await app.run("exportAllSlides('WebP', { percent: 150 })"), "success");
  assert.deepEqual(calls[0].slice(2).map((value) => (typeof value === "object" ? { ...value } : value)),
    ["webp", "Plan- A-B", { percent: 150, quality: 92 }]);
  calls = useBridge(answer({ canceled: false, path: "/tmp/deck.zip" }));
  await app.run("exportAllSlides()");
  const toasts = [...page.querySelectorAll(".toast")].map((toast) => toast.textContent);
  assert.ok(toasts.includes("JPG exported to /tmp/out.jpg."), toasts.join(" | "));
  assert.ok(toasts.includes("WEBP · 2 slides exported to /tmp/deck.zip."));
  assert.ok(toasts.includes("PNG · 2 slides exported to /tmp/deck.zip."), "the document's count when the result has none");
});

test("a slide picture that fails leaves its message in the progress dialog", async () => {
  const progressDetail = () => byId("exportProgressDetail").textContent;
  const cases = [
    ["exportCurrentSlide", { canceled: true }, "canceled", null],
    ["exportCurrentSlide", () => { throw new Error("The image is too large. Choose a smaller output size."); }, "failed",
      "The image is too large. Choose a smaller output size."],
    ["exportCurrentSlide", () => { throw new Error(""); }, "failed", "Slide export failed."],
    ["exportAllSlides", () => { throw new Error(" "); }, "failed", "All-slides export failed."],
    ["exportAllSlides", null, "failed", "Desktop export API did not return a result."],
    ["exportAllSlides", { canceled: false }, "failed", "Export completed without a destination path."],
  ];
  for (const [run, answer, status, detail] of cases) {
    useBridge({ exportSlideImage: answer, exportAllSlideImages: answer });
    assert.equal(await app.run(`runExportWithProgress(() => ${run}('png'))`), status, `${run} ${detail}`);
    if (detail) assert.equal(progressDetail(), detail);
  }
  const toasts = [...page.querySelectorAll(".toast")].map((toast) => toast.textContent);
  assert.ok(toasts.includes("The slide could not be exported."));

  useBridge({ exportSlideImage: { canceled: false, path: "/tmp/x.png" } });
  app.run("currentSlideId = null; project.slides.length = 0");
  try {
    assert.equal(await app.run("exportCurrentSlide('png')"), "failed");
    const last = [...page.querySelectorAll(".toast")].map((toast) => toast.textContent);
    assert.ok(last.includes("There is no current slide to export."));
  } finally {
    app.run("project.slides.push({ id: 's1', name: 'One', objects: [] }, { id: 's2', name: 'Two', objects: [] }); currentSlideId = 's1'");
    app.run("hideDialog('exportProgressDialog')");
  }
});

test("Export in the dialog runs the chosen picture export with the dialog's size and quality", async () => {
  const calls = useBridge({ exportPdf: null, exportSlideImage: { canceled: false, path: "/tmp/a.jpg" },
    exportAllSlideImages: { canceled: false, path: "/tmp/a.zip", count: 2 } });
  for (const [scope, member] of [["current", "exportSlideImage"], ["all", "exportAllSlideImages"]]) {
    app.run("openExportDialog()");
    byId("exportFormatSelect").value = "jpg";
    byId("exportFormatSelect").dispatchEvent(new app.window.Event("change"));
    byId("exportImageScope").value = scope;
    byId("exportImagePercent").value = "200";
    byId("exportJpegQuality").value = "55";
    assert.equal(await app.run("runSelectedExport()"), "success");
    const call = calls.at(-1);
    assert.equal(call[0], member);
    assert.deepEqual({ ...call.at(-1) }, { percent: 200, quality: 55 });
    assert.equal(call.at(-3), "jpg");
  }
  app.run("hideDialog('exportProgressDialog')");
});
