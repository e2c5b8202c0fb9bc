// The "Record media" dialog's arithmetic: its modes, the recorded length, the trim bounds, the
// default name, the size line and the waveform's bins. No DOM and no host here.

const ASSET_RECORDER_MODES = Object.freeze({
  "camera-mic": Object.freeze({ camera: true, screen: false, microphone: true }),
  camera: Object.freeze({ camera: true, screen: false, microphone: false }),
  "screen-mic": Object.freeze({ camera: false, screen: true, microphone: true }),
  screen: Object.freeze({ camera: false, screen: true, microphone: false }),
  audio: Object.freeze({ camera: false, screen: false, microphone: true }),
});
const ASSET_RECORDER_MIN_SECONDS = 0.05;
const ASSET_RECORDER_TRIM_STEP = 0.01;
const ASSET_RECORDER_MEDIA_LIMIT = 83886080;
const ASSET_RECORDER_MIN_ENCODED = 80;
const ASSET_RECORDER_READ_BYTES = 262144;

function assetRecorderModeRules(value) {
  const rules = ASSET_RECORDER_MODES[value] || ASSET_RECORDER_MODES["camera-mic"];
  return { ...rules, video: rules.camera || rules.screen };
}

// Seconds recorded between start and stop without the pauses; never below the shortest clip.
function assetRecorderRecordedSeconds(elapsedMs) {
  return Math.max(ASSET_RECORDER_MIN_SECONDS, ruleNumber(elapsedMs, 0) / 1000);
}

// The trim after one handle moved (`moved` "start", "end" or nothing): both ends inside the clip and
// at least a small gap apart; an end of 0 means the end of the clip.
function assetRecorderTrim(duration, start, end, moved) {
  const length = Math.max(ASSET_RECORDER_MIN_SECONDS, ruleNumber(duration, 0));
  let from = ruleClamp(ruleNumber(start, 0), 0, length - ASSET_RECORDER_TRIM_STEP);
  const wantedEnd = ruleNumber(end, 0);
  let to = wantedEnd === 0 ? length : ruleClamp(wantedEnd, from + ASSET_RECORDER_TRIM_STEP, length);
  const gap = Math.min(0.1, length / 2);
  if (moved === "start" && from > to - gap) from = Math.max(0, to - gap);
  if (moved === "end" && to < from + gap) to = Math.min(length, from + gap);
  if (to <= from) return { duration: length, start: 0, end: length };
  return { duration: length, start: from, end: to };
}

// What the saved asset keeps as its end: 0 (play to the end) unless the trim stops clearly earlier.
function assetRecorderStoredTrimEnd(duration, start, end) {
  return end > start && duration - end > ASSET_RECORDER_MIN_SECONDS ? end : 0;
}

function assetRecorderDefaultName(video, mimeType, when = new Date()) {
  const two = (value) => String(value).padStart(2, "0");
  const stamp = `${when.getFullYear()}-${two(when.getMonth() + 1)}-${two(when.getDate())} ${two(when.getHours())}-${two(when.getMinutes())}`;
  const media = typeof window !== "undefined" ? window.TarvoSlidoraRecordingMedia : null;
  const extension = media ? media.extensionForMime(documentText(mimeType)) : "webm";
  return `${video ? "Video" : "Audio"} recording ${stamp}.${extension}`;
}

function assetRecorderSizeText(bytes) {
  const megabytes = ruleNumber(bytes, 0) / 1048576;
  return `${megabytes > 1 ? megabytes.toFixed(1) : megabytes.toFixed(2)} MB`;
}

// The encoded size the host reports, as a sentence when the page cannot take it.
function assetRecorderSizeProblem(size) {
  if (!(ruleNumber(size, 0) >= ASSET_RECORDER_MIN_ENCODED)) {
    return ruleText("encodedRecordingInvalidSize", "The encoded recording has an invalid size.");
  }
  if (size > ASSET_RECORDER_MEDIA_LIMIT) return ruleText("recordingOverMediaLimit", "Recording is larger than the 80 MB media limit.");
  return "";
}

// Minutes and seconds, two digits each.
function assetRecorderClock(seconds) {
  const whole = Math.max(0, Math.floor(ruleNumber(seconds, 0)));
  return `${String(Math.floor(whole / 60)).padStart(2, "0")}:${String(whole % 60).padStart(2, "0")}`;
}

// Two-digit minutes, a colon and the seconds with one decimal, padded to four characters.
function assetRecorderTrimClock(seconds) {
  const value = Math.max(0, ruleNumber(seconds, 0));
  const minutes = Math.floor(value / 60);
  return `${String(minutes).padStart(2, "0")}:${(value - minutes * 60).toFixed(1).padStart(4, "0")}`;
}

// The loudest sample of every bin over all channels, looking at every step-th sample of a bin.
function assetRecorderWaveformPeaks(channels, width) {
  const samples = channels.length ? channels[0].length : 0;
  const count = Math.max(80, Math.floor(width / 3));
  const binLength = samples / count;
  const step = Math.max(1, Math.floor(binLength / 40));
  const peaks = new Array(count).fill(0);
  for (let bin = 0; bin < count; bin += 1) {
    const from = Math.floor(bin * binLength);
    const to = Math.min(samples, Math.floor((bin + 1) * binLength));
    for (const channel of channels) {
      for (let index = from; index < to; index += step) peaks[bin] = Math.max(peaks[bin], Math.abs(channel[index]));
    }
  }
  return peaks;
}
