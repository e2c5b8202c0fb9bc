"use strict";
// A narrated take saved by an earlier build plays in today's in step with its slides: each fixture's
// narrated.tslid (fixtures/saved-projects/<build>/) is opened, Play Recording plays it to its end, and
// every slide change of its timeline shows where the timeline puts it on the media's clock.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { until, startEditor } = require("./support/editor");

const FIXTURES = path.join(__dirname, "fixtures", "saved-projects");
const builds = fs.readdirSync(FIXTURES).filter((name) => fs.existsSync(path.join(FIXTURES, name, "narrated.tslid")));

// What the player promises (viewer/recorded-playback.js): it goes to a slide once the media's clock is
// within AHEAD_MS of the slide's time, never earlier, and it looks at every "timeupdate", which HTML
// media fire at least every 250 ms while playing (and at the end), besides its own 40 ms steps.
const AHEAD_MS = 30;
const TIMEUPDATE_MS = 250;

const FRAME = `document.querySelector("#tarvoSynchronizedPlayback iframe")?.contentDocument`;

// Page script: notes the label of the slide shown, with the media's clock, at every change the runtime
// makes in the playback frame, until the take's media ends.
const TRACE_SLIDES = `const doc = ${FRAME};
  const media = doc.getElementById(TarvoSlidesEditor.getPresentationRecording().camera ? "recordedCameraPlayback" : "recordedAudioPlayback");
  const label = () => doc.querySelector(".tarvo-runtime [role=region]")?.getAttribute("aria-label") ?? null;
  const trace = { changes: [], ended: false, durationMs: 0 };
  window.takeTrace = trace;
  const note = () => {
    if (trace.changes.at(-1)?.[1] !== label()) trace.changes.push([Math.round(media.currentTime * 1000), label()]);
  };
  new doc.defaultView.MutationObserver(note).observe(doc.body, { subtree: true, childList: true, attributes: true, attributeFilter: ["aria-label"] });
  media.addEventListener("play", note, { once: true });
  media.addEventListener("ended", () => Object.assign(trace, { ended: true, durationMs: Math.round(media.duration * 1000) }), { once: true });
  return true;`;

test("narrated takes saved by earlier builds play with their slides where their timelines put them", async (t) => {
  assert.ok(builds.length >= 1, "a narrated fixture");
  const folder = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-saved-takes-")));
  const host = await startEditor();
  t.after(async () => {
    await host.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  });
  for (const build of builds) {
    await t.test(build, async () => {
      const file = path.join(folder, `${build}-narrated.tslid`);
      fs.copyFileSync(path.join(FIXTURES, build, "narrated.tslid"), file);
      await host.answerFileDialog(file);
      assert.equal(await host.evaluate(`return TarvoSlidesEditor.execute("file-open");`), true);
      await until(async () => (await host.evaluate("return tarvoDesktop.getProjectPath();")) === file, { what: `${build}'s take opened` });
      const timeline = await host.evaluate(`const names = new Map(TarvoSlidesEditor.getProjectSnapshot().slides.map((slide) => [slide.id, slide.name]));
        return TarvoSlidesEditor.getPresentationRecording().timeline.map((entry) => [entry.elapsedMs, names.get(entry.slideId)]);`);
      assert.ok(timeline.length >= 2, `the take moves on a slide: ${JSON.stringify(timeline)}`);

      await host.evaluate(`document.querySelector('[data-slides-command="play-recording"]').click(); return true;`);
      await until(() => host.evaluate(`const card = ${FRAME}?.getElementById("playbackStartCard"); return Boolean(card && !card.hidden);`),
        { timeout: 30000, what: "the playback start card" });
      await host.evaluate(TRACE_SLIDES);
      await host.evaluate(`${FRAME}.getElementById("playbackStartButton").click(); return true;`);
      await until(() => host.evaluate(`return window.takeTrace.ended || Boolean(${FRAME}.getElementById("playbackNotice").textContent);`),
        { timeout: 30000, what: "the take played to its end" });
      const played = await host.evaluate(`return { ...window.takeTrace, notice: ${FRAME}.getElementById("playbackNotice").textContent };`);
      assert.deepEqual([played.ended, played.notice], [true, ""]);
      const trace = JSON.stringify(played);
      assert.equal(played.changes[0][1], timeline[0][1], `the take starts on its first slide: ${trace}`);
      assert.deepEqual(played.changes.map(([, name]) => name), timeline.map(([, name]) => name), `each slide once, in order: ${trace}`);
      timeline.slice(1).forEach(([atMs, name], index) => {
        const shownAt = played.changes[index + 1][0];
        const latest = Math.min(atMs - AHEAD_MS + TIMEUPDATE_MS, played.durationMs);
        assert.ok(shownAt >= atMs - AHEAD_MS && shownAt <= latest, `${name} at ${atMs} ms in the take shows at ${shownAt} ms: ${trace}`);
      });
      await host.evaluate(`document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true })); return true;`);
      await until(() => host.evaluate(`return document.getElementById("tarvoSynchronizedPlayback") === null;`), { what: "the playback closed" });
    });
  }
});
