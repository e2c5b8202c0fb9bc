"use strict";
// The "Record media" dialog in the real host with WebKit's stand-in camera and microphone and the real
// encoder: a camera clip and a sound clip become project assets on the slide, and cancelling while the
// host encodes leaves a dialog that starts clean.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startEditor } = require("./support/editor");
const { until } = require("./support/waits");

const dialogState = `
  const status = document.getElementById("assetRecorderStatus");
  const buttons = [...document.querySelectorAll("#assetRecorderDialog footer button")]
    .filter((button) => !button.classList.contains("hidden")).map((button) => button.id);
  return { status: status.textContent, error: status.classList.contains("error"), buttons,
           timer: document.getElementById("assetRecorderTimer").textContent,
           open: !document.getElementById("assetRecorderDialog").classList.contains("hidden") };`;

async function waitForDialog(host, what, accept) {
  return until(async () => {
    const state = await host.evaluate(dialogState);
    if (state.error) throw new Error(`${what}: ${state.status}`);
    return accept(state) ? state : false;
  }, { timeout: 60000, what });
}

const click = (host, id) => host.evaluate(`document.getElementById(${JSON.stringify(id)}).click(); return true;`);

// Records from the open dialog until the timer shows `seconds`, stops and waits for the review.
async function recordClip(host, seconds) {
  await waitForDialog(host, "the preview", (state) => state.status === "Ready to record.");
  await click(host, "startAssetRecordingButton");
  await waitForDialog(host, "the recording", (state) => state.timer >= `00:0${seconds}`);
  await click(host, "stopAssetRecordingButton");
  return waitForDialog(host, "the review", (state) => state.buttons.includes("saveAssetRecordingButton"));
}

const projectState = `
  const project = TarvoSlidesEditor.getProjectSnapshot();
  const slide = project.slides[0];
  return { assets: (project.assets || []).map((asset) => ({ kind: asset.kind, name: asset.name, source: asset.source,
             head: asset.dataUrl.slice(0, 23), size: asset.size, duration: asset.duration })),
           media: slide.objects.filter((object) => object.type === "video" || object.type === "audio")
             .map((object) => ({ type: object.type, head: String(object.content.src).slice(0, 23) })) };`;

test("camera and microphone clips recorded in Record media become assets on the slide; a cancelled encoding leaves nothing", async (t) => {
  const host = await startEditor({ env: { TARVO_TEST_MOCK_CAPTURE: "1" } });
  t.after(() => host.stop());
  const before = await host.evaluate(projectState);

  await click(host, "recordAssetButton");
  const review = await recordClip(host, 2);
  assert.match(review.status, /^Recording ready · \d+\.\d+ MB$/);
  // WebKit plays the encoded clip back: its own length replaces the wall clock's. The clip lasts until
  // Stop reached the page, which on a busy machine can be many seconds after the timer read 00:02.
  const length = await until(() => host.evaluate(`const seconds = document.getElementById("assetRecorderPreview").duration;
    if (!Number.isFinite(seconds) || seconds <= 0) return false;
    const minutes = Math.floor(seconds / 60);
    const own = String(minutes).padStart(2, "0") + ":" + (seconds - minutes * 60).toFixed(1).padStart(4, "0");
    const shown = document.getElementById("assetRecorderTrimTotalLabel").textContent;
    return shown === own && { seconds, shown };`), { what: "the clip's own length in review" });
  assert.ok(length.seconds >= 1.5, `the clip lasts the two seconds recorded, not ${length.shown}`);
  const name = await host.evaluate(`return document.getElementById("assetRecorderNameInput").value;`);
  assert.match(name, /^Video recording \d{4}-\d\d-\d\d \d\d-\d\d\.webm$/);
  await click(host, "saveAssetRecordingButton");
  const withVideo = await until(async () => {
    const state = await host.evaluate(projectState);
    return state.assets.length === before.assets.length + 1 ? state : false;
  }, { what: "the video asset" });
  const video = withVideo.assets[0];
  assert.deepEqual([video.kind, video.source, video.head], ["video", "recording", "data:video/webm;base64,"]);
  assert.ok(video.size > 1000 && video.duration >= 1.5, JSON.stringify(video));
  assert.deepEqual(withVideo.media.slice(before.media.length), [{ type: "video", head: "data:video/webm;base64," }]);
  assert.equal((await host.evaluate(dialogState)).open, false);
  // One history entry holds both the asset and the object on the slide.
  await host.evaluate(`await TarvoSlidesEditor.execute("undo"); return true;`);
  assert.deepEqual(await host.evaluate(projectState), before);
  await host.evaluate(`await TarvoSlidesEditor.execute("redo"); return true;`);

  await host.evaluate(`await TarvoSlidesEditor.execute("record-media"); return true;`);
  await waitForDialog(host, "the preview", (state) => state.status === "Ready to record.");
  await host.evaluate(`const mode = document.getElementById("assetRecorderModeSelect");
    mode.value = "audio"; mode.dispatchEvent(new Event("change")); return true;`);
  await recordClip(host, 1);
  assert.match(await host.evaluate(`return document.getElementById("assetRecorderNameInput").value;`), /^Audio recording .*\.wav$/);
  await click(host, "saveAssetRecordingButton");
  const withAudio = await until(async () => {
    const state = await host.evaluate(projectState);
    return state.assets.length === withVideo.assets.length + 1 ? state : false;
  }, { what: "the audio asset" });
  assert.deepEqual([withAudio.assets[0].kind, withAudio.assets[0].head.slice(0, 21)], ["audio", "data:audio/wav;base64"]);
  assert.equal(withAudio.media.at(-1).type, "audio");

  // Cancel while the host encodes, then open again.
  await click(host, "recordAssetButton");
  await waitForDialog(host, "the preview", (state) => state.status === "Ready to record.");
  await click(host, "startAssetRecordingButton");
  await waitForDialog(host, "the recording", (state) => state.timer >= "00:01");
  await host.evaluate(`
    const encode = tarvoDesktop.encodeAssetCapture;
    tarvoDesktop.encodeAssetCapture = (...args) => {
      const answer = encode.apply(tarvoDesktop, args);
      window.cancelledEncoding = answer.then(() => "encoded", (error) => error.message);
      document.getElementById("cancelAssetRecorderButton").click();
      return answer;
    };
    document.getElementById("stopAssetRecordingButton").click();
    return true;`);
  // The discard reaches the host either before the encoding task takes the record or while ffmpeg runs.
  const cancelled = await until(() => host.evaluate(`return window.cancelledEncoding || false;`), { what: "the encoding" });
  assert.ok(["Asset capture was cancelled.", "Asset capture is not active."].includes(cancelled), cancelled);
  await click(host, "recordAssetButton");
  const reopened = await waitForDialog(host, "the dialog opened again", (state) => state.status === "Ready to record.");
  assert.deepEqual(reopened.buttons, ["cancelAssetRecorderButton", "startAssetRecordingButton"]);
  assert.equal(reopened.timer, "00:00");
  const after = await host.evaluate(projectState);
  assert.equal(after.assets.length, withAudio.assets.length, "the cancelled clip was not added");
  await click(host, "cancelAssetRecorderButton");
});
