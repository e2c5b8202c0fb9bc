"use strict";
// The ribbon in the real host window, pressed with the real pointer and keys: Insert → Text adds a text
// frame, the size typed into the Home tab's field changes it, Cut and Paste act on a focused text field, File → Save and Save As write the project
// through the host's file dialog, File → New starts a new one through the new-project dialog, and File → Open
// opens the saved copy.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startEditor, signOwner, until } = require("./support/editor");
const { xdotool, screenPoint, clickAt, dragBetween, centreOf } = require("./support/pointer");

// Presses the element once a press would reach it: laid out, enabled, not covered by anything, and
// where it was at the previous look, so a layout still settling cannot send the press elsewhere.
async function press(host, selector) {
  let previous = null;
  const point = await until(async () => {
    const seen = await host.evaluate(`const element = document.querySelector(${JSON.stringify(selector)});
      if (!element) return null;
      const box = element.getBoundingClientRect();
      const x = box.left + box.width / 2;
      const y = box.top + box.height / 2;
      const hit = document.elementFromPoint(x, y);
      const usable = box.width > 0 && hit && element.contains(hit) && !element.closest("[aria-disabled='true'], :disabled");
      return usable ? { x, y } : null;`);
    const settled = seen && previous && seen.x === previous.x && seen.y === previous.y;
    previous = seen;
    return settled ? seen : null;
  }, { every: 50, what: `${selector} ready for a press` });
  clickAt(point);
}

// What the page shows when an awaited effect of a press does not come, for the failure message.
function ribbonDiagnosis(host) {
  return host.evaluate(`const button = document.querySelector('[data-ribbon-panel="insert"] [data-insert-type="text"]');
    const box = button.getBoundingClientRect();
    const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    return { tab: document.querySelector(".slides-ribbon-tab.active")?.getAttribute("data-ribbon-tab"),
      tool: TarvoSlidesEditor.getState().activeTool, box: [box.left, box.top, box.width, box.height],
      hit: hit ? hit.outerHTML.slice(0, 120) : null, ariaDisabled: button.getAttribute("aria-disabled"),
      focus: document.hasFocus(), dialogs: document.querySelectorAll("dialog[open], .tarvo-ui-dialog").length };`);
}

// The page handles the pointer after xdotool returns: the next measurement waits for the panel.
async function showTab(host, key) {
  await press(host, `[data-ribbon-tab="${key}"]`);
  await until(() => host.evaluate(`return document.querySelector('[data-ribbon-panel="${key}"]').classList.contains("active");`),
    { what: `the ${key} panel` });
}

test("the ribbon in the real window inserts and sizes a text frame, saves and copies the project, starts a new one and opens the copy", async (t) => {
  const host = await startEditor();
  t.after(() => host.stop());
  const objectCount = () => host.evaluate("return TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.length;");
  const before = await objectCount();

  await showTab(host, "insert");
  await press(host, '[data-ribbon-panel="insert"] [data-insert-type="text"]');
  // The text button places a frame at once, or arms the text tool when the drawing tools are on the page.
  const armed = await until(() => host.evaluate(`const objects = TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.length;
    const tool = TarvoSlidesEditor.getState().activeTool;
    return objects === ${before} + 1 ? "placed" : (tool === "text" ? "armed" : null);`), { what: "the text button's effect" })
    .catch(async (error) => { throw new Error(`${error.message}; the page: ${JSON.stringify(await ribbonDiagnosis(host))}`); });
  if (armed === "armed") {
    const centre = await centreOf(host, "#canvasFrame");
    dragBetween({ x: centre.x - 100, y: centre.y - 40 }, { x: centre.x + 100, y: centre.y + 40 }, 4);
  }
  await until(async () => (await objectCount()) === before + 1, { what: "the text frame" });
  assert.equal(await host.evaluate("return TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.at(-1).type;"), "text");

  // The new frame is selected: typing a size into the Home tab's field changes it.
  await showTab(host, "home");
  const sizeField = '[data-ribbon-panel="home"] [data-ribbon-control="font-size"]';
  const [sizeX, sizeY] = screenPoint(await centreOf(host, sizeField));
  xdotool("mousemove", "--sync", sizeX, sizeY);
  xdotool("click", "--repeat", "3", "1");
  await until(() => host.evaluate(`const field = document.querySelector('${sizeField}');
    return document.activeElement === field && field.selectionStart === 0 && field.selectionEnd === field.value.length;`),
    { what: "the size field focused with its text selected" });
  xdotool("type", "30");
  xdotool("key", "Tab");
  await until(() => host.evaluate(`const frame = TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.at(-1);
    return frame.style.fontSize === 30;`), { what: "the frame at the size typed into the ribbon" });

  // Cut and Paste on the Home tab act on the focused text field: the press leaves it its focus and selection.
  const search = "#pagesSearchInput";
  const searchState = `const field = document.querySelector("${search}");
    return { value: field.value, focused: document.activeElement === field };`;
  await press(host, search);
  await until(async () => (await host.evaluate(searchState)).focused, { what: "the slide search field focused" });
  xdotool("type", "Alpha");
  await until(async () => (await host.evaluate(searchState)).value === "Alpha", { what: "the typed search" });
  await host.evaluate(`document.querySelector("${search}").select(); return true;`);
  await press(host, '[data-ribbon-panel="home"] [data-tarvo-command="cut"]');
  assert.deepEqual(await until(async () => { const now = await host.evaluate(searchState); return now.value === "" && now; },
    { what: "the ribbon's Cut on the field" }), { value: "", focused: true });
  await press(host, '[data-ribbon-panel="home"] [data-office-menu][data-tarvo-command="paste"]');
  await until(() => host.evaluate(`return !document.querySelector('[data-office-popup="home-paste"]').classList.contains("hidden");`),
    { what: "the paste menu" });
  await press(host, '[data-office-popup="home-paste"] [data-tarvo-command="paste"]');
  await until(async () => (await host.evaluate(searchState)).value === "Alpha", { what: "the ribbon's Paste into the field" });
  await host.evaluate(`const field = document.querySelector("${search}"); field.value = ""; field.dispatchEvent(new Event("input", { bubbles: true }));
    return true;`);

  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-ribbon-"));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const file = path.join(folder, "ribbon.tslid");
  await host.evaluate(`document.activeElement && document.activeElement.blur(); return true;`);
  await showTab(host, "file");
  await host.answerFileDialog(file);
  await press(host, '[data-ribbon-panel="file"] [data-slides-command="file-save"]');
  await signOwner(host);
  await until(() => fs.existsSync(file) && fs.statSync(file).size > 0, { what: "the project saved from File → Save" });
  await until(() => host.evaluate(`return !document.querySelector('[data-slides-command="file-save"]').classList.contains("has-unsaved-changes");`),
    { what: "the Save mark cleared after saving" });

  const copy = path.join(folder, "ribbon-copy.tslid");
  await host.answerFileDialog(copy);
  await press(host, '[data-ribbon-panel="file"] [data-slides-command="file-save-as"]');
  await until(() => fs.existsSync(copy) && fs.statSync(copy).size > 0, { what: "the copy written by File → Save As" });

  await press(host, '[data-ribbon-panel="file"] [data-slides-command="file-new"]');
  await until(() => host.evaluate(`return !document.getElementById("newProjectDialog").classList.contains("hidden");`),
    { what: "the new-project dialog from File → New" });
  await press(host, "#createNewProjectButton");
  await until(async () => (await objectCount()) === 0, { what: "the new presentation" });

  // The new presentation is unsaved: File → Open asks first ("Don’t Save" discards it), then opens the copy.
  await host.answerFileDialog(copy);
  await press(host, '[data-ribbon-panel="file"] [data-slides-command="file-open"]');
  await press(host, ".tarvo-unsaved-dialog [data-unsaved-answer=discard]");
  await until(async () => (await objectCount()) === 1, { what: "the copy opened by File → Open" });
  assert.equal(await host.evaluate("return TarvoSlidesEditor.getProjectSnapshot().slides[0].objects[0].style.fontSize;"), 30);
});
