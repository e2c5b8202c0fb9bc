"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");

const project = {
  projectType: "presentation",
  metadata: { title: "Rivers" },
  settings: { width: 1280, height: 720, startup: { autoFullscreen: true }, navigation: { show: true, showCounter: true } },
  slides: [
    { id: "one", name: "One", objects: [{ id: "box", type: "shape", x: 100, y: 100, width: 300, height: 200 }] },
    { id: "two", name: "Two" },
  ],
};

test("the viewer page plays a recorded presentation inside the editor's frame", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await browser.open("editor/index-zunda.html");
  await page.waitForLoadState("load");

  await page.evaluate((played) => {
    window.testCloses = 0;
    window.TarvoSlidoraEmbeddedPlayback = {
      payload: { project: played, recording: { mode: "camera-overlay", durationMs: 4000 } },
      close: () => { window.testCloses += 1; },
    };
    const frame = document.createElement("iframe");
    frame.id = "test-playback-frame";
    frame.style.cssText = "position: fixed; left: 0; top: 0; width: 800px; height: 450px; z-index: 100000; border: 0;";
    frame.src = "/viewer/index.html?playback=1&embedded=1";
    document.body.appendChild(frame);
  }, project);
  const frame = await (await page.waitForSelector("#test-playback-frame")).contentFrame();
  await frame.waitForSelector("#viewerHost .tarvo-runtime-stage");
  await page.waitForTimeout(150);

  const shown = await frame.evaluate(() => {
    const visible = (id) => getComputedStyle(document.getElementById(id)).display !== "none";
    const host = document.getElementById("viewerHost").getBoundingClientRect();
    return {
      title: document.title,
      mode: document.documentElement.className,
      empty: visible("viewerEmpty"),
      controls: visible("viewerControls"),
      nav: getComputedStyle(document.querySelector(".runtime-nav")).display,
      host: [host.width, host.height],
      ground: getComputedStyle(document.body).backgroundColor,
      scrolls: document.documentElement.scrollHeight > innerHeight || document.documentElement.scrollWidth > innerWidth,
      objects: document.querySelectorAll(".tarvo-runtime-object").length,
    };
  });
  assert.deepEqual(shown, {
    title: "Rivers", mode: "viewer-playback-mode", empty: false, controls: false, nav: "none",
    host: [800, 450], ground: "rgb(11, 15, 20)", scrolls: false, objects: 1,
  });
  assert.deepEqual(await page.evaluate(() => JSON.stringify(window.TarvoSlidoraEmbeddedPlayback.payload.project.settings)),
    JSON.stringify(project.settings), "the opener's document is unchanged");
  assert.equal(await page.evaluate(() => document.fullscreenElement), null);

  await frame.focus("#viewerHost .tarvo-runtime");
  await page.keyboard.press("Escape");
  assert.equal(await page.evaluate(() => window.testCloses), 1);
  assert.deepEqual(page.problems, []);
});
