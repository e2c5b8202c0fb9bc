"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { PDFDocument } = require("pdf-lib");
const { loadScripts } = require("../support/page-loader");

const SCRIPTS = [
  "editor/assets/js/tarvo-office/tarvo-i18n.js",
  "assets/i18n/i18n.js",
  "editor/assets/js/tarvo-office/tarvo-platform.js",
  "editor/assets/js/tarvo-office/tarvo-package-core.js",
  "editor/assets/js/tarvo-office/tarvo-charts.js",
  "editor/assets/js/object-kinds.js", "editor/assets/js/presentation-core.js",
  "editor/assets/js/runtime.js",
  "editor/assets/vendor/pdf-lib/pdf-lib.min.js",
  "editor/assets/js/slidora-jpeg-stand-ins.js",
  "editor/assets/js/slidora-pdf-shared-images.js",
  "editor/assets/js/slidora-host-pictures.js",
  "editor/assets/js/slidora-printed-copy.js",
  "editor/assets/js/slidora-native-export.js",
];

// The editor's export scripts with a host that records every command and answers through
// `page.answers` (a function of the command and its arguments; a thrown error becomes the command's
// failure). One page serves every test; `reset` clears the record and sets the answers.
function exportPage({ bytes = null } = {}) {
  // `stored`: the editor's media store, object address by data address.
  const page = { calls: [], answers: () => null, stored: new Map() };
  page.window = loadScripts(SCRIPTS, {
    beforeScripts(win) {
      win.console.warn = () => {};
      // The test window loads no pictures; the export waits for every picture to have loaded.
      Object.defineProperty(win.HTMLImageElement.prototype, "complete", { get: () => true });
      win.TextEncoder = TextEncoder;
      win.URL.createObjectURL = () => "blob:tarvo://localhost/media";
      win.URL.revokeObjectURL = () => {};
      win.TarvoSlidoraMediaStore = Object.freeze({ objectAddressOf: (text) => page.stored.get(text) });
      win.TarvoHostInterface = Object.freeze({
        invoke: async (command, args) => {
          page.calls.push({ command, args });
          return page.answers(command, args);
        },
        listen: () => () => {},
        ...(bytes && { sendBytes: bytes.send, receiveBytes: bytes.receive, pieces: bytes.pieces }),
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

// An export page whose host offers the byte road: what the page sends is kept in `posted` by token (and
// how many pieces it came in, in `pieceCounts`), and what the test puts in `offered` the page receives.
function byteRoadPage() {
  const posted = new Map();
  const pieceCounts = new Map();
  const offered = new Map();
  const page = exportPage({ bytes: {
    send: async (body) => {
      const token = `up-${posted.size}`;
      posted.set(token, body);
      return token;
    },
    pieces: {
      async open(size) {
        const written = [];
        return {
          write: (bytes) => written.push(Buffer.from(bytes)),
          async finish() {
            const token = `up-${posted.size}`;
            posted.set(token, Buffer.concat(written));
            assert.equal(posted.get(token).length, size, "the size announced");
            pieceCounts.set(token, written.length);
            return token;
          },
        };
      },
    },
    // In the page's own realm, as the page's fetch would hand them over.
    receive: async (token) => new page.window.Uint8Array(offered.get(token)),
  } });
  return { page, posted, pieceCounts, offered };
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
  assert.deepEqual(Object.keys(api).sort(), ["image", "pdf", "prepare", "print", "renderSlides", "snapshots"]);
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
  assert.equal(section.querySelectorAll(".tarvo-runtime-object").length, 4, "a film without a poster and a sound leave no player behind");
  assert.equal(section.textContent.includes("0:00"), false);
  const stills = [...section.querySelectorAll("img")].filter((image) => image.getAttribute("src").startsWith("data:image/png"));
  assert.equal(stills.length, 1, "the poster stays as a picture");
  assert.equal(rendered.html.split("UElDVFVSRQ==").length - 1, 1, "the picture's bytes travel once");
  assert.equal(window.document.querySelectorAll(".tarvo-runtime").length, 0, "the off-screen mount is gone");
});

// A host printer that answers each part with as many pages as it asks for, of the part's own size,
// and one page more that must not reach the result.
async function partPrinter(sizes) {
  let printed = 0;
  return async (payload) => {
    const size = sizes[printed++];
    return pdfOf([...Array.from({ length: payload.pages }, () => size), [10, 10]]);
  };
}

const deckOf = (count) => deck(Array.from({ length: count }, (_, index) => slide(`s${index}`)));

test("pdf prints the slides as parts of many pages, at most 100 slides a part, merged in order; one part is written as printed", async () => {
  const printer = await partPrinter([[100, 100], [200, 200]]);
  const written = [];
  const page = sharedPage((command, args) => {
    if (command === "pick_save") return { token: "t-1", path: "/home/ana/Deck.pdf", format: "pdf" };
    if (command === "export_pdf_part") return printer(args.payload);
    if (command === "write_project") written.push(args.bytesBase64);
    return null;
  });
  const result = await page.api.pdf(deckOf(101), "Deck", {});
  assert.deepEqual({ ...result }, { canceled: false, path: "/home/ana/Deck.pdf", name: "Deck.pdf" });
  assert.deepEqual(page.calls.map((call) => call.command), ["pick_save", "export_pdf_part", "export_pdf_part", "write_project"]);
  assert.deepEqual({ ...page.calls[0].args }, { kind: "pdf", title: "Deck", language: "en" });
  const [first, second] = [page.calls[1].args.payload, page.calls[2].args.payload];
  assert.deepEqual(Object.keys(first).sort(), ["html", "locale", "page", "pages"]);
  assert.deepEqual([first.pages, second.pages], [100, 1]);
  assert.equal(first.html.match(/<section class="tarvo-native-slide/g).length, 100);
  const merged = await PDFDocument.load(Buffer.from(written[0], "base64"));
  const sizes = merged.getPages().map((sheet) => `${sheet.getWidth()}x${sheet.getHeight()}`);
  assert.deepEqual(sizes, [...Array(100).fill("100x100"), "200x200"]);

  written.length = 0;
  const single = await pdfOf([[960, 540]]);
  page.reset((command, args) => {
    if (command === "pick_save") return { token: "t-1", path: "/home/ana/Deck.pdf" };
    if (command === "export_pdf_part") return single;
    if (command === "write_project") written.push(args.bytesBase64);
    return null;
  });
  await page.api.pdf(deckOf(3), "Deck");
  assert.equal(page.calls[1].args.payload.pages, 3);
  assert.equal(written[0], single, "a deck printed as one part is written with the host's bytes untouched");
});

test("pdf keeps one part with the host at a time while it lays out the next part", async () => {
  const printer = await partPrinter([[100, 100], [100, 100]]);
  let atHost = 0;
  let most = 0;
  const page = sharedPage(async (command, args) => {
    if (command === "pick_save") return { token: "t-1", path: "/home/ana/Deck.pdf" };
    if (command !== "export_pdf_part") return null;
    atHost += 1;
    most = Math.max(most, atHost);
    await new Promise((resolve) => setTimeout(resolve, 20));
    atHost -= 1;
    return printer(args.payload);
  });
  await page.api.pdf(deckOf(101), "Deck");
  assert.equal(page.calls.filter((call) => call.command === "export_pdf_part").length, 2);
  assert.equal(most, 1);
});

test("where the host offers the byte road, each part goes and its PDF comes back as bytes, and so do the written PDF and the print job", async () => {
  const part = await pdfOf([[300, 200], [300, 200], [300, 200]]);
  const { page, posted, pieceCounts, offered } = byteRoadPage();
  page.reset((command) => {
    if (command === "pick_save") return { token: "t-1", path: "/home/ana/Deck.pdf" };
    if (command !== "export_pdf_part") return null;
    const token = `down-${offered.size}`;
    offered.set(token, Buffer.from(part, "base64"));
    return { bytesToken: token };
  });
  await page.api.pdf(deck([slide("a"), slide("b"), slide("c")]), "Deck");
  assert.deepEqual(page.calls.map((call) => call.command), ["pick_save", "export_pdf_part", "write_project"]);
  assert.deepEqual({ ...page.calls[1].args }, { payload: null, payloadToken: "up-0", bytesByToken: true });
  assert.deepEqual(Object.keys(JSON.parse(posted.get("up-0"))).sort(), ["html", "locale", "page", "pages"]);
  assert.deepEqual({ ...page.calls[2].args }, { token: "t-1", bytesBase64: "", bytesToken: "up-1" });
  assert.ok(Buffer.from(posted.get("up-1")).equals(Buffer.from(part, "base64")));

  // The print job, every slide in one, goes the same way, as ASCII (each letter past it is a
  // character reference), in pieces that are never joined in the page.
  page.reset((command) => (command === "start_print" ? { window: "print-1" } : null));
  const followed = untilCalled(page, "print_pdf");
  const words = "Čisto, šumno 😀";
  const text = { id: "words", type: "text", x: 0, y: 0, width: 400, height: 60, content: { html: `<p>${words}</p>`, text: words } };
  await page.api.print(deck([slide("a", [text]), slide("b")]));
  const started = page.calls.find((call) => call.command === "start_print").args;
  assert.deepEqual({ ...started, payloadToken: "" }, { payload: null, payloadToken: "", pdfFollows: true });
  const bytes = Buffer.from(posted.get(started.payloadToken));
  assert.ok(pieceCounts.get(started.payloadToken) > 2, "the job left in pieces");
  assert.ok(bytes.every((byte) => byte < 0x80), "the job is ASCII");
  const job = JSON.parse(bytes.toString("utf8"));
  assert.deepEqual(Object.keys(job).sort(), ["html", "locale", "page"]);
  assert.equal(job.html.match(/<section class="tarvo-native-slide/g).length, 2);
  const shown = page.window.document.createElement("div");
  shown.innerHTML = job.html;
  assert.match(shown.textContent, new RegExp(words));
  await followed;
});

// Resolves once the page has called `command`, with the commands called so far.
function untilCalled(page, command) {
  const answers = page.answers;
  return new Promise((resolve) => {
    page.answers = (name, args) => {
      const answer = answers(name, args);
      if (name === command) setTimeout(() => resolve(page.calls.map((call) => call.command)));
      return answer;
    };
  });
}

test("the print window's PDF follows its job, made as the export makes it, or the reason it could not be made", async () => {
  const part = await pdfOf([[300, 200], [300, 200]]);
  const cases = [
    { printed: part, handed: (posted, args) => Buffer.from(posted.get(args.bytesToken)).equals(Buffer.from(part, "base64")) },
    { failure: "Timed out preparing the PDF.", handed: (posted, args) => args.error === "Timed out preparing the PDF." && !args.bytesToken },
  ];
  for (const item of cases) {
    const { page, posted, offered } = byteRoadPage();
    page.reset((command) => {
      if (command === "start_print") return { window: "print-7" };
      if (command !== "export_pdf_part") return null;
      if (item.failure) throw new Error(item.failure);
      const token = `down-${offered.size}`;
      offered.set(token, Buffer.from(item.printed, "base64"));
      return { bytesToken: token };
    });
    const followed = untilCalled(page, "print_pdf");
    const result = await page.api.print(deck([slide("a"), slide("b")]));
    assert.deepEqual({ ...result }, { success: true, canceled: false }, "the window is open before its PDF is made");
    assert.deepEqual((await followed).sort(), ["export_pdf_part", "print_pdf", "start_print"]);
    const { args } = page.calls[2];
    assert.equal(page.calls[2].command, "print_pdf", "the PDF is handed over once the window is open");
    assert.equal(args.window, "print-7");
    assert.ok(item.handed(posted, args), JSON.stringify(args));
    const part = page.calls.find((call) => call.command === "export_pdf_part").args;
    assert.equal(JSON.parse(posted.get(part.payloadToken)).pages, 2);
  }
});

test("pdf refuses CMYK before the dialog, stops at cancel, and writes nothing when a part fails", async () => {
  const part = await pdfOf([[100, 100]]);
  const cases = [
    { spec: { colorMode: "cmyk" }, error: "This edition supports RGB PDF export at slide size.", commands: [] },
    { spec: { profile: "print", includeBleed: true }, error: "This edition supports RGB PDF export at slide size.", commands: [] },
    { cancel: true, result: { canceled: true }, commands: ["pick_save"] },
    { slides: [], error: "There are no slides to export.", commands: ["pick_save"] },
    { fail: "Timed out preparing the PDF.", error: "Timed out preparing the PDF.", commands: ["pick_save", "export_pdf_part", "export_pdf_part"],
      slides: Array.from({ length: 101 }, (_, index) => slide(`s${index}`)) },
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

// Picture answers of the host: the format, the slide's size and its place in its batch as text, so
// each file tells which request it came from.
function pictureHost(written, pickSave = () => ({ token: "t-1", path: "/home/ana/Deck.zip" })) {
  return (command, args) => {
    if (command === "pick_save") return pickSave(args);
    if (command === "export_slide_images") {
      return Array.from({ length: args.count }, (_, index) => Buffer.from(`${args.format} ${args.width}x${args.height} ${index + 1}/${args.count}`).toString("base64"));
    }
    if (command === "write_project") written.push(Buffer.from(args.bytesBase64, "base64"));
    return null;
  };
}

// The names and contents of a stored ZIP's entries, read from its central directory.
function storedEntries(zip) {
  const entries = [];
  let at = zip.length - 22;
  const count = zip.readUInt16LE(at + 10);
  at = zip.readUInt32LE(at + 16);
  for (let index = 0; index < count; index += 1) {
    const size = zip.readUInt32LE(at + 20);
    const nameLength = zip.readUInt16LE(at + 28);
    const local = zip.readUInt32LE(at + 42);
    assert.equal(zip.readUInt16LE(at + 10), 0, "stored, not deflated");
    const name = zip.toString("utf8", at + 46, at + 46 + nameLength);
    const start = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    entries.push({ name, text: zip.toString("utf8", start, start + size) });
    at += 46 + nameLength + zip.readUInt16LE(at + 30) + zip.readUInt16LE(at + 32);
  }
  return entries;
}

test("image writes every slide into one stored ZIP of numbered pictures named after the slides", async () => {
  const named = (count, names = {}) => Array.from({ length: count }, (_, index) => slide(`s${index + 1}`, [], { name: names[index + 1] ?? `S${index + 1}` }));
  const written = [];
  const page = sharedPage(pictureHost(written));
  const result = await page.api.image(deck(named(9), { width: 1000, height: 500 }), null, "webp", "Deck", { percent: 150, quality: 40, extra: 1 });
  assert.deepEqual({ ...result }, { canceled: false, path: "/home/ana/Deck.zip", count: 9 });
  assert.deepEqual({ ...page.calls[0].args }, { kind: "zip", title: "Deck", language: "en" });
  // 1500 × 750 output pixels: eleven slides would fit one painting, six go at once, so the nine go
  // as two batches of five and four.
  const request = page.calls[1].args;
  assert.deepEqual({ ...request, html: "" }, { html: "", width: 1000, height: 500, percent: 150, format: "webp", quality: 40, count: 5 });
  assert.equal(request.html.match(/^<section class="tarvo-native-slide/g).length, 1);
  assert.equal(request.html.match(/<section class="tarvo-native-slide/g).length, 5);
  assert.equal(page.calls[2].args.count, 4);
  const nine = storedEntries(written[0]);
  assert.deepEqual(nine.map((entry) => entry.name), Array.from({ length: 9 }, (_, index) => `0${index + 1} - S${index + 1}.webp`));
  assert.deepEqual([nine[0].text, nine[5].text, nine[8].text], ["webp 1000x500 1/5", "webp 1000x500 1/4", "webp 1000x500 4/4"]);
  // 501 × 150 % is no whole number of rows: every slide is painted alone.
  await page.reset(pictureHost([])).api.image(deck(named(3), { width: 1000, height: 501 }), null, "png", "Deck", { percent: 150 });
  assert.deepEqual(page.calls.filter((call) => call.command === "export_slide_images").map((call) => call.args.count), [1, 1, 1]);

  written.length = 0;
  const names = { 1: "   ", 2: "a\u0001\"<>:/\\|?*b", 3: "x".repeat(150), 12: "Plan: A/B", 120: " Last " };
  await page.reset(pictureHost(written)).api.image(deck(named(120, names)), null, "png", "Deck");
  assert.equal(page.calls[1].args.percent, 100, "the defaults");
  assert.equal(page.calls[1].args.quality, 92);
  // 120 slides of 1280 × 720 in batches of even size, at most six: twenty of six.
  const batches = page.calls.filter((call) => call.command === "export_slide_images").map((call) => call.args.count);
  assert.deepEqual(batches, Array(20).fill(6));
  const all = storedEntries(written[0]).map((entry) => entry.name);
  assert.equal(all.length, 120);
  assert.deepEqual([all[0], all[1], all[2], all[11], all[119]],
    ["001 - Slide.png", "002 - a__________b.png", `003 - ${"x".repeat(100)}.png`, "012 - Plan_ A_B.png", "120 - Last.png"]);
});

test("image keeps four batches with the host, two painting and two ready, and keeps the pictures in slide order", { timeout: 30000 }, async () => {
  // The host answers its batches only once four are asked for (the last at once): a page that waited
  // for an answer with fewer asked would never finish.
  const held = [];
  const written = [];
  let asked = 0;
  const page = sharedPage((command, args) => {
    if (command === "pick_save") return { token: "t", path: "/tmp/deck.zip" };
    if (command === "write_project") written.push(Buffer.from(args.bytesBase64, "base64"));
    if (command !== "export_slide_images") return null;
    asked += 1;
    const pictures = Array.from({ length: args.count }, (_, index) => Buffer.from(`batch ${asked} ${index + 1}`).toString("base64"));
    const answer = new Promise((resolve) => held.push(() => resolve(pictures)));
    if (held.length === 4 || asked === 5) held.splice(0).forEach((release) => release());
    return answer;
  });
  const slides = Array.from({ length: 30 }, (_, index) => slide(`s${index}`));
  const result = await page.api.image(deck(slides), null, "png", "Deck");
  assert.equal(result.count, 30);
  const texts = storedEntries(written[0]).map((entry) => entry.text);
  assert.deepEqual([texts[0], texts[5], texts[6], texts[29]], ["batch 1 1", "batch 1 6", "batch 2 1", "batch 5 6"]);
});

test("image of one slide, or of a one-slide document, writes the host's picture as it came", async () => {
  const written = [];
  const cases = [
    { project: deck([slide("only")]), slideId: null, format: "jpg" },
    { project: deck([slide("a"), slide("b", [], { name: "Bee" })]), slideId: "b", format: "png" },
  ];
  for (const item of cases) {
    written.length = 0;
    const page = sharedPage(pictureHost(written, () => ({ token: "t-2", path: `/tmp/one.${item.format}` })));
    const result = await page.api.image(item.project, item.slideId, item.format, "One");
    assert.deepEqual({ ...result }, { canceled: false, path: `/tmp/one.${item.format}`, count: 1 });
    assert.deepEqual({ ...page.calls[0].args }, { kind: item.format, title: "One", language: "en" });
    assert.equal(written[0].toString(), `${item.format} 1280x720 1/1`);
  }
});

test("where the host offers the byte road, a batch's markup goes and its pictures come back as bytes, and so does the archive", async () => {
  const { page, posted, offered } = byteRoadPage();
  page.reset((command, args) => {
    if (command === "pick_save") return { token: "t-1", path: "/home/ana/Deck.zip" };
    if (command !== "export_slide_images") return null;
    const pictures = Array.from({ length: args.count }, (_, index) => `${args.format} ${posted.get(args.htmlToken).length > 0} ${index + 1}`);
    const token = `down-${offered.size}`;
    offered.set(token, Buffer.from(pictures.join("")));
    return { bytesToken: token, sizes: pictures.map((picture) => picture.length) };
  });
  const result = await page.api.image(deck([slide("a"), slide("b"), slide("c")]), null, "png", "Deck");
  assert.equal(result.count, 3);
  assert.deepEqual(page.calls.map((call) => call.command), ["pick_save", "export_slide_images", "write_project"]);
  const request = page.calls[1].args;
  assert.deepEqual({ html: request.html, htmlToken: request.htmlToken, bytesByToken: request.bytesByToken, count: request.count },
    { html: "", htmlToken: "up-0", bytesByToken: true, count: 3 });
  assert.equal(posted.get("up-0").match(/<section class="tarvo-native-slide/g).length, 3);
  assert.deepEqual({ ...page.calls[2].args }, { token: "t-1", bytesBase64: "", bytesToken: "up-1" });
  const entries = storedEntries(Buffer.from(posted.get("up-1")));
  assert.deepEqual(entries.map((entry) => entry.text), ["png true 1", "png true 2", "png true 3"]);
});

test("image names each photo by a blob address in the batches' markup: the media store's as it is, the others made and revoked once the last batch is painted", async () => {
  const page = exportPage();
  const made = "blob:tarvo://localhost/photo";
  const kept = "blob:tarvo://localhost/stored";
  const revoked = [];
  page.window.URL.createObjectURL = () => made;
  page.window.URL.revokeObjectURL = (revoking) => revoked.push(revoking);
  const seen = [];
  page.reset((command, args) => {
    if (command === "pick_save") return { token: "t", path: "/tmp/deck.zip" };
    if (command !== "export_slide_images") return null;
    seen.push({ made: args.html.split(made).length - 1, kept: args.html.split(kept).length - 1, data: args.html.includes("data:image"), revoked: revoked.length });
    return Array(args.count).fill("");
  });
  const photo = `data:image/jpeg;base64,${"A".repeat(8000)}`;
  const storedPhoto = `data:image/jpeg;base64,${"B".repeat(8000)}`;
  page.stored.set(storedPhoto, kept);
  const slides = Array.from({ length: 7 }, (_, index) => slide(`s${index}`,
    [{ id: `p${index}`, type: "image", x: 0, y: 0, width: 100, height: 100, content: { src: index % 2 ? storedPhoto : photo } }]));
  await page.api.image(deck(slides), null, "png", "Deck");
  assert.deepEqual(seen, [{ made: 2, kept: 2, data: false, revoked: 0 }, { made: 2, kept: 1, data: false, revoked: 0 }]);
  assert.deepEqual(revoked, [made]);
});

test("image stops at cancel, at no slides and when the archive would pass 250 MB, writing nothing", async () => {
  const page = sharedPage();
  const platform = page.window.TarvoOfficePlatform;
  const cases = [
    { cancel: true, result: { canceled: true }, commands: ["pick_save"] },
    { slideId: "missing", error: "There are no slides to export.", commands: ["pick_save"] },
    { slides: [], error: "There are no slides to export.", commands: ["pick_save"] },
    // 131,072,000 bytes a picture: two reach 262,144,000 exactly, the third passes it.
    { error: "The image archive exceeds 250 MB.", commands: ["pick_save", "export_slide_images"] },
  ];
  try {
    page.window.TarvoOfficePlatform = { ...platform, base64Bytes: (text) => ({ length: Number(text) }) };
    for (const item of cases) {
      page.reset((command) => {
        if (command === "pick_save") return item.cancel ? null : { token: "t", path: "/tmp/x.zip" };
        return command === "export_slide_images" ? Array(4).fill("131072000") : null;
      });
      const slides = item.slides ?? [slide("a"), slide("b"), slide("c"), slide("d")];
      const outcome = page.api.image(deck(slides), item.slideId ?? null, "png", "x");
      if (item.error) await assert.rejects(outcome, { message: item.error });
      else assert.deepEqual({ ...(await outcome) }, item.result);
      assert.deepEqual(page.calls.map((call) => call.command), item.commands);
    }
  } finally {
    page.window.TarvoOfficePlatform = platform;
  }
});
