"use strict";
// The host's own file dialogs in the real editor: in a Croatian interface their titles and kinds of
// file are Croatian, and an export's save dialog starts in the folder of the open project.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const croatian = require("../../assets/i18n/hr.json");
const { startEditorWithFolder, until, writeProjectThroughHost } = require("./support/editor");

const deck = { projectType: "presentation", metadata: { id: "dialogs", title: "Lekcija" }, settings: { width: 1280, height: 720 },
  slides: [{ id: "s1", name: "Jedan", objects: [] }] };

// The file dialog the editor opens after `count` others.
function nextFileDialog(host, count) {
  return until(() => host.events.filter((event) => event.event === "fileDialog")[count], { what: "the file dialog" });
}

test("in a Croatian interface the file dialogs speak Croatian, and an export's starts beside the open project", async (t) => {
  let stick;
  const { host } = await startEditorWithFolder(t, "tarvo-native-dialogs-", async (folder) => {
    stick = path.join(fs.realpathSync(folder), "stick");
    fs.mkdirSync(stick);
    const project = path.join(stick, "Lekcija.tslid");
    await writeProjectThroughHost(project, deck);
    const configHome = path.join(folder, "config");
    fs.mkdirSync(path.join(configHome, "hr.tarvo.slidora"), { recursive: true });
    fs.writeFileSync(path.join(configHome, "hr.tarvo.slidora", "settings.json"), JSON.stringify({ ui: { language: "hr" } }));
    return { configHome, args: [project] };
  });
  await until(async () => (await host.evaluate("return tarvoDesktop.getProjectPath();")) === path.join(stick, "Lekcija.tslid"),
    { what: "the start-up project" });
  // The program's working folder is not where its files are.
  assert.notEqual(process.cwd(), stick);

  await host.evaluate(`setTimeout(() => TarvoSlidesEditor.execute("file-export"), 0); return null;`);
  await until(() => host.evaluate(`return !document.getElementById("exportDialog").classList.contains("hidden")
    && document.getElementById("exportFormatSelect").value === "pdf";`), { what: "the export dialog" });
  await host.answerFileDialog(null);
  await host.evaluate(`setTimeout(() => document.getElementById("confirmExportButton").click(), 0); return null;`);
  const exported = await nextFileDialog(host, 0);
  assert.deepEqual(exported, { event: "fileDialog", mode: "save", title: croatian.dialogExportAs.replace("{format}", croatian.fileTypePdf),
    filter: croatian.fileTypePdf, extensions: ["pdf"], defaultName: "Lekcija.pdf", folder: stick });
  assert.equal(exported.title, "Izvoz: PDF dokument");

  await host.answerFileDialog(null);
  await host.evaluate(`setTimeout(() => TarvoSlidesEditor.execute("file-open"), 0); return null;`);
  const opened = await nextFileDialog(host, 1);
  assert.deepEqual([opened.mode, opened.title, opened.filter], ["open", croatian.dialogOpenPresentation, croatian.fileTypeProject]);
});
