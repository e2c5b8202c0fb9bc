"use strict";
// A project saved through the web process extension in pieces, in the real editor: the file written is
// byte for byte the archive the page would have built whole for the same document and clock, and a
// save that fails part way (in the page, or a piece the host refuses) leaves the file as it was and no
// temporary file beside it.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startEditorWithFolder } = require("./support/editor");
const { fatMissing, mountFat, mountSmallDisk } = require("./support/mounts");

const LONG_CALL = { timeout: 120000 };

function page(body, ...args) {
  return `return await (async function () { ${body} })(...${JSON.stringify(args)});`;
}

// Builds and writes a two-picture document of about 12 MB to the file the next dialog names, under a
// fixed clock and fixed ids: in pieces, or whole and then sent. `failAt` makes the page fail on that
// piece. Answers true, or the error's sentence.
const SAVE = `
  const [inPieces, failAt] = arguments;
  const RealDate = Date;
  const fixed = RealDate.parse("2026-03-04T05:06:07.000Z");
  window.Date = class extends RealDate {
    constructor(...given) { super(...(given.length ? given : [fixed])); }
    static now() { return fixed; }
  };
  let counter = 0;
  crypto.randomUUID = () => "00000000-0000-4000-8000-" + String((counter += 1)).padStart(12, "0");
  try {
    const host = TarvoHostInterface;
    const target = await host.invoke("pick_save", { kind: "tslid", title: "Pieces" });
    const base64 = (seed, length) => {
      let text = "";
      const bytes = new Uint8Array(32768);
      for (let at = 0; at < length; at += bytes.length) {
        for (let index = 0; index < bytes.length; index += 1) bytes[index] = ((at + index) * seed + 7) & 0xff;
        text += String.fromCharCode.apply(null, bytes);
      }
      return btoa(text);
    };
    const content = {
      metadata: { id: "deck-1", title: "Pieces – Übung" },
      slides: [3, 5].map((seed) => ({ id: "slide-" + seed, objects: [{ id: "picture-" + seed, type: "image", src: "data:image/png;base64," + base64(seed, 4.5e6) }] })),
    };
    let pieces = inPieces ? host.pieces : undefined;
    if (failAt) {
      pieces = {
        async open(size, saveToken) {
          const writer = await host.pieces.open(size, saveToken);
          let count = 0;
          const counted = (write) => (bytes) => {
            count += 1;
            if (count === failAt) throw new Error("The page failed part way.");
            write(bytes);
          };
          return {
            write: counted(writer.write),
            digest: (produce) => writer.digest((write) => produce(counted(write))),
            rewrite: writer.rewrite,
            finish: writer.finish,
            cancel: writer.cancel,
          };
        },
      };
    }
    const built = await TarvoZundaPackageBrowser.build(content, {
      schema: "tarvo.slidora", version: 1, mime: "application/vnd.tarvo.slidora+zip", app: "Tarvo Slidora",
      kind: "presentation", contentPath: "presentation.json", projectId: "project-1", title: "Pieces", pieces, saveToken: target.token,
    });
    const bytesToken = built.bytesToken || await host.sendBytes(built.buffer, target.token);
    await host.invoke("write_project", { token: target.token, bytesBase64: "", bytesToken });
    return true;
  } catch (error) {
    return error.message;
  } finally {
    window.Date = RealDate;
    delete crypto.randomUUID;
  }`;

// A send of four bytes to the next dialog's file that writes eight: the host refuses the piece and
// the send has ended. Answers both sentences.
const OVERSIZED_PIECE = `
  const target = await TarvoHostInterface.invoke("pick_save", { kind: "tslid", title: "Pieces" });
  const id = await TarvoPageBytes.openSend(4, target.token);
  const piece = await TarvoPageBytes.sendPiece(id, new Uint8Array(8)).then(() => "taken", (error) => error.message);
  const finished = await TarvoPageBytes.finishSend(id, true).then(() => "taken", (error) => error.message);
  return [piece, finished];`;

test("a save in pieces writes the archive the page would build whole, and one that fails part way leaves the file", async (t) => {
  const { host, folder } = await startEditorWithFolder(t, "tarvo-save-pieces-");
  const file = (name) => path.join(folder, name);
  await host.answerFileDialog(file("pieces.tslid"));
  assert.equal(await host.evaluate(page(SAVE, true, 0), "main", LONG_CALL), true);
  await host.answerFileDialog(file("whole.tslid"));
  assert.equal(await host.evaluate(page(SAVE, false, 0), "main", LONG_CALL), true);
  const saved = fs.readFileSync(file("pieces.tslid"));
  assert.ok(saved.length > 12e6, `a save of ${saved.length} bytes takes several pieces`);
  assert.ok(saved.equals(fs.readFileSync(file("whole.tslid"))), "the same bytes on both roads");

  await host.answerFileDialog(file("pieces.tslid"));
  assert.equal(await host.evaluate(page(SAVE, true, 2), "main", LONG_CALL), "The page failed part way.");
  await host.answerFileDialog(file("pieces.tslid"));
  assert.deepEqual(await host.evaluate(page(OVERSIZED_PIECE)), ["More bytes arrived than were announced.", "The transferred bytes are no longer available."]);
  assert.ok(fs.readFileSync(file("pieces.tslid")).equals(saved), "the file is as the last save left it");
  assert.deepEqual(fs.readdirSync(folder).filter((name) => name.startsWith(".tmp")), []);
});

test("a save in pieces onto a FAT stick writes the same bytes; onto a full disk it gives the system's sentence and keeps the old file", async (t) => {
  const missing = fatMissing();
  if (missing) {
    t.skip(`no FAT mount here (${missing}): skipped the save in pieces on FAT and on a full disk`);
    return;
  }
  const { host, folder } = await startEditorWithFolder(t, "tarvo-save-mounts-");
  const mounts = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-mounts-"));
  const fat = mountFat(mounts, 64);
  const full = mountSmallDisk(mounts, 6);
  t.after(() => {
    fat.unmount();
    if (full) full.unmount();
    fs.rmSync(mounts, { recursive: true, force: true });
  });
  await host.answerFileDialog(path.join(folder, "whole.tslid"));
  assert.equal(await host.evaluate(page(SAVE, false, 0), "main", LONG_CALL), true);
  await host.answerFileDialog(path.join(fat.mountPoint, "pieces.tslid"));
  assert.equal(await host.evaluate(page(SAVE, true, 0), "main", LONG_CALL), true);
  assert.ok(fs.readFileSync(path.join(fat.mountPoint, "pieces.tslid")).equals(fs.readFileSync(path.join(folder, "whole.tslid"))));
  assert.deepEqual(fs.readdirSync(fat.mountPoint).filter((name) => name.startsWith(".tmp")), []);

  assert.ok(full, "a small tmpfs can be mounted where FAT can");
  const old = Buffer.alloc(1 << 20, 7);
  fs.writeFileSync(path.join(full.mountPoint, "pieces.tslid"), old);
  await host.answerFileDialog(path.join(full.mountPoint, "pieces.tslid"));
  assert.equal(await host.evaluate(page(SAVE, true, 0), "main", LONG_CALL), "No space left on device");
  assert.ok(fs.readFileSync(path.join(full.mountPoint, "pieces.tslid")).equals(old), "the old file is whole");
  assert.deepEqual(fs.readdirSync(full.mountPoint), ["pieces.tslid"]);
});
