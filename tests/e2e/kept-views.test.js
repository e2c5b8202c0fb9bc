"use strict";
// What the editor keeps between passes on the served editor page in Chromium, checked against real
// pointer and key input: a slide card keeps its thumbnail until its slide changes and follows a drag
// and its undo, the properties tab follows the selection, and Find Next after typing into a frame and
// after undo finds what is there now.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");
const { openDeck } = require("./support/deck");

function keptDeck(slides = 4) {
  const slide = (index) => ({
    id: `s${index}`, name: `Slide ${index + 1}`,
    objects: [
      { id: `text-${index}`, type: "text", x: 80, y: 80, width: 500, height: 80, rotation: 0, z: 1, content: { html: `<p>Sava ${index + 1}</p>` } },
      { id: `box-${index}`, type: "shape", x: 700, y: 300, width: 160, height: 120, rotation: 0, z: 2, content: { shapeType: "rectangle", text: "" } },
    ],
  });
  return { projectType: "presentation", metadata: { title: "Kept views" }, settings: { width: 1280, height: 720 }, slides: Array.from({ length: slides }, (_, index) => slide(index)) };
}

// Each card's scene with the mark it was given, and where the first slide's box is drawn in its thumbnail.
const thumbnails = (page) => page.evaluate(() => [...document.querySelectorAll("#slidesList .slide-card")].map((card) => {
  const scene = card.querySelector(".slide-thumb-scene");
  const box = scene.querySelector(".thumbnail-render-object.object-shape");
  return { slide: card.dataset.slideId, mark: scene.dataset.testMark || "", left: box ? box.style.left : "" };
}));
// The cards' scenes are drawn after the first paint of an opened deck: each is marked once drawn.
const markScenes = async (page) => {
  await page.waitForFunction(() => [...document.querySelectorAll("#slidesList .slide-card")]
    .every((card) => card.querySelector(".slide-thumb-scene .thumbnail-render-object.object-shape")));
  await page.evaluate(() => document.querySelectorAll("#slidesList .slide-thumb-scene").forEach((scene, index) => {
    scene.dataset.testMark = String(index);
  }));
};
const status = (page) => page.locator("#presentationFindStatus").textContent();

test("kept thumbnails and search entries follow every change in Chromium", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await openDeck(browser, keptDeck(), { objects: 2 });

  await t.test("a drag redraws its own card's thumbnail only, and undo puts it back", async () => {
    await markScenes(page);
    const view = await page.locator('#canvas .canvas-object[data-object-id="box-0"]').boundingBox();
    const from = { x: view.x + view.width / 2, y: view.y + view.height / 2 };
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(from.x + 60, from.y + 10, { steps: 4 });
    await page.mouse.up();
    await page.waitForFunction(() => window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects[1].x !== 700);
    const moved = await page.evaluate(() => window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects[1].x);
    const after = await thumbnails(page);
    assert.deepEqual(after.map((card) => card.mark), ["0", "1", "2", "3"], "every card keeps its scene; the dragged box is restyled in place");
    assert.ok(Math.abs(parseFloat(after[0].left) - moved) < 0.01, `${after[0].left} for ${moved}`);

    await page.evaluate(() => window.TarvoSlidesEditor.execute("undo"));
    await page.waitForFunction(() => window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects[1].x === 700);
    const undone = await thumbnails(page);
    assert.equal(undone[0].left, "700px");
    assert.deepEqual(undone.map((card) => card.mark), ["0", "1", "2", "3"]);
  });

  await t.test("the properties tab, which the page never shows, follows a selection the find makes once the frame is drawn", async () => {
    const view = await page.locator('#canvas .canvas-object[data-object-id="box-0"]').boundingBox();
    await page.mouse.click(view.x + 20, view.y + 20);
    await page.waitForFunction(() => document.querySelector('#dynamicObjectProperties [data-prop="content.shapeType"]'));
    await page.evaluate(() => window.TarvoSlidesEditor.execute("search"));
    await page.waitForFunction(() => document.activeElement && document.activeElement.id === "presentationFindInput");
    await page.keyboard.type("Sava 2");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.querySelector("#dynamicObjectProperties .base-text-properties")
      && !document.querySelector('#dynamicObjectProperties [data-prop="content.shapeType"]'));
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById("propertiesTab")).display), "none");
    await page.click("#presentationFindClose");
  });

  await t.test("Find Next after typing into a frame and after undo counts what is there now", async () => {
    await page.evaluate(() => window.TarvoSlidesEditor.execute("search"));
    await page.waitForFunction(() => document.activeElement && document.activeElement.id === "presentationFindInput");
    await page.keyboard.type("Sava");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.getElementById("presentationFindStatus").textContent === "1 / 4");

    const frame = await page.locator('#canvas .canvas-object[data-object-id="text-0"]').boundingBox();
    await page.mouse.dblclick(frame.x + 20, frame.y + 20);
    await page.waitForFunction(() => document.activeElement && document.activeElement.classList.contains("inline-text-editing"));
    await page.keyboard.press("End");
    await page.keyboard.type(" Sava");
    await page.waitForFunction(() => window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects[0].content.text.endsWith(" Sava"));
    await page.locator("#presentationFindNext").click();
    assert.match(await status(page), / \/ 5$/);

    await page.evaluate(() => window.TarvoSlidesEditor.execute("undo"));
    await page.waitForFunction(() => !window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects[0].content.text.endsWith(" Sava"));
    await page.locator("#presentationFindNext").click();
    assert.match(await status(page), / \/ 4$/);
    assert.deepEqual(page.problems, []);
  });
});

test("a deck just opened draws the cards in and near the view; after Replace All those and the slide being edited are drawn after the frame, and a card out of sight when it comes into view", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await openDeck(browser, keptDeck(40), { objects: 2 });
  const drawnText = (index) => page.evaluate((slideIndex) => {
    const card = document.querySelectorAll("#slidesList .slide-card")[slideIndex];
    return card.querySelector(".slide-thumb-scene .thumbnail-render-object.object-text")?.textContent.trim() ?? null;
  }, index);
  // The first card below the list's view, which is still within the watcher's margin.
  const below = await page.evaluate(() => {
    const list = document.getElementById("slidesList").getBoundingClientRect();
    return [...document.querySelectorAll("#slidesList .slide-card")].findIndex((card) => card.getBoundingClientRect().top >= list.bottom);
  });
  assert.ok(below > 1 && below < 30, `a card just below the view: ${below}`);
  // The cards near the view are drawn a slice a frame once the list's watchers have reported on them.
  await page.waitForFunction((index) => document.querySelectorAll("#slidesList .slide-card")[index].querySelector(".slide-thumb-scene"), below);

  const opened = await page.evaluate(() => [...document.querySelectorAll("#slidesList .slide-card")].map((card) => ({
    drawn: Boolean(card.querySelector(".slide-thumb-scene")), height: card.querySelector(".slide-thumb").getBoundingClientRect().height })));
  assert.deepEqual(opened.slice(0, below + 1).map((card) => card.drawn), Array(below + 1).fill(true), "the cards in view and the next one are drawn");
  assert.equal(opened[39].drawn, false, "a card far below is not drawn yet");
  assert.ok(opened[0].height > 20 && opened.every((card) => card.height === opened[0].height), "every card's box has the page's proportions, drawn or not");

  await page.evaluate(() => window.TarvoSlidesEditor.execute("replace"));
  await page.waitForFunction(() => window.TarvoSlidoraSearchTestApi);
  const justAfter = await page.evaluate((index) => {
    window.TarvoSlidoraSearchTestApi.replaceAll("Sava", "Drava");
    const cards = document.querySelectorAll("#slidesList .slide-card");
    return [0, 1, index].map((slideIndex) => cards[slideIndex].querySelector(".thumbnail-render-object.object-text")?.textContent.trim());
  }, below);
  assert.deepEqual(justAfter, ["Sava 1", "Sava 2", `Sava ${below + 1}`],
    "the card of the slide being edited, another in view and one just out of view are drawn after the frame");
  for (const index of [0, 1, below]) {
    await page.waitForFunction((slideIndex) => document.querySelectorAll("#slidesList .slide-card")[slideIndex]
      .querySelector(".thumbnail-render-object.object-text")?.textContent.trim() === `Drava ${slideIndex + 1}`, index);
  }
  assert.equal(await drawnText(39), null, "a card far below is still not drawn");

  await page.evaluate(() => document.querySelectorAll("#slidesList .slide-card")[39].scrollIntoView());
  await page.waitForFunction(() => document.querySelectorAll("#slidesList .slide-card")[39]
    .querySelector(".thumbnail-render-object.object-text")?.textContent.trim() === "Drava 40");
  assert.deepEqual(page.problems, []);
});
