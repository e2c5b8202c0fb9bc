"use strict";
// A film on the canvas in the real host window, read from the display: opened from a project it shows
// its first frame rather than a dark box, and still does after the view is drawn again (nudged with the
// arrow key) and after the slide is left and shown again with the real pointer.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { startEditor, until, openDocumentThroughHost } = require("./support/editor");
const { clickAt, centreOf, screenPoint, xdotool } = require("./support/pointer");

const FILM_VIEW = '#canvas .canvas-object[data-object-id="film"]';

// The share of the film view's inner pixels that are bright: the test picture is mostly bright
// colours, the dark box (#111820) none.
async function brightShare(host) {
  const placed = await host.evaluate(`const view = document.querySelector(${JSON.stringify(FILM_VIEW)});
    if (!view) return null;
    const box = view.getBoundingClientRect();
    return { x: box.left + box.width * 0.2, y: box.top + box.height * 0.2, width: box.width * 0.6, height: box.height * 0.6 };`);
  if (!placed) return 0;
  const [x, y] = screenPoint(placed);
  const shot = await host.screen({ x, y, width: Math.floor(placed.width), height: Math.floor(placed.height) });
  let bright = 0;
  for (let index = 0; index < shot.rgb.length; index += 3) {
    if (Math.max(shot.rgb[index], shot.rgb[index + 1], shot.rgb[index + 2]) > 100) bright += 1;
  }
  return bright / (shot.width * shot.height);
}

const showsFrame = (host, what) => until(async () => ((await brightShare(host)) > 0.3 ? true : null), { timeout: 15000, what })
  .catch(() => false);

test("a film shows its first frame after opening, after a redraw and after its slide is shown again", async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-canvas-video-"));
  const host = await startEditor();
  t.after(async () => {
    await host.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  });
  const film = path.join(folder, "clip.webm");
  execFileSync("ffmpeg", ["-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=10", "-t", "2", "-c:v", "libvpx", "-y", film]);
  await openDocumentThroughHost(host, path.join(folder, "film.tslid"), {
    projectType: "presentation",
    metadata: { id: "canvas-video", title: "Canvas video" },
    settings: { width: 1280, height: 720 },
    slides: [
      { id: "s1", name: "Film", objects: [{ id: "film", type: "video", name: "Film", x: 320, y: 150, width: 640, height: 480, rotation: 0, z: 1,
        content: { src: `data:video/webm;base64,${fs.readFileSync(film).toString("base64")}`, fileName: "clip.webm" }, style: {} }] },
      { id: "s2", name: "Other", objects: [] },
    ],
  });
  await until(() => host.evaluate(`const video = document.querySelector(${JSON.stringify(`${FILM_VIEW} video`)});
    return Boolean(video && video.readyState >= 1);`), { timeout: 30000, what: "the film's length known" });
  assert.equal(await showsFrame(host, "the opened film's frame"), true, "opened, the film shows a frame");

  clickAt(await centreOf(host, FILM_VIEW));
  await until(() => host.evaluate(`return TarvoSlidesEditor.getState().selectionType === "video";`), { what: "the film selected" });
  const x = await host.evaluate(`return TarvoSlidesEditor.getProjectSnapshot().slides[0].objects[0].x;`);
  xdotool("key", "Right");
  await until(() => host.evaluate(`return TarvoSlidesEditor.getProjectSnapshot().slides[0].objects[0].x !== ${x};`), { what: "the film nudged" });
  assert.equal(await showsFrame(host, "the nudged film's frame"), true, "drawn again, the film shows a frame");

  const showSlide = async (id, withFilm) => {
    clickAt(await until(() => centreOf(host, `.slide-card[data-slide-id="${id}"]`), { what: `the card of slide ${id}` }));
    await until(() => host.evaluate(`return Boolean(document.querySelector(${JSON.stringify(FILM_VIEW)})) === ${withFilm};`), { what: `slide ${id} shown` });
  };
  await showSlide("s2", false);
  await showSlide("s1", true);
  assert.equal(await showsFrame(host, "the film's frame on its slide again"), true, "shown again, the film shows a frame");
});
