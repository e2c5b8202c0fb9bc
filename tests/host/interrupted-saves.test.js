"use strict";
// Saves that did not end as they should, in the real editor: a save killed with kill -9 part way
// leaves its temporary file only until the project is opened again; on the road without the web
// process extension, the saves after one that failed on a full disk leave no temporary file; and a
// project whose name has 255 bytes saves again and again.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { harness } = require("./support/host");
const { startEditor, until, openDocumentThroughHost } = require("./support/editor");
const { mountSmallDisk } = require("./support/mounts");
const { noisePngAddress } = require("./support/png");

const LONG_CALL = { timeout: 120000 };

// A deck of one slide with a picture of noise of about `side`² × 3 bytes, which no archive shrinks.
const pictureDeck = (id, side) => ({
  projectType: "presentation",
  metadata: { id, title: "Lesson" },
  settings: { width: 1280, height: 720 },
  slides: [{ id: "s1", name: "One", objects: [{ id: "photo", type: "image", x: 40, y: 40, width: 640, height: 480,
    content: { src: noisePngAddress(side, side) } }] }],
});

// A fresh folder whose hosts are stopped (and whose mount is taken away) before it goes.
function workFolder(t, prefix) {
  const work = { folder: fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), prefix))), hosts: [], mount: null };
  t.after(async () => {
    for (const host of work.hosts) await host.stop();
    if (work.mount) work.mount.unmount();
    fs.rmSync(work.folder, { recursive: true, force: true });
  });
  return work;
}

async function editorIn(work, options) {
  const host = await startEditor(options);
  work.hosts.push(host);
  return host;
}

const temporaryFiles = (folder) => fs.readdirSync(folder).filter((name) => name.startsWith(".tmp"));

// One more slide, saved with the editor's Save; answers whether the editor says it saved.
const addSlideAndSave = (host) => host.evaluate(`await TarvoSlidesEditor.execute("page-add");
  return await TarvoSlidesEditor.execute("file-save");`, "main", LONG_CALL);

test("a save killed part way leaves its temporary file only until the project is opened again", async (t) => {
  const work = workFolder(t, "tarvo-killed-save-");
  const file = path.join(work.folder, "Lesson.tslid");
  const killed = await editorIn(work);
  await openDocumentThroughHost(killed, file, pictureDeck("killed", 400));
  // The save's first 8 MB go into the file beside the project, and the program dies before the rest.
  await killed.answerFileDialog(file);
  assert.equal(await killed.evaluate(`
    const target = await TarvoHostInterface.invoke("pick_save", { kind: "tslid", title: "Lesson" });
    const writer = await TarvoHostInterface.pieces.open(30e6, target.token);
    await writer.write(new Uint8Array(8e6).fill(7));
    return true;`), true);
  process.kill(killed.pid, "SIGKILL");
  await killed.exited;
  // Its web processes hold the file too, until they notice the program is gone.
  await until(() => { try { process.kill(-killed.pid, 0); return false; } catch { return true; } },
    { timeout: 30000, what: "the killed program's web processes to end" });
  assert.equal(temporaryFiles(work.folder).length, 1, "the killed save left its file");

  const host = await editorIn(work);
  await host.answerFileDialog(file);
  await host.evaluate(`setTimeout(() => TarvoSlidesEditor.execute("file-open"), 0); return null;`);
  await until(() => host.evaluate(`return TarvoSlidesEditor.getProjectSnapshot().metadata.id === "killed";`), { what: "the opened project" });
  assert.deepEqual(fs.readdirSync(work.folder), ["Lesson.tslid"]);
});

test("without the web process extension, saves after one that failed on a full disk leave no temporary file", async (t) => {
  const work = workFolder(t, "tarvo-full-disk-");
  work.mount = mountSmallDisk(work.folder, 4);
  if (!work.mount) {
    t.skip("no tmpfs can be mounted here: skipped the full disk");
    return;
  }
  const disk = work.mount.mountPoint;
  const program = path.join(work.folder, "tarvo-host-harness");
  fs.copyFileSync(harness, program);
  fs.chmodSync(program, 0o755);
  const host = await editorIn(work, { program });
  assert.equal(await host.evaluate("return typeof TarvoPageBytes;"), "undefined", "no extension beside this program");
  const file = path.join(disk, "Lesson.tslid");
  await openDocumentThroughHost(host, file, pictureDeck("full", 400));
  const saved = fs.readFileSync(file);

  const { bavail, bsize } = fs.statfsSync(disk);
  fs.writeFileSync(path.join(disk, "filler"), Buffer.alloc(Math.max(0, bavail * bsize - saved.length / 2)));
  assert.equal(await addSlideAndSave(host), false, "the save fails on the full disk");
  assert.ok(fs.readFileSync(file).equals(saved), "the project stays as it was");
  fs.rmSync(path.join(disk, "filler"));
  for (const save of ["first", "second"]) {
    assert.equal(await addSlideAndSave(host), true, `the ${save} save once there is room`);
    assert.deepEqual(fs.readdirSync(disk).sort(), ["Lesson.tslid", "Lesson.tslid.bak"], `after the ${save} save`);
  }
});

test("a project whose name has 255 bytes saves three times, each keeping the one before", async (t) => {
  const work = workFolder(t, "tarvo-long-name-");
  const name = "Lekcija o vulkanima ".repeat(13).slice(0, 249) + ".tslid";
  assert.equal(Buffer.byteLength(name), 255);
  const file = path.join(work.folder, name);
  const host = await editorIn(work);
  await openDocumentThroughHost(host, file, pictureDeck("long", 40));
  for (let save = 1; save <= 3; save += 1) {
    const before = fs.readFileSync(file);
    assert.equal(await addSlideAndSave(host), true, `save ${save}`);
    const backups = fs.readdirSync(work.folder).filter((entry) => entry !== name);
    assert.equal(backups.length, 1, `save ${save} left ${backups.join(" | ")}`);
    assert.match(backups[0], /^Lekcija o vulkanima .*~[0-9a-f]{8}\.tslid\.bak$/);
    assert.ok(Buffer.byteLength(backups[0]) <= 255);
    assert.ok(fs.readFileSync(path.join(work.folder, backups[0])).equals(before), `save ${save} kept the one before`);
  }
});
