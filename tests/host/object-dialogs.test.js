"use strict";
// The editors of special objects in the real host window, opened from the ribbon and the canvas with
// the real pointer and keys: a barcode made in its dialog and opened again by a double-click, a
// formula typed into its editor, a comment written in its editor; and the companion page of a facing
// spread, whose click makes it the page being edited.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startHost } = require("./support/host");
const { startEditor, until, writeProjectThroughHost } = require("./support/editor");
const { xdotool, screenPoint, clickAt } = require("./support/pointer");

const centreOf = (host, selector) => host.evaluate(`
  const node = document.querySelector(${JSON.stringify(selector)});
  if (!node) return null;
  const box = node.getBoundingClientRect();
  return box.width > 0 && box.height > 0 ? { x: box.left + box.width / 2, y: box.top + box.height / 2 } : null;`);

// Presses the ribbon control after showing the tab that holds it, through the panel's "…" menu
// where the window is too narrow for the control's group, as a user would.
async function pressRibbon(host, selector) {
  const tab = await host.evaluate(`return document.querySelector(${JSON.stringify(selector)}).closest("[data-ribbon-panel]").dataset.ribbonPanel;`);
  clickAt(await centreOf(host, `[data-ribbon-tab="${tab}"]`));
  await until(() => host.evaluate(`return document.querySelector('[data-ribbon-panel="${tab}"]').classList.contains("active");`), { what: `the ${tab} panel` });
  const overflowed = await host.evaluate(`return Boolean(document.querySelector('[data-ribbon-panel="${tab}"] ${selector}').closest(".slidora-ribbon-overflow-menu"));`);
  if (overflowed) clickAt(await until(() => centreOf(host, `[data-ribbon-panel="${tab}"] .tarvo-ribbon-overflow-button`), { what: `the ${tab} panel's … button` }));
  clickAt(await until(() => centreOf(host, `[data-ribbon-panel="${tab}"] ${selector}`), { what: `${selector} laid out` }));
}

// Waits until the dialog is open with the field focused (the dialog focuses it on the next frame).
const focusedIn = (host, dialog, field) => until(() => host.evaluate(`
  const open = document.querySelector(${JSON.stringify(dialog)});
  return Boolean(open) && document.activeElement === open.querySelector(${JSON.stringify(field)});`), { what: `${dialog} with its field focused` });

const lastObject = (host) => host.evaluate("return TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.at(-1) || null;");

test("barcodes, formulas and comments are made and edited in their dialogs in the real window", async (t) => {
  const host = await startEditor();
  t.after(() => host.stop());
  await host.evaluate(`await TarvoSlidesEditor.execute("fit-canvas", {}); return true;`);

  await pressRibbon(host, '[data-slides-command="barcode"]');
  await focusedIn(host, ".barcode-dialog", "[data-barcode-field=text]");
  xdotool("type", "TARVO-7");
  xdotool("key", "Return");
  const barcode = await until(async () => {
    const object = await lastObject(host);
    return object && object.content.generatedCode && object.content.generatedCode.kind === "barcode" ? object : null;
  }, { what: "the barcode on the slide" });
  assert.deepEqual(barcode.content.generatedCode, { kind: "barcode", text: "TARVO-7", format: "code128" });
  assert.match(barcode.content.src, /^data:image\/svg\+xml/);
  assert.equal(await host.evaluate(`return document.querySelector(".barcode-dialog") === null;`), true);

  const [x, y] = screenPoint(await until(() => centreOf(host, `#canvas .canvas-object[data-object-id="${barcode.id}"]`), { what: "the barcode drawn" }));
  xdotool("mousemove", "--sync", x, y);
  xdotool("click", "--repeat", "2", "--delay", "120", "1");
  await focusedIn(host, ".barcode-dialog", "[data-barcode-field=text]");
  assert.equal(await host.evaluate(`return document.querySelector(".barcode-dialog [data-dialog-action=apply]").textContent;`), "Apply");
  xdotool("key", "Escape");
  await until(() => host.evaluate(`return document.querySelector(".barcode-dialog") === null;`), { what: "the barcode dialog closed by Escape" });

  await pressRibbon(host, '[data-insert-type="formula"]');
  await focusedIn(host, ".formula-editor-dialog", "textarea");
  xdotool("type", "\\frac{1}{2}");
  await until(() => host.evaluate(`return Boolean(document.querySelector(".formula-editor-dialog .formula-editor-preview math"));`),
    { what: "the typed formula in the preview" });
  xdotool("key", "ctrl+Return");
  const formula = await until(async () => {
    const object = await lastObject(host);
    return object && object.type === "formula" && object.content.latex === "\\frac{1}{2}" ? object : null;
  }, { what: "the formula stored" });
  assert.match(formula.content.mathml, /<mfrac>/);

  await pressRibbon(host, '[data-slides-command="comment-add"]');
  await focusedIn(host, ".comment-editor-dialog", "textarea");
  xdotool("type", "Check this");
  // WebKitGTK hands keys to the page one at a time and a click may pass the last of them.
  await until(() => host.evaluate(`return document.querySelector(".comment-editor-dialog textarea").value === "Check this";`), { what: "the comment typed" });
  clickAt(await centreOf(host, ".comment-editor-dialog [data-dialog-action=apply]"));
  await until(() => host.evaluate(`return document.querySelector(".comment-editor-dialog") === null;`), { what: "the comment's editor closed by Apply" });
  const comment = await lastObject(host);
  assert.deepEqual([comment.type, comment.content.text], ["comment", "Check this"], "the comment's text is stored");
});

test("clicking the companion page of a facing spread makes it the page being edited", async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-host-spread-"));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const file = path.join(folder, "spread.tslid");
  const page = (id, name) => ({ id, name, objects: [] });
  await writeProjectThroughHost(file, {
    projectType: "presentation",
    metadata: { title: "Spread" },
    settings: { width: 800, height: 600, pageLayout: { facingPages: true, firstPageSide: "right" } },
    slides: [page("p1", "One"), page("p2", "Two"), page("p3", "Three")],
  });
  const host = await startHost({ args: [file] });
  t.after(() => host.stop());
  await host.waitForPage();
  await until(() => host.evaluate(`const editor = window.TarvoSlidesEditor;
    return Boolean(editor) && editor.getProjectSnapshot().metadata.title === "Spread";`), { timeout: 30000, what: "the opened spread project" });

  clickAt(await until(() => centreOf(host, '#slidesList .slide-card[data-slide-id="p2"] .slide-thumb'), { what: "the second card" }));
  await until(() => host.evaluate(`return document.querySelector("#slidesList .slide-card.active")?.dataset.slideId === "p2";`), { what: "page 2 current" });
  const companion = await until(() => centreOf(host, ".spread-companion-frame.spread-page-right"), { what: "page 3 beside page 2" });
  clickAt(companion);
  await until(() => host.evaluate(`return document.querySelector("#slidesList .slide-card.active")?.dataset.slideId === "p3"
    && Boolean(document.querySelector(".spread-companion-frame.spread-page-left"));`), { what: "page 3 current with page 2 beside it on the left" });
});
