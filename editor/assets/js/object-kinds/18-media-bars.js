// The control bars of films and sounds, drawn alike on every surface from the object alone: play, a
// seek slider over the played span, the time, mute and volume, showing the span's start, paused, at the
// stored volume. The player makes a bar live and shows its element's state in it through the three
// `showMedia…` functions; on the canvas a bar is inert, a picture of what the slideshow shows.

const MEDIA_BAR_COLOURS = Object.freeze([["bg", "background"], ["text", "color"], ["fill", "fill"], ["track", "trackColor"], ["control", "controlColor"]]);
const PLAY_MARKUP = "<svg viewBox='0 0 24 24' aria-hidden='true'><path d='M8 5.5v13l10.5-6.5z' fill='currentColor'/></svg>";
const PAUSE_MARKUP = "<svg viewBox='0 0 24 24' aria-hidden='true'><rect x='7' y='6' width='3.5' height='12' fill='currentColor'/>"
  + "<rect x='13.5' y='6' width='3.5' height='12' fill='currentColor'/></svg>";

// A bar's colour variables ("--audio-bg", ...), corners and border: the stored style value, else the
// kind's; the fill falls back to the document's own colour.
function styleMediaBar(bar, prefix, style, projectColor) {
  const fallbacks = { ...MEDIUM_COLORS[prefix], fill: textOr(projectColor, "#f5840b") };
  for (const [name, key] of MEDIA_BAR_COLOURS) bar.style.setProperty(`--${prefix}-${name}`, textOr(style[key], fallbacks[key]));
  bar.style.setProperty(`--${prefix}-radius`, `${Math.max(0, numberOr(style.radius, 8))}px`);
  bar.style.border = mediumBorder(style, prefix);
}

// A film's or a sound's border: its stored width and colour, else its kind's.
function mediumBorder(style, kind) {
  const base = MEDIUM_COLORS[kind];
  return `${Math.max(0, numberOr(style.borderWidth, base.borderWidth))}px solid ${textOr(style.borderColor, base.borderColor)}`;
}

// Draws into `row` the controls the content's switches ask for and answers them by name (toggle, seek,
// time, mute, volume). `context.playMedia` is the surface that plays them; without it the row is inert,
// so a press reaches the object under it. `context.narrowBar` leaves the volume slider out.
function drawMediaControls(row, object, prefix, context) {
  const content = isRecord(object.content) ? object.content : {};
  const say = (key, fallback) => (context.translate ? context.translate(key, fallback) : fallback);
  const controls = {};
  if (content.controls !== false) controls.toggle = mediaButton(`runtime-${prefix}-toggle`);
  if (content.showSeek !== false) controls.seek = mediaSlider(`runtime-${prefix}-seek`, say("seek", "Seek"));
  if (content.showDuration !== false) controls.time = mediaControl("span", `runtime-${prefix}-time`);
  if (content.showVolume !== false) {
    controls.mute = mediaButton(`runtime-${prefix}-mute`);
    if (!context.narrowBar) {
      controls.volume = mediaSlider(`runtime-${prefix}-volume`, say("volume", "Volume"));
      Object.assign(controls.volume, { min: "0", max: "1" });
    }
  }
  row.append(...Object.values(controls));
  if (!context.playMedia) row.setAttribute("inert", "");
  const start = Math.max(0, numberOr(content.startTime, 0));
  const end = Math.max(0, numberOr(content.endTime, 0));
  showMediaPosition(controls, prefix, start, start, end > start ? end : Math.max(start, numberOr(content.durationHint, 0)));
  showMediaPlaying(controls, false, say);
  const volume = clamp(numberOr(content.volume, 100), 0, 100) / 100;
  showMediaVolume(controls, prefix, volume, volume === 0 || (prefix === "video" && content.muted === true), say);
  return controls;
}

// The seek slider at `position` between `start` and `end`, its played share as its fill, and the time
// as position and length of the span.
function showMediaPosition(controls, prefix, position, start, end) {
  const span = end - start;
  if (controls.seek) {
    Object.assign(controls.seek, { min: String(start), max: String(end) });
    controls.seek.value = String(position);
    controls.seek.style.setProperty(`--${prefix}-progress`, `${span > 0 ? ((position - start) / span) * 100 : 0}%`);
  }
  if (controls.time) controls.time.textContent = `${formatMediaTime(position - start)} / ${formatMediaTime(span)}`;
}

function showMediaPlaying(controls, playing, translate) {
  if (!controls.toggle) return;
  controls.toggle.setAttribute("aria-label", playing ? translate("pause", "Pause") : translate("play", "Play"));
  controls.toggle.innerHTML = playing ? PAUSE_MARKUP : PLAY_MARKUP;
}

function showMediaVolume(controls, prefix, volume, muted, translate) {
  if (controls.mute) {
    controls.mute.setAttribute("aria-label", muted ? translate("unmute", "Unmute") : translate("mute", "Mute"));
    controls.mute.innerHTML = iconMarkup(muted ? "volume-x" : volume < 0.5 ? "volume-1" : "volume-2");
  }
  if (controls.volume) {
    const level = muted ? 0 : volume;
    controls.volume.value = String(level);
    controls.volume.style.setProperty(`--${prefix}-volume-progress`, `${level * 100}%`);
  }
}

// 75.9 s reads "1:15": whole minutes (not split into hours) and two-digit seconds.
function formatMediaTime(seconds) {
  const whole = Math.max(0, Math.floor(Number.isFinite(seconds) ? seconds : 0));
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, "0")}`;
}

function mediaControl(tag, className) {
  const element = document.createElement(tag);
  element.className = className;
  return element;
}

function mediaButton(className) {
  const button = mediaControl("button", className);
  button.type = "button";
  return button;
}

function mediaSlider(className, label) {
  const slider = mediaControl("input", className);
  slider.type = "range";
  slider.step = "0.01";
  slider.setAttribute("aria-label", label);
  return slider;
}

// A page without the icon table shows no icon.
function iconMarkup(name) {
  return root.TarvoIcons ? root.TarvoIcons.svg(name) : "";
}
