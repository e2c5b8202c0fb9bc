// Reviewing a finished recording in the "Record media" dialog: playback kept inside the trim, the
// trim handles, and the timeline canvas with thumbnails of a video or the waveform of a sound.

const ASSET_TIMELINE_DELAY_MS = 60;
const ASSET_THUMBNAIL_SEEK_MS = 650;
const ASSET_THUMBNAIL_LOAD_MS = 5000;
const ASSET_THUMBNAIL_SHARE = 0.64;

let assetRecorderTrimStart = 0;
let assetRecorderTrimEnd = 0;
let assetWaveformBlob = null;
let assetRecorderReviewUrl = "";
let assetRecorderTimelineTimer = 0;
let assetRecorderTimelineDrawing = 0;

function toggleAssetRecorderReviewPlayback() {
  const media = assetRecorderReviewMedia();
  if (!assetRecorderBlob) return false;
  if (!media.paused) {
    media.pause();
    return true;
  }
  if (media.currentTime < assetRecorderTrimStart - 0.02 || media.currentTime >= assetRecorderTrimEnd - 0.02) {
    media.currentTime = assetRecorderTrimStart;
  }
  Promise.resolve(media.play()).catch((error) => warnQuietly("Record media", error));
  return true;
}

function seekAssetRecorderReview() {
  const media = assetRecorderReviewMedia();
  const offset = ruleNumber(Number(assetRecorderElement("assetRecorderSeekInput").value), 0);
  media.currentTime = ruleClamp(assetRecorderTrimStart + offset, assetRecorderTrimStart, assetRecorderTrimEnd);
  renderAssetRecorderTrim();
}

function updateAssetRecorderTrimUi(event) {
  const startInput = assetRecorderElement("assetRecorderTrimStartInput");
  const endInput = assetRecorderElement("assetRecorderTrimEndInput");
  if (event && event.target === startInput) setAssetRecorderTrim(Number(startInput.value), assetRecorderTrimEnd, "start");
  else if (event && event.target === endInput) setAssetRecorderTrim(assetRecorderTrimStart, Number(endInput.value), "end");
  const media = assetRecorderReviewMedia();
  if (media.currentTime < assetRecorderTrimStart || media.currentTime > assetRecorderTrimEnd) media.currentTime = assetRecorderTrimStart;
  renderAssetRecorderTrim();
}

function resetAssetRecorderTrim() {
  setAssetRecorderTrim(0, assetRecorderDuration);
  assetRecorderReviewMedia().currentTime = 0;
  renderAssetRecorderTrim();
}

function seekAssetRecorderTrimTimeline(event) {
  if (!assetRecorderBlob || (event.target instanceof Element && event.target.closest("input"))) return;
  const box = assetRecorderElement("assetRecorderTrimTimeline").getBoundingClientRect();
  const ratio = box.width > 0 ? ruleClamp((event.clientX - box.left) / box.width, 0, 1) : 0;
  assetRecorderReviewMedia().currentTime = ruleClamp(assetRecorderDuration * ratio, assetRecorderTrimStart, assetRecorderTrimEnd);
  renderAssetRecorderTrim();
}

// ---- helpers

function bindAssetRecorderReview() {
  for (const media of [assetRecorderElement("assetRecorderPreview"), assetRecorderElement("assetRecorderAudioPreview")]) {
    media.addEventListener("loadedmetadata", () => adoptAssetRecorderMediaLength(media));
    media.addEventListener("durationchange", () => adoptAssetRecorderMediaLength(media));
    media.addEventListener("timeupdate", () => keepAssetRecorderPlaybackInTrim(media));
    media.addEventListener("play", () => renderAssetRecorderPlayButton(true));
    media.addEventListener("pause", () => renderAssetRecorderPlayButton(false));
  }
  assetRecorderElement("assetRecorderSeekInput").addEventListener("input", seekAssetRecorderReview);
  assetRecorderElement("assetRecorderTrimStartInput").addEventListener("input", updateAssetRecorderTrimUi);
  assetRecorderElement("assetRecorderTrimEndInput").addEventListener("input", updateAssetRecorderTrimUi);
  assetRecorderElement("assetRecorderTrimTimeline").addEventListener("pointerdown", seekAssetRecorderTrimTimeline);
}

function assetRecorderReviewMedia() {
  const rules = assetRecorderModeRules(assetRecorderElement("assetRecorderModeSelect").value);
  return assetRecorderElement(rules.video ? "assetRecorderPreview" : "assetRecorderAudioPreview");
}

function showAssetRecording(blob, rules) {
  assetRecorderBlob = blob;
  assetRecorderReviewUrl = URL.createObjectURL(blob);
  const media = assetRecorderReviewMedia();
  if (rules.video) {
    media.srcObject = null;
    media.muted = false;
    media.controls = false;
  }
  media.src = assetRecorderReviewUrl;
  assetRecorderElement("assetRecorderNameInput").value = assetRecorderDefaultName(rules.video, blob.type);
  setAssetRecorderStatus(`${ruleText("recordingReady", "Recording ready")} · ${assetRecorderSizeText(blob.size)}`);
  setAssetRecorderPhase("review");
  renderAssetRecorderTrim();
  scheduleAssetRecorderTimeline();
}

function dropAssetRecording() {
  assetRecorderBlob = null;
  assetWaveformBlob = null;
  assetRecorderTimelineDrawing += 1;
  for (const id of ["assetRecorderPreview", "assetRecorderAudioPreview"]) {
    const media = assetRecorderElement(id);
    if (!media || !media.getAttribute("src")) continue;
    media.pause();
    media.removeAttribute("src");
    media.muted = id === "assetRecorderPreview";
  }
  if (assetRecorderReviewUrl) URL.revokeObjectURL(assetRecorderReviewUrl);
  assetRecorderReviewUrl = "";
  const name = assetRecorderElement("assetRecorderNameInput");
  if (name) name.value = "";
}

// The length the media element reports is more exact than the wall clock's.
function adoptAssetRecorderMediaLength(media) {
  if (!assetRecorderBlob || media !== assetRecorderReviewMedia()) return;
  if (!Number.isFinite(media.duration) || media.duration <= 0) return;
  assetRecorderDuration = media.duration;
  setAssetRecorderTrim(0, assetRecorderDuration);
  renderAssetRecorderTrim();
  scheduleAssetRecorderTimeline();
}

function keepAssetRecorderPlaybackInTrim(media) {
  if (!assetRecorderBlob || media !== assetRecorderReviewMedia()) return;
  if (!media.paused) {
    if (media.currentTime < assetRecorderTrimStart - 0.03) media.currentTime = assetRecorderTrimStart;
    else if (media.currentTime >= assetRecorderTrimEnd - 0.015) {
      media.pause();
      media.currentTime = assetRecorderTrimEnd;
    }
  }
  renderAssetRecorderTrim();
}

function setAssetRecorderTrim(start, end, moved) {
  if (!(assetRecorderDuration > 0)) {
    assetRecorderTrimStart = 0;
    assetRecorderTrimEnd = 0;
    for (const id of ["assetRecorderTrimStartInput", "assetRecorderTrimEndInput"]) assetRecorderElement(id).value = "0";
    return;
  }
  const trim = assetRecorderTrim(assetRecorderDuration, start, end, moved);
  assetRecorderDuration = trim.duration;
  assetRecorderTrimStart = trim.start;
  assetRecorderTrimEnd = trim.end;
}

function renderAssetRecorderTrim() {
  const duration = Math.max(ASSET_RECORDER_MIN_SECONDS, assetRecorderDuration);
  const media = assetRecorderReviewMedia();
  const position = ruleClamp(ruleNumber(media.currentTime, 0), 0, duration);
  for (const [id, value] of [["assetRecorderTrimStartInput", assetRecorderTrimStart], ["assetRecorderTrimEndInput", assetRecorderTrimEnd]]) {
    const input = assetRecorderElement(id);
    input.max = String(duration);
    input.step = "0.05";
    input.value = String(value);
  }
  const timeline = assetRecorderElement("assetRecorderTrimTimeline");
  const percent = (value) => `${(value / duration) * 100}%`;
  timeline.style.setProperty("--trim-start", percent(assetRecorderTrimStart));
  timeline.style.setProperty("--trim-end", percent(assetRecorderTrimEnd));
  timeline.style.setProperty("--trim-playhead", percent(position));
  const length = Math.max(0, assetRecorderTrimEnd - assetRecorderTrimStart);
  const seek = assetRecorderElement("assetRecorderSeekInput");
  seek.max = String(length);
  seek.value = String(ruleClamp(position - assetRecorderTrimStart, 0, length));
  assetRecorderElement("assetRecorderTimeLabel").textContent =
    `${assetRecorderClock(ruleClamp(position - assetRecorderTrimStart, 0, length))} / ${assetRecorderClock(length)}`;
  assetRecorderElement("assetRecorderTrimStartLabel").textContent = assetRecorderTrimClock(assetRecorderTrimStart);
  assetRecorderElement("assetRecorderTrimEndLabel").textContent = assetRecorderTrimClock(assetRecorderTrimEnd);
  assetRecorderElement("assetRecorderTrimDurationLabel").textContent = assetRecorderTrimClock(length);
  assetRecorderElement("assetRecorderTrimTotalLabel").textContent = assetRecorderTrimClock(duration);
}

function renderAssetRecorderPlayButton(playing) {
  const button = assetRecorderElement("assetRecorderPlayButton");
  const label = playing ? ruleText("pause", "Pause") : ruleText("play", "Play");
  button.title = label;
  button.setAttribute("aria-label", label);
  button.replaceChildren(lucideIcon(playing ? "pause" : "play"));
}

function scheduleAssetRecorderTimeline() {
  clearTimeout(assetRecorderTimelineTimer);
  assetRecorderTimelineTimer = setTimeout(() => requestAnimationFrame(() => {
    drawAssetRecorderTimeline().catch((error) => warnQuietly("Record media", error));
  }), ASSET_TIMELINE_DELAY_MS);
}

async function drawAssetRecorderTimeline() {
  const blob = assetRecorderBlob;
  const canvas = assetRecorderElement("assetRecorderTimelineCanvas");
  const context = blob && canvas ? canvas.getContext("2d") : null;
  if (!context) return false;
  const drawing = ++assetRecorderTimelineDrawing;
  const current = () => drawing === assetRecorderTimelineDrawing && assetRecorderBlob === blob;
  const ratio = ruleClamp(ruleNumber(window.devicePixelRatio, 1), 1, 2);
  const box = canvas.getBoundingClientRect();
  canvas.width = Math.max(320, Math.round(box.width * ratio));
  canvas.height = Math.max(96, Math.round(box.height * ratio));
  const video = assetRecorderModeRules(assetRecorderElement("assetRecorderModeSelect").value).video;
  paintAssetTimelineMessage(context, video ? ruleText("loadingThumbnails", "Loading thumbnails…") : ruleText("loadingWaveform", "Loading waveform…"));
  try {
    if (video) {
      const frames = await assetRecorderThumbnails(canvas.width, current);
      const peaks = assetWaveformBlob ? await assetRecorderPeaksOf(assetWaveformBlob, canvas.width) : null;
      if (!current()) return false;
      paintAssetTimelineThumbnails(context, frames, peaks);
    } else {
      const peaks = await assetRecorderPeaksOf(blob, canvas.width);
      if (!current()) return false;
      context.clearRect(0, 0, canvas.width, canvas.height);
      paintAssetWaveform(context, peaks, 0, canvas.height);
    }
    return true;
  } catch (error) {
    warnQuietly("Record media", error);
    if (current()) {
      paintAssetTimelineMessage(context, video ? ruleText("thumbnailsUnavailable", "Thumbnails unavailable")
        : ruleText("waveformUnavailable", "Waveform unavailable"));
    }
    return false;
  }
}

// Frames of the clip at evenly spaced times, each taken by seeking a muted copy of it.
async function assetRecorderThumbnails(width, current) {
  const count = ruleClamp(Math.round(width / 150), 6, 12);
  const video = document.createElement("video");
  video.muted = true;
  video.preload = "auto";
  const settled = (events, limit) => new Promise((resolve, reject) => {
    const timer = limit ? setTimeout(resolve, limit) : 0;
    for (const name of events) video.addEventListener(name, () => { clearTimeout(timer); resolve(); }, { once: true });
    video.addEventListener("error", () => reject(new Error("The recording could not be read.")), { once: true });
  });
  const loaded = settled(["loadeddata"], ASSET_THUMBNAIL_LOAD_MS);
  video.src = assetRecorderReviewUrl;
  await loaded;
  if (video.readyState < 2) throw new Error("The recording shows no picture.");
  const frames = [];
  for (let index = 0; index < count && current(); index += 1) {
    const seeked = settled(["seeked"], ASSET_THUMBNAIL_SEEK_MS);
    video.currentTime = Math.min(assetRecorderDuration * (index + 0.5) / count, Math.max(0, assetRecorderDuration - 0.05));
    await seeked;
    const frame = document.createElement("canvas");
    frame.width = video.videoWidth || 160;
    frame.height = video.videoHeight || 90;
    frame.getContext("2d").drawImage(video, 0, 0, frame.width, frame.height);
    frames.push(frame);
  }
  video.removeAttribute("src");
  return frames;
}

async function assetRecorderPeaksOf(blob, width) {
  const AudioContextType = window.AudioContext || window.webkitAudioContext;
  if (!assetRecorderAudioContext) assetRecorderAudioContext = new AudioContextType();
  const audio = await assetRecorderAudioContext.decodeAudioData(await blob.arrayBuffer());
  const channels = [];
  for (let channel = 0; channel < audio.numberOfChannels; channel += 1) channels.push(audio.getChannelData(channel));
  return assetRecorderWaveformPeaks(channels, width);
}

function paintAssetTimelineMessage(context, text) {
  const { width, height } = context.canvas;
  context.clearRect(0, 0, width, height);
  context.fillStyle = "#1f2933";
  context.fillRect(0, 0, width, height);
  context.fillStyle = "#d9e2ec";
  context.font = `${Math.round(height / 6)}px sans-serif`;
  context.textAlign = "center";
  context.textBaseline = "middle";
  context.fillText(text, width / 2, height / 2);
}

// Each frame fills its slot of the top band, cropped to the slot's shape; the waveform or a centre
// line runs along the dark band below.
function paintAssetTimelineThumbnails(context, frames, peaks) {
  const { width, height } = context.canvas;
  const top = Math.round(height * ASSET_THUMBNAIL_SHARE);
  context.clearRect(0, 0, width, height);
  const slot = width / Math.max(1, frames.length);
  frames.forEach((frame, index) => {
    const scale = Math.max(slot / frame.width, top / frame.height);
    const sourceWidth = slot / scale;
    const sourceHeight = top / scale;
    context.drawImage(frame, (frame.width - sourceWidth) / 2, (frame.height - sourceHeight) / 2, sourceWidth, sourceHeight,
      index * slot, 0, slot, top);
  });
  context.fillStyle = "#1f2933";
  context.fillRect(0, top, width, height - top);
  if (peaks) {
    paintAssetWaveform(context, peaks, top, height - top);
  } else {
    context.fillStyle = "#7b8794";
    context.fillRect(0, top + Math.floor((height - top) / 2), width, 1);
  }
}

function paintAssetWaveform(context, peaks, top, height) {
  const slot = context.canvas.width / peaks.length;
  const barWidth = Math.max(1, slot * 0.62);
  const middle = top + height / 2;
  context.fillStyle = "#4c9aff";
  peaks.forEach((peak, index) => {
    const barHeight = 2 * Math.max(1, peak * 0.4 * height);
    context.fillRect(index * slot + (slot - barWidth) / 2, middle - barHeight / 2, barWidth, barHeight);
  });
}
