"use strict";
// The editor's side panes and whole-document dialogs in the real host window with the real pointer: the
// layers pane selects, renames and restacks, the right-click menu acts, a transition and an animation
// set from the ribbon preview on the canvas, and protection set with a password survives a save and a
// reopen and is lifted only with that password.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startEditor, until, openDocumentThroughHost } = require("./support/editor");
const { xdotool, screenPoint, clickAt, dragBetween, settledCentre } = require("./support/pointer");

const objectOrder = (host) => host.evaluate(`return TarvoSlidesEditor.getProjectSnapshot().slides[0].objects
  .slice().sort((a, b) => a.z - b.z).map((object) => object.name);`);

test("panes, menus, transitions, animations and protection in the real window", async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-panels-"));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const host = await startEditor();
  t.after(() => host.stop());
  const deck = await host.evaluate(`
    const data = TarvoSlidesEditor.getProjectSnapshot();
    data.metadata = { ...data.metadata, id: "panels-project", title: "Panels" };
    const shape = (name, x, z) => ({ id: "shape-" + name, type: "shape", name, x, y: 140, width: 220, height: 160, z,
      content: { shapeType: "rectangle" }, style: { fill: "#3366cc" } });
    data.slides[0].objects = [shape("Back", 120, 1), shape("Middle", 420, 2), shape("Front", 720, 3)];
    return data;`);
  await openDocumentThroughHost(host, path.join(folder, "deck.tslid"), deck);
  await host.evaluate(`await TarvoSlidesEditor.execute("fit-canvas", {}); await TarvoSlidesEditor.execute("layers-panel"); return null;`);

  await t.test("layers: the rows top first, a click selects, a double-click renames, a drag restacks", async () => {
    const names = await until(() => host.evaluate(`
      const rows = [...document.querySelectorAll("#layersList .layer-row .layer-name")].map((name) => name.textContent);
      return rows.length === 3 ? rows : null;`), { what: "three layer rows" });
    assert.deepEqual(names, ["Front", "Middle", "Back"]);
    // Each gesture is made once, at a place that has kept still for two frames.
    clickAt(await settledCentre(host, "[data-layer-id='shape-Back'] .layer-name", "the Back row"));
    await until(() => host.evaluate(`return TarvoSlidesEditor.getState().selectionCount === 1
      && document.querySelector("[data-layer-id='shape-Back']").classList.contains("active");`), { what: "Back selected from its row" });
    const [bx, by] = screenPoint(await settledCentre(host, "[data-layer-id='shape-Back'] .layer-name", "the Back name"));
    xdotool("mousemove", "--sync", bx, by);
    xdotool("click", "--repeat", "2", "--delay", "60", "1");
    await until(() => host.evaluate(`return document.activeElement && document.activeElement.matches(".layer-name[contenteditable='true']");`),
      { what: "the name editable after a double-click" });
    xdotool("type", "--delay", "20", "Base");
    xdotool("key", "Return");
    await until(async () => JSON.stringify(await objectOrder(host)) === JSON.stringify(["Base", "Middle", "Front"]), { what: "the renamed layer" });

    const handle = await settledCentre(host, "[data-layer-id='shape-Back'] .layer-type-icon", "the Base handle");
    const front = await settledCentre(host, "[data-layer-id='shape-Front']", "the Front row");
    dragBetween(handle, { x: front.x, y: front.top + front.height * 0.25 });
    await until(async () => JSON.stringify(await objectOrder(host)) === JSON.stringify(["Middle", "Front", "Base"]), { what: "Base dragged above Front" });
  });

  await t.test("layers: the first quick drag after the pane opens restacks, and one undo puts it back", async () => {
    await host.evaluate(`await TarvoSlidesEditor.execute("layers-panel"); await TarvoSlidesEditor.execute("layers-panel"); return true;`);
    const middle = await settledCentre(host, "[data-layer-id='shape-Middle'] .layer-name", "the Middle row");
    const base = await settledCentre(host, "[data-layer-id='shape-Back']", "the Base row");
    dragBetween(middle, { x: base.x, y: base.top + base.height * 0.25 }, 3);
    await until(async () => JSON.stringify(await objectOrder(host)) === JSON.stringify(["Front", "Base", "Middle"]), { what: "Middle dragged to the top" });
    await host.evaluate(`await TarvoSlidesEditor.execute("undo"); return null;`);
    assert.deepEqual(await objectOrder(host), ["Middle", "Front", "Base"], "one undo step");
  });

  await t.test("the canvas's right-click menu brings its object to the front", async () => {
    // The right-click menu on the canvas: Middle becomes the selection and goes to the front.
    const [mx, my] = screenPoint(await settledCentre(host, "#canvas [data-object-id='shape-Middle']", "the Middle shape on the canvas"));
    xdotool("mousemove", "--sync", mx, my);
    xdotool("click", "3");
    const items = await until(() => host.evaluate(`
      const menu = document.getElementById("objectContextMenu");
      if (menu.classList.contains("hidden") || !menu.getBoundingClientRect().height) return null;
      return [...menu.querySelectorAll("[data-context-action]")].filter((item) => !item.classList.contains("hidden")).map((item) => item.dataset.contextAction);`),
    { what: "the object menu after a right-click" });
    assert.deepEqual(items.slice(0, 8), ["cut", "copy", "paste", "pasteInPlace", "duplicate", "duplicateInPlace", "rename", "selectSameType"]);
    clickAt(await settledCentre(host, "#objectContextMenu [data-context-action='front']", "Bring to Front"));
    await until(async () => (await objectOrder(host)).at(-1) === "Middle", { what: "Middle in front" });
  });

  await t.test("a transition from the ribbon plays on the frame; an entrance fills the animation pane and plays", async () => {
    // A transition from the ribbon plays on the canvas frame; an entrance fills the animation pane,
    // whose preview plays it.
    const transition = await host.evaluate(`
      const result = await TarvoSlidesEditor.execute("slide-transition", { value: "zoom" });
      const frame = document.getElementById("canvasFrame");
      return { result, playing: frame.classList.contains("runtime-slide-zoom") && frame.getAnimations().length > 0,
        stored: TarvoSlidesEditor.getProjectSnapshot().slides[0].transition.type };`);
    assert.deepEqual(transition, { result: true, playing: true, stored: "zoom" });
    await until(() => host.evaluate(`return !document.getElementById("canvasFrame").className.includes("runtime-slide-");`), { what: "the transition over" });
    await host.evaluate(`await TarvoSlidesEditor.execute("animation-enter-type", { value: "bounce" }); return null;`);
    const row = await until(() => host.evaluate(`
      const rows = [...document.querySelectorAll(".animation-pane-side-panel .animation-pane-row")];
      return document.body.classList.contains("slides-animation-open") && !document.body.classList.contains("slides-layers-open") && rows.length === 1
        ? rows[0].querySelector(".animation-step-name").textContent : null;`), { what: "the pane with one step" });
    assert.equal(row, "Middle");
    clickAt(await settledCentre(host, ".animation-pane-side-panel [data-pane-action='preview']", "Preview all"));
    await until(() => host.evaluate(`
      const view = document.querySelector("#canvas [data-object-id='shape-Middle'] .object-content") || document.querySelector("#canvas [data-object-id='shape-Middle']");
      return view.getAnimations().length > 0;`), { what: "the entrance playing" });
  });

  await t.test("the inspector writes a typed width as one step, the height following the locked ratio", async () => {
    // The inspector (kept current though this editor shows only its panes) writes a typed width as one
    // step, the height following the locked ratio.
    const resized = await host.evaluate(`
      const object = () => TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.find((entry) => entry.id === "shape-Middle");
      document.getElementById("objectAspectRatioInput").click();
      const width = document.getElementById("objectWidthInput");
      width.value = "440";
      width.dispatchEvent(new Event("change", { bubbles: true }));
      const after = [object().width, object().height];
      await TarvoSlidesEditor.execute("undo");
      const undone = [object().width, object().height, object().lockAspectRatio];
      return { after, undone };`);
    assert.deepEqual(resized, { after: [440, 320], undone: [220, 160, true] });
  });

  // Protection through the settings dialog's Protection button and the properties dialog.
  const openProperties = async () => {
    await host.evaluate(`await TarvoSlidesEditor.execute("project-settings"); return null;`);
    clickAt(await settledCentre(host, "#newProjectAdvancedButton", "More settings"));
  };
  const fillAndApply = async (fields) => {
    await until(() => host.evaluate(`return Boolean(document.querySelector(".tarvo-properties-dialog [data-tarvo-property-key='newPassword']"));`),
      { what: "the properties dialog" });
    await host.evaluate(`
      for (const [key, value] of Object.entries(${JSON.stringify(fields)})) {
        const field = document.querySelector(".tarvo-properties-dialog [data-tarvo-property-key='" + key + "']");
        if (field.type === "checkbox") field.checked = value; else field.value = value;
      }
      return null;`);
    clickAt(await settledCentre(host, ".tarvo-properties-dialog [data-tarvo-dialog-apply]", "Apply"));
  };
  const file = path.join(folder, "protected.tslid");
  let hash = "";
  await t.test("the Protection button protects the presentation with a password", async () => {
    await openProperties();
    clickAt(await settledCentre(host, "#presentationProtectionButton", "the Protection button"));
    await fillAndApply({ protectEditing: true, newPassword: "owl 7", confirmPassword: "owl 7" });
    hash = await until(() => host.evaluate(`
      const protection = TarvoSlidesEditor.getProjectSnapshot().settings.protection;
      return document.body.classList.contains("presentation-protected") && protection.enabled ? protection.passwordHash : null;`),
    { what: "the protected document" });
    assert.match(hash, /^[0-9a-f]{64}$/);
  });

  await t.test("saved under a new name without the password, it opens again protected", async () => {
    await host.answerFileDialog(file);
    // Saved under a new name; the opened project carries its owner already, so no student-name dialog comes.
    assert.equal(await host.evaluate(`return await TarvoSlidesEditor.execute("file-save-as");`), true);
    assert.equal(fs.readFileSync(file).includes(Buffer.from("owl 7")), false, "the password is not in the file");

    // Opening the file again starts a fresh history: nothing to undo any more.
    assert.equal(await host.evaluate(`return TarvoSlidesEditor.getState().canUndo;`), true);
    await host.answerFileDialog(file);
    await host.evaluate(`setTimeout(() => TarvoSlidesEditor.execute("file-open"), 0); return null;`);
    await until(() => host.evaluate(`return TarvoSlidesEditor.getState().canUndo === false;`), { timeout: 60000, what: "the reopened project" });
    const reopened = await host.evaluate(`
      const answers = {};
      for (const [name, payload] of [["undo"], ["page-add"], ["slide-transition", { value: "fade" }], ["editor-aid", { kind: "grid" }]]) {
        answers[name] = await TarvoSlidesEditor.execute(name, payload);
      }
      const inert = (panel) => getComputedStyle(document.querySelector("[data-ribbon-panel='" + panel + "']")).pointerEvents === "none";
      return { answers, protection: TarvoSlidesEditor.getProjectSnapshot().settings.protection.passwordHash === ${JSON.stringify(hash)},
        body: document.body.classList.contains("presentation-protected"), file: inert("file"), view: inert("view"), home: inert("home") };`);
    assert.deepEqual(reopened, {
      answers: { undo: false, "page-add": false, "slide-transition": false, "editor-aid": true },
      protection: true, body: true, file: false, view: false, home: true,
    });
  });

  await t.test("a wrong password is refused and the right one lifts protection", async () => {
    await openProperties();
    await fillAndApply({ currentPassword: "owl", protectEditing: false });
    await until(() => host.evaluate(`return document.getElementById("toastRegion").textContent.includes("Incorrect password.");`), { what: "the refusal" });
    assert.equal(await host.evaluate(`return TarvoSlidesEditor.getProjectSnapshot().settings.protection.enabled;`), true);
    await fillAndApply({ currentPassword: "owl 7", protectEditing: false });
    await until(() => host.evaluate(`return !document.body.classList.contains("presentation-protected")
      && TarvoSlidesEditor.getProjectSnapshot().settings.protection.passwordHash === "";`), { what: "protection lifted" });
  });
});
