// Films: a medium played with its own controller.
// Films and sounds share one rule: their source, the controller's switches and the played span, and
// the controller's colours (a film's dark, a sound's light).
const MEDIUM_COLORS = Object.freeze({
  video: Object.freeze({ background: "#111820", color: "#ffffff", trackColor: "#65716d", controlColor: "#ffffff", borderColor: "#2f3a40", borderWidth: 0 }),
  audio: Object.freeze({ background: "#ffffff", color: "#344054", trackColor: "#dbe7e2", controlColor: "#ffffff", borderColor: "#c8d0d8", borderWidth: 1 }),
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
  style.controlColor = hexColor(style.controlColor, base.controlColor);
  style.borderColor = hexColor(style.borderColor, base.borderColor);
  style.borderWidth = numberWithin(style.borderWidth, base.borderWidth, 0, 20);
  style.radius = numberWithin(style.radius, 8, 0, 100);
}

// A film on an http or https page plays in a frame of its own; a stored one is the element that
// `context.mediaElement(object)` gives (kept and muted on the canvas, set up to play in the player),
// with its poster at `context.mediumAddress`, in its frame or, with `context.filmBar`, in the player's
// own bar, whose controls `context.playMedia(film, object, bar)` makes live.
function drawVideoView(element, object, context) {
  const content = isRecord(object.content) ? object.content : {};
  const style = isRecord(object.style) ? object.style : {};
  // Copies played by the viewer never passed the editor's check: only http(s) pages are framed.
  const page = webFrameAddress(content.embedUrl);
  if (page !== "about:blank") {
    element.appendChild(filmPageFrame(page));
    return;
  }
  const film = context.mediaElement ? context.mediaElement(object) : null;
  if (film) showFilmPicture(film, content, style, context);
  if (context.filmBar) {
    element.appendChild(drawFilmBar(film, object, style, context));
    return;
  }
  Object.assign(element.style, { background: textOr(style.background, MEDIUM_COLORS.video.background), border: mediumBorder(style, "video"),
    borderRadius: `${Math.max(0, numberOr(style.radius, 8))}px`, overflow: "hidden" });
  if (film) element.appendChild(film);
}

function filmPageFrame(address) {
  const frame = Object.assign(document.createElement("iframe"), { src: address, allow: "autoplay; fullscreen; picture-in-picture", allowFullscreen: true });
  frame.style.cssText = "width:100%;height:100%;border:0";
  return frame;
}

// The poster is what paper shows of a film that has one.
function showFilmPicture(film, content, style, context) {
  film.classList.add("video-film");
  const poster = typeof content.posterSrc === "string" ? content.posterSrc : "";
  if (poster) film.poster = context.mediumAddress ? context.mediumAddress(poster) : poster;
  else film.removeAttribute("poster");
  film.style.objectFit = textOr(style.objectFit, "contain");
}

function drawFilmBar(film, object, style, context) {
  const bar = document.createElement("div");
  bar.className = "runtime-video-player";
  styleMediaBar(bar, "video", style, context.projectColor);
  const row = document.createElement("div");
  row.className = "runtime-video-controls";
  row.setAttribute("aria-label", context.translate ? context.translate("videoPlayer", "Video player") : "Video player");
  const controls = drawMediaControls(row, object, "video", context);
  if (!Object.keys(controls).length) row.hidden = true;
  if (film) {
    film.disablePictureInPicture = true;
    film.disableRemotePlayback = true;
    film.setAttribute("controlslist", "nodownload noremoteplayback noplaybackrate");
    bar.appendChild(film);
    if (context.playMedia) context.playMedia(film, object, { row, controls, prefix: "video" });
  }
  bar.appendChild(row);
  return bar;
}

defineKind("video", { contextualTab: "media", capabilities: { isMedium: true, playsMedia: true, playsVideo: true },
  normalise: normaliseMedium, view: drawVideoView });
