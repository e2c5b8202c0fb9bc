"use strict";
// A narrated take as a user makes it in the real host with WebKit's stand-in camera and microphone and
// the real encoder: the Record Presentation dialog lists the devices, the recording window records
// while the slides change, Done hands the take to the editor, a save stores it, and after reopening
// Play Recording changes the slides where they changed while recording; Escape closes only the overlay.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startEditor, openDocumentThroughHost, until } = require("./support/editor");

const deck = {
  projectType: "presentation",
  metadata: { id: "narrated-deck", title: "Narrated" },
  slides: ["First", "Second", "Third"].map((name, index) => ({ id: `slide-${index + 1}`, name, objects: [] })),
};

const stageLabel = (documentExpression) =>
  `(${documentExpression})?.querySelector(".tarvo-runtime [role=region]")?.getAttribute("aria-label") ?? null`;

test("a narrated take is recorded, kept with Done, saved, reopened and played back in step with its slides", async (t) => {
  const temporary = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-narrated-"));
  t.after(() => fs.rmSync(temporary, { recursive: true, force: true }));
  const file = path.join(temporary, "narrated.tslid");
  const host = await startEditor({ env: { TMPDIR: temporary, TARVO_TEST_MOCK_CAPTURE: "1" } });
  t.after(() => host.stop());
  await openDocumentThroughHost(host, file, deck);

  // What the steps hand on: the times the second and third slides showed in the take.
  let second = 0;
  let third = 0;

  await t.test("the Record Presentation dialog lists the stand-in devices and opens the recording window", async () => {
    await host.evaluate(`
      window.committedTakes = [];
      TarvoHostInterface.listen("tarvo-recording-committed", (event) => window.committedTakes.push(event.payload));
      document.querySelector('[data-slides-command="record-presentation"]').click();
      return true;`);
    const devices = await until(() => host.evaluate(`
      const options = (id) => [...document.getElementById(id).options].slice(1).map((option) => option.textContent);
      const cameras = options("recordCameraSelect");
      const microphones = options("recordMicrophoneSelect");
      return cameras.length && microphones.length && !document.getElementById("recordCameraPreview").paused
        ? { cameras, microphones, status: document.getElementById("recordSetupStatus").textContent } : null;`),
    { what: "the devices in the dialog" });
    assert.equal(devices.status, "");
    await host.evaluate(`document.getElementById("startRecordPresentationButton").click(); return true;`);
    await host.waitForPage("slidora-recording");
    await until(() => host.evaluate(`return !document.getElementById("viewerStartRecording").hidden
      && document.getElementById("recordingSetupControls").hidden === false;`, "slidora-recording"), { what: "the recording window's Start" });
  });

  // Three seconds of take with the slides moved on at about one and two seconds.
  await t.test("a take of three seconds with the slides moved on twice ends in its result card", async () => {
    await host.evaluate(`document.getElementById("viewerStartRecording").click(); return true;`, "slidora-recording");
    const nextSlideAt = async (time) => {
      await until(() => host.evaluate(`return document.querySelector("#hostRecordingToolbar .host-recording-time")?.textContent === ${JSON.stringify(time)};`,
        "slidora-recording"), { timeout: 30000, what: `the take at ${time}` });
      await host.evaluate(`document.querySelector("#viewerHost > *").dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowRight", bubbles: true }));
        return true;`, "slidora-recording");
    };
    await nextSlideAt("00:00:01");
    await nextSlideAt("00:00:02");
    await until(() => host.evaluate(`return document.querySelector("#hostRecordingToolbar .host-recording-time").textContent === "00:00:03";`,
      "slidora-recording"), { what: "three seconds of take" });
    await host.evaluate(`document.querySelector('#hostRecordingToolbar [data-recording-command="stop"]').click(); return true;`, "slidora-recording");
    const card = await until(() => host.evaluate(`const card = document.getElementById("recordResultCard");
      return card.hidden ? null : { title: document.getElementById("recordResultTitle").textContent, meta: document.getElementById("recordResultMeta").textContent };`,
    "slidora-recording"), { timeout: 60000, what: "the result card" });
    assert.equal(card.title, "Recording complete", card.meta);
    assert.match(card.meta, /^00:0[34] · 1 MB$/);
    await host.evaluate(`setTimeout(() => document.getElementById("recordDoneButton").click(), 0); return true;`, "slidora-recording",
      { timeout: 5000 }).catch(() => null);
  });

  await t.test("Done hands the take to the editor with the time each slide showed", async () => {
    const committed = await until(() => host.evaluate(`return window.committedTakes[0] ?? null;`), { what: "the committed take" });
    assert.equal(committed.mimeType, "video/webm");
    assert.equal(committed.mode, "camera-overlay");
    assert.deepEqual(committed.timeline.map((entry) => entry.slideName), ["First", "Second", "Third"]);
    [, second, third] = committed.timeline.map((entry) => entry.elapsedMs);
    assert.ok(second >= 900 && second < third && third < 3000, JSON.stringify(committed.timeline));
    assert.equal(await host.evaluate(`return !document.querySelector("[data-recording-playback]").classList.contains("hidden");`), true,
      "Play Recording and Delete Recording show");
  });

  await t.test("the take is saved into the archive and reopened from it", async () => {
    await host.evaluate(`setTimeout(() => TarvoSlidesEditor.execute("file-save"), 0); return null;`);
    await until(() => fs.readFileSync(file).includes("recording/presentation.webm"), { timeout: 60000, what: "the take in the saved file" });
    await until(async () => !(await host.windowTitle()).includes(" * "), { what: "the save to finish" });
    await host.answerFileDialog(file);
    await host.evaluate(`setTimeout(() => TarvoSlidesEditor.execute("file-open"), 0); return null;`);
    await until(() => host.evaluate(`return TarvoSlidesEditor.getPresentationRecording()?.path === "recording/presentation.webm"
      || Boolean(TarvoSlidesEditor.getPresentationRecording()?.sha256);`), { timeout: 60000, what: "the reopened project" });
  });

  // Played back: the slides follow the media time.
  await t.test("Play Recording changes the slides where they changed while recording", async () => {
    await host.evaluate(`document.querySelector('[data-slides-command="play-recording"]').click(); return true;`);
    const frame = `document.querySelector("#tarvoSynchronizedPlayback iframe")?.contentDocument`;
    await until(() => host.evaluate(`const doc = ${frame}; return Boolean(doc && doc.getElementById("playbackStartCard") && !doc.getElementById("playbackStartCard").hidden);`),
      { timeout: 30000, what: "the playback start card" });
    await host.evaluate(`${frame}.getElementById("playbackStartButton").click(); return true;`);
    // The page notes the media time at which each slide first shows while the take plays to its end.
    const samples = await host.evaluate(`const doc = ${frame};
      const media = doc.getElementById("recordedCameraPlayback");
      const samples = [];
      const deadline = Date.now() + 20000;
      while (!media.ended && !doc.getElementById("playbackNotice").textContent && Date.now() < deadline) {
        samples.push([Math.round(media.currentTime * 1000), ${stageLabel("doc")}]);
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
      return { samples, notice: doc.getElementById("playbackNotice").textContent };`);
    assert.equal(samples.notice, "");
    const firstShown = (name) => samples.samples.find(([, label]) => label === name)?.[0];
    const trace = JSON.stringify(samples.samples.filter((sample, index, all) => index === 0 || sample[1] !== all[index - 1][1]));
    for (const [name, from] of [["Second", second], ["Third", third]]) {
      const at = firstShown(name);
      assert.ok(at >= from - 30 - 100 && at <= from + 300, `${name} shown at ${at} ms, recorded at ${from} ms: ${trace}`);
    }
  });

  await t.test("Escape closes only the playback overlay", async () => {
    await host.evaluate(`document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true })); return true;`);
    assert.equal(await host.evaluate(`return document.getElementById("tarvoSynchronizedPlayback") === null
      && !window.TarvoSlidoraEmbeddedPlayback && TarvoSlidesEditor.getProjectSnapshot().metadata.id === "narrated-deck";`), true);
  });

  await t.test("Delete Recording asks first, hides Play and Delete, and the next save leaves the take out", async () => {
    await host.evaluate(`setTimeout(() => document.querySelector('[data-slides-command="delete-recording"]').click(), 0); return null;`);
    await until(() => host.events.some((event) => event.event === "dialog" && /Delete the stored presentation recording\?/.test(event.text)),
      { what: "the delete question" });
    await host.answerDialog(true);
    await until(() => host.evaluate(`return document.querySelector("[data-recording-playback]").classList.contains("hidden")
      && TarvoSlidesEditor.getPresentationRecording() === null;`), { what: "the recording removed" });
    await host.evaluate(`setTimeout(() => TarvoSlidesEditor.execute("file-save"), 0); return null;`);
    await until(() => !fs.readFileSync(file).includes("recording/presentation.webm"), { timeout: 60000, what: "a save without the take" });
  });
});
