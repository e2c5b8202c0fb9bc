#!/usr/bin/env node
// The player in the host (WebKitGTK) looping a three-slide deck that advances by itself every half
// second, its middle slide holding an 80 MB film (MPEG-4 noise, made by ffmpeg and embedded through the
// file dialog, as a user would): 20 passes, the time of each slide's render (the film's slide beside the
// plain ones), the whole process tree's memory after each pass, beside the tree before the player
// started, and the pass in which the film first played. Target: memory flat within 10 % after the second
// pass. The player is mounted in the editor's own window, where the preview page mounts it too. Needs
// make build and ffmpeg.
"use strict";

require("./support/display").runWithDisplay(__filename);

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");

const { startEditor, until } = require("../tests/host/support/editor");
const { treeKb } = require("./support/memory");
const { benchmark } = require("./support/runner");
const { formatMiB } = require("./support/summary");

const PASSES = 20;
const FILM_BYTES = 80e6;
const ADVANCE_SECONDS = 0.5;

function makeFilm(folder) {
  const file = path.join(folder, "film.mp4");
  execFileSync("ffmpeg", ["-v", "error", "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25,noise=alls=80:allf=t", "-t", "60",
    "-c:v", "mpeg4", "-q:v", "1", "-pix_fmt", "yuv420p", "-fs", String(FILM_BYTES), "-y", file]);
  return file;
}

// Runs in the editor page: picks the film, mounts the player on the looping deck and counts passes; a
// render is timed from the stage being emptied to the slide-change notice that ends it.
const startLoop = `
  const film = await TarvoPlatform.pickMedia("video");
  if (!film || !film.dataUrl) throw new Error("the film was not picked");
  const slide = (id, objects) => ({ id, autoAdvance: ${ADVANCE_SECONDS}, objects });
  const deck = { settings: { width: 1280, height: 720, loop: true }, slides: [
    slide("one", [{ id: "title", type: "text", x: 100, y: 100, width: 600, height: 100, content: { html: "<p>Rijeka Sava</p>" } }]),
    slide("film", [{ id: "film", type: "video", x: 100, y: 100, width: 640, height: 360, content: { src: film.dataUrl, autoplay: true, muted: true } }]),
    slide("three", [{ id: "end", type: "shape", x: 100, y: 100, width: 300, height: 200, content: { shapeType: "star" } }]),
  ] };
  const loop = window.benchLoop = { passes: 0, renders: { one: [], film: [], three: [] }, began: 0, filmBytes: film.dataUrl.length };
  const empty = Element.prototype.replaceChildren;
  Element.prototype.replaceChildren = function (...nodes) {
    if (this.classList.contains("tarvo-runtime-stage")) loop.began = performance.now();
    return empty.apply(this, nodes);
  };
  const box = document.createElement("div");
  box.style.cssText = "position: fixed; left: 0; top: 0; width: 640px; height: 360px; z-index: 10000;";
  document.body.append(box);
  // WebKitGTK takes seconds to load a film this large, and the tree settles only once it has.
  box.addEventListener("playing", () => { loop.firstPlayed = loop.firstPlayed || loop.passes + 1; }, true);
  loop.runtime = TarvoPresentationRuntime.mount(box, deck, { respectViewerSizing: false, customVideoPlayer: true,
    onSlideChange(index, shown) {
      loop.renders[shown.id].push(performance.now() - loop.began);
      if (index === 0 && loop.renders.one.length > 1) loop.passes += 1;
    } });
  return loop.filmBytes;`;

benchmark("preview-loop", async (bench) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-loop-"));
  const host = await startEditor();
  try {
    await host.answerFileDialog(makeFilm(folder));
    const before = treeKb(host.pid);
    const filmChars = await host.evaluate(startLoop);
    let pass = 0;
    let firstTree = 0;
    // A round is one pass of the loop: the film's slide and the plain ones render in turn within it.
    const series = await bench.rounds(async (take, round) => {
      pass += 1;
      await until(() => host.evaluate(`return window.benchLoop.passes >= ${pass};`), { timeout: 60000, what: `pass ${pass}` });
      const renders = await host.evaluate(`const { one, film, three } = window.benchLoop.renders;
        return { film: film.at(-1), plain: Math.max(one.at(-1), three.at(-1)) };`);
      take.value("film", renders.film);
      take.value("plain", renders.plain);
      const tree = treeKb(host.pid);
      if (round === 1) firstTree = tree;
      take.value("tree", tree);
      take.value("tree after the first pass", firstTree);
    }, { rounds: PASSES - 1 });
    const firstPlayed = await host.evaluate("window.benchLoop.runtime.destroy(); return window.benchLoop.firstPlayed ?? null;");
    console.log(`WebKitGTK: ${PASSES} passes of a looping three-slide deck with a film of ${(filmChars / 1e6).toFixed(0)} M characters as a data address;`
      + ` the film first played in pass ${firstPlayed || "— (never)"}; tree before the player ${formatMiB(before * 1024)}`);
    bench.row({ measure: "WebKitGTK: render of the film's slide in a looping preview", series, key: "film", anchorKey: "plain",
      anchorName: "the slower plain slide of the same pass", unit: "ms" });
    bench.memoryRow({ measure: `WebKitGTK: process tree after each pass of ${PASSES}`, series, peakKey: "tree", idleKey: "tree after the first pass",
      allowanceBytes: 0.1 * firstTree * 1024, allowanceText: "10 % of the tree after the first counted pass" });
  } finally {
    await host.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
