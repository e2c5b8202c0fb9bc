// Driving the editor in the real host: waiting for a condition (see waits.js), starting the host until the editor has
// finished its start-up (the canvas fitted to the settled window) and reported its document's title, signing the first save, and writing a
// document as a project archive (and opening it).
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startHost } = require("./host");
const { until } = require("./waits");

// A host whose editor does not finish its start-up is stopped before the failure is passed on.
async function startEditor(options = {}) {
  const host = await startHost(options);
  try {
    await host.waitForPage();
    await until(() => host.evaluate(`return document.documentElement.getAttribute("data-tarvo-editor-settled") === "1"
      && Boolean(window.TarvoSlidesEditor) && document.title !== "Tarvo Slidora";`), { timeout: 30000, what: "the editor start-up" });
  } catch (error) {
    await host.stop();
    throw error;
  }
  return host;
}

// A fresh temporary folder and an editor for the test `t`; when the test ends the editor stops, then
// the folder goes. `options` are startEditor's, or a function of the folder that answers them (it may
// first put files there).
async function startEditorWithFolder(t, prefix, options = {}) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  let host = null;
  t.after(async () => {
    if (host) await host.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  });
  host = await startEditor(typeof options === "function" ? await options(folder) : options);
  return { host, folder };
}

// Fills in the student-name dialog of a first save. The button is pressed just after the evaluation
// answers: a press that ends the program must not take the answer with it.
function signOwner(host) {
  return until(() => host.evaluate(`
    const form = document.querySelector(".tarvo-owner-dialog");
    if (!form) return false;
    form.elements.firstName.value = "Ana";
    form.elements.lastName.value = "Horvat";
    form.elements.confirm.checked = true;
    setTimeout(() => form.querySelector(".tarvo-owner-primary").click(), 50);
    return true;`), { what: "the student-name dialog" });
}

// The page script that builds a signed project archive of a document, as a first save would, and
// writes it where the next file dialog answers. `source` is the page expression of the document (a
// generated one stays in the page).
function writeArchiveScript(documentData, source = JSON.stringify(documentData)) {
  return `
    const options = { schema: "tarvo.slidora", version: 1, mime: "application/vnd.tarvo.slidora+zip", app: "Tarvo Slidora",
      kind: "presentation", contentPath: "presentation.json" };
    const built = await TarvoZundaPackageBrowser.build(${source}, { ...options, studentOwnerMode: "required",
      studentOwner: { firstName: "Ana", lastName: "Horvat" }, eventType: "create-and-save" });
    const target = await TarvoHostInterface.invoke("pick_save", { kind: "tslid", title: "Project" });
    await TarvoHostInterface.invoke("write_project", { token: target.token, bytesBase64: TarvoOfficePlatform.bytesBase64(built.buffer) });
    return true;`;
}

// Writes a document as a signed project archive at `file` through the host's own commands, in a host
// of its own (started with `hostOptions`) that is stopped afterwards; `prelude` is page code run first,
// one call each, for what is too large to send at once.
async function writeProjectThroughHost(file, deck, source, hostOptions = {}, prelude = []) {
  const writer = await startHost(hostOptions);
  try {
    await writer.waitForPage();
    for (const part of prelude) await writer.evaluate(part, "main", { timeout: 120000 });
    await writer.answerFileDialog(file);
    await writer.evaluate(`
      const deadline = Date.now() + 10000;
      while (document.documentElement.getAttribute("data-tarvo-editor-ready") !== "1" && Date.now() < deadline) {
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
      ${writeArchiveScript(deck, source)}`);
  } finally {
    await writer.stop();
  }
}

// Writes `documentData` as a project archive at `file` through this host, then opens it with the
// editor's File command and waits until the editor shows it.
async function openDocumentThroughHost(host, file, documentData) {
  await host.answerFileDialog(file);
  await host.evaluate(writeArchiveScript(documentData));
  await host.answerFileDialog(file);
  await host.evaluate(`setTimeout(() => TarvoSlidesEditor.execute("file-open"), 0); return null;`);
  const id = JSON.stringify(documentData.metadata.id);
  await until(() => host.evaluate(`return TarvoSlidesEditor.getProjectSnapshot().metadata.id === ${id};`),
    { timeout: 60000, what: "the opened project" });
}

// Waits until the editor's export progress dialog has completed or failed; answers its status and detail.
function exportOutcome(host) {
  return until(() => host.evaluate(`
    const dialog = document.getElementById("exportProgressDialog");
    return dialog.classList.contains("complete") || dialog.classList.contains("failed")
      ? [document.getElementById("exportProgressStatus").textContent, document.getElementById("exportProgressDetail").textContent] : null;`),
  { timeout: 90000, what: "the export to finish" });
}

module.exports = {
  until, startEditor, startEditorWithFolder, exportOutcome, signOwner, writeArchiveScript, writeProjectThroughHost, openDocumentThroughHost,
};
