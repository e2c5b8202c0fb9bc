#!/usr/bin/env node
// Typing into a 50,000-character story of 20 linked frames (two a slide over ten slides): a key press
// until the character is painted (the input event at the start of a frame, through the story's editing
// layer and the history step, until that frame is drawn), and the last key until the story is laid out
// again and shown (the 72 ms pause included), beside a text frame on its own with 1,000 characters in
// the same round; in the host (WebKitGTK, the row with the target) and in Chromium (diagnosis).
// Needs make build; runs itself under xvfb-run when there is no display.
"use strict";

require("./support/display").runWithDisplay(__filename);

const { openInBothEngines } = require("./support/large-deck");
const { pageHelpers } = require("./support/pointer");
const { benchmark } = require("./support/runner");

const STORY_CHARACTERS = 50000;
const FRAMES = 20;
const KEYS = 20;
const RELAYOUTS = 3;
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
const measure = (slideId, frameId, story) => `${pageHelpers}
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
    keys.push(await frameTime(() => {
      const before = surface.textContent.length;
      ${story
    ? 'surface.dispatchEvent(new InputEvent("beforeinput", { inputType: "insertText", data: "ž", bubbles: true, cancelable: true }));'
    : 'document.execCommand("insertText", false, "ž");'}
      if (surface.textContent.length !== before + 1) throw new Error("key " + (key + 1) + " did not show in ${frameId}");
    }));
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
  return { key: median(keys), relayout: relayouts.length ? median(relayouts) : 0 };`;

benchmark("linked-story-typing", async (bench) => {
  const opened = await openInBothEngines({ title: TITLE, document: deck() });
  try {
    const series = await bench.rounds(async (take) => {
      for (const [engine, { evaluate }] of Object.entries(opened.engines)) {
        const story = await take.time(`${engine} story`, () => evaluate(measure("slide-0", "story-0", true)), { deadline: 300 });
        const solo = await take.time(`${engine} solo`, () => evaluate(measure("solo-slide", "solo", false)), { deadline: 300 });
        take.value(`${engine} story key`, story.key);
        take.value(`${engine} story relayout`, story.relayout);
        take.value(`${engine} solo key`, solo.key);
      }
    });
    const size = `${STORY_CHARACTERS.toLocaleString("en")} characters over ${FRAMES} frames`;
    for (const engine of Object.keys(opened.engines)) {
      const product = engine === "WebKitGTK";
      bench.row({ measure: `${engine}: key press to character painted (${size})${product ? "" : " (diagnosis)"}`, series, key: `${engine} story key`,
        anchorKey: `${engine} solo key`, anchorName: "a frame on its own, 1,000 characters", unit: "ms", limit: product ? 16 : null });
      bench.row({ measure: `${engine}: last key to the story laid out again and shown, 72 ms pause included (diagnosis)`, series,
        key: `${engine} story relayout`, anchorName: "the pause alone: 72 ms", unit: "ms" });
    }
  } finally {
    await opened.close();
  }
});
