"use strict";
// The editor and its desktop bridge in the real host: a change saved as a new project through the save
// dialog and the student's name, closed, and opened again as the program's start-up project with the
// same document and its evidence verified; and the close question of a dirty window answered with
// Discard (closes, removes the recovery copy), Cancel (stays) or Save (writes a verified archive, closes).
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { spawnSync } = require("node:child_process");
const { makeConfigHome } = require("./support/host");
const { until, startEditor, signOwner } = require("./support/editor");

function projectFolder() {
  return fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-host-bridge-")));
}

function answerCloseQuestion(host, selector) {
  return until(() => host.evaluate(`
    const button = document.querySelector(".tarvo-unsaved-dialog ${selector}");
    if (!button) return false;
    setTimeout(() => button.click(), 50);
    return true;`), { what: "the close question" });
}

// A change in the editor: one more slide. Answers the window title once the host has the report.
const CHANGE = `
  await TarvoSlidesEditor.execute("page-add");
  await TarvoHostInterface.invoke("list_recent_projects", {});
  return document.title;`;

// The document the editor shows, as it would be saved.
const SNAPSHOT = `
  const snapshot = TarvoSlidesEditor.getProjectSnapshot();
  return { metadata: { id: snapshot.metadata.id, title: snapshot.metadata.title }, slides: snapshot.slides };`;

// Starts the host with the project as its argument and reads what the editor opened.
async function reopen(file, configHome) {
  const host = await startEditor({ configHome, args: [file] });
  try {
    await until(async () => (await host.evaluate("return tarvoDesktop.getProjectPath();")) === file, { what: "the start-up project" });
    const evidence = await host.evaluate(`const evidence = await tarvoDesktop.getCurrentEvidence();
      return { status: evidence.verification.status, owner: evidence.authorship.studentOwner.fullName,
        events: evidence.authorship.events.map((event) => event.type), dirty: evidence.dirty, title: document.title };`);
    return { document: await host.evaluate(SNAPSHOT), evidence };
  } finally {
    await host.stop();
  }
}

test("a change saved as a new project is the same document, verified, when the host starts with it", async () => {
  const configHome = makeConfigHome();
  const file = path.join(projectFolder(), "new-presentation.tslid");
  const host = await startEditor({ configHome });
  let saved;
  try {
    assert.equal(await host.evaluate(CHANGE), "New presentation * — Tarvo Slidora");

    await host.answerFileDialog(file);
    await host.evaluate(`window.saving = TarvoSlidesEditor.execute("file-save"); return null;`);
    await signOwner(host);
    assert.equal(await host.evaluate("return await window.saving;"), true);
    assert.deepEqual(host.events.filter((event) => event.event === "fileDialog"),
      [{ event: "fileDialog", mode: "save", title: "Save Presentation", filter: "Tarvo Slidora Project", extensions: ["tslid"],
        defaultName: "new-presentation.tslid", folder: null }]);
    await until(async () => (await host.evaluate("return document.title;")) === "New presentation — Tarvo Slidora", { what: "the saved title" });
    saved = await host.evaluate(SNAPSHOT);
    assert.equal(saved.slides.length, 2);

    // A second change is saved to the same file without a dialog or a second question.
    await host.evaluate(CHANGE);
    assert.equal(await host.evaluate(`return TarvoSlidesEditor.execute("file-save");`), true);
    assert.equal(host.events.filter((event) => event.event === "fileDialog").length, 1);
    saved = await host.evaluate(SNAPSHOT);
    assert.deepEqual(await host.evaluate("return tarvoDesktop.getRecentProjects();"), [{ path: file, name: "new-presentation.tslid", format: "tslid" }]);

    await host.requestClose();
    assert.equal((await host.exited).code, 0, "a saved window closes without a question");
  } finally {
    await host.stop();
  }
  assert.equal(spawnSync("unzip", ["-t", file]).status, 0);
  assert.equal(fs.existsSync(`${file}.bak`), true, "the second save kept the first as a backup");

  const reopened = await reopen(file, configHome);
  assert.deepEqual(reopened.document, saved);
  assert.deepEqual(reopened.evidence, {
    status: "verified", owner: "Ana Horvat", dirty: false, title: "New presentation — Tarvo Slidora",
    events: ["student-owner-locked", "create-and-save", "content-modified", "save"],
  });
});

test("closing a dirty window: Discard closes it and removes the recovery copy", async () => {
  const configHome = makeConfigHome();
  const host = await startEditor({ configHome });
  try {
    await host.evaluate(CHANGE);
    const stored = await host.evaluate(`
      await tarvoDesktop.saveRecovery({ data: TarvoSlidesEditor.getProjectSnapshot() });
      await tarvoDesktop.suiteStorageSet("host-bridge-probe", "kept");
      return Boolean(await tarvoDesktop.getRecovery());`);
    assert.equal(stored, true);
    await host.requestClose();
    await answerCloseQuestion(host, "[data-unsaved-answer=discard]");
    assert.equal((await host.exited).code, 0);
  } finally {
    await host.stop();
  }

  const next = await startEditor({ configHome });
  try {
    assert.deepEqual(await next.evaluate(`return [await tarvoDesktop.getRecovery(), await tarvoDesktop.suiteStorageGet("host-bridge-probe")];`),
      [null, "kept"], "the recovery copy is gone while other stored values survive the restart");
  } finally {
    await next.stop();
  }
});

test("closing a dirty window: Cancel keeps it open; Save writes a verified archive and then closes", async () => {
  const configHome = makeConfigHome();
  const file = path.join(projectFolder(), "closing.tslid");
  const host = await startEditor({ configHome });
  let saved;
  try {
    await host.evaluate(CHANGE);
    saved = await host.evaluate(SNAPSHOT);
    await host.requestClose();
    await answerCloseQuestion(host, "[data-unsaved-answer=cancel]");
    await until(() => host.evaluate(`return !document.querySelector(".tarvo-unsaved-dialog");`), { what: "the answered question" });
    assert.equal(await host.evaluate("return document.title;"), "New presentation * — Tarvo Slidora", "the window stays open");

    await host.answerFileDialog(file);
    await host.requestClose();
    await answerCloseQuestion(host, "[data-unsaved-answer=save]");
    await signOwner(host);
    assert.equal((await host.exited).code, 0);
  } finally {
    await host.stop();
  }
  const reopened = await reopen(file, configHome);
  assert.deepEqual(reopened.document, saved);
  assert.equal(reopened.evidence.status, "verified");
  assert.deepEqual(reopened.evidence.events, ["student-owner-locked", "create-and-save"]);
});
