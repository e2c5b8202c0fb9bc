#!/usr/bin/env node
// Typing into a 50,000-character story of 20 linked frames (two a slide over ten slides): a keystroke
// until the character shows in the story's editing layer and the history step is recorded, and the last
// key until the story is laid out again and shown (the 72 ms pause included), beside a text frame on its
// own with 1,000 characters for the keystroke, in Chromium (served editor page) and in the host
// (WebKitGTK). Needs make build; runs itself under xvfb-run when there is no display.
"use strict";

require("./support/display").runWithDisplay(__filename);

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startBrowser } = require("../tests/e2e/support/browser");
const { openDeck } = require("../tests/e2e/support/deck");
const { startHost } = require("../tests/host/support/host");
const { until, writeProjectThroughHost } = require("../tests/host/support/editor");
const { recordMsRow, median } = require("./support/summary");

const STORY_CHARACTERS = 50000;
const FRAMES = 20;
const KEYS = 30;
const RELAYOUTS = 5;
const TITLE = "Linked typing bench";

function deck() {
  const sentence = "Students build slides, preview them and record a narrated take of their work. ";
  const paragraph = sentence.repeat(12);
  const paragraphs = Math.ceil(STORY_CHARACTERS / paragraph.length);
  const html = Array.from({ length: paragraphs }, () => `<p>${paragraph}</p>`).join("").slice(0, STORY_CHARACTERS + 7 * paragraphs);
  const ids = Array.from({ length: FRAMES }, (_, index) => `story-${index}`);
  const text = (id, x, content) => ({ id, type: "text", x, y: 40, width: 580, height: 640, content, style: { fontSize: 14, lineHeight: 1.2 } });
  const slides = Array.from({ length: FRAMES / 2 }, (_, index) => ({ id: `slide-${index}`, name: `Slide ${index + 1}`, objects: [] }));
  ids.forEach((id, index) => slides[Math.floor(index / 2)].objects.push(text(id, 40 + 620 * (index % 2), {
    html: index === 0 ? html : "", storyRootId: ids[0], prevFrameId: ids[index - 1] || "", nextFrameId: ids[index + 1] || "",
  })));
  slides.push({ id: "solo-slide", name: "Solo", objects: [text("solo", 40, { html: `<p>${sentence.repeat(13)}</p>`.slice(0, 1007) })] });
  return { projectType: "presentation", metadata: { title: TITLE }, settings: { width: 1280, height: 720 }, slides };
}

// Runs in the page: edits a frame by a double-click on its view, types KEYS letters at the end of its
// first paragraph, and on a story also times the re-layout after the last key of a burst.
const measure = (slideId, frameId, story) => `
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
  document.querySelector('.slide-card[data-slide-id="${slideId}"]').click();
  await frame();
  const view = document.querySelector('#canvas .canvas-object[data-object-id="${frameId}"]');
  const box = view.getBoundingClientRect();
  view.dispatchEvent(new MouseEvent("dblclick", { bubbles: true, cancelable: true, detail: 2, clientX: box.left + 20, clientY: box.top + 20 }));
  await frame();
  await frame();
  const surface = document.querySelector(${story ? '".dtp-story-edit-layer"' : '"#canvas .inline-text-editing"'});
  if (!surface) throw new Error("the double-click began no edit");
  surface.focus();
  const first = surface.querySelector("p").firstChild;
  getSelection().collapse(first, Math.min(200, first.data.length));
  await frame();
  const keys = [];
  for (let key = 0; key < ${KEYS}; key += 1) {
    const before = surface.textContent.length;
    const started = performance.now();
    ${story
    ? 'surface.dispatchEvent(new InputEvent("beforeinput", { inputType: "insertText", data: "ž", bubbles: true, cancelable: true }));'
    : 'document.execCommand("insertText", false, "ž");'}
    keys.push(performance.now() - started);
    if (surface.textContent.length !== before + 1) throw new Error("the key did not show");
    await frame();
  }
  const relayouts = [];
  for (let round = 0; ${story} && round < ${RELAYOUTS}; round += 1) {
    const done = new Promise((resolve) => {
      const observer = new MutationObserver(() => { observer.disconnect(); resolve(performance.now()); });
      setTimeout(() => observer.observe(surface, { childList: true, subtree: true }), 0);
    });
    const last = performance.now();
    surface.dispatchEvent(new InputEvent("beforeinput", { inputType: "insertText", data: "q", bubbles: true, cancelable: true }));
    relayouts.push((await done) - last);
    await new Promise((resolve) => setTimeout(resolve, 150));
  }
  document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true }));
  await frame();
  return { keys, relayouts };`;

async function inChromium() {
  const browser = await startBrowser();
  try {
    const page = await openDeck(browser, deck(), { objects: 2 });
    const run = (body) => page.evaluate(`(async () => { ${body} })()`);
    return { story: await run(measure("slide-0", "story-0", true)), solo: await run(measure("solo-slide", "solo", false)) };
  } finally {
    await browser.close();
  }
}

async function inHost() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-story-"));
  const file = path.join(folder, "story.tslid");
  await writeProjectThroughHost(file, deck());
  const host = await startHost({ args: [file] });
  try {
    await host.waitForPage();
    await until(() => host.evaluate(`return Boolean(window.TarvoSlidesEditor)
      && TarvoSlidesEditor.getProjectSnapshot().metadata.title === ${JSON.stringify(TITLE)}
      && document.documentElement.getAttribute("data-tarvo-editor-settled") === "1";`), { timeout: 60000, what: "the deck" });
    return { story: await host.evaluate(measure("slide-0", "story-0", true)), solo: await host.evaluate(measure("solo-slide", "solo", false)) };
  } finally {
    await host.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

function report(engine, { story, solo }) {
  const size = `${STORY_CHARACTERS.toLocaleString("en")} characters over ${FRAMES} frames`;
  recordMsRow({ measure: `${engine}: keystroke to shown character and history step (${size})`, value: median(story.keys),
    anchorName: "a frame on its own, 1,000 characters", anchor: median(solo.keys), limit: 16.7 });
  recordMsRow({ measure: `${engine}: last key to the story laid out again and shown (72 ms pause included)`, value: median(story.relayouts),
    anchorName: "the pause alone", anchor: 72 });
}

(async () => {
  report("Chromium", await inChromium());
  report("WebKitGTK", await inHost());
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
