"use strict";
// Opening and saving projects through the desktop bridge over a recording fake of the host: the order
// of host commands of each kind of save, cancelling at the dialog or the owner question, the save
// guard, failures that leave the bridge as it was, undoing a failed open, the committed recording take
// read into the next save, export files, and a print window that stopped.
const test = require("node:test");
const assert = require("node:assert/strict");
const { bridgePage, createFakeHost, deferred, inspectFile, json, presentation } = require("../support/host-bridge-env");

const eventTypes = (inspected) => json(inspected.authorship.events.map((event) => event.type));

async function savedProject(path = "/school/volcanoes.tslid") {
  const page = bridgePage();
  page.host.saveAnswers.push(path);
  const result = await page.desktop.saveProject(presentation(), "volcanoes", []);
  page.host.calls.length = 0;
  return { page, result };
}

test("a new project: save dialog, owner question, create-and-save, write, recent list, title", async () => {
  const page = bridgePage();
  page.host.saveAnswers.push("/school/volcanoes.tslid");
  const journal = [{ id: "j-1", type: "active-work", time: "2024-05-01T09:29:00.000Z", details: { activeMs: 15000 } }];
  const result = await page.desktop.saveProject(presentation(), "volcanoes", journal);

  assert.deepEqual(page.host.sequence(), ["pick_save", "owner-prompt", "write_project", "record_recent_project", "set_project_dirty"]);
  assert.deepEqual(page.host.callsOf("pick_save"), [{ kind: "tslid", title: "volcanoes", language: "en" }]);
  const [token] = page.host.callsOf("write_project").map((args) => args.token);
  assert.deepEqual(page.host.callsOf("record_recent_project"), [{ token }]);
  assert.deepEqual(page.host.callsOf("set_project_dirty"), [{ title: "volcanoes — Tarvo Slidora", dirty: false }]);
  assert.deepEqual(json(result), {
    canceled: false, path: "/school/volcanoes.tslid", name: "volcanoes.tslid", format: "tslid",
    manifest: json(result.manifest), authorship: json(result.authorship), verification: json(result.verification),
  });
  assert.equal(result.verification.status, "verified");

  const written = await inspectFile(page, "/school/volcanoes.tslid");
  assert.deepEqual(eventTypes(written), ["student-owner-locked", "active-work", "create-and-save"]);
  assert.equal(written.authorship.studentOwner.fullName, "Ana Horvat");
  assert.equal(written.manifest.title, "Volcanoes");
  assert.equal(await page.desktop.getProjectPath(), "/school/volcanoes.tslid");
});

test("a second save writes to the same token without asking; save as asks for a file and records save-as", async () => {
  const { page } = await savedProject();
  const firstToken = [...page.host.files.keys()][0];

  const second = await page.desktop.saveProject(presentation("Volcanoes of Italy"), "volcanoes", []);
  assert.deepEqual(page.host.sequence(), ["write_project", "record_recent_project", "set_project_dirty"]);
  assert.equal(page.host.callsOf("write_project")[0].token, firstToken);
  assert.equal(second.path, "/school/volcanoes.tslid");
  assert.deepEqual(eventTypes(await inspectFile(page, "/school/volcanoes.tslid")).slice(-2), ["content-modified", "save"]);

  page.host.calls.length = 0;
  page.host.saveAnswers.push("/school/copy.tslid");
  const copy = await page.desktop.saveProjectAs(presentation("Volcanoes of Italy"), "volcanoes", []);
  assert.deepEqual(page.host.sequence(), ["pick_save", "write_project", "record_recent_project", "set_project_dirty"]);
  assert.notEqual(page.host.callsOf("write_project")[0].token, firstToken);
  assert.equal(copy.name, "copy.tslid");
  const copied = await inspectFile(page, "/school/copy.tslid");
  assert.deepEqual(eventTypes(copied).slice(-1), ["save-as"]);
  assert.equal(copied.authorship.studentOwner.fullName, "Ana Horvat", "the owner carries over without a second question");
  assert.equal(await page.desktop.getProjectPath(), "/school/copy.tslid");
});

test("cancelling the save dialog or the owner question writes nothing and keeps the next save asking", async () => {
  const cases = [
    { name: "dialog", saveAnswers: [null], ownerAnswers: [], sequence: ["pick_save"] },
    { name: "owner question", saveAnswers: ["/school/volcanoes.tslid"], ownerAnswers: [null], sequence: ["pick_save", "owner-prompt"] },
  ];
  for (const row of cases) {
    const page = bridgePage();
    page.host.saveAnswers.push(...row.saveAnswers);
    page.host.ownerAnswers.push(...row.ownerAnswers);
    assert.deepEqual(json(await page.desktop.saveProject(presentation(), "volcanoes", [])), { canceled: true }, row.name);
    assert.deepEqual(page.host.sequence(), row.sequence, row.name);
    assert.equal(await page.desktop.getProjectPath(), "", row.name);
    page.host.calls.length = 0;
    page.host.saveAnswers.push("/school/later.tslid");
    await page.desktop.saveProject(presentation(), "volcanoes", []);
    assert.equal(page.host.sequence()[0], "pick_save", `${row.name}: the next save asks again`);
  }
});

test("pressing save twice writes once; the second call is answered as cancelled at once", async () => {
  const written = deferred();
  const host = createFakeHost({ handlers: { write_project: () => written.promise } });
  const page = bridgePage({ host });
  host.saveAnswers.push("/school/volcanoes.tslid");
  const first = page.desktop.saveProject(presentation(), "volcanoes", []);
  await new Promise((resolve) => setTimeout(resolve, 50));
  assert.deepEqual(json(await page.desktop.saveProject(presentation(), "volcanoes", [])), { canceled: true });
  assert.deepEqual(json(await page.desktop.saveProjectAs(presentation(), "volcanoes", [])), { canceled: true });
  written.resolve(null);
  assert.equal((await first).canceled, false);
  assert.equal(host.callsOf("write_project").length, 1);
  assert.equal(host.callsOf("pick_save").length, 1);
});

test("a failed write rejects with the host's sentence and leaves the project and the guard as they were", async () => {
  const refusal = "The file changed on disk. Reopen it or choose a new name.";
  let refuse = false;
  const host = createFakeHost({
    handlers: {
      write_project: (args, fake) => {
        if (refuse) throw new Error(refusal);
        return fake.answerAsHost("write_project", args);
      },
    },
  });
  const page = bridgePage({ host });
  host.saveAnswers.push("/school/volcanoes.tslid");
  await page.desktop.saveProject(presentation(), "volcanoes", []);
  const before = JSON.stringify(await page.desktop.getCurrentEvidence());

  refuse = true;
  host.saveAnswers.push("/school/other.tslid");
  await assert.rejects(page.desktop.saveProjectAs(presentation("Other"), "other", []), { message: refusal });
  assert.equal(await page.desktop.getProjectPath(), "/school/volcanoes.tslid");
  assert.equal(JSON.stringify(await page.desktop.getCurrentEvidence()), before);

  refuse = false;
  host.calls.length = 0;
  const retried = await page.desktop.saveProject(presentation("Volcanoes"), "volcanoes", []);
  assert.equal(retried.path, "/school/volcanoes.tslid", "the guard is released and the old file is still the target");
  assert.deepEqual(host.sequence()[0], "write_project");
});

test("opening answers the document and its evidence, records the recent file, and only warns when that fails", async () => {
  const { page } = await savedProject("/school/volcanoes.tslid");
  const warnings = [];
  page.window.console.warn = (...parts) => warnings.push(parts.join(" "));
  page.host.recent = [];
  page.host.openAnswers.push("/school/volcanoes.tslid");
  const opened = await page.desktop.openProject();
  assert.deepEqual(page.host.sequence(), ["pick_project", "record_recent_project"]);
  assert.equal(opened.canceled, false);
  assert.equal(opened.name, "volcanoes.tslid");
  assert.equal(opened.format, "tslid");
  assert.equal(opened.data.metadata.title, "Volcanoes");
  assert.equal(opened.data.schema, "tarvo.slidora.presentation", "the content is migrated");
  assert.equal(opened.verification.status, "verified");
  assert.deepEqual(json(await page.desktop.getRecentProjects()), [{ path: "/school/volcanoes.tslid", name: "volcanoes.tslid", format: "tslid" }]);

  const host = createFakeHost({ handlers: { record_recent_project: () => { throw new Error("The recent list could not be written."); } } });
  host.files = page.host.files;
  const other = bridgePage({ host });
  other.window.console.warn = (...parts) => warnings.push(parts.join(" "));
  host.launchPath = "/school/volcanoes.tslid";
  assert.equal((await other.desktop.getLaunchProject()).path, "/school/volcanoes.tslid");
  assert.deepEqual(warnings, ["[Tarvo Slidora] Could not update recent files: The recent list could not be written."]);
  assert.equal(await other.desktop.getLaunchProject(), null, "the start-up project is handed out once");

  page.host.openAnswers.push(null);
  assert.deepEqual(json(await page.desktop.openProject()), { canceled: true });
});

test("a refused archive rejects unchanged; adopting the previous path undoes an open, clearing forgets both", async () => {
  const { page } = await savedProject("/school/first.tslid");
  page.host.addFile("/school/broken.tslid", Buffer.from("not an archive"));
  page.host.openAnswers.push("/school/broken.tslid");
  await assert.rejects(page.desktop.openProject(), { message: "Invalid ZIP package." });
  assert.equal(await page.desktop.getProjectPath(), "/school/first.tslid");

  page.host.saveAnswers.push("/school/second.tslid");
  await page.desktop.saveProjectAs(presentation("Second"), "second", []);
  page.host.openAnswers.push("/school/first.tslid");
  await page.desktop.openProject();
  assert.equal(await page.desktop.getProjectPath(), "/school/first.tslid");
  // The editor could not load it: it asks for the file that was current before.
  assert.equal(await page.desktop.adoptProjectPath("/school/second.tslid"), "/school/second.tslid");
  assert.equal(await page.desktop.adoptProjectPath("/school/first.tslid"), "/school/second.tslid", "the previous one is remembered once");

  page.host.calls.length = 0;
  assert.equal(await page.desktop.clearProjectPath(), true);
  assert.equal(await page.desktop.getProjectPath(), "");
  assert.equal(JSON.stringify(await page.desktop.getCurrentEvidence()), JSON.stringify({ available: false, reason: "unsaved", app: "Tarvo Slidora" }));
  page.host.saveAnswers.push(null);
  await page.desktop.saveProject(presentation(), "x", []);
  assert.deepEqual(page.host.sequence(), ["set_project_dirty", "pick_save"], "after clearing, the next save asks for a file");
});

test("an opened archive without a student owner asks once on its first save", async () => {
  const { page } = await savedProject("/school/owned.tslid");
  // An archive of an older version: sealed evidence without an owner.
  const browser = page.window.TarvoZundaPackageBrowser;
  const legacy = await browser.build(page.window.JSON.parse(JSON.stringify(presentation("Legacy"))), {
    schema: "tarvo.slidora", version: 1, mime: "application/vnd.tarvo.slidora+zip", app: "Tarvo Slidora",
    kind: "presentation", contentPath: "presentation.json", eventType: "create-and-save",
  });
  page.host.addFile("/school/legacy.tslid", Buffer.from(legacy.buffer));
  const cases = [["/school/owned.tslid", ["write_project", "record_recent_project", "set_project_dirty"]],
    ["/school/legacy.tslid", ["owner-prompt", "write_project", "record_recent_project", "set_project_dirty"]]];
  for (const [path, sequence] of cases) {
    page.host.openAnswers.push(path);
    await page.desktop.openProject();
    page.host.calls.length = 0;
    await page.desktop.saveProject(presentation("Changed"), "changed", []);
    assert.deepEqual(page.host.sequence(), sequence, path);
  }
  const saved = await inspectFile(page, "/school/legacy.tslid");
  assert.equal(saved.authorship.studentOwner.fullName, "Ana Horvat");
  assert.equal(saved.authorship.events.find((event) => event.type === "student-owner-locked").details.legacyDocument, true);
});

test("a committed take of the open presentation is read into the next save; another presentation's is not", async () => {
  let presentationId = "presentation-1";
  const shown = [];
  const editor = {
    getPresentationId: () => presentationId,
    getPresentationRecording: () => undefined,
    setPresentationRecording: (recording) => shown.push(recording.id),
    clearPresentationRecording: () => shown.push("cleared"),
  };
  const host = createFakeHost();
  const page = bridgePage({ host, editor });
  const media = Buffer.from("take bytes of a webm recording");
  host.takes.set("take-7", media);
  const changes = [];
  page.desktop.onCurrentRecordingChanged((recording) => changes.push(recording ? recording.id : null));

  assert.equal(await page.desktop.allowRecordingSetup(true), null);
  await page.desktop.startPresentationRecording(page.window.JSON.parse(JSON.stringify(presentation())), { camera: false, microphone: true });
  assert.deepEqual(host.sequence(), ["allow_recording_setup", "open_recording"]);
  assert.deepEqual(host.callsOf("allow_recording_setup"), [{ open: true }]);
  host.emit("tarvo-recording-committed", { id: "take-7", mimeType: "video/webm", durationMs: 4000, size: media.length });
  assert.deepEqual(shown, ["take-7"]);
  assert.deepEqual(changes, ["take-7"]);
  assert.equal(page.desktop.getCurrentRecordingInfo().id, "take-7");

  presentationId = "presentation-2";
  host.saveAnswers.push("/school/other.tslid");
  await page.desktop.saveProject(presentation("Other", { metadata: { id: "presentation-2", title: "Other" } }), "other", []);
  assert.equal(host.callsOf("read_recording_take").length, 0, "a take of another presentation stays out");
  assert.equal(page.desktop.getCurrentRecordingInfo(), null);

  presentationId = "presentation-1";
  host.saveAnswers.push("/school/volcanoes.tslid");
  await page.desktop.saveProjectAs(presentation(), "volcanoes", []);
  assert.deepEqual(host.callsOf("read_recording_take"), [{ id: "take-7", bytesByToken: true }]);
  const saved = await inspectFile(page, "/school/volcanoes.tslid");
  const digest = require("node:crypto").createHash("sha256").update(media).digest("hex");
  assert.equal(saved.manifest.recording.sha256, digest);
  assert.equal(saved.manifest.recording.path, "recording/presentation.webm");
  assert.equal(saved.content.recording.sha256, digest);
  assert.equal(page.desktop.getCurrentRecordingInfo().path, "recording/presentation.webm", "the take is no longer pending");

  // A document whose recording was removed saves without it.
  await page.desktop.saveProject(presentation("Volcanoes", { recording: null }), "volcanoes", []);
  assert.equal((await inspectFile(page, "/school/volcanoes.tslid")).manifest.recording, undefined);
});

test("clearing a take the host has lost fails and keeps it pending", async () => {
  const editor = { getPresentationId: () => "presentation-1", getPresentationRecording: () => undefined,
    setPresentationRecording() {}, clearPresentationRecording() {} };
  const page = bridgePage({ editor });
  await page.desktop.startPresentationRecording(presentation(), {});
  page.host.emit("tarvo-recording-committed", { id: "take-1", mimeType: "video/webm" });
  await assert.rejects(page.desktop.clearCurrentRecording(), { message: "The temporary recording could not be removed." });
  assert.equal(page.desktop.getCurrentRecordingInfo().id, "take-1");
  page.host.takes.set("take-1", Buffer.from("x"));
  assert.equal(await page.desktop.clearCurrentRecording(), true);
  assert.equal(page.desktop.getCurrentRecordingInfo(), null);
});

test("an export file goes through the save dialog of its kind and is written whole", async () => {
  const page = bridgePage();
  const cases = [
    [{ defaultPath: "Volcanoes.PDF", bytes: new Uint8Array([37, 80, 68, 70]) }, { kind: "pdf", title: "Volcanoes.PDF", language: "en" }, "%PDF"],
    [{ text: "slide one" }, { kind: "pdf", title: "export.pdf", language: "en" }, "slide one"],
    [{ defaultPath: "slides.zip", base64: Buffer.from("zip!").toString("base64") }, { kind: "zip", title: "slides.zip", language: "en" }, "zip!"],
    [{ defaultPath: "slide.png", blob: new page.window.Blob(["png"]) }, { kind: "png", title: "slide.png", language: "en" }, "png"],
  ];
  for (const [spec, dialog, content] of cases) {
    page.host.calls.length = 0;
    page.host.saveAnswers.push(`/out/${dialog.title}`);
    const result = await page.desktop.saveExportFile(spec);
    assert.deepEqual(json(result), { canceled: false, path: `/out/${dialog.title}`, name: dialog.title });
    assert.deepEqual(page.host.callsOf("pick_save"), [dialog]);
    assert.equal(page.host.files.get(page.host.callsOf("write_project")[0].token).bytes.toString(), content);
  }
  page.host.saveAnswers.push(null);
  assert.deepEqual(json(await page.desktop.saveExportFile({ text: "x" })), { canceled: true });
  await assert.rejects(page.desktop.saveExportFile({ defaultPath: "a.pdf" }), { message: "The export has no content to write." });
});

test("the host's word that a print window's page ended reaches the editor", () => {
  let told = 0;
  const page = bridgePage({ editor: { reportPrintStopped: () => { told += 1; } } });
  page.host.emit("tarvo-print-stopped", null);
  assert.equal(told, 1);
});
