// Films: a medium played with its own controller.
// Films and sounds share one rule: their source, the controller's switches and the played span, and
// the controller's colours (a film's dark, a sound's light).
const MEDIUM_COLORS = Object.freeze({
  video: Object.freeze({ background: "#111820", color: "#ffffff", trackColor: "#65716d", borderColor: "#2f3a40", borderWidth: 0 }),
  audio: Object.freeze({ background: "#ffffff", color: "#344054", trackColor: "#dbe7e2", borderColor: "#c8d0d8", borderWidth: 1 }),
});

function normaliseMedium(object, context) {
  const { content, style } = object;
  const film = object.type === "video";
  content.src = context.mediaSource(storedText(content.src));
  content.fileName = storedText(content.fileName);
  if (film) {
    content.videoUrl = storedText(content.videoUrl);
    content.embedUrl = normaliseWebAddress(content.embedUrl);
    content.posterSrc = storedText(content.posterSrc);
    content.posterFileName = storedText(content.posterFileName);
    content.muted = content.muted === true;
  }
  for (const key of ["controls", "showSeek", "showDuration", "showVolume"]) content[key] = content[key] !== false;
  content.autoplay = content.autoplay === true;
  content.loop = content.loop === true;
  content.volume = numberWithin(content.volume, 100, 0, 100);
  content.startTime = Math.max(0, storedNumber(content.startTime, 0));
  content.endTime = Math.max(0, storedNumber(content.endTime, 0));
  content.durationHint = Math.max(0, storedNumber(content.durationHint, 0));
  content.playbackRate = numberWithin(content.playbackRate, 1, 0.25, 4);
  content.preload = oneOf(content.preload, MEDIA_PRELOADS, "metadata");
  const base = MEDIUM_COLORS[object.type];
  style.background = hexColor(style.background, base.background);
  style.color = hexColor(style.color, base.color);
  style.fill = hexColor(style.fill, hexColor(context.projectColor, "#f5840b"));
  style.trackColor = hexColor(style.trackColor, base.trackColor);
  style.controlColor = hexColor(style.controlColor, "#ffffff");
  style.borderColor = hexColor(style.borderColor, base.borderColor);
  style.borderWidth = numberWithin(style.borderWidth, base.borderWidth, 0, 20);
  style.radius = numberWithin(style.radius, 8, 0, 100);
}

defineKind("video", { contextualTab: "media", capabilities: { isMedium: true, playsMedia: true, playsVideo: true },
  normalise: normaliseMedium });
