"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

const PAGE = "editor/export-presentation-native.html";
const SCRIPT = "editor/assets/js/slidora-print-preview.js";

// The export page with a host that answers print_payload with `payload` (or with what `next` answers at
// each call), or rejects with `failure`, and records every call; with `bytes` the host offers the byte
// road and hands the job over by token; `fakes(win)` installs what else the page needs of its window.
function exportPage({ payload, next = () => payload, failure, bytes = false, fakes = () => {} } = {}) {
  const calls = [];
  const window = loadScripts([SCRIPT], {
    pagePath: PAGE,
    beforeScripts(win) {
      fakes(win, calls);
      win.TarvoHostInterface = Object.freeze({
        invoke(command, args) {
          calls.push([command, JSON.stringify(args)]);
          if (command !== "print_payload") return Promise.resolve(null);
          if (failure) return Promise.reject(new Error(failure));
          return Promise.resolve(args.bytesByToken ? { payloadToken: "job-1" } : next());
        },
        ...(bytes && {
          receiveJson: async (token) => {
            calls.push(["receiveJson", token]);
            return next();
          },
        }),
      });
    },
  });
  return { window, calls };
}

test("a hidden PDF window lays the slide out at its page size, then reports ready", async () => {
  const html = '<section class="tarvo-native-slide" style="width:1280px;height:720px">Slide</section>';
  const { window, calls } = exportPage({
    payload: { page: { widthMm: 338.67, heightMm: 190.5 }, html, locale: "hr", nativePdf: true },
  });
  await window.TarvoSlidoraPrintPreview.run();
  assert.equal(window.document.getElementById("root").innerHTML, html);
  assert.equal(window.document.documentElement.lang, "hr");
  const styles = [...window.document.head.querySelectorAll("style")].map((style) => style.textContent);
  assert.equal(styles.at(-1), "@page{size:338.67mm 190.5mm;margin:0}");
  assert.deepEqual(calls, [["print_payload", "{}"], ["native_pdf_ready", "{}"]]);
});

test("where the host offers the byte road, the job is fetched by token and keeps no copy of its markup", async () => {
  const html = "<section>Slide</section>";
  const { window, calls } = exportPage({ bytes: true, payload: { page: { widthMm: 100, heightMm: 50 }, html, nativePdf: true } });
  const job = await window.TarvoSlidoraPrintPreview.run();
  assert.equal(window.document.getElementById("root").innerHTML, html);
  assert.deepEqual(Object.keys(job).sort(), ["nativePdf", "page"], "the markup lives in the page alone");
  assert.deepEqual(calls, [["print_payload", '{"bytesByToken":true}'], ["receiveJson", "job-1"], ["native_pdf_ready", "{}"]]);
});

test("a failure before the page is ready goes back to the host as the export's error", async () => {
  const cases = [
    [{ failure: "No print job is available." }, "No print job is available."],
    [{ payload: null }, "Missing document print payload."],
  ];
  for (const [host, expected] of cases) {
    const { window, calls } = exportPage(host);
    await window.TarvoSlidoraPrintPreview.run();
    assert.deepEqual(calls, [["print_payload", "{}"], ["native_pdf_ready", JSON.stringify({ error: expected })]]);
    assert.equal(window.document.getElementById("root").innerHTML, "");
  }
});

test("a page size falls back to A4 portrait side by side, and the locale to English", async () => {
  const { window } = exportPage({ payload: { html: "<p>x</p>", nativePdf: true } });
  await window.TarvoSlidoraPrintPreview.run();
  assert.equal(window.document.documentElement.lang, "en");
  const size = (page) => JSON.stringify(window.TarvoSlidoraPrintPreview.pageSizeOf(page));
  assert.equal(size(undefined), JSON.stringify({ widthMm: 210, heightMm: 297 }));
  assert.equal(size({ widthMm: "abc", heightMm: 0 }), JSON.stringify({ widthMm: 210, heightMm: 297 }));
  assert.equal(size({ widthMm: "100", heightMm: 50.5 }), JSON.stringify({ widthMm: 100, heightMm: 50.5 }));
});

test("in a plain browser the page stays empty", async () => {
  const window = loadScripts([SCRIPT], { pagePath: PAGE });
  assert.equal(await window.TarvoSlidoraPrintPreview.run(), null);
  assert.equal(window.document.getElementById("root").innerHTML, "");
});

test("a loaded page takes its next job in place of the last one, with one page size rule, and reports ready again", async () => {
  const jobs = [
    { page: { widthMm: 100, heightMm: 50 }, html: "<section>First</section>", nativePdf: true },
    { page: { widthMm: 200, heightMm: 80 }, html: "<section>Second</section>", nativePdf: true },
  ];
  const { window, calls } = exportPage({ next: () => jobs.shift() });
  await window.TarvoSlidoraPrintPreview.run();
  await window.TarvoSlidoraPrintPreview.next();
  assert.equal(window.document.getElementById("root").innerHTML, "<section>Second</section>");
  const rules = [...window.document.head.querySelectorAll("style")].map((style) => style.textContent).filter((text) => text.startsWith("@page"));
  assert.deepEqual(rules, ["@page{size:200mm 80mm;margin:0}"]);
  assert.deepEqual(calls.map(([command]) => command), ["print_payload", "native_pdf_ready", "print_payload", "native_pdf_ready"]);
});

test("a print window holds each picture until it comes into view, opens the dialog, and loads every picture when asked", async () => {
  const first = "data:image/png;base64,AAAA";
  const second = "data:image/png;base64,BBBB";
  const html = `<section><img src="${first}" alt="One"></section><section><img src="${second}" alt="Two"><img src="" alt=""></section>`;
  let watch = null;
  const { window, calls } = exportPage({
    payload: { page: { widthMm: 100, heightMm: 50 }, html, locale: "hr" },
    fakes(win, calls) {
      win.print = () => calls.push(["print"]);
      win.IntersectionObserver = class {
        constructor(callback) {
          this.callback = callback;
          this.watched = new Set();
          watch = this;
        }
        observe(element) { this.watched.add(element); }
        unobserve(element) { this.watched.delete(element); }
        disconnect() { this.watched.clear(); }
      };
    },
  });
  await window.TarvoSlidoraPrintPreview.run();
  const images = [...window.document.querySelectorAll("#root img")];
  const sources = () => images.map((image) => image.getAttribute("src"));
  assert.equal(images.length, 3);
  assert.ok(sources().slice(0, 2).every((source) => source.startsWith("data:image/gif;")), "no photo loads before it is in view");
  assert.equal(sources()[2], "", "a picture without a source is left as it is");
  assert.equal(watch.watched.size, 2);
  assert.deepEqual(calls.map(([command]) => command), ["print_payload", "print"]);
  assert.equal(window.document.getElementById("printAgain").textContent, "Ispiši");

  watch.callback([{ isIntersecting: false, target: images[1] }, { isIntersecting: true, target: images[0] }], watch);
  assert.deepEqual(sources().slice(0, 2), [first, sources()[1]]);
  assert.ok(sources()[1].startsWith("data:image/gif;"), "a picture out of view stays held");

  await window.TarvoSlidoraPrintPreview.everyPicture();
  assert.deepEqual(sources(), [first, second, ""]);
  assert.equal(watch.watched.size, 0);
  assert.equal(window.document.querySelectorAll("[data-tarvo-held-src]").length, 0);
});
