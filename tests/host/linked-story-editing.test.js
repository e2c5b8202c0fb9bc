"use strict";
// Typing into a story of two linked frames in the real host window (WebKitGTK) with real key presses:
// the text runs on from the first frame into the second as it is typed, and letters composed with dead
// keys stay, also one equal to the letter before it at the story's end. A frame of its own whose text
// does not fit marks its out port once selected.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { startEditor, until, writeProjectThroughHost } = require("./support/editor");
const { xdotool, doubleClickToEdit } = require("./support/text-editing");
const { clickAt, centreOf } = require("./support/pointer");

const frame = (id, x, content) => ({
  id, type: "text", name: id, x, y: 60, width: 260, height: 40, rotation: 0, z: 1,
  content: { storyRootId: "lead", prevFrameId: "", nextFrameId: "", textPathTargetId: "", ...content },
  style: { fontSize: 24, lineHeight: 1.2 },
});
const deck = {
  projectType: "presentation",
  metadata: { title: "Linked typing" },
  settings: { width: 1280, height: 720 },
  slides: [{ id: "s1", name: "First", objects: [
    frame("lead", 60, { html: "<p>Na kraju</p>", nextFrameId: "next" }),
    frame("next", 420, { html: "", prevFrameId: "lead" }),
    { ...frame("solo", 60, { html: "<p>Ova je rečenica preduga za nizak okvir</p>", storyRootId: "solo" }), y: 400 },
  ] }],
};
const storyText = `return TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.find((item) => item.id === "lead").content.text;`;
const shownIn = (id) => `return [...document.querySelectorAll(".dtp-story-edit-layer .dtp-story-edit-frame")]
  .find((item) => item.dataset.storyFrameId === "${id}").textContent;`;

test("a story of linked frames is typed into in the host window, dead keys included", async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-host-story-"));
  const file = path.join(folder, "story.tslid");
  await writeProjectThroughHost(file, deck);
  // The editor's start-up ends with the canvas fitted to the settled window: a double-click aims at the page as it then stands.
  const host = await startEditor({ args: [file] });
  t.after(() => host.stop());
  await until(() => host.evaluate(`return Boolean(window.TarvoSlidesEditor)
    && TarvoSlidesEditor.getProjectSnapshot().metadata.title === "Linked typing"
    && document.querySelectorAll("#canvas .canvas-object").length === 3;`), { what: "the opened deck" });

  await doubleClickToEdit(host, `const view = document.querySelector('#canvas .canvas-object[data-object-id="lead"]');
    const range = document.createRange();
    range.selectNodeContents(view.querySelector("p").firstChild);
    const box = range.getBoundingClientRect();
    return { x: box.right + 40, y: box.top + box.height / 2 };`);
  assert.ok(await host.evaluate(`return document.activeElement.classList.contains("dtp-story-edit-layer");`), "the story's layer edits");
  xdotool("key", "End");
  xdotool("type", "--delay", 40, " moje prve rijeci teku dalje");
  await until(() => host.evaluate(`return ${JSON.stringify("Na kraju moje prve rijeci teku dalje")} === (function () { ${storyText} })();`),
    { what: "the typed words in the story" }).catch(async (error) => {
    t.diagnostic(`the story holds: ${await host.evaluate(storyText)}`);
    throw error;
  });
  await until(async () => /dalje$/.test(await host.evaluate(shownIn("next"))), { what: "the words run on into the second frame" });

  // A dead-key layout: the letters arrive as compositions.
  execFileSync("setxkbmap", ["us", "-variant", "intl"]);
  t.after(() => execFileSync("setxkbmap", ["us"]));
  xdotool("type", "--delay", 40, " kaf");
  xdotool("key", "--delay", 80, "dead_acute", "e");
  xdotool("key", "--delay", 80, "dead_acute", "e");
  await until(async () => /kaféé$/.test(await host.evaluate(storyText)), { what: "both composed letters in the story" });
  await until(async () => /kaféé$/.test(await host.evaluate(shownIn("next"))), { what: "the composed letters shown" });
  assert.equal(await host.evaluate(storyText), "Na kraju moje prve rijeci teku dalje kaféé");

  // The frame of its own is measured once the page is drawn after it is selected.
  xdotool("key", "Escape");
  await until(() => host.evaluate(`return !document.activeElement.classList.contains("inline-text-editing");`), { what: "the edit ended" });
  clickAt(await centreOf(host, '#canvas .canvas-object[data-object-id="solo"]'));
  await until(() => host.evaluate(`const port = document.querySelector(".dtp-text-flow-overlay-port.dtp-text-flow-out");
    return port && port.dataset.dtpFlowObject === "solo" && port.classList.contains("overset") && port.title === "Add frame for overset text";`),
  { what: "the out port marking the overset text" });
});
