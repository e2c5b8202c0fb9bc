"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { PDFDocument } = require("pdf-lib");
const { loadScripts } = require("./support/page-loader");

const SCRIPTS = [
  "editor/assets/js/tarvo-office/tarvo-platform.js",
  "editor/assets/js/tarvo-office/tarvo-charts.js",
  "editor/assets/js/presentation-core.js",
  "editor/assets/js/runtime.js",
  "editor/assets/vendor/pdf-lib/pdf-lib.min.js",
  "editor/assets/js/slidora-native-export.js",
];

// The editor's export scripts with a host that records every command and answers through
// `page.answers` (a function of the command and its arguments; a thrown error becomes the command's
// failure). One page serves every test; `reset` clears the record and sets the answers.
function exportPage() {
  const page = { calls: [], answers: () => null };
  page.window = loadScripts(SCRIPTS, {
    beforeScripts(win) {
      win.console.warn = () => {};
      win.URL.createObjectURL = () => "blob:tarvo://localhost/media";
      win.URL.revokeObjectURL = () => {};
      win.TarvoHostInterface = Object.freeze({
        invoke: async (command, args) => {
          page.calls.push({ command, args });
          return page.answers(command, args);
        },
        listen: () => () => {},
      });
    },
  });
  page.api = page.window.TarvoSlidoraNativeExport;
  page.reset = (answers = () => null) => {
    page.calls.length = 0;
    page.answers = answers;
    return page;
  };
  return page;
}

let shared = null;
function sharedPage(answers) {
  shared = shared || exportPage();
  return shared.reset(answers);
}

// A PDF of pages of the given sizes in points, as Base64.
async function pdfOf(sizes) {
  const document = await PDFDocument.create();
  for (const size of sizes) document.addPage(size);
  return Buffer.from(await document.save()).toString("base64");
}

function slide(id, objects = [], extra = {}) {
  return { id, name: id, background: { color: "#ffffff" }, objects, ...extra };
}

function deck(slides, settings = {}) {
  return { metadata: { id: "deck", title: "Deck" }, settings: { width: 1280, height: 720, ...settings }, master: { objects: [], topObjects: [] }, slides };
}

const red = (id) => ({ id, type: "shape", x: 0, y: 0, width: 100, height: 100, content: { shape: "rectangle" }, style: { fill: "#ff0000" } });

test("the export module exists only where the host's command function does", () => {
  const window = loadScripts(SCRIPTS);
  assert.equal(window.TarvoSlidoraNativeExport, undefined);
  const { api } = sharedPage();
  assert.deepEqual(Object.keys(api).sort(), ["pdf", "prepare", "print", "renderSlides", "snapshots"]);
  assert.ok(Object.isFrozen(api));
});

test("prepare stills every page and object of a copy and leaves the caller's document as it was", () => {
  const { api } = sharedPage();
  const video = { id: "v", type: "video", content: { src: "a.mp4", autoplay: true, loop: true }, animation: { enter: { type: "fade" } } };
  const source = deck([slide("s1", [video], { transition: { type: "fade" }, autoAdvance: 5, animationSequence: [{ objectId: "v" }] })],
    { loop: true, navigation: { show: true, keyboard: true, showCounter: true }, startup: { showStartScreen: true, autoFullscreen: true } });
  source.masterPages = [{ id: "m1", objects: [red("r")], topObjects: [] }, null];
  const before = JSON.stringify(source);
  const copy = api.prepare(source);
  assert.equal(JSON.stringify(source), before);
  assert.equal(copy.settings.loop, false);
  assert.deepEqual({ ...copy.settings.navigation }, { show: false, keyboard: false, showCounter: true, hideCursor: false });
  assert.deepEqual({ ...copy.settings.startup }, { showStartScreen: false, autoFullscreen: false, showLoading: false, endBehavior: "stay" });
  const page = copy.slides[0];
  assert.deepEqual(JSON.parse(JSON.stringify([page.transition, page.animationSequence, page.autoAdvance, page.timers, page.events])),
    [{ type: "none" }, [], 0, [], { enter: [], leave: [] }]);
  assert.deepEqual(JSON.parse(JSON.stringify(page.objects[0].content)), { src: "a.mp4", autoplay: false, loop: true });
  assert.deepEqual(JSON.parse(JSON.stringify(copy.masterPages[0].objects[0].animation)), { enter: { type: "none" }, exit: { type: "none" } });
  assert.deepEqual(JSON.parse(JSON.stringify(copy.master.transition)), { type: "none" });
});

test("slides render at the export size, kept to 72..7680 px, with their page size in millimetres", async () => {
  const { api } = sharedPage();
  const cases = [[50, 72, 19.05], [10000, 7680, 2032], ["abc", 1280, 338.6666]];
  for (const [width, pixels, millimetres] of cases) {
    const rendered = [];
    for await (const item of api.renderSlides(deck([slide("a")], { width }))) rendered.push(item);
    assert.equal(rendered.length, 1);
    assert.equal(rendered[0].width, pixels, `width ${width}`);
    assert.ok(Math.abs(rendered[0].page.widthMm - millimetres) < 0.001, `${rendered[0].page.widthMm} mm`);
    assert.equal(rendered[0].height, 720);
  }
});

test("the stage copy keeps a poster as a picture, drops media, frames and scripts, and carries each picture once", async () => {
  const { window, api } = sharedPage();
  const objects = [
    red("box"),
    { id: "photo", type: "image", x: 400, y: 20, width: 100, height: 100, content: { src: "data:image/jpeg;base64,UElDVFVSRQ==" } },
    { id: "withPoster", type: "video", x: 10, y: 20, width: 300, height: 200, content: { src: "data:video/mp4;base64,AAAA", posterSrc: "data:image/png;base64,iVBORw0KGgo=" } },
    { id: "noPoster", type: "video", x: 10, y: 20, width: 300, height: 200, content: { src: "data:video/mp4;base64,AAAA" } },
    { id: "sound", type: "audio", x: 0, y: 0, width: 50, height: 50, content: { src: "data:audio/mpeg;base64,AAAA" } },
    { id: "page", type: "web", x: 0, y: 0, width: 300, height: 200, content: { url: "https://example.com" } },
  ];
  const [rendered] = await api.snapshots(deck([slide("a", objects)], { width: 800, height: 600 }));
  const holder = window.document.createElement("div");
  holder.innerHTML = rendered.html;
  const section = holder.firstElementChild;
  assert.equal(section.localName, "section");
  assert.equal(section.className, "tarvo-native-slide tarvo-runtime");
  assert.equal(section.style.width, "800px");
  const stage = section.querySelector(".tarvo-runtime-stage");
  assert.equal(stage.style.transform, "none");
  assert.equal(stage.style.left, "0px");
  assert.equal(section.querySelectorAll("video, audio, iframe, script").length, 0);
  const stills = [...section.querySelectorAll("img")].filter((image) => image.getAttribute("src").startsWith("data:image/png"));
  assert.equal(stills.length, 1, "the poster stays as a picture");
  assert.equal(rendered.html.split("UElDVFVSRQ==").length - 1, 1, "the picture's bytes travel once");
  assert.equal(window.document.querySelectorAll(".tarvo-runtime").length, 0, "the off-screen mount is gone");
});

test("pdf asks for the destination, prints one part a slide and merges them; one slide is written as printed", async () => {
  // Three parts of different sizes, each with a second page that must not reach the result.
  const sizes = [[960, 540], [300, 400], [500, 500]];
  const parts = await Promise.all(sizes.map((size) => pdfOf([size, [10, 10]])));
  let printed = 0;
  const written = [];
  const page = sharedPage((command, args) => {
    if (command === "pick_save") return { token: "t-1", path: "/home/ana/Deck.pdf", format: "pdf" };
    if (command === "export_pdf_part") return parts[printed++];
    if (command === "write_project") written.push(args.bytesBase64);
    return null;
  });
  const result = await page.api.pdf(deck([slide("a"), slide("b"), slide("c")]), "Deck", {});
  assert.deepEqual({ ...result }, { canceled: false, path: "/home/ana/Deck.pdf", name: "Deck.pdf" });
  assert.deepEqual(page.calls.map((call) => call.command), ["pick_save", "export_pdf_part", "export_pdf_part", "export_pdf_part", "write_project"]);
  assert.deepEqual({ ...page.calls[0].args }, { kind: "pdf", title: "Deck" });
  assert.deepEqual({ ...page.calls[4].args, bytesBase64: "" }, { token: "t-1", bytesBase64: "" });
  const part = page.calls[1].args.payload;
  assert.deepEqual(Object.keys(part).sort(), ["html", "locale", "page"]);
  const merged = await PDFDocument.load(Buffer.from(written[0], "base64"));
  assert.deepEqual(merged.getPages().map((sheet) => [sheet.getWidth(), sheet.getHeight()]), sizes);

  printed = 0;
  written.length = 0;
  await page.api.pdf(deck([slide("only")]), "Deck");
  assert.equal(written[0], parts[0], "a one-slide export writes the host's bytes untouched");
});

test("pdf refuses CMYK before the dialog, stops at cancel, and writes nothing when a part fails", async () => {
  const part = await pdfOf([[100, 100]]);
  const cases = [
    { spec: { colorMode: "cmyk" }, error: "This edition supports RGB PDF export at slide size.", commands: [] },
    { spec: { profile: "print", includeBleed: true }, error: "This edition supports RGB PDF export at slide size.", commands: [] },
    { cancel: true, result: { canceled: true }, commands: ["pick_save"] },
    { slides: [], error: "There are no slides to export.", commands: ["pick_save"] },
    { fail: "Timed out preparing the PDF.", error: "Timed out preparing the PDF.", commands: ["pick_save", "export_pdf_part", "export_pdf_part"] },
  ];
  for (const item of cases) {
    let parts = 0;
    const page = sharedPage((command) => {
      if (command === "pick_save") return item.cancel ? null : { token: "t", path: "/tmp/x.pdf" };
      if (command === "export_pdf_part") {
        parts += 1;
        if (item.fail && parts === 2) throw new Error(item.fail);
        return part;
      }
      return null;
    });
    const outcome = page.api.pdf(deck(item.slides ?? [slide("a"), slide("b"), slide("c")]), "x", item.spec ?? {});
    if (item.error) await assert.rejects(outcome, { message: item.error });
    else assert.deepEqual({ ...(await outcome) }, item.result);
    assert.deepEqual(page.calls.map((call) => call.command), item.commands);
  }
});

test("print hands the host every slide joined into one job at the first slide's page size", async () => {
  const { api, calls } = sharedPage();
  const slides = Array.from({ length: 10 }, (_, index) => slide(`s${index}`, [red(`r${index}`)]));
  const result = await api.print(deck(slides, { width: 1920, height: 1080 }));
  assert.deepEqual({ ...result }, { success: true, canceled: false });
  assert.equal(calls.length, 1);
  assert.equal(calls[0].command, "start_print");
  const { payload } = calls[0].args;
  assert.equal(payload.html.match(/<section class="tarvo-native-slide/g).length, 10);
  assert.ok(Math.abs(payload.page.widthMm - 508) < 1e-9 && Math.abs(payload.page.heightMm - 285.75) < 1e-9);
  assert.equal(payload.nativePdf, undefined);
  await assert.rejects(api.print(deck([])), { message: "There are no slides to export." });
});
