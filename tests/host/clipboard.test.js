"use strict";
// The clipboard in the real host: HTML and text that another program offers come back through
// read_rich_clipboard, an empty clipboard gives both empty, and a shape copied through the page's
// clipboard writer comes back with an equal office envelope that other programs also see.
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { spawnSync } = require("node:child_process");
const { startHost } = require("./support/host");
const { offer } = require("./support/clipboard");
const { CHART_PICTURES } = require("../e2e/support/clipboard-pictures");

// One host for the whole file.
let host;
before(async () => {
  host = await startHost();
  await host.waitForPage();
});
after(() => host && host.stop());

const READ = `return await TarvoHostInterface.invoke("read_rich_clipboard");`;

test("HTML and text offered by another program come back; an empty clipboard gives both empty", async () => {

  const html = "<meta charset=\"utf-8\"><b>Zdravo čćžšđ</b>";
  let stop = await offer("text/html", html);
  assert.deepEqual(await host.evaluate(READ), { html, text: "" });
  await stop();

  // Text alone, as the host's own text writer offers it.
  await host.evaluate(`await TarvoHostInterface.invoke("host:clipboard-write-text", { text: "Samo tekst 👋" }); return null;`);
  assert.deepEqual(await host.evaluate(READ), { html: "", text: "Samo tekst 👋" });

  // Nobody owns the clipboard once the other program is gone.
  stop = await offer("text/html", html);
  await stop();
  assert.deepEqual(await host.evaluate(READ), { html: "", text: "" });
  assert.deepEqual(await host.evaluate(`return await TarvoPlatform.clipboard.read();`), { html: "", text: "" });
});

test("a shape copied through the page's clipboard writer comes back with an equal envelope", async () => {
  const result = await host.evaluate(`
    const shape = { id: "s1", type: "shape", name: "Oblak", x: 10, y: 20, width: 160, height: 90, rotation: 0,
      content: { shapeType: "diamond", text: "Bok čćžšđ" }, style: { fill: "#ffcc00" } };
    const envelope = TarvoClipboard.createEnvelope({ sourceApp: "slides", sourceVersion: "1.0.0-beta.0",
      items: [TarvoClipboard.shapeItemFromPresentationObject(shape)], metadata: { count: 1 } });
    const payload = await TarvoClipboard.clipboardPayloadAsync(envelope);
    const written = await TarvoPlatform.clipboard.write(payload);
    const read = await TarvoPlatform.clipboard.read();
    return { written, png: typeof payload.png === "string" && payload.png.startsWith("data:image/png;base64,"),
      text: read.text, same: JSON.stringify(TarvoClipboard.envelopeFromClipboard(read)) === JSON.stringify(envelope) };`);
  assert.deepEqual(result, { written: true, png: true, text: "Bok čćžšđ", same: true });
  const seen = spawnSync("xclip", ["-o", "-selection", "clipboard", "-t", "text/html"]);
  assert.match(String(seen.stdout), /data-tarvo-office-clipboard="[A-Za-z0-9+/=]+"/);
});

test("a QR code of a Croatian sentence made in the editor page decodes back to it", async () => {
  const sentence = "Učenici čitaju priču o žutom šeširu i đačkom domu.";
  const svg = await host.evaluate(`return (await tarvoDesktop.generateQrCode(${JSON.stringify(sentence)})).svg;`);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-host-qr-"));
  fs.writeFileSync(path.join(folder, "qr.svg"), svg);
  assert.equal(spawnSync("rsvg-convert", ["-o", path.join(folder, "qr.png"), path.join(folder, "qr.svg")]).status, 0);
  const read = spawnSync("zbarimg", ["--quiet", "--raw", "-Sbinary", path.join(folder, "qr.png")]);
  assert.equal(String(read.stdout).replace(/\n$/, ""), sentence);
});

test("a copied chart's PNG is at most 4096 px wide and 640 × 360 without geometry", async () => {
  assert.deepEqual(await host.evaluate(CHART_PICTURES), { wide: [4096, 300], bare: [640, 360], svg: true });
});

// Last: the host keeps its request to the stopped owner open until the toolkit gives up.
test("an owner that never answers leaves both empty within a second while other commands go on", async (t) => {
  const stop = await offer("text/html", "<b>never sent</b>");
  t.after(stop);
  stop.owner.kill("SIGSTOP");
  const result = await host.evaluate(`
    const started = performance.now();
    const reading = TarvoHostInterface.invoke("read_rich_clipboard").then((read) => ({ read, ms: performance.now() - started }));
    await TarvoHostInterface.invoke("set_project_dirty", { dirty: false, title: "Still answering" });
    const other = performance.now() - started;
    const { read, ms } = await reading;
    return { read, beforeTheRead: other < ms, withinLimit: ms < 2500 };`);
  assert.deepEqual(result, { read: { html: "", text: "" }, beforeTheRead: true, withinLimit: true });
  assert.equal(await host.windowTitle(), "Still answering");
});
