"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const { descendants } = require("../../bench/support/memory");
const { startHost } = require("./support/host");
const { until } = require("./support/waits");
const { noisePngAddress } = require("./support/png");

const deck = {
  metadata: { title: "Stored title" },
  slides: [{ id: "slide-1", name: "Intro", objects: [] }, { id: "slide-2", name: "Second", objects: [] }],
};
const outcome = (call) => `${call}.then((value) => ["ok", value], (error) => ["error", error.message])`;

test("the preview window plays the handed-over presentation once and closes on Escape", async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();

  const refused = await host.evaluate(`return [
    await ${outcome(`TarvoHostInterface.invoke("open_preview", { payload: { project: {} } })`)},
    await ${outcome(`TarvoHostInterface.invoke("preview_payload", {})`)},
  ];`);
  assert.deepEqual(refused, [["error", "The preview has no presentation."], ["error", "Wrong window."]]);

  const opened = await host.evaluate(`return TarvoHostInterface.invoke("open_preview", { payload: { project: ${JSON.stringify(deck)}, title: "Deck" } });`);
  assert.equal(opened, true);
  await host.waitForPage("slidora-preview");
  await until(() => host.evaluate(`return Boolean(document.querySelector("#previewWindowHost > *"));`, "slidora-preview"),
    { what: "the preview's runtime" });
  const shown = await host.evaluate(`
    return {
      title: document.title,
      mounted: document.querySelector("#previewWindowHost").children.length > 0,
      error: document.getElementById("previewWindowError").hidden ? null : document.getElementById("previewWindowError").textContent,
      again: await ${outcome(`TarvoHostInterface.invoke("preview_payload", {})`)},
      fullscreen: await TarvoHostInterface.invoke("control_preview", { action: "fullscreen" }),
      unknown: await ${outcome(`TarvoHostInterface.invoke("control_preview", { action: "spin" })`)},
    };`, "slidora-preview");
  assert.deepEqual(shown, {
    title: "Deck — Tarvo Slidora", mounted: true, error: null,
    again: ["error", "The preview is unavailable."], fullscreen: false, unknown: ["error", "Unknown preview action."],
  });

  // Pressed after this evaluation has answered: the window it closes cannot answer any more.
  await host.evaluate(`setTimeout(() => document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })), 50); return null;`, "slidora-preview");
  await until(() => host.evaluate("return false;", "slidora-preview").catch(() => true), { what: "Escape to close the preview window" });
  assert.equal(await host.evaluate("return TarvoHostInterface.currentWindow().label;"), "main", "the editor window stays");
});

test("a second preview replaces the first window, and a reload finds no presentation", async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();
  const open = (title) => host.evaluate(`return TarvoHostInterface.invoke("open_preview", { payload: { project: ${JSON.stringify(deck)}, title: "${title}" } });`);
  await open("First");
  await host.waitForPage("slidora-preview");
  await open("Second");
  await host.waitForPage("slidora-preview");
  const title = await until(() => host.evaluate(`return document.title.startsWith("Second") && document.title;`, "slidora-preview"),
    { tolerate: true, what: "the second preview's title" });
  assert.equal(title, "Second — Tarvo Slidora");
  await host.evaluate("location.reload(); return null;", "slidora-preview").catch(() => {});
  await new Promise((resolve) => setTimeout(resolve, 300));
  await host.waitForPage("slidora-preview");
  const error = await until(() => host.evaluate(`
    const box = document.getElementById("previewWindowError");
    return !box.hidden && box.textContent;`, "slidora-preview"), { what: "the reloaded preview's error" });
  assert.equal(error, "The preview is unavailable.");
});

test("a preview of a deck with a picture shows its first slide in a web process started ahead, and closing it ends that process", async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();
  const webProcesses = () => descendants(host.pid).filter((pid) => {
    try {
      return fs.readFileSync(`/proc/${pid}/cmdline`, "utf8").includes("WebKitWebProcess");
    } catch {
      return false;
    }
  });
  // The editor's process and the one kept ready for the preview, once the editor has loaded.
  const before = await until(() => webProcesses().length >= 2 && new Set(webProcesses()), { what: "a web process kept ready" });
  // A noise picture (long enough to travel as bytes beside the document, not as text), handed over as
  // the editor hands its document: through its bridge.
  const src = noisePngAddress(64, 48);
  assert.ok(src.length > 4096);
  const deck = { metadata: { title: "Slike" }, slides: [
    { id: "slide-1", name: "Slika", objects: [{ id: "picture", type: "image", x: 40, y: 40, width: 320, height: 240, content: { src } }] },
    { id: "slide-2", name: "Druga", objects: [] }] };
  assert.equal(await host.evaluate(`return tarvoDesktop.openPreviewWindow(${JSON.stringify(deck)}, "Slike");`), true);
  await host.waitForPage("slidora-preview");
  const shown = await until(() => host.evaluate(`
    const stage = document.querySelector("#previewWindowHost .tarvo-runtime-stage[aria-label]");
    const picture = document.querySelector("#previewWindowHost img");
    // Not the stand-in shown while the picture's reduced copy is asked for.
    return Boolean(stage && picture && picture.complete && picture.naturalWidth > 0 && !picture.hasAttribute("data-tarvo-raster-fx-pending")) &&
      { slide: stage.getAttribute("aria-label"), width: picture.naturalWidth, address: picture.getAttribute("src").slice(0, 5) };`,
  "slidora-preview"), { what: "the first slide with its picture" });
  assert.deepEqual(shown, { slide: "Slika", width: 64, address: "blob:" });
  assert.deepEqual(webProcesses().filter((pid) => !before.has(pid)), [], "no process was started for the preview");

  await host.requestClose("slidora-preview");
  await until(() => host.evaluate("return false;", "slidora-preview").catch(() => true), { what: "the preview window to close" });
  // The process the preview ran in ends, the editor's stays, and another is made ready for the next one.
  const ended = await until(() => {
    const gone = [...before].filter((pid) => !fs.existsSync(`/proc/${pid}`));
    return gone.length > 0 && gone;
  }, { what: "the preview's web process to end" });
  assert.equal(ended.length, 1);
  assert.equal(await host.evaluate("return TarvoHostInterface.currentWindow().label;"), "main", "the editor window stays");
  await until(() => webProcesses().filter((pid) => !before.has(pid)).length === 1, { what: "a web process ready for the next preview" });
});
