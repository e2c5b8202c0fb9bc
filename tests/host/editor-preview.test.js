// The editor's preview command in the real host: it opens the window "slidora-preview", whose page plays
// the editor's document from the chosen slide under the title the editor gave it, while the editor keeps
// its own page (no in-window preview).
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { startHost } = require("./support/host");

// The preview page once its runtime is mounted: the window title and the slide it shows.
const previewShown = `
  for (let i = 0; i < 200 && !document.querySelector("#previewWindowHost .tarvo-runtime-stage[aria-label]"); i += 1) {
    await new Promise((r) => setTimeout(r, 50));
  }
  const stage = document.querySelector("#previewWindowHost .tarvo-runtime-stage");
  const error = document.getElementById("previewWindowError");
  return { title: document.title, slide: stage ? stage.getAttribute("aria-label") : null, error: error.hidden ? null : error.textContent };`;

async function closePreview(host) {
  await host.evaluate(`setTimeout(() => document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })), 50); return null;`, "slidora-preview");
  for (let i = 0; i < 100; i += 1) {
    if (await host.evaluate("return 1;", "slidora-preview").then(() => false, () => true)) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error("the preview window did not close");
}

test("the editor's preview command opens the preview window from the beginning and from the current slide", async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();

  // Three slides; adding one makes it the current slide.
  const editor = await host.evaluate(`
    for (let i = 0; i < 200 && !window.TarvoSlidesEditor; i += 1) await new Promise((r) => setTimeout(r, 50));
    await TarvoSlidesEditor.execute("page-add");
    await TarvoSlidesEditor.execute("page-add");
    const snapshot = TarvoSlidesEditor.getProjectSnapshot();
    return { title: snapshot.metadata.title, names: snapshot.slides.map((slide) => slide.name), language: document.documentElement.lang };`);
  assert.equal(editor.names.length, 3);
  assert.equal(editor.language, "en", "the checks below read the English texts");

  const fromHere = await host.evaluate(`return (await TarvoSlidesEditor.execute("preview", { fromCurrent: true })) ?? null;`);
  assert.equal(fromHere, null, "the preview command answers nothing");
  await host.waitForPage("slidora-preview");
  assert.deepEqual(await host.evaluate(previewShown, "slidora-preview"), {
    title: `${editor.title} — Slide 3 · ${editor.names[2]} — Tarvo Slidora`,
    slide: editor.names[2],
    error: null,
  });
  assert.equal(await host.evaluate(`return document.getElementById("previewModal").classList.contains("hidden");`), true,
    "the editor shows no in-window preview while the host's window plays");

  // A second preview replaces the window and starts at the first slide.
  assert.equal(await host.evaluate(`return (await TarvoSlidesEditor.execute("preview", { fromCurrent: false })) ?? null;`), null);
  await host.waitForPage("slidora-preview");
  const fromStart = await host.evaluate(`
    for (let i = 0; i < 200 && document.title !== ${JSON.stringify(`${editor.title} — Tarvo Slidora`)}; i += 1) await new Promise((r) => setTimeout(r, 50));
    ${previewShown}`, "slidora-preview");
  assert.deepEqual(fromStart, { title: `${editor.title} — Tarvo Slidora`, slide: editor.names[0], error: null });

  await closePreview(host);
  assert.equal(await host.evaluate("return TarvoHostInterface.currentWindow().label;"), "main", "the editor window stays");
});
