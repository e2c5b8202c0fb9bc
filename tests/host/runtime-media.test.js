"use strict";
// Stored media in the real preview window on a generated silent WAV (no codec dependence): autoplay
// without a click, a trimmed segment that pauses at its end with one "ended" and replays from its
// start, a looping segment that restarts without the element's own loop flag, and the player's own
// video bar.
const test = require("node:test");
const assert = require("node:assert/strict");
const { until } = require("./support/waits");
const { startPreview } = require("./support/preview");

function silentWav(seconds) {
  const rate = 8000;
  const samples = rate * seconds;
  const bytes = Buffer.alloc(44 + samples, 128);
  bytes.write("RIFF", 0);
  bytes.writeUInt32LE(36 + samples, 4);
  bytes.write("WAVEfmt ", 8);
  bytes.writeUInt32LE(16, 16);
  bytes.writeUInt16LE(1, 20);
  bytes.writeUInt16LE(1, 22);
  bytes.writeUInt32LE(rate, 24);
  bytes.writeUInt32LE(rate, 28);
  bytes.writeUInt16LE(1, 32);
  bytes.writeUInt16LE(8, 34);
  bytes.write("data", 36);
  bytes.writeUInt32LE(samples, 40);
  return `data:audio/wav;base64,${bytes.toString("base64")}`;
}

test("the preview window plays trimmed and looping audio and shows the video bar", async (t) => {
  const src = silentWav(4);
  const media = (id, type, content) => ({ id, type, x: 100, y: 100 + 150 * ["once", "again", "film"].indexOf(id), width: 400,
    height: type === "video" ? 220 : 48, content: { src, ...content } });
  const deck = { settings: { width: 1280, height: 720 }, slides: [{ id: "s1", objects: [
    media("once", "audio", { startTime: 1, endTime: 1.6, autoplay: true }),
    media("again", "audio", { startTime: 0.5, endTime: 1, loop: true, autoplay: true }),
    media("film", "video", { startTime: 1, endTime: 3 }),
  ] }] };
  const { page } = await startPreview(t, deck, { title: "Media" });
  await page(`window.mediaLog = { ended: 0, warnings: [], restarts: 0 };
    const warn = console.warn;
    console.warn = (...args) => { window.mediaLog.warnings.push(args.join(" ")); warn(...args); };
    const element = (id) => document.querySelector("[data-object-id='" + id + "'] audio, [data-object-id='" + id + "'] video");
    window.mediaOf = element;
    return null;`);
  await until(() => page(`return ["once", "again", "film"].every((id) => mediaOf(id) && mediaOf(id).src.startsWith("blob:"));`),
    { what: "the media to get their object addresses" });
  assert.equal(await page(`return new Set(["once", "again", "film"].map((id) => mediaOf(id).src)).size;`), 1,
    "one embedded source is decoded into one address");
  await page(`mediaOf("once").addEventListener("ended", () => { mediaLog.ended += 1; });
    let last = 0;
    mediaOf("again").addEventListener("timeupdate", () => { const now = mediaOf("again").currentTime; if (now < last - 0.2) mediaLog.restarts += 1; last = now; });
    return null;`);

  const ended = await until(() => page(`const once = mediaOf("once");
    return once.paused && mediaLog.ended === 1 && Math.abs(once.currentTime - 1.6) < 0.05 && once.currentTime;`),
  { what: "the trimmed audio to stop at its end", timeout: 20000 });
  assert.ok(ended, "autoplay ran without a click and stopped at the segment's end");
  await until(() => page(`return mediaLog.restarts >= 1;`), { what: "the looping segment to restart", timeout: 20000 });
  assert.deepEqual(await page(`const again = mediaOf("again");
    return [again.loop, again.paused, again.currentTime >= 0.45 && again.currentTime <= 1.05];`), [false, false, true]);

  await page(`mediaOf("once").play(); return null;`);
  const replay = await until(() => page(`const once = mediaOf("once"); return !once.paused && once.currentTime >= 1 && once.currentTime < 1.6 && once.currentTime;`),
    { what: "the trimmed audio to replay from its start" });
  assert.ok(replay >= 1);

  const bar = await until(() => page(`const player = document.querySelector("[data-object-id='film'] .runtime-video-player");
    const video = player && player.querySelector("video");
    if (!video || !(video.duration > 0)) return false;
    const control = (name) => player.querySelector(".runtime-video-" + name);
    const box = control("toggle").getBoundingClientRect();
    return { controls: video.controls, row: player.querySelector(".runtime-video-controls").getAttribute("aria-label"),
      time: control("time").textContent, seek: [control("seek").min, control("seek").max], toggle: control("toggle").getAttribute("aria-label"),
      drawn: box.width > 0 && box.height > 0 };`), { what: "the video bar" });
  assert.deepEqual(bar, { controls: false, row: "Video player", time: "0:00 / 0:02", seek: ["1", "3"], toggle: "Play", drawn: true });
  await page(`document.querySelector("[data-object-id='film'] .runtime-video-toggle").click(); return null;`);
  await until(() => page(`const video = mediaOf("film");
    return !video.paused && video.currentTime >= 1 && document.querySelector("[data-object-id='film'] .runtime-video-toggle").getAttribute("aria-label") === "Pause";`),
  { what: "the bar's play button to play from the segment's start" });
  assert.deepEqual(await page(`return mediaLog.warnings;`), [], "no fallback warning");
});
