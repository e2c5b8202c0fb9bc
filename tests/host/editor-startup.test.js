"use strict";
// Editor start-up in the real host window: the editor becomes ready with its frozen command interface and
// no start-up error; started with a ".tslid" on the command line it shows that project, not a blank one.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startHost } = require("./support/host");

const WAIT_READY = `
  const deadline = Date.now() + 10000;
  while (document.documentElement.getAttribute("data-tarvo-editor-ready") !== "1" && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
`;

const STARTED = `${WAIT_READY}
  const editor = window.TarvoSlidesEditor;
  return {
    ready: document.documentElement.getAttribute("data-tarvo-editor-ready"),
    initError: document.documentElement.getAttribute("data-tarvo-editor-init-error"),
    fatal: document.querySelectorAll(".startup-fatal-error").length,
    frozen: Boolean(editor) && Object.isFrozen(editor),
    title: editor ? editor.getProjectSnapshot().metadata.title : null,
    slides: editor ? editor.getProjectSnapshot().slides.map((slide) => slide.name) : [],
    canUndo: editor ? editor.getState().canUndo : null,
  };`;

test("the editor starts in the host window", async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();
  const result = await host.evaluate(STARTED);
  assert.equal(result.ready, "1");
  assert.equal(result.initError, null);
  assert.equal(result.fatal, 0);
  assert.equal(result.frozen, true);
  assert.equal(result.slides.length, 1);
  assert.equal(result.canUndo, false);
});

test("a project named on the command line is opened at start-up", async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-host-launch-"));
  const file = path.join(folder, "rivers.tslid");

  // The first run writes a real project archive through the host's own commands.
  const writer = await startHost();
  await writer.waitForPage();
  await writer.answerFileDialog(file);
  await writer.evaluate(`${WAIT_READY}
    if (!window.TarvoHostEvidence) throw new Error("the host bridge has no signing service");
    const documentData = TarvoSlidesEditor.getProjectSnapshot();
    documentData.metadata.title = "Rivers";
    documentData.slides[0].name = "Danube";
    const options = { schema: "tarvo.slidora", version: 1, mime: "application/vnd.tarvo.slidora+zip", app: "Tarvo Slidora",
      kind: "presentation", contentPath: "presentation.json" };
    const built = await TarvoZundaPackageBrowser.build(documentData, { ...options, studentOwnerMode: "required",
      studentOwner: { firstName: "Ana", lastName: "Horvat" }, eventType: "create-and-save" });
    const target = await TarvoHostInterface.invoke("pick_save", { kind: "tslid", title: "Rivers" });
    await TarvoHostInterface.invoke("write_project", { token: target.token, bytesBase64: TarvoOfficePlatform.bytesBase64(built.buffer) });
    return true;`);
  await writer.stop();
  assert.ok(fs.statSync(file).size > 0);

  const host = await startHost({ args: [file] });
  t.after(() => host.stop());
  await host.waitForPage();
  const result = await host.evaluate(`
    const launchDeadline = Date.now() + 10000;
    while (Date.now() < launchDeadline) {
      const editor = window.TarvoSlidesEditor;
      if (editor && editor.getProjectSnapshot().metadata.title === "Rivers") break;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    ${STARTED}`);
  assert.equal(result.initError, null);
  assert.equal(result.title, "Rivers");
  assert.deepEqual(result.slides, ["Danube"]);
  assert.equal(result.canUndo, false, "a launched project starts with a clean history");
});
