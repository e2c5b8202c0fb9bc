"use strict";
// The recording window in the real host with WebKit's stand-in camera and microphone: opened once per
// setup, its page gets its presentation and the devices, a take pushed through the host's commands
// reaches the editor byte for byte, a window whose web process ends closes with the editor saying so,
// and no recording file outlives the program.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startHost } = require("./support/host");
const { until } = require("./support/waits");
const { launchedWebProcesses, webProcesses } = require("./support/web-processes");

const deck = { metadata: { id: "presentation-rec", title: "Recorded" }, slides: [{ id: "slide-1", name: "Intro", objects: [] }] };
const config = { cameraDeviceId: "default", microphoneDeviceId: "default", camera: true, microphone: true };

test("a take recorded in the recording window comes back to the editor and its files go with the program", async (t) => {
  const temporary = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-recording-tmp-"));
  t.after(() => fs.rmSync(temporary, { recursive: true, force: true }));
  // What a killed earlier run would have left: swept at start-up.
  const stale = path.join(temporary, "tarvo-slidora-recording-999999-1-abcdef");
  fs.mkdirSync(stale);
  fs.writeFileSync(path.join(stale, "take-old"), "private");

  const host = await startHost({ env: { TMPDIR: temporary, TARVO_TEST_MOCK_CAPTURE: "1" } });
  t.after(() => host.stop());
  await host.waitForPage();

  await t.test("the folder a killed earlier run left is swept at start-up", async () => {
    assert.equal(fs.existsSync(stale), false, "the folder of an ended process is swept");
  });

  await t.test("the recording window opens once per setup", async () => {
    const opened = await host.evaluate(`
      window.committedTakes = [];
      TarvoHostInterface.listen("tarvo-recording-committed", (event) => window.committedTakes.push(event.payload));
      const project = () => JSON.parse(${JSON.stringify(JSON.stringify(deck))});
      await tarvoDesktop.allowRecordingSetup(true);
      return [await tarvoDesktop.startPresentationRecording(project(), ${JSON.stringify(config)}),
              await tarvoDesktop.startPresentationRecording(project(), ${JSON.stringify(config)})];`);
    assert.deepEqual(opened, [true, false]);
    await host.waitForPage("slidora-recording");
  });

  await t.test("the window's page gets its presentation, and the camera and microphone answer without a prompt", async () => {
    const devices = await host.evaluate(`
      const payload = await tarvoDesktop.getRecordingData();
      const stream = await navigator.mediaDevices.getUserMedia({ video: true, audio: true });
      const labelled = (await navigator.mediaDevices.enumerateDevices()).filter((device) => device.label).length;
      window.cameraStream = stream;
      return { slides: payload.project.slides.length, config: payload.config,
               kinds: stream.getTracks().map((track) => track.kind).sort(), labelled: labelled > 0 };`, "slidora-recording");
    assert.deepEqual(devices, { slides: 1, config, kinds: ["audio", "video"], labelled: true });
  });

  // What the steps hand on: the committed take as the recording window saw it.
  let recorded = null;

  // The take: ten JPEG frames of the camera and a second of sound, encoded by the host, read back whole
  // and committed.
  await t.test("a take encoded by the host is read back whole and committed", async () => {
    recorded = await host.evaluate(`
      const invoke = (command, args = {}) => TarvoHostInterface.invoke(command, args);
      const base64 = (bytes) => { let text = ""; for (const byte of bytes) text += String.fromCharCode(byte); return btoa(text); };
      const video = document.createElement("video");
      video.muted = true;
      video.srcObject = window.cameraStream;
      await video.play();
      const canvas = document.createElement("canvas");
      canvas.width = 160;
      canvas.height = 120;
      await invoke("begin_recording_take");
      for (let frame = 0; frame < 10; frame += 1) {
        canvas.getContext("2d").drawImage(video, 0, 0, 160, 120);
        const jpeg = await new Promise((resolve) => canvas.toBlob(resolve, "image/jpeg", 0.8));
        await invoke("append_recording_chunk", { bytes: base64(new Uint8Array(await jpeg.arrayBuffer())), track: "video" });
      }
      const samples = new Int16Array(48000).map((_, i) => Math.round(8000 * Math.sin(i * 2 * Math.PI * 440 / 48000)));
      await invoke("append_recording_chunk", { bytes: base64(new Uint8Array(samples.buffer)), track: "audio" });
      window.cameraStream.getTracks().forEach((track) => track.stop());
      const encoded = await invoke("encode_recording_capture", { sampleRate: 48000, frameRate: 10, durationMs: 1000, camera: true });
      let read = "";
      for (let offset = 0; offset < encoded.size; offset += 2097152) {
        const piece = atob(await invoke("read_active_recording_chunk", { offset, length: 2097152 }));
        read += piece;
      }
      const bytes = Uint8Array.from(read, (c) => c.charCodeAt(0));
      const digest = [...new Uint8Array(await crypto.subtle.digest("SHA-256", bytes))].map((b) => b.toString(16).padStart(2, "0")).join("");
      const take = await invoke("commit_recording_take", { details: { mode: "camera-overlay", durationMs: 1000, camera: true,
                                                                       microphone: true, mimeType: encoded.mimeType } });
      return { encoded, readBack: bytes.length, digest, take, magic: [...bytes.slice(0, 4)] };`, "slidora-recording");
    assert.equal(recorded.encoded.mimeType, "video/webm");
    assert.deepEqual(recorded.magic, [0x1a, 0x45, 0xdf, 0xa3]);
    assert.equal(recorded.readBack, recorded.encoded.size);
    assert.equal(recorded.take.size, recorded.encoded.size);
  });

  await t.test("the editor gets the take byte for byte, also once the window is closed", async () => {
    const editorSide = async () => host.evaluate(`
      const text = await TarvoHostInterface.invoke("read_recording_take", { id: ${JSON.stringify(recorded.take.id)} });
      const bytes = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
      const digest = [...new Uint8Array(await crypto.subtle.digest("SHA-256", bytes))].map((b) => b.toString(16).padStart(2, "0")).join("");
      return { committed: window.committedTakes, size: bytes.length, digest };`);
    const heard = await editorSide();
    assert.deepEqual(heard, { committed: [recorded.take], size: recorded.take.size, digest: recorded.digest });

    // Closing the window abandons nothing the editor still needs.
    await host.evaluate(`setTimeout(() => TarvoHostInterface.invoke("control_preview", { action: "close" }), 0); return null;`,
      "slidora-recording", { timeout: 5000 }).catch(() => null);
    await until(() => host.evaluate("return false;", "slidora-recording").catch(() => true), { what: "the recording window to close" });
    assert.deepEqual(await editorSide(), heard);
  });

  // Its page cannot be answered again: an empty window must not stay, and the editor says why it went.
  await t.test("a recording window whose web process ends closes, and the editor says the recording stopped", async () => {
    const before = new Set(webProcesses(host.pid));
    await host.evaluate(`
      window.shownToasts = [];
      new MutationObserver((records) => {
        for (const record of records) {
          for (const node of record.addedNodes) if (node.classList && node.classList.contains("toast")) window.shownToasts.push(node.textContent);
        }
      }).observe(document.body, { childList: true, subtree: true });
      await tarvoDesktop.allowRecordingSetup(true);
      return tarvoDesktop.startPresentationRecording(JSON.parse(${JSON.stringify(JSON.stringify(deck))}), ${JSON.stringify(config)});`);
    await host.waitForPage("slidora-recording");
    const [recorder] = await until(() => {
      const started = launchedWebProcesses(host.pid).filter((pid) => !before.has(pid));
      return started.length ? started : null;
    }, { what: "the recording window's web process" });
    process.kill(recorder, "SIGKILL");
    await until(() => host.evaluate("return false;", "slidora-recording").catch((error) => error.message === "no window slidora-recording"),
      { what: "the recording window to close" });
    await until(() => host.evaluate(`return window.shownToasts.includes("The recording stopped.");`), { what: "the editor's sentence" });
  });

  await t.test("the take lives in the program's own folder and goes with the program", async () => {
    const ours = () => fs.readdirSync(temporary).filter((name) => name.startsWith("tarvo-slidora-recording-"));
    assert.equal(ours().length, 1, "the take lives in the program's own folder");
    await host.stop();
    assert.deepEqual(ours(), [], "no recording file remains after the program closes");
  });
});
