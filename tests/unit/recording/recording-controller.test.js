"use strict";
// The Record Presentation dialog and the ribbon's recording buttons on the editor page's markup, with a
// stand-in bridge, editor interface and media devices: device listing with the label reveal, the preview
// token, starting (refused without devices, re-armed when the host says no), playing and deleting.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

const RIBBON = `<div class="tarvo-slides-ribbon">
  <button data-slides-command="record-presentation">Record</button>
  <div class="slidora-recording-actions hidden" data-recording-playback="">
    <button data-slides-command="play-recording">Play</button><button data-slides-command="delete-recording">Delete</button>
  </div></div>`;

// A stream whose tracks note when they are stopped.
function fakeStream(kinds, stopped) {
  const tracks = kinds.map((kind, index) => ({ kind, label: `${kind} device`, stop: () => stopped.push(`${kind}-${index}`),
    getSettings: () => ({ deviceId: `${kind}-id` }) }));
  return { getTracks: () => tracks, getAudioTracks: () => tracks.filter((track) => track.kind === "audio") };
}

function openController({ bridge = {}, recording = null, devicesHidden = false, confirmAnswer = true } = {}) {
  const calls = [];
  const alerts = [];
  const stopped = [];
  const mediaRequests = [];
  let revealed = !devicesHidden;
  const listed = () => (revealed
    ? [{ kind: "videoinput", deviceId: "cam-a", label: "Front camera" }, { kind: "audioinput", deviceId: "mic-a", label: "" },
      { kind: "audioinput", deviceId: "mic-b", label: "Desk microphone" }]
    : [{ kind: "videoinput", deviceId: "", label: "" }, { kind: "audioinput", deviceId: "", label: "" }]);
  let editorRecording = recording;
  const window = loadScripts(["editor/assets/js/slidora-capture-errors.js", "editor/assets/js/slidora-recording-controller.js"], {
    beforeScripts(window) {
      window.document.body.insertAdjacentHTML("afterbegin", RIBBON);
      window.alert = (text) => alerts.push(text);
      window.confirm = async (text) => { calls.push(["confirm", text]); return confirmAnswer; };
      window.HTMLMediaElement.prototype.play = async () => {};
      Object.defineProperty(window.navigator, "mediaDevices", {
        value: {
          enumerateDevices: async () => listed(),
          getUserMedia: (constraints) => new Promise((resolve) => {
            const kinds = [constraints.video && "video", constraints.audio && "audio"].filter(Boolean);
            mediaRequests.push({ constraints: JSON.parse(JSON.stringify(constraints)), answer: () => resolve(fakeStream(kinds, stopped)) });
            revealed = true;
          }),
        },
      });
      window.TarvoSlidesEditor = {
        getProjectSnapshot: () => ({ metadata: { id: "deck" }, slides: [] }),
        getPresentationId: () => "deck",
        getPresentationRecording: () => editorRecording,
        clearPresentationRecording: () => { calls.push(["clearPresentationRecording"]); editorRecording = null; },
      };
      const record = (name, answer) => async (...args) => { calls.push([name, ...JSON.parse(JSON.stringify(args))]); return answer(...args); };
      window.tarvoDesktop = {
        allowRecordingSetup: record("allowRecordingSetup", () => true),
        startPresentationRecording: record("startPresentationRecording", () => true),
        getCurrentRecordingInfo: () => editorRecording,
        clearCurrentRecording: record("clearCurrentRecording", () => true),
        playRecording: record("playRecording", () => true),
        onCurrentRecordingChanged: () => () => {},
        ...bridge,
      };
    },
  });
  const byId = (id) => window.document.getElementById(id);
  const command = (name) => window.document.querySelector(`[data-slides-command="${name}"]`);
  return { window, calls, alerts, stopped, mediaRequests, byId, command };
}

// Lets pending promises of the page run; answers every media request made meanwhile when asked to.
async function flush(rounds = 10) {
  for (let round = 0; round < rounds; round += 1) await new Promise((resolve) => setImmediate(resolve));
}

async function answerMedia(page) {
  for (let round = 0; round < 20; round += 1) {
    page.mediaRequests.splice(0).forEach((request) => request.answer());
    await flush(2);
  }
}

test("the ribbon commands are taken over before any other click handler, and the buttons follow the recording", async () => {
  const page = openController({ recording: { id: "take" } });
  const others = [];
  page.window.document.addEventListener("click", () => others.push("document"));
  assert.equal(page.byId("recordPresentationDialog").classList.contains("hidden"), true);
  assert.equal(page.command("play-recording").parentElement.classList.contains("hidden"), false);
  assert.equal(page.command("record-presentation").classList.contains("has-recording"), true);

  page.command("play-recording").click();
  await flush();
  assert.deepEqual(others, []);
  assert.deepEqual(page.calls.at(-1), ["playRecording", { metadata: { id: "deck" }, slides: [] }, { startAtMs: 0 }]);

  page.window.tarvoDesktop.playRecording = async () => false;
  page.command("play-recording").click();
  await flush();
  assert.deepEqual(page.alerts, ["No presentation recording is available."]);
});

test("opening the dialog reveals anonymous devices, fills both selects and keeps one preview when the camera changes twice", async () => {
  const page = openController({ devicesHidden: true, recording: { id: "take" } });
  page.command("record-presentation").click();
  assert.equal(page.byId("recordSetupStatus").textContent, "Preparing camera and microphone…");
  await answerMedia(page);

  assert.equal(page.byId("recordPresentationDialog").classList.contains("hidden"), false);
  assert.equal(page.byId("recordExistingNote").textContent,
    "A recording is already stored. Starting a new recording will replace it after you choose Done.");
  const options = (id) => [...page.byId(id).options].map((option) => `${option.value}=${option.textContent}`);
  assert.deepEqual(options("recordCameraSelect"), ["=Off", "cam-a=Front camera"]);
  assert.deepEqual(options("recordMicrophoneSelect"), ["=Off", "mic-a=Microphone 1", "mic-b=Desk microphone"]);
  assert.equal(page.byId("recordMicrophoneSelect").value, "mic-a");
  assert.equal(page.byId("recordingSizeEstimate").textContent, "Estimated recording size: about 2.4 MB/min with camera.");
  assert.equal(page.byId("recordSetupStatus").textContent, "");
  assert.equal(page.calls[0][0], "allowRecordingSetup");

  // Two quick changes: only the second answer stays; the first one's tracks are stopped on arrival.
  page.stopped.length = 0;
  const camera = page.byId("recordCameraSelect");
  camera.value = "";
  camera.dispatchEvent(new page.window.Event("change"));
  assert.equal(page.byId("recordingSizeEstimate").textContent, "Estimated recording size: about 0.5 MB/min for audio only.");
  camera.value = "cam-a";
  camera.dispatchEvent(new page.window.Event("change"));
  const [first, second] = page.mediaRequests.splice(0);
  assert.deepEqual(first.constraints.video, false);
  assert.deepEqual(second.constraints.video, { deviceId: { exact: "cam-a" }, width: { ideal: 1280 }, height: { ideal: 720 } });
  second.answer();
  await flush();
  first.answer();
  await flush();
  assert.deepEqual(page.stopped, ["video-0", "audio-1", "audio-0"], "the first preview, then the stale audio-only answer on arrival");

  page.byId("recordPresentationDialog").click();
  await flush();
  assert.equal(page.byId("recordPresentationDialog").classList.contains("hidden"), true);
  assert.deepEqual(page.calls.at(-1), ["allowRecordingSetup", false]);
  assert.deepEqual(page.stopped.slice(3), ["video-0", "audio-1"], "closing stops the live preview");
});

test("starting: nothing without a device, the host's refusal re-arms the setup, success hides the dialog", async () => {
  const page = openController({ bridge: {} });
  page.command("record-presentation").click();
  await answerMedia(page);
  page.byId("recordCameraSelect").value = "";
  page.byId("recordMicrophoneSelect").value = "";
  page.byId("startRecordPresentationButton").click();
  await flush();
  assert.equal(page.byId("recordSetupStatus").textContent, "Select a camera and/or microphone before recording.");
  assert.equal(page.byId("recordSetupStatus").classList.contains("error"), true);
  assert.equal(page.calls.some(([name]) => name === "startPresentationRecording"), false);

  page.window.tarvoDesktop.startPresentationRecording = async (project, config) => {
    page.calls.push(["startPresentationRecording", JSON.parse(JSON.stringify(config))]);
    return false;
  };
  page.byId("recordMicrophoneSelect").value = "mic-b";
  page.calls.length = 0;
  page.byId("startRecordPresentationButton").click();
  await answerMedia(page);
  assert.deepEqual(page.calls.slice(0, 2), [
    ["startPresentationRecording", { cameraDeviceId: "", microphoneDeviceId: "mic-b", camera: false, microphone: true, locale: "en" }],
    ["allowRecordingSetup", true]]);
  assert.deepEqual(page.alerts, ["Recording window could not be opened."]);
  assert.equal(page.byId("recordPresentationDialog").classList.contains("hidden"), false);
  assert.equal(page.byId("startRecordPresentationButton").disabled, false);

  page.window.tarvoDesktop.startPresentationRecording = async () => true;
  page.byId("startRecordPresentationButton").click();
  await flush();
  assert.equal(page.byId("recordPresentationDialog").classList.contains("hidden"), true);
});

test("deleting asks first, then clears the take and the document's recording and hides Play and Delete", async () => {
  const declined = openController({ recording: { id: "take" }, confirmAnswer: false });
  declined.command("delete-recording").click();
  await flush();
  assert.deepEqual(declined.calls, [["confirm", "Delete the stored presentation recording?"]]);

  const page = openController({ recording: { id: "take" } });
  page.command("delete-recording").click();
  await flush();
  assert.deepEqual(page.calls.map(([name]) => name), ["confirm", "clearCurrentRecording", "clearPresentationRecording"]);
  assert.equal(page.command("play-recording").parentElement.classList.contains("hidden"), true);
  assert.equal(page.command("record-presentation").classList.contains("has-recording"), false);
  assert.equal(page.command("delete-recording").disabled, false);

  const failing = openController({ recording: { id: "take" }, bridge: { clearCurrentRecording: async () => { throw new Error("The temporary recording could not be removed."); } } });
  failing.command("delete-recording").click();
  await flush();
  assert.deepEqual(failing.alerts, ["The temporary recording could not be removed."]);
  assert.equal(failing.command("play-recording").parentElement.classList.contains("hidden"), false);
});
