// Playing stored audio and video: the element's settings, the trimmed segment (start and end, looping
// inside it), seeking that waits for metadata, captions, and turning embedded media data into object
// addresses without blocking the page.

const SEEK_RETRY_EVENTS = Object.freeze(["loadedmetadata", "durationchange", "loadeddata", "canplay", "progress"]);
const DECODE_SLICE_CHARS = 1 << 20;
const BLOB_FALLBACK_WARNING = "Tarvo Slidora runtime: embedded media blob conversion failed; using data URL fallback.";

// The segment and switches of one media object, read once from its content.
function mediaSettings(content) {
  const start = Math.max(0, core.num(content.startTime, 0));
  const end = Math.max(0, core.num(content.endTime, 0));
  return {
    start,
    end,
    hasSegment: end > start,
    loop: content.loop === true,
    durationHint: Math.max(0, core.num(content.durationHint, 0)),
  };
}

function effectiveMediaDuration(media, settings, fallback) {
  if (Number.isFinite(media.duration) && media.duration > 0) return media.duration;
  return settings.durationHint > 0 ? settings.durationHint : fallback;
}

function configureMediaElement(player, media, object, settings) {
  const content = object.content;
  const showsTime = content.showSeek !== false || content.showDuration !== false;
  media.preload = content.preload === "none" && showsTime ? "metadata" : textOr(content.preload, "metadata");
  media.playbackRate = numberIn(content.playbackRate, 1, 0.25, 4);
  media.volume = numberIn(content.volume, 100, 0, 100) / 100;
  media.loop = settings.loop && !settings.hasSegment;
  media.muted = player.audioOff || (objectKinds.kindCan(object, "playsVideo") && content.muted === true);
  const state = { settings, pendingSeek: null, retrying: false, segmentEnded: false };
  const near = (time, target, margin) => time >= target - margin;
  slideListen(player, media, "loadedmetadata", () => {
    if (settings.start > 0 && effectiveMediaDuration(media, settings, 0) > 0 && media.currentTime < settings.start - 0.05) {
      seekMedia(player, media, state, settings.start);
    }
  });
  slideListen(player, media, "play", () => {
    const beforeStart = media.currentTime < settings.start - 0.05;
    if (beforeStart || (settings.hasSegment && near(media.currentTime, settings.end, 0.02))) seekMedia(player, media, state, settings.start);
    state.segmentEnded = false;
  });
  slideListen(player, media, "seeking", () => {
    if (!(settings.hasSegment && near(media.currentTime, settings.end, 0.02))) state.segmentEnded = false;
  });
  // An element shown again (see keptMediaElement) starts over as a new one would.
  if (media.readyState >= HTMLMediaElement.HAVE_METADATA) seekMedia(player, media, state, settings.start);
  if (content.autoplay === true) {
    // WebKitGTK drops an element's own autoplay when a seek to the segment start comes first, so the
    // first "canplay" starts playback once more; an element shown again may have passed it already.
    let asked = false;
    const start = () => {
      if (asked) return;
      asked = true;
      if (media.paused) Promise.resolve(media.play()).catch(() => {});
    };
    slideListen(player, media, "canplay", start);
    if (media.readyState >= HTMLMediaElement.HAVE_FUTURE_DATA) start();
  }
  if (settings.hasSegment) {
    slideListen(player, media, "timeupdate", () => {
      if (media.currentTime < settings.end) return;
      if (settings.loop) {
        seekMedia(player, media, state, settings.start);
        Promise.resolve(media.play()).catch(() => {});
      } else if (!state.segmentEnded) {
        state.segmentEnded = true;
        media.pause();
        seekMedia(player, media, state, settings.end);
        media.dispatchEvent(new Event("ended"));
      }
    });
  }
  return state;
}

// Applies a seek now when the element can take it, else keeps it until metadata or data arrive.
function seekMedia(player, media, state, seconds) {
  state.pendingSeek = Math.max(0, seconds);
  if (applyPendingSeek(media, state)) return;
  if (state.retrying) return;
  state.retrying = true;
  for (const type of SEEK_RETRY_EVENTS) slideListen(player, media, type, () => applyPendingSeek(media, state));
}

function applyPendingSeek(media, state) {
  if (state.pendingSeek === null) return true;
  const { settings } = state;
  const known = effectiveMediaDuration(media, settings, 0);
  if (media.readyState < 1 && !(known > 0)) return false;
  const upper = settings.hasSegment ? settings.end : known > 0 ? known : Infinity;
  media.currentTime = core.clamp(state.pendingSeek, settings.start, Math.max(settings.start, upper));
  state.pendingSeek = null;
  return true;
}

// Captions need the header line and at least one cue timing; the page's accessibility module checks
// that where it is loaded, and the same rule is applied here otherwise.
function attachCaptions(media, object, language) {
  const settings = isRecord(object.accessibility) ? object.accessibility : {};
  const text = typeof settings.captionsVtt === "string" ? settings.captionsVtt.replace(/^\uFEFF/, "") : "";
  if (!isWebVtt(text)) return;
  const track = document.createElement("track");
  track.kind = "captions";
  track.srclang = textOr(settings.captionsLanguage, textOr(language, "en")).trim();
  track.label = textOr(settings.captionsLabel, "Captions");
  track.default = settings.captionsDefault !== false;
  track.src = `data:text/vtt;charset=utf-8,${encodeURIComponent(text)}`;
  media.appendChild(track);
  if (track.default) {
    media.addEventListener("loadedmetadata", () => {
      if (track.track) track.track.mode = "showing";
    }, { once: true });
  }
}

function isWebVtt(text) {
  return /^WEBVTT(?:[ \t]|\r?\n|$)/.test(text) && /(?:^|\n)(?:\d{2,}:)?\d{2}:\d{2}\.\d{3}[ \t]+-->[ \t]+(?:\d{2,}:)?\d{2}:\d{2}\.\d{3}/.test(text);
}

const isEmbeddedMedia = (source) => /^data:(?:video|audio)\//i.test(String(source || ""));

// An object with an embedded source (or an object address, as the preview window's media come) keeps
// one element for the whole mount: a new element at every showing loads the whole blob again, and
// WebKit's network process holds further copies of the film for a while after each load, so a looping
// deck grew by about a film a pass. Answers whether it is new.
function keptMediaElement(player, object, tag) {
  const embedded = isEmbeddedMedia(object.content.src) || /^blob:/i.test(String(object.content.src || ""));
  let media = embedded ? player.keptMedia.get(object) : null;
  if (media) return { media, fresh: false };
  media = document.createElement(tag);
  if (embedded) player.keptMedia.set(object, media);
  return { media, fresh: true };
}

// Embedded audio and video are decoded in slices across tasks into a blob whose address the element
// plays. Each distinct embedded source is decoded once per mount and its address kept until the runtime
// is destroyed, so a looping deck shows its film again without decoding (and holding) another copy.
function assignMediaSource(player, media, source) {
  const src = String(source || "").replace(/^(data:(?:video|audio)\/[^,]*?);\s*codecs=(?:"[^"]*"|[^;,]*)(?=[^,]*;base64,)/i, "$1");
  if (!src) {
    media.removeAttribute("src");
    return;
  }
  if (!isEmbeddedMedia(src)) {
    media.src = src;
    return;
  }
  embeddedMediaUrl(player, src).then((url) => {
    if (player.destroyed) return;
    media.src = url;
    media.load();
  }, () => {
    if (player.destroyed) return;
    console.warn(BLOB_FALLBACK_WARNING);
    media.src = src;
  });
}

function embeddedMediaUrl(player, src) {
  let url = player.mediaObjectUrls.get(src);
  if (!url) {
    url = decodeDataAddress(player, src).then((blob) => {
      const address = URL.createObjectURL(blob);
      // Destroyed while decoding: nothing will revoke it later.
      if (player.destroyed) URL.revokeObjectURL(address);
      return address;
    });
    // A failed conversion is not kept, so the next showing tries again.
    url.catch(() => player.mediaObjectUrls.delete(src));
    player.mediaObjectUrls.set(src, url);
  }
  return url;
}

function decodeDataAddress(player, address) {
  const comma = address.indexOf(",");
  const header = address.slice(5, comma);
  const type = (header.split(";")[0] || "application/octet-stream").toLowerCase();
  const base64 = /;base64$/i.test(header);
  const payload = address.slice(comma + 1);
  if (!base64) return Promise.resolve(new Blob([decodeURIComponent(payload)], { type }));
  const parts = [];
  return new Promise((resolve, reject) => {
    let offset = 0;
    const nextSlice = () => {
      if (player.destroyed) {
        reject(new Error("The player was closed."));
        return;
      }
      try {
        const slice = payload.slice(offset, offset + DECODE_SLICE_CHARS);
        offset += DECODE_SLICE_CHARS;
        parts.push(base64Bytes(slice));
      } catch (error) {
        reject(error);
        return;
      }
      if (offset < payload.length) playerTimeout(player, nextSlice, 0);
      else resolve(new Blob(parts, { type }));
    };
    nextSlice();
  });
}

// The built-in decoder is several times faster than a loop over the characters, so a large film is ready
// for the first showing of its slide; browsers without it take the loop.
function base64Bytes(text) {
  if (typeof Uint8Array.fromBase64 === "function") return Uint8Array.fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let index = 0; index < binary.length; index += 1) bytes[index] = binary.charCodeAt(index);
  return bytes;
}

function releaseEmbeddedMedia(player) {
  for (const media of player.keptMedia.values()) emptyMedia(media);
  player.keptMedia.clear();
  for (const url of player.mediaObjectUrls.values()) url.then((address) => URL.revokeObjectURL(address), () => {});
  player.mediaObjectUrls.clear();
}

// A media element taken off the stage keeps its decoder and buffers until it is collected; emptying its
// source frees them at once. Kept elements are only paused: their next showing plays what they loaded.
function stopSlideMedia(player) {
  const kept = new Set(player.keptMedia.values());
  for (const media of player.stage.querySelectorAll("video, audio")) {
    if (kept.has(media)) media.pause();
    else emptyMedia(media);
  }
}

function emptyMedia(media) {
  media.pause();
  media.removeAttribute("src");
  media.load();
}
