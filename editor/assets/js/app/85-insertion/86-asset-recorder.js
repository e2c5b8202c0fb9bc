// The "Record media" dialog: opening and closing it, its devices and modes, the live preview with
// the microphone's level, and its phases (setup, recording, review). Recording itself lives in
// 86-asset-recorder-capture.js, review and trim in 86-asset-recorder-review.js.

const ASSET_RECORDER_NO_CAMERA = "__none__";
const ASSET_RECORDER_METER_MS = 66;

let assetRecorderStream = null;
let assetRecorderBlob = null;
// Counts openings and closings: work started for one opening does nothing once it has changed.
let assetRecorderOpening = 0;
let assetRecorderPreviewRequest = 0;
let assetRecorderPhase = "setup";
let assetRecorderAudioContext = null;
let assetRecorderMeter = null;

async function openAssetRecorder() {
  const media = assetRecorderMediaDevices();
  if (!media) {
    editorSeams.showToast(ruleText("mediaRecordingUnavailable", "Audio/video recording is unavailable on this system."), "error");
    return false;
  }
  const bridge = desktopBridge();
  if (bridge && typeof bridge.allowRecordingSetup === "function") Promise.resolve(bridge.allowRecordingSetup(true)).catch(() => {});
  assetRecorderOpening += 1;
  const opening = assetRecorderOpening;
  dropAssetRecording();
  assetRecorderElement("assetRecorderDialog").classList.remove("hidden");
  setAssetRecorderPhase("setup");
  setAssetRecorderStatus(ruleText("preparingMediaDevices", "Preparing media devices…"));
  assetRecorderElement("assetRecorderTimer").textContent = "00:00";
  try {
    const devices = await listAssetRecorderDevices(media);
    if (opening !== assetRecorderOpening) return false;
    fillAssetRecorderDevices(devices);
    applyAssetRecorderModeRules(false);
  } catch (error) {
    if (opening === assetRecorderOpening) {
      setAssetRecorderStatus(assetRecorderMessage(error, ruleText("mediaDevicesNotListed", "Media devices could not be listed.")), true);
    }
    return false;
  }
  await refreshAssetRecorderPreview();
  return true;
}

function closeAssetRecorder() {
  assetRecorderOpening += 1;
  const bridge = desktopBridge();
  if (bridge && typeof bridge.allowRecordingSetup === "function") Promise.resolve(bridge.allowRecordingSetup(false)).catch(() => {});
  discardHostAssetCapture();
  stopAssetRecorders();
  stopAssetRecorderStream();
  dropAssetRecording();
  resetAssetRecorderButtons();
  setAssetRecorderPhase("setup");
  assetRecorderElement("assetRecorderDialog").classList.add("hidden");
}

async function refreshAssetRecorderPreview() {
  if (assetRecorderPhase === "recording") return false;
  const request = ++assetRecorderPreviewRequest;
  const opening = assetRecorderOpening;
  stopAssetRecorderStream();
  dropAssetRecording();
  setAssetRecorderPhase("setup");
  // The stream the dialog was ready with is gone: until the new one arrives it is not ready to record.
  setAssetRecorderStatus(ruleText("preparingMediaDevices", "Preparing media devices…"));
  const rules = assetRecorderModeRules(assetRecorderElement("assetRecorderModeSelect").value);
  try {
    if (rules.screen) throw new Error(ruleText("chooseScreenToRecord", "Choose a screen or window to record."));
    const stream = await assetRecorderMediaDevices().getUserMedia(assetRecorderConstraints(rules));
    if (request !== assetRecorderPreviewRequest || opening !== assetRecorderOpening) {
      for (const track of stream.getTracks()) track.stop();
      return false;
    }
    assetRecorderStream = stream;
    showAssetRecorderLive(rules, stream);
    if (rules.microphone) startAssetRecorderMeter(stream);
    setAssetRecorderStatus(ruleText("readyToRecord", "Ready to record."));
    return true;
  } catch (error) {
    if (request === assetRecorderPreviewRequest) {
      setAssetRecorderStatus(assetRecorderMessage(error, ruleText("cameraOrMicrophoneUnavailable", "Camera or microphone is unavailable.")), true);
    }
    return false;
  }
}

function bindAssetRecorderDialog() {
  const dialog = document.getElementById("assetRecorderDialog");
  if (!dialog) return;
  bindClicks({
    closeAssetRecorderButton: closeAssetRecorder,
    cancelAssetRecorderButton: closeAssetRecorder,
    startAssetRecordingButton: startAssetRecording,
    pauseAssetRecordingButton: pauseResumeAssetRecording,
    stopAssetRecordingButton: stopAssetRecording,
    discardAssetRecordingButton: discardAssetRecording,
    saveAssetRecordingButton: saveRecordedAsset,
    assetRecorderPlayButton: toggleAssetRecorderReviewPlayback,
    resetAssetRecorderTrimButton: resetAssetRecorderTrim,
  });
  dialog.addEventListener("click", (event) => {
    if (event.target === dialog && assetRecorderPhase !== "recording") closeAssetRecorder();
  });
  assetRecorderElement("assetRecorderModeSelect").addEventListener("change", () => {
    applyAssetRecorderModeRules(true);
    refreshAssetRecorderPreview();
  });
  for (const id of ["assetRecorderCameraSelect", "assetRecorderMicrophoneSelect", "assetRecorderScreenSelect",
    "assetRecorderQualitySelect", "assetRecorderWebcamPositionSelect"]) {
    assetRecorderElement(id).addEventListener("change", () => {
      applyAssetRecorderModeRules(false);
      refreshAssetRecorderPreview();
    });
  }
  bindAssetRecorderReview();
}

// ---- helpers

function assetRecorderElement(id) {
  return document.getElementById(id);
}

function assetRecorderMediaDevices() {
  const media = typeof navigator !== "undefined" ? navigator.mediaDevices : null;
  return media && typeof media.getUserMedia === "function" && typeof media.enumerateDevices === "function" ? media : null;
}

function assetRecorderMessage(error, fallback) {
  return window.TarvoSlidoraCaptureErrors.sentence(error, fallback);
}

function setAssetRecorderStatus(text, error = false) {
  const status = assetRecorderElement("assetRecorderStatus");
  status.textContent = text;
  status.classList.toggle("error", error);
}

// Labels stay empty until the page may use a device; one short request per kind reveals them.
async function listAssetRecorderDevices(media) {
  const devices = await media.enumerateDevices();
  const hidden = devices.some((device) => (device.kind === "videoinput" || device.kind === "audioinput") && !device.label);
  if (!hidden) return devices;
  for (const constraints of [{ video: true, audio: true }, { video: true }, { audio: true }]) {
    try {
      const stream = await media.getUserMedia(constraints);
      for (const track of stream.getTracks()) track.stop();
      if (constraints.video && constraints.audio) break;
    } catch (error) {
      warnQuietly("Record media", error);
    }
  }
  return media.enumerateDevices();
}

function fillAssetRecorderDevices(devices) {
  const fill = (select, kind, unnamed, options) => {
    const previous = select.value;
    let running = 0;
    for (const device of devices.filter((entry) => entry.kind === kind)) {
      const label = device.label || `${unnamed} ${++running}`;
      options.push(new Option(label, device.deviceId));
    }
    select.replaceChildren(...options);
    if (options.some((option) => option.value === previous)) select.value = previous;
  };
  fill(assetRecorderElement("assetRecorderCameraSelect"), "videoinput", ruleText("camera", "Camera"),
    [new Option(ruleText("none", "None"), ASSET_RECORDER_NO_CAMERA)]);
  fill(assetRecorderElement("assetRecorderMicrophoneSelect"), "audioinput", ruleText("microphone", "Microphone"), []);
}

// Which rows and camera choices the chosen mode allows; `modeChanged` is true when the user picked a
// new mode, which starts screen modes with no camera.
function applyAssetRecorderModeRules(modeChanged) {
  const rules = assetRecorderModeRules(assetRecorderElement("assetRecorderModeSelect").value);
  const camera = assetRecorderElement("assetRecorderCameraSelect");
  const none = [...camera.options].find((option) => option.value === ASSET_RECORDER_NO_CAMERA);
  if (none) none.disabled = rules.camera;
  if (rules.camera && camera.value === ASSET_RECORDER_NO_CAMERA) {
    const first = [...camera.options].find((option) => option.value !== ASSET_RECORDER_NO_CAMERA);
    if (first) camera.value = first.value;
  }
  if (rules.screen && modeChanged) {
    camera.value = ASSET_RECORDER_NO_CAMERA;
    // This build has no screen sources to offer.
    assetRecorderElement("assetRecorderScreenSelect").replaceChildren(new Option(ruleText("noScreenAvailable", "No screen or window available"), ""));
  }
  const show = (id, visible) => assetRecorderElement(id).classList.toggle("hidden", !visible);
  show("assetRecorderMicrophoneRow", rules.microphone);
  show("assetRecorderScreenRow", rules.screen);
  show("assetRecorderQualityRow", rules.screen);
  show("assetRecorderWebcamPositionRow", rules.screen && camera.value !== ASSET_RECORDER_NO_CAMERA && camera.value !== "");
  show("assetRecorderCameraRow", rules.camera || rules.screen);
  show("assetRecorderSystemAudioRow", false);
  show("assetRecorderMicLevel", rules.microphone);
}

function assetRecorderConstraints(rules) {
  const camera = assetRecorderElement("assetRecorderCameraSelect").value;
  const microphone = assetRecorderElement("assetRecorderMicrophoneSelect").value;
  const constraints = { video: false, audio: false };
  if (rules.camera) {
    constraints.video = { width: { ideal: 1280 }, height: { ideal: 720 } };
    if (camera && camera !== ASSET_RECORDER_NO_CAMERA) constraints.video.deviceId = { exact: camera };
  }
  if (rules.microphone) {
    constraints.audio = { echoCancellation: true, noiseSuppression: true, autoGainControl: true };
    if (microphone) constraints.audio.deviceId = { exact: microphone };
  }
  return constraints;
}

function showAssetRecorderLive(rules, stream) {
  const preview = assetRecorderElement("assetRecorderPreview");
  preview.removeAttribute("src");
  preview.muted = true;
  preview.controls = false;
  preview.srcObject = rules.video ? stream : null;
  preview.classList.toggle("hidden", !rules.video);
  assetRecorderElement("assetRecorderPreviewPlaceholder").classList.toggle("hidden", rules.video);
  if (rules.video) Promise.resolve(preview.play()).catch(() => {});
}

function startAssetRecorderMeter(stream) {
  const AudioContextType = typeof window !== "undefined" ? window.AudioContext || window.webkitAudioContext : null;
  if (!AudioContextType) return;
  if (!assetRecorderAudioContext) assetRecorderAudioContext = new AudioContextType();
  const analyser = assetRecorderAudioContext.createAnalyser();
  analyser.fftSize = 256;
  const source = assetRecorderAudioContext.createMediaStreamSource(stream);
  source.connect(analyser);
  const data = new Uint8Array(analyser.frequencyBinCount);
  const bar = assetRecorderElement("assetRecorderMicLevel");
  const meter = { source, frame: 0, paintedAt: 0 };
  const paint = (time) => {
    if (assetRecorderMeter !== meter) return;
    if (time - meter.paintedAt >= ASSET_RECORDER_METER_MS) {
      meter.paintedAt = time;
      analyser.getByteFrequencyData(data);
      const mean = data.reduce((sum, value) => sum + value, 0) / Math.max(1, data.length);
      const level = Math.min(100, (mean / 110) * 100);
      bar.firstElementChild.style.width = `${level}%`;
      bar.setAttribute("aria-valuenow", String(Math.round(level)));
    }
    meter.frame = requestAnimationFrame(paint);
  };
  assetRecorderMeter = meter;
  meter.frame = requestAnimationFrame(paint);
}

function stopAssetRecorderStream() {
  if (assetRecorderMeter) {
    cancelAnimationFrame(assetRecorderMeter.frame);
    assetRecorderMeter.source.disconnect();
    assetRecorderMeter = null;
  }
  const bar = assetRecorderElement("assetRecorderMicLevel");
  if (bar && bar.firstElementChild) bar.firstElementChild.style.width = "0%";
  if (assetRecorderStream) for (const track of assetRecorderStream.getTracks()) track.stop();
  assetRecorderStream = null;
  const preview = assetRecorderElement("assetRecorderPreview");
  if (preview) preview.srcObject = null;
}

function setAssetRecorderPhase(phase) {
  assetRecorderPhase = phase;
  const visible = {
    setup: ["cancelAssetRecorderButton", "startAssetRecordingButton"],
    recording: ["cancelAssetRecorderButton", "pauseAssetRecordingButton", "stopAssetRecordingButton"],
    review: ["discardAssetRecordingButton", "saveAssetRecordingButton"],
  }[phase];
  for (const id of ["discardAssetRecordingButton", "cancelAssetRecorderButton", "pauseAssetRecordingButton",
    "stopAssetRecordingButton", "startAssetRecordingButton", "saveAssetRecordingButton"]) {
    assetRecorderElement(id).classList.toggle("hidden", !visible.includes(id));
  }
  for (const id of ["assetRecorderNameRow", "assetRecorderReviewPlayer", "assetRecorderTrimSection"]) {
    assetRecorderElement(id).classList.toggle("hidden", phase !== "review");
  }
  for (const select of assetRecorderElement("assetRecorderDialog").querySelectorAll(".asset-recorder-settings select")) {
    select.disabled = phase !== "setup";
  }
}

function resetAssetRecorderButtons() {
  const pause = assetRecorderElement("pauseAssetRecordingButton");
  pause.disabled = false;
  pause.querySelector("span").textContent = ruleText("pause", "Pause");
  assetRecorderElement("stopAssetRecordingButton").disabled = false;
}
