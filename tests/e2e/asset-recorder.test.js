"use strict";
// The "Record media" dialog on the served editor page in Chromium, with Chromium's stand-in camera and
// microphone, the real capture recorder and a stand-in host: a camera-only clip streams only video
// chunks and asks for no sound; a host whose encoder cannot start leaves the dialog in setup with its
// sentence and the project unchanged; the screen modes say why they cannot record; a recorder that
// hands over no data ends in setup with the sentence saying so, and the host is never asked to encode.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");

const ENCODER_MISSING = "The Linux recording encoder could not start: No such file or directory (os error 2)";

test("camera-only recording against a host whose encoder cannot start, and the screen modes", async (t) => {
  const browser = await startBrowser({ args: ["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream"] });
  t.after(() => browser.close());
  const page = await browser.open("editor/index-zunda.html?tarvo-e2e");
  await page.waitForFunction(() => window.TarvoSlidesEditor && document.documentElement.getAttribute("data-tarvo-editor-settled") === "1");
  await page.evaluate((encoderMissing) => {
    window.hostCalls = [];
    const answer = (name, value) => async (...args) => {
      window.hostCalls.push([name, ...args]);
      if (value instanceof Error) throw value;
      return value;
    };
    Object.assign(window.tarvoDesktop, {
      allowRecordingSetup: answer("allowRecordingSetup", null),
      beginAssetCapture: answer("beginAssetCapture", null),
      appendAssetCaptureChunk: answer("appendAssetCaptureChunk", null),
      encodeAssetCapture: answer("encodeAssetCapture", new Error(encoderMissing)),
      readAssetCaptureChunk: answer("readAssetCaptureChunk", ""),
      discardAssetCapture: answer("discardAssetCapture", null),
    });
  }, ENCODER_MISSING);
  const state = () => page.evaluate(() => ({
    status: document.getElementById("assetRecorderStatus").textContent,
    error: document.getElementById("assetRecorderStatus").classList.contains("error"),
    buttons: [...document.querySelectorAll("#assetRecorderDialog footer button")].filter((b) => !b.classList.contains("hidden")).map((b) => b.id),
    assets: (window.TarvoSlidesEditor.getProjectSnapshot().assets || []).length,
  }));

  await page.evaluate(() => document.getElementById("assetRecorderModeSelect").value = "camera");
  await page.evaluate(() => window.TarvoSlidesEditor.execute("record-media"));
  await page.waitForFunction(() => document.getElementById("assetRecorderStatus").textContent === "Ready to record.");
  await page.click("#startAssetRecordingButton");
  await page.waitForFunction(() => window.hostCalls.filter(([name]) => name === "appendAssetCaptureChunk").length >= 3);
  await page.click("#stopAssetRecordingButton");
  await page.waitForFunction(() => document.getElementById("assetRecorderStatus").classList.contains("error"));

  const after = await state();
  assert.deepEqual(after, { status: ENCODER_MISSING, error: true, buttons: ["cancelAssetRecorderButton", "startAssetRecordingButton"], assets: 0 });
  const calls = await page.evaluate(() => window.hostCalls);
  const tracks = new Set(calls.filter(([name]) => name === "appendAssetCaptureChunk").map(([, track]) => track));
  assert.deepEqual([...tracks], ["video"]);
  const jpeg = calls.find(([name]) => name === "appendAssetCaptureChunk")[2];
  assert.equal(Buffer.from(jpeg, "base64").subarray(0, 2).toString("hex"), "ffd8", "frames travel as JPEG");
  const encode = calls.find(([name]) => name === "encodeAssetCapture");
  assert.deepEqual([encode[1], encode[2], encode[4]], [0, 10, true], "no sound, ten frames a second, a camera");
  assert.ok(encode[3] >= 100, `asks for the recorded length: ${encode[3]}`);
  assert.equal(calls.filter(([name]) => name === "readAssetCaptureChunk").length, 0);
  assert.equal(calls.at(-1)[0], "discardAssetCapture", "the failed capture is let go");

  await page.selectOption("#assetRecorderModeSelect", "screen-mic");
  await page.waitForFunction(() => document.getElementById("assetRecorderStatus").textContent === "Choose a screen or window to record.");
  const screens = await page.evaluate(() => [...document.getElementById("assetRecorderScreenSelect").options].map((o) => [o.textContent, o.value]));
  assert.deepEqual(screens, [["No screen or window available", ""]]);
  assert.equal(await page.evaluate(() => document.getElementById("assetRecorderCameraSelect").value), "__none__");
  assert.deepEqual(page.problems, []);
});

test("a recorder that returns no media data", async (t) => {
  const browser = await startBrowser({ args: ["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream"] });
  t.after(() => browser.close());
  const page = await browser.open("editor/index-zunda.html?tarvo-e2e");
  await page.waitForFunction(() => window.TarvoSlidesEditor && document.documentElement.getAttribute("data-tarvo-editor-settled") === "1");
  assert.equal(await page.getAttribute("#recordAssetButton", "title"), "Record audio, camera, screen or window");
  await page.evaluate(() => {
    window.hostCalls = [];
    const answer = (name) => async (...args) => {
      window.hostCalls.push([name, ...args]);
      return null;
    };
    for (const name of ["allowRecordingSetup", "beginAssetCapture", "appendAssetCaptureChunk", "encodeAssetCapture", "discardAssetCapture"]) {
      window.tarvoDesktop[name] = answer(name);
    }
    // A recorder that runs and stops but never hands over a chunk.
    window.TarvoSlidoraRecordingMedia = { ...window.TarvoSlidoraRecordingMedia, createCaptureRecorder: () => {
      const recorder = new EventTarget();
      recorder.state = "inactive";
      recorder.start = () => { recorder.state = "recording"; };
      recorder.stop = () => {
        recorder.state = "inactive";
        setTimeout(() => recorder.dispatchEvent(new Event("stop")), 0);
      };
      return { recorder, capture: null };
    } };
  });
  await page.evaluate(() => document.getElementById("assetRecorderModeSelect").value = "camera");
  await page.evaluate(() => window.TarvoSlidesEditor.execute("record-media"));
  await page.waitForFunction(() => document.getElementById("assetRecorderStatus").textContent === "Ready to record.");
  await page.click("#startAssetRecordingButton");
  await page.click("#stopAssetRecordingButton");
  await page.waitForFunction(() => document.getElementById("assetRecorderStatus").classList.contains("error"));
  assert.equal(await page.textContent("#assetRecorderStatus"), "The recorder returned no media data. Try another recording format or device.");
  assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll("#assetRecorderDialog footer button")]
    .filter((button) => !button.classList.contains("hidden")).map((button) => button.id)), ["cancelAssetRecorderButton", "startAssetRecordingButton"]);
  assert.deepEqual(await page.evaluate(() => window.hostCalls.map(([name]) => name)), ["allowRecordingSetup", "beginAssetCapture", "discardAssetCapture"]);
  assert.deepEqual(page.problems, []);
});
