"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startHost } = require("./support/host");
const { projectArchive } = require("./support/project-archive");

const invoke = (host, command, args = {}) => host.evaluate(`return await TarvoHostInterface.invoke(${JSON.stringify(command)}, ${JSON.stringify(args)});`);

function workFolder(t) {
  const folder = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-project-files-")));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  return folder;
}

test("a project named on the command line is handed to launch_project once", async (t) => {
  const folder = workFolder(t);
  const file = path.join(folder, "Start.tslid");
  fs.writeFileSync(file, projectArchive({ marker: "start" }));
  // A page that does not take the launch project itself, so this test is the only one asking.
  const host = await startHost({ args: [file], env: { TARVO_HARNESS_MAIN_PAGE: "viewer/index.html" } });
  t.after(() => host.stop());
  await host.waitForPage();

  const target = await invoke(host, "launch_project");
  assert.equal(target.path, file);
  assert.match(target.token, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  assert.ok(Buffer.from(target.packageBase64, "base64").equals(fs.readFileSync(file)));
  assert.equal(await invoke(host, "launch_project"), null);
});

test("pick, save, record and list go through the native file dialogs", async (t) => {
  const folder = workFolder(t);
  const existing = path.join(folder, "Existing.tslid");
  fs.writeFileSync(existing, projectArchive({ marker: "existing" }));
  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();

  await host.answerFileDialog(null);
  assert.equal(await invoke(host, "pick_project"), null);
  await host.answerFileDialog(existing);
  const opened = await invoke(host, "pick_project");
  assert.equal(opened.path, existing);
  const openDialog = host.events.filter((event) => event.event === "fileDialog")[1];
  assert.deepEqual(openDialog, { event: "fileDialog", mode: "open", title: "Open Presentation", filter: "Tarvo Slidora Project", extensions: ["tslid"] });

  await host.answerFileDialog(path.join(folder, "Deck"));
  const target = await invoke(host, "pick_save", { kind: "tslid", title: " Deck.tslid " });
  assert.deepEqual({ path: target.path, format: target.format }, { path: path.join(folder, "Deck.tslid"), format: "tslid" });
  const saveDialog = host.events.filter((event) => event.event === "fileDialog").at(-1);
  assert.deepEqual([saveDialog.mode, saveDialog.title, saveDialog.defaultName, saveDialog.folder],
    ["save", "Save Presentation", "Deck.tslid", folder], "the save dialog starts beside the project the window opened");

  const bytes = projectArchive({ marker: "saved" });
  assert.equal(await invoke(host, "write_project", { token: target.token, bytesBase64: bytes.toString("base64") }), null);
  assert.ok(fs.readFileSync(target.path).equals(bytes));
  await assert.rejects(invoke(host, "write_project", { token: target.token, bytesBase64: "AAAA" }), /invalid Zip archive: Invalid ZIP package\.$/);

  assert.equal(await invoke(host, "record_recent_project", { token: opened.token }), null);
  assert.equal(await invoke(host, "record_recent_project", { token: target.token }), null);
  assert.deepEqual(await invoke(host, "list_recent_projects"), [target.path, existing]);
  assert.equal((await invoke(host, "open_recent_project", { path: existing })).path, existing);

  const picture = path.join(folder, "Photo.PNG");
  fs.writeFileSync(picture, "png");
  await host.answerFileDialog(picture);
  assert.deepEqual(await invoke(host, "pick_attachment", { kind: "image" }),
    { bytesBase64: Buffer.from("png").toString("base64"), name: "Photo.PNG", extension: "png", size: 3 });
  assert.equal(host.events.filter((event) => event.event === "fileDialog").at(-1).title, "Insert Picture");
  await host.answerFileDialog(null);
  assert.equal(await invoke(host, "pick_save", { kind: "pdf", title: "Deck" }), null);
  assert.equal(host.events.filter((event) => event.event === "fileDialog").at(-1).title, "Export as Portable Document Format");
});
