"use strict";
// Formatting and the page wiring in the real host window: real double-clicks open the editor of a text
// and of a QR code, the ribbon's Bold formats a selected text, a fill colour changes a shape and one
// undo restores it, and the gradient side panel cancels back to the old fill and applies as one step.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startEditor, until, writeProjectThroughHost } = require("./support/editor");
const { xdotool, screenPoint } = require("./support/pointer");

const PIXEL = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";

const deck = () => ({
  projectType: "presentation",
  metadata: { title: "Formatting" },
  settings: { width: 1280, height: 720 },
  slides: [{
    id: "one", name: "One",
    objects: [
      { id: "words", type: "text", x: 40, y: 40, width: 500, height: 120, z: 1, content: { html: "<p>Alpha</p>" }, style: { fontSize: 24 } },
      { id: "code", type: "image", x: 700, y: 40, width: 240, height: 240, z: 2,
        content: { src: PIXEL, generatedCode: { kind: "qr", text: "https://example.org" } } },
      { id: "box", type: "shape", x: 40, y: 360, width: 300, height: 200, z: 3, content: { shapeType: "rectangle" }, style: { fill: "#112233" } },
    ],
  }],
});

test("the ribbon's formatting and the canvas double-click work in the host window", async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-host-format-"));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const file = path.join(folder, "formatting.tslid");
  await writeProjectThroughHost(file, deck());
  const host = await startEditor({ args: [file] });
  t.after(() => host.stop());
  await until(() => host.evaluate(`return TarvoSlidesEditor.getProjectSnapshot().metadata.title === "Formatting"
    && document.querySelectorAll("#canvas .canvas-object").length === 3;`), { what: "the opened deck" });
  const object = (id) => `TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.find((item) => item.id === "${id}")`;
  const centres = await host.evaluate(`return Object.fromEntries(["words", "code", "box"].map((id) => {
    const box = document.querySelector('#canvas .canvas-object[data-object-id="' + id + '"]').getBoundingClientRect();
    return [id, { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2) }];
  }));`);
  const click = (id, times = 1) => {
    const [x, y] = screenPoint(centres[id]);
    xdotool("mousemove", "--sync", x, y);
    xdotool("click", "--repeat", times, "--delay", 80, 1);
  };

  // One double-click, made once: the editor opens or the gesture failed.
  const doubleClickOpens = async (id, opened, what) => {
    click(id, 2);
    await until(() => host.evaluate(opened), { what });
  };

  await doubleClickOpens("code", `return !document.getElementById("textInputDialog").classList.contains("hidden");`, "the QR code dialog");
  assert.equal(await host.evaluate(`return document.getElementById("textInputDialogInput").value;`), "https://example.org");
  await host.evaluate(`document.getElementById("cancelTextInputDialogButton").click(); return true;`);

  await doubleClickOpens("words", `return Boolean(document.activeElement && document.activeElement.classList.contains("inline-text-editing"));`,
    "the text being edited");
  xdotool("key", "Escape");
  await until(() => host.evaluate(`return !document.querySelector("#canvas .inline-text-editing");`), { what: "the finished edit" });

  click("box");
  click("words");
  await until(() => host.evaluate(`return TarvoSlidesEditor.getState().selectionType === "text";`), { what: "the selected text" });
  await host.evaluate(`document.querySelector('[data-tarvo-command="bold"]').click(); return true;`);
  await until(() => host.evaluate(`return ${object("words")}.style.fontWeight === "700";`), { what: "Bold from the ribbon" });

  click("box");
  await until(() => host.evaluate(`return TarvoSlidesEditor.getState().selectionType === "shape";`), { what: "the selected shape" });
  assert.equal(await host.evaluate(`return TarvoSlidesEditor.execute("object-fill", { value: "#ff8800" });`), true);
  assert.equal(await host.evaluate(`return ${object("box")}.style.fill;`), "#ff8800");
  await host.evaluate(`return TarvoSlidesEditor.execute("undo");`);
  assert.equal(await host.evaluate(`return ${object("box")}.style.fill;`), "#112233", "one undo restores the fill");

  const before = await host.evaluate(`return ${object("box")}.style;`);
  assert.equal(await host.evaluate(`return TarvoSlidesEditor.execute("object-gradient");`), true);
  await until(() => host.evaluate(`return Boolean(document.querySelector(".ribbon-gradient-side-panel [data-tarvo-gradient-preview]"));`),
    { what: "the gradient panel" });
  assert.equal(await host.evaluate(`return ${object("box")}.style.fillType;`), "gradient", "the panel shows its gradient live");
  await host.evaluate(`const type = document.querySelector('.ribbon-gradient-side-panel [data-tarvo-gradient-field="gradientType"]');
    type.value = "radial"; type.dispatchEvent(new Event("change", { bubbles: true })); return true;`);
  assert.equal(await host.evaluate(`return ${object("box")}.style.gradientType;`), "radial");
  await host.evaluate(`document.querySelector(".ribbon-gradient-side-panel [data-tarvo-side-cancel]").click(); return true;`);
  assert.deepEqual(await host.evaluate(`return ${object("box")}.style;`), before, "Cancel restores the fill exactly");

  await host.evaluate(`return TarvoSlidesEditor.execute("object-gradient");`);
  await until(() => host.evaluate(`return Boolean(document.querySelector(".ribbon-gradient-side-panel [data-tarvo-side-apply]"));`), { what: "the panel again" });
  await host.evaluate(`document.querySelector(".ribbon-gradient-side-panel [data-tarvo-side-apply]").click(); return true;`);
  assert.equal(await host.evaluate(`return ${object("box")}.style.fillType;`), "gradient");
  await host.evaluate(`return TarvoSlidesEditor.execute("undo");`);
  assert.equal(await host.evaluate(`return ${object("box")}.style.fillType;`), "color", "Apply was one step");
});
