"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");

// A 1280 x 720 deck: a master object with a high z, a slide object with a low z and a top master
// object, all over the same spot; three more slides to navigate.
const fixture = require("../unit/fixtures/runtime-deck.json");

async function openRuntimePage(browser) {
  const page = await browser.open("editor/index-zunda.html");
  await page.waitForLoadState("load");
  await page.evaluate(() => {
    const host = document.createElement("div");
    host.id = "runtime-host";
    host.style.cssText = "position: fixed; left: 0; top: 0; width: 640px; height: 400px; z-index: 100000;";
    document.body.appendChild(host);
  });
  return page;
}

// Mounts the fixture (with `settings` merged in) and keeps the controller and the reported states on window.
async function mountFixture(page, settings = {}, options = {}) {
  await page.evaluate(([project, mountOptions]) => {
    if (window.testRuntime) window.testRuntime.destroy();
    window.testStates = [];
    window.testRuntime = window.TarvoPresentationRuntime.mount(document.getElementById("runtime-host"), project,
      { ...mountOptions, onStateChange: (state) => window.testStates.push(state) });
  }, [{ ...fixture, settings: { ...fixture.settings, ...settings } }, options]);
  await page.waitForTimeout(150);
}

const shownSlide = (page) => page.evaluate(() => ({
  index: window.testRuntime.currentIndex,
  label: document.querySelector(".tarvo-runtime-stage").getAttribute("aria-label"),
  counter: document.querySelector(".runtime-counter").textContent,
}));

test("the runtime mounts, navigates, stacks and scales in Chromium", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await openRuntimePage(browser);

  await t.test("a fixture document mounts on its start slide and keeps the caller's document", async () => {
    await mountFixture(page);
    assert.deepEqual(await shownSlide(page), { index: 0, label: "One", counter: "1 / 4" });
    const unchanged = await page.evaluate((project) => {
      const before = JSON.stringify(project);
      const controller = window.TarvoPresentationRuntime.mount(document.createElement("div"), project);
      controller.goToSlide("last");
      controller.destroy();
      return JSON.stringify(project) === before && controller.project !== project;
    }, { ...fixture, slides: [...fixture.slides, { objects: [{ type: "text", content: { text: "<" } }, { type: "bogus" }] }] });
    assert.equal(unchanged, true);
    assert.equal(await page.evaluate(() => document.activeElement.className), "tarvo-runtime");
  });

  await t.test("goToSlide shows the slide that a position, an id or a word names", async () => {
    for (const [target, expected] of [[3, "Three"], ["2", "Two"], ["intro", "Intro"], [0, "Intro"], ["first", "One"]]) {
      await page.evaluate((value) => window.testRuntime.goToSlide(value), target);
      assert.equal((await shownSlide(page)).label, expected, `goToSlide(${JSON.stringify(target)})`);
    }
    await page.keyboard.press("ArrowRight");
    assert.equal((await shownSlide(page)).label, "Two");
  });

  await t.test("two fast changes give one state change with the later position", async () => {
    await mountFixture(page);
    await page.evaluate(() => {
      window.testStates.length = 0;
      window.testRuntime.goToSlide(2);
      window.testRuntime.goToSlide(3);
    });
    await page.waitForTimeout(200);
    assert.deepEqual(await page.evaluate(() => window.testStates),
      [{ version: 1, currentSlideId: "three", visitedSlides: ["one", "two", "three"] }]);
  });

  await t.test("master, slide and top master objects stack in that order", async () => {
    await mountFixture(page);
    // At stage point (350, 250) all three frames overlap; the stage is shown at half size.
    const stack = await page.evaluate(() => {
      const stage = document.querySelector(".tarvo-runtime-stage").getBoundingClientRect();
      const ids = document.elementsFromPoint(stage.left + 350 * 0.5, stage.top + 250 * 0.5)
        .map((element) => element.closest(".tarvo-runtime-object"))
        .filter(Boolean).map((element) => element.dataset.objectId);
      return [...new Set(ids)];
    });
    assert.deepEqual(stack, ["m-top", "own", "m-low"]);
    await page.evaluate(() => window.testRuntime.goToSlide("three"));
    assert.equal(await page.locator(".tarvo-runtime-object").count(), 0);
  });

  await t.test("the stage scales to fit the host, or stays at 100% and is clipped", async () => {
    const measure = () => page.evaluate(() => {
      const box = (selector) => {
        const rect = document.querySelector(selector).getBoundingClientRect();
        return [Math.round(rect.width), Math.round(rect.height)];
      };
      return { stage: box(".tarvo-runtime-stage"), root: box(".tarvo-runtime") };
    });
    await mountFixture(page);
    assert.deepEqual(await measure(), { stage: [640, 360], root: [640, 400] });
    await mountFixture(page, { viewerDoNotScale: true });
    assert.deepEqual(await measure(), { stage: [1280, 720], root: [640, 400] });
    await mountFixture(page, { viewerDoNotScale: true }, { respectViewerSizing: false });
    assert.deepEqual(await measure(), { stage: [640, 360], root: [640, 400] });
    await page.evaluate(() => { document.getElementById("runtime-host").style.width = "320px"; });
    await page.waitForTimeout(150);
    assert.deepEqual((await measure()).stage, [320, 180]);
  });

  await t.test("slide backgrounds paint colour, gradient and image fills", async () => {
    const painted = await page.evaluate(() => {
      const host = document.createElement("div");
      document.body.appendChild(host);
      const controller = window.TarvoPresentationRuntime.mount(host, { slides: [
        { background: { color: "#102030" } },
        { background: { color: "#000000", gradientColor1: "#ff0000", gradientColor2: "#0000ff", gradientAngle: 45 } },
        { background: { image: "data:image/png;base64,AAAA", fit: "fill" } },
      ] });
      const styles = [1, 2, 3].map((position) => {
        controller.goToSlide(position);
        const style = getComputedStyle(host.querySelector(".tarvo-runtime-stage"));
        return [style.backgroundColor, style.backgroundImage.slice(0, 80), style.backgroundSize];
      });
      controller.destroy();
      host.remove();
      return styles;
    });
    assert.deepEqual(painted, [
      ["rgb(16, 32, 48)", "none", "auto"],
      ["rgb(0, 0, 0)", "linear-gradient(45deg, rgb(255, 0, 0) 0%, rgb(0, 0, 255) 100%)", "100% 100%"],
      ["rgb(255, 255, 255)", 'url("data:image/png;base64,AAAA")', "100% 100%"],
    ]);
  });

  await t.test("destroy empties the host and later calls do nothing", async () => {
    await page.evaluate(() => {
      window.testRuntime.destroy();
      window.testRuntime.goToSlide(2);
    });
    assert.equal(await page.evaluate(() => document.getElementById("runtime-host").childElementCount), 0);
    assert.deepEqual(page.problems, []);
  });
});
