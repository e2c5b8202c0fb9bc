"use strict";
// Copy and paste of objects in the real host window through the editor's own keys and ribbon: a
// shape copied with Ctrl+C is on the system clipboard for other programs, comes back from Ctrl+V and
// the ribbon's Paste 18 and 36 px away with every other property equal, and comes back whole from an
// envelope another program offers; a forged envelope's hostile text and sizes do not get in; text and
// HTML copied in another program after the editor's copy paste as a text frame, until the editor copies again.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startEditor, openDocumentThroughHost, until } = require("./support/editor");
const { clickAt, xdotool } = require("./support/pointer");
const { offer, offered } = require("./support/clipboard");

const CARRIER = /data-tarvo-office-clipboard="([A-Za-z0-9+/=]+)"/;

// A shape whose every group of properties differs from a new shape's.
const RICH_SHAPE = {
  id: "rich", type: "shape", name: "Oblak čćžšđ", x: 200, y: 150, width: 240, height: 120, rotation: 12, opacity: 0.8, z: 1,
  tooltip: "Savjet", cursor: "pointer",
  content: { shapeType: "hexagon", text: "Bok čćžšđ" },
  style: { fill: "#ffcc00", borderColor: "#003366", borderWidth: 4, lineStyle: "dashed", radius: 6, color: "#112233", fontSize: 22,
    effectShadow: "soft", blendMode: "multiply" },
  animation: { enter: { type: "zoom", duration: 0.8, delay: 0.2 }, motionPath: { points: "40, 0", curve: "linear", duration: 2, delay: 0 } },
  accessibility: { label: "Heksagon", description: "Žuti oblik" },
};

test("keys and ribbon copy and paste a shape whole; a forged envelope pastes clean", async (t) => {
  const host = await startEditor();
  t.after(() => host.stop());
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-host-paste-"));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const deck = await host.evaluate(`
    const documentData = TarvoSlidesEditor.getProjectSnapshot();
    documentData.metadata = { ...documentData.metadata, id: "paste-project", title: "Paste" };
    documentData.slides[0].objects = [${JSON.stringify(RICH_SHAPE)}];
    return documentData;`);
  await openDocumentThroughHost(host, path.join(folder, "paste.tslid"), deck);
  await host.evaluate(`return TarvoSlidesEditor.execute("fit-canvas", {}).then(() => true);`);

  const objects = () => host.evaluate(`return TarvoSlidesEditor.getProjectSnapshot().slides[0].objects;`);
  const countIs = (count) => until(async () => ((await objects()).length === count ? objects() : null), { what: `${count} objects` });
  const [original] = await objects();
  const rest = ({ id, x, y, z, ...others }) => others;
  const centreOf = (selector) => until(() => host.evaluate(`const node = document.querySelector(${JSON.stringify(selector)});
    const box = node && node.getClientRects().length ? node.getBoundingClientRect() : null;
    return box && box.width > 0 ? { x: box.left + box.width / 2, y: box.top + box.height / 2 } : null;`), { what: selector });
  const select = async (id) => {
    clickAt(await centreOf(`#canvas .canvas-object[data-object-id="${id}"]`));
    await until(() => host.evaluate(`return TarvoSlidesEditor.getState().selectionCount === 1
      && document.querySelector('#canvas .canvas-object[data-object-id="${id}"]').classList.contains("selected");`), { what: `${id} selected` });
  };

  // What the steps hand on: the envelope the editor wrote and the copy pasted from another program's.
  let html = "";
  let fourth = null;

  await t.test("Ctrl+C offers the shape to other programs and Ctrl+V pastes it 18 px away, whole", async () => {
    await select(original.id);
    xdotool("key", "ctrl+c");
    html = await until(() => (CARRIER.test(offered("text/html")) ? offered("text/html") : null), { what: "the envelope for other programs" });
    xdotool("key", "ctrl+v");
    const second = (await countIs(2))[1];
    assert.deepEqual([second.x - original.x, second.y - original.y], [18, 18]);
    assert.deepEqual(rest(second), rest(original), "every other property comes back");
    assert.notEqual(second.id, original.id);
  });

  await t.test("the ribbon's Paste lands one offset further", async () => {
    await clickAt(await centreOf('[data-ribbon-tab="home"]'));
    clickAt(await centreOf('[data-ribbon-panel="home"] [data-office-menu="home-paste"]'));
    clickAt(await centreOf('[data-office-popup="home-paste"] [data-slides-command="edit"]'));
    const third = (await countIs(3))[2];
    assert.deepEqual([third.x - original.x, third.y - original.y], [36, 36], "paste again lands one offset further");
    assert.deepEqual(rest(third), rest(original));
  });

  // The same envelope written by another program (another editor window) pastes from its native copy.
  await t.test("an envelope another program offers pastes whole from its native copy", async () => {
    const foreign = await host.evaluate(`const envelope = TarvoClipboard.envelopeFromHtml(${JSON.stringify(html)});
      envelope.createdAt = "2026-01-02T03:04:05.000Z";
      return TarvoClipboard.clipboardPayload(envelope).html;`);
    const stopForeign = await offer("text/html", foreign);
    t.after(stopForeign);
    xdotool("key", "ctrl+v");
    fourth = (await countIs(4))[3];
    assert.deepEqual([fourth.x - original.x, fourth.y - original.y], [18, 18]);
    assert.deepEqual(rest(fourth), rest(original), "every property comes back through the system clipboard");
    await stopForeign();
  });

  // Any program can claim to be this editor: its native text is outside input.
  await t.test("a forged envelope's hostile text and sizes do not get in", async () => {
    const forged = await host.evaluate(`const envelope = TarvoClipboard.createEnvelope({ sourceApp: "slides", sourceVersion: "1.0.0-beta.0",
      items: [{ type: "shape", id: "forged", name: "Forged", data: { shapeType: "rectangle" }, geometry: { x: 0, y: 0, width: 10, height: 10 },
        native: { id: "forged", type: "text", name: "Forged", x: -1e12, y: 0, width: 1e9, height: 40,
          content: { html: '<p>Hi<img src="x" onerror="window.__forgedPaste = 1"><script>window.__forgedPaste = 2</script></p>' } } }] });
      return TarvoClipboard.clipboardPayload(envelope).html;`);
    const stopForged = await offer("text/html", forged);
    t.after(stopForged);
    xdotool("key", "ctrl+v");
    const pasted = (await countIs(5))[4];
    assert.equal(pasted.type, "text");
    assert.doesNotMatch(pasted.content.html, /onerror|<script|<img/i);
    assert.match(pasted.content.html, /Hi/);
    assert.ok(pasted.width <= 7680 && pasted.x >= -7680, JSON.stringify([pasted.x, pasted.width]));
    const landed = await host.evaluate(`await new Promise((resolve) => setTimeout(resolve, 300));
      return { ran: window.__forgedPaste === undefined ? null : window.__forgedPaste,
        toast: document.getElementById("toastRegion").textContent.includes("Objects pasted.") };`);
    assert.deepEqual(landed, { ran: null, toast: true });
    await stopForged();
  });

  // Text and HTML copied in another program after the editor's own copy are what Ctrl+V pastes, as a
  // text frame; once the editor copies again, its copy is the newest and pastes. The forged frame,
  // still selected, covers the page: it goes first; the topmost copy of the shape is the one copied.
  await t.test("text and HTML copied elsewhere paste as a text frame until the editor copies again", async () => {
    xdotool("key", "Delete");
    await countIs(4);
    await select(fourth.id);
    xdotool("key", "ctrl+c");
    await until(() => (CARRIER.test(offered("text/html")) ? true : null), { what: "the editor's copy on the clipboard" });
    for (const [target, content, expected] of [["UTF8_STRING", "Iz terminala čćž", /Iz terminala čćž/],
      ["text/html", "<p><b>Podebljano</b> iz preglednika</p>", /<(b|strong)>Podebljano<\/(b|strong)> iz preglednika/]]) {
      const stopOther = await offer(target, content);
      t.after(stopOther);
      const before = (await objects()).length;
      xdotool("key", "ctrl+v");
      const frame = (await countIs(before + 1))[before];
      assert.equal(frame.type, "text", target);
      assert.match(frame.content.html, expected);
      await stopOther();
    }
    await select(fourth.id);
    xdotool("key", "ctrl+c");
    await until(() => (CARRIER.test(offered("text/html")) ? true : null), { what: "the editor's newer copy" });
    const count = (await objects()).length;
    xdotool("key", "ctrl+v");
    const again = (await countIs(count + 1))[count];
    assert.deepEqual(rest(again), rest(original), "the editor's own newest copy pastes");
  });
});
