// Recording in the "Record media" dialog: the capture recorder's chunks go to the host one after
// another, Stop has the host encode them, and the encoded clip is read back in pieces. Saving turns
// the clip into a project asset on the current slide.

const ASSET_WAVEFORM_WAIT_MS = 2000;

let assetMediaRecorder = null;
let assetRecorderNativeCapture = null;
let assetRecorderAppendQueue = Promise.resolve();
let assetRecorderChunkError = null;
let assetRecorderChunksSent = 0;
let assetWaveformRecorder = null;
let assetWaveformDone = Promise.resolve();
let assetRecorderDuration = 0;
let assetRecorderStartedAt = 0;
let assetRecorderPausedAt = 0;
let assetRecorderPausedTotal = 0;
let assetRecorderClockTimer = 0;

async function startAssetRecording() {
  if (assetRecorderPhase !== "setup") return false;
  if (!assetRecorderStream) await refreshAssetRecorderPreview();
  const stream = assetRecorderStream;
  if (!stream) return false;
  const opening = assetRecorderOpening;
  const rules = assetRecorderModeRules(assetRecorderElement("assetRecorderModeSelect").value);
  assetRecorderDuration = 0;
  setAssetRecorderTrim(0, 0);
  assetRecorderAppendQueue = Promise.resolve();
  assetRecorderChunkError = null;
  assetRecorderChunksSent = 0;
  let recorder;
  try {
    const bridge = desktopBridge();
    if (!bridge || typeof bridge.beginAssetCapture !== "function") throw new Error("");
    const audioContext = stream.getAudioTracks().length ? await runningAssetRecorderAudioContext() : null;
    await bridge.beginAssetCapture();
    const created = window.TarvoSlidoraRecordingMedia.createCaptureRecorder(stream,
      { cameraVideo: assetRecorderElement("assetRecorderPreview"), audioContext });
    recorder = created.recorder;
    assetRecorderNativeCapture = created.capture || null;
    recorder.addEventListener("dataavailable", (event) => queueAssetRecorderChunk(opening, event));
    recorder.addEventListener("stop", () => finishAssetRecording(opening, rules));
    recorder.start(1000);
  } catch (error) {
    discardHostAssetCapture();
    assetRecorderNativeCapture = null;
    if (opening === assetRecorderOpening) {
      setAssetRecorderStatus(assetRecorderMessage(error, ruleText("recordingCouldNotStart", "Recording could not start.")), true);
    }
    return false;
  }
  if (opening !== assetRecorderOpening) {
    recorder.stop();
    discardHostAssetCapture();
    return false;
  }
  assetMediaRecorder = recorder;
  assetWaveformDone = rules.video && stream.getAudioTracks().length ? startAssetWaveformRecorder(stream, opening) : Promise.resolve();
  assetRecorderStartedAt = Date.now();
  assetRecorderPausedAt = 0;
  assetRecorderPausedTotal = 0;
  setAssetRecorderPhase("recording");
  setAssetRecorderStatus(ruleText("recordingInProgress", "Recording…"));
  assetRecorderElement("assetRecorderTimer").textContent = "00:00";
  assetRecorderClockTimer = setInterval(() => {
    assetRecorderElement("assetRecorderTimer").textContent = assetRecorderClock(assetRecorderElapsedMs() / 1000);
  }, 500);
  return true;
}

function pauseResumeAssetRecording() {
  const recorder = assetMediaRecorder;
  if (!recorder || assetRecorderPhase !== "recording") return false;
  const label = assetRecorderElement("pauseAssetRecordingButton").querySelector("span");
  const waveform = assetWaveformRecorder;
  if (recorder.state === "recording") {
    recorder.pause();
    if (waveform && waveform.state === "recording") waveform.pause();
    assetRecorderPausedAt = Date.now();
    label.textContent = ruleText("resume", "Resume");
    setAssetRecorderStatus(ruleText("recordingPaused", "Recording paused."));
  } else if (recorder.state === "paused") {
    recorder.resume();
    if (waveform && waveform.state === "paused") waveform.resume();
    assetRecorderPausedTotal += Date.now() - assetRecorderPausedAt;
    assetRecorderPausedAt = 0;
    label.textContent = ruleText("pause", "Pause");
    setAssetRecorderStatus(ruleText("recordingInProgress", "Recording…"));
  }
  return true;
}

function stopAssetRecording() {
  if (!assetMediaRecorder || assetRecorderPhase !== "recording") return false;
  assetRecorderElement("pauseAssetRecordingButton").disabled = true;
  assetRecorderElement("stopAssetRecordingButton").disabled = true;
  stopAssetRecorders();
  return true;
}

async function discardAssetRecording() {
  dropAssetRecording();
  resetAssetRecorderButtons();
  setAssetRecorderPhase("setup");
  return refreshAssetRecorderPreview();
}

async function saveRecordedAsset() {
  const blob = assetRecorderBlob;
  if (!blob || assetRecorderPhase !== "review") return false;
  const rules = assetRecorderModeRules(assetRecorderElement("assetRecorderModeSelect").value);
  const dataUrl = await blobToDataUrl(blob, blob.type || (rules.video ? "video/webm" : "audio/webm"));
  if (assetRecorderBlob !== blob) return false;
  const id = assetHash(dataUrl);
  const asset = {
    id,
    kind: dataUrlKind(dataUrl) || (rules.video ? "video" : "audio"),
    name: assetRecorderElement("assetRecorderNameInput").value.trim() || assetRecorderDefaultName(rules.video, blob.type),
    dataUrl,
    size: blob.size,
    createdAt: new Date().toISOString(),
    source: "recording",
    duration: assetRecorderDuration,
    trimStart: assetRecorderTrimStart,
    trimEnd: assetRecorderStoredTrimEnd(assetRecorderDuration, assetRecorderTrimStart, assetRecorderTrimEnd),
  };
  const stored = Array.isArray(project.assets) ? project.assets : [];
  setProjectMember("assets", [asset, ...stored.filter((entry) => !ruleIsRecord(entry) || (entry.id !== id
    && assetHash(normalizeEmbeddedMediaDataUrl(documentText(entry.dataUrl))) !== id))]);
  setActiveAssetScope("project");
  activateSideTab("assets");
  renderAssets();
  closeAssetRecorder();
  // The insertion's history entry holds the new asset too, so one undo takes back both.
  if (await insertAsset(id, "project")) return true;
  // Not inserted, the asset stored above is a step of its own.
  performEdit(() => true, { redraw: () => renderAssets() });
  return false;
}

// ---- helpers

function assetRecorderElapsedMs() {
  const now = Date.now();
  return now - assetRecorderStartedAt - assetRecorderPausedTotal - (assetRecorderPausedAt ? now - assetRecorderPausedAt : 0);
}

async function runningAssetRecorderAudioContext() {
  if (!assetRecorderAudioContext) {
    const AudioContextType = window.AudioContext || window.webkitAudioContext;
    assetRecorderAudioContext = new AudioContextType();
  }
  await assetRecorderAudioContext.resume();
  return assetRecorderAudioContext;
}

// Chunks travel strictly one after another, so each track reaches the host in recording order; a
// failed send is remembered for Stop and the next chunk still goes.
function queueAssetRecorderChunk(opening, event) {
  const data = event.data;
  if (opening !== assetRecorderOpening || !data || !data.size) return;
  assetRecorderChunksSent += 1;
  const track = event.track || "audio";
  assetRecorderAppendQueue = assetRecorderAppendQueue.then(async () => {
    if (opening !== assetRecorderOpening) return;
    const bytes = new Uint8Array(await data.arrayBuffer());
    await desktopBridge().appendAssetCaptureChunk(track, window.TarvoOfficePlatform.bytesBase64(bytes));
  }).catch((error) => {
    assetRecorderChunkError = error;
  });
}

// The waveform under a video's thumbnails comes from a second, audio-only recorder of the web view.
// A web view that cannot record leaves the timeline its centre line.
function startAssetWaveformRecorder(stream, opening) {
  assetWaveformBlob = null;
  try {
    const Recorder = window.MediaRecorder;
    const supported = (type) => typeof Recorder.isTypeSupported === "function" && Recorder.isTypeSupported(type);
    const type = ["audio/webm;codecs=opus", "audio/webm"].find(supported);
    const recorder = new Recorder(new MediaStream(stream.getAudioTracks()), { ...(type ? { mimeType: type } : {}), audioBitsPerSecond: 48000 });
    const chunks = [];
    const stopped = new Promise((resolve) => {
      recorder.addEventListener("dataavailable", (event) => {
        if (event.data && event.data.size) chunks.push(event.data);
      });
      recorder.addEventListener("stop", resolve);
      recorder.addEventListener("error", resolve);
    });
    recorder.start(1000);
    assetWaveformRecorder = recorder;
    return stopped.then(() => {
      if (opening === assetRecorderOpening && chunks.length) assetWaveformBlob = new Blob(chunks, { type: chunks[0].type || type || "audio/webm" });
    });
  } catch (error) {
    warnQuietly("Record media", error);
    assetWaveformRecorder = null;
    return Promise.resolve();
  }
}

function stopAssetRecorders() {
  clearInterval(assetRecorderClockTimer);
  for (const recorder of [assetWaveformRecorder, assetMediaRecorder]) {
    try {
      if (recorder && recorder.state !== "inactive") recorder.stop();
    } catch (error) {
      warnQuietly("Record media", error);
    }
  }
  assetWaveformRecorder = null;
  assetMediaRecorder = null;
}

async function finishAssetRecording(opening, rules) {
  if (opening !== assetRecorderOpening) return false;
  clearInterval(assetRecorderClockTimer);
  assetRecorderDuration = assetRecorderRecordedSeconds(assetRecorderElapsedMs());
  setAssetRecorderTrim(0, assetRecorderDuration);
  let blob;
  try {
    blob = await encodeAndReadAssetCapture(opening, rules);
  } catch (error) {
    if (opening !== assetRecorderOpening) return false;
    discardHostAssetCapture();
    dropAssetRecording();
    setAssetRecorderStatus(assetRecorderMessage(error, ruleText("recordingNotEncoded", "Unable to encode the recording.")), true);
    stopAssetRecorderStream();
    resetAssetRecorderButtons();
    setAssetRecorderPhase("setup");
    return false;
  }
  if (!blob) return false;
  await Promise.race([assetWaveformDone, new Promise((resolve) => setTimeout(resolve, ASSET_WAVEFORM_WAIT_MS))]);
  if (opening !== assetRecorderOpening) return false;
  stopAssetRecorderStream();
  showAssetRecording(blob, rules);
  return true;
}

// The clip as a Blob of the encoder's type, or null when the dialog moved on meanwhile.
async function encodeAndReadAssetCapture(opening, rules) {
  await assetRecorderAppendQueue;
  if (assetRecorderChunkError) throw assetRecorderChunkError;
  if (opening !== assetRecorderOpening) return null;
  // Nothing reached the host: the encoder would only answer with an invalid size.
  if (!assetRecorderChunksSent) {
    throw new Error(ruleText("recorderNoMediaData", "The recorder returned no media data. Try another recording format or device."));
  }
  const bridge = desktopBridge();
  const capture = ruleIsRecord(assetRecorderNativeCapture) ? assetRecorderNativeCapture : {};
  const answer = await bridge.encodeAssetCapture(ruleNumber(capture.sampleRate, 0), ruleNumber(capture.frameRate, 0) || 10,
    Math.ceil(assetRecorderDuration * 1000), rules.video);
  if (opening !== assetRecorderOpening) return null;
  const size = ruleIsRecord(answer) ? answer.size : NaN;
  const problem = assetRecorderSizeProblem(size);
  if (problem) throw new Error(problem);
  const pieces = [];
  for (let offset = 0; offset < size;) {
    const text = await bridge.readAssetCaptureChunk(offset, Math.min(ASSET_RECORDER_READ_BYTES, size - offset));
    if (opening !== assetRecorderOpening) return null;
    const bytes = window.TarvoOfficePlatform.base64Bytes(documentText(text));
    if (!bytes.length) throw new Error(ruleText("encodedChunkMissing", "An encoded recording chunk is missing."));
    pieces.push(bytes);
    offset += bytes.length;
  }
  const blob = new Blob(pieces, { type: documentText(answer.mimeType) });
  await bridge.discardAssetCapture();
  return blob;
}

function discardHostAssetCapture() {
  const bridge = desktopBridge();
  if (bridge && typeof bridge.discardAssetCapture === "function") Promise.resolve(bridge.discardAssetCapture()).catch(() => {});
}
