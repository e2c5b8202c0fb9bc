// Editor commands in the real host window: a command reaches its operation and "tarvo:slides-state"
// carries the new snapshot; the history list shows the steps and restores one; a protected project
// opened from disk refuses edits on every road and keeps its protection.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startEditor, openDocumentThroughHost } = require("./support/editor");

test("commands, the state event, the history list and protection in the real window", async (t) => {
  const host = await startEditor();
  t.after(() => host.stop());

  const added = await host.evaluate(`
    const events = [];
    window.addEventListener("tarvo:slides-state", (event) => events.push(event.detail));
    const result = await TarvoSlidesEditor.execute("page-add");
    const state = TarvoSlidesEditor.getState();
    const last = events[events.length - 1];
    return { result, slides: TarvoSlidesEditor.getProjectSnapshot().slides.length, count: events.length,
      head: Object.keys(last).slice(0, 2), canUndo: last.canUndo, canHistory: last.canHistory,
      same: JSON.stringify({ ...last, activeTool: undefined, inkColor: undefined }) === JSON.stringify({ ...state, theme: undefined, activeTool: undefined, inkColor: undefined }) };`);
  assert.deepEqual(added, { result: true, slides: 2, count: added.count, head: ["activeTool", "inkColor"], canUndo: true, canHistory: true, same: true });
  assert.ok(added.count > 0);

  const listed = await host.evaluate(`
    await TarvoSlidesEditor.execute("history-show");
    const rows = [...document.querySelectorAll("#historyList .history-row")];
    const shown = { open: !document.getElementById("historyPopover").classList.contains("hidden"), rows: rows.length,
      current: rows.findIndex((row) => row.classList.contains("current")), counter: document.getElementById("historyCountLabel").textContent };
    rows[0].click();
    return { ...shown, slides: TarvoSlidesEditor.getProjectSnapshot().slides.length,
      redo: document.querySelector('#historyList [data-history-index="1"]').classList.contains("redo-branch") };`);
  assert.deepEqual(listed, { open: true, rows: 2, current: 1, counter: "2/2", slides: 1, redo: true });

  // A protected project written through the host's own commands, then opened through the File command.
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-host-protected-"));
  const file = path.join(folder, "locked.tslid");
  const locked = await host.evaluate(`
    const documentData = TarvoSlidesEditor.getProjectSnapshot();
    documentData.metadata = { ...documentData.metadata, id: "locked-project", title: "Locked" };
    documentData.settings.protection = { enabled: true, passwordHash: "x" };
    return documentData;`);
  await openDocumentThroughHost(host, file, locked);

  const refused = await host.evaluate(`
    const answers = {};
    for (const [name, payload] of [["page-add"], ["edit", { action: "paste" }], ["undo"], ["history-undo"], ["rotate", { delta: 90 }]]) {
      answers[name] = await TarvoSlidesEditor.execute(name, payload);
    }
    const snapshot = TarvoSlidesEditor.getProjectSnapshot();
    return { answers, slides: snapshot.slides.length, protectedStill: snapshot.settings.protection.enabled,
      toast: document.getElementById("toastRegion").textContent.includes("Presentation is protected."),
      grid: await TarvoSlidesEditor.execute("editor-aid", { kind: "grid" }) };`);
  assert.deepEqual(refused, {
    answers: { "page-add": false, edit: false, undo: false, "history-undo": false, rotate: false },
    slides: 1, protectedStill: true, toast: true, grid: true,
  });
  fs.rmSync(folder, { recursive: true, force: true });
});
