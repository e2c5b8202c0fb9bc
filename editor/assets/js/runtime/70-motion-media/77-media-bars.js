// The player's own control bars for audio ("runtime-audio-*") and video ("runtime-video-*"): play, a
// seek slider over the trimmed segment, the time, mute and volume. Presses inside a bar stay there.

const NARROW_HOST_PX = 520;

// Builds the controls into `row` for `media`; `prefix` is "audio" or "video".
function buildMediaControls(player, media, object, state, row, prefix) {
  const content = object.content;
  const settings = state.settings;
  const controls = {};
  if (content.controls !== false) {
    controls.toggle = mediaControl("button", `runtime-${prefix}-toggle`);
    controls.toggle.type = "button";
    slideListen(player, controls.toggle, "click", () => {
      if (media.paused || media.ended) Promise.resolve(media.play()).catch(() => {});
      else media.pause();
    });
  }
  if (content.showSeek !== false) {
    controls.seek = mediaSlider(`runtime-${prefix}-seek`, translate("seek", "Seek"));
    slideListen(player, controls.seek, "input", () => seekMedia(player, media, state, Number(controls.seek.value)));
  }
  if (content.showDuration !== false) {
    controls.time = mediaControl("span", `runtime-${prefix}-time`);
    controls.time.textContent = "0:00 / 0:00";
  }
  const narrow = prefix === "video" && player.host.clientWidth > 0 && player.host.clientWidth < NARROW_HOST_PX;
  if (content.showVolume !== false) {
    controls.mute = mediaControl("button", `runtime-${prefix}-mute`);
    controls.mute.type = "button";
    if (!narrow) {
      controls.volume = mediaSlider(`runtime-${prefix}-volume`, translate("volume", "Volume"));
      Object.assign(controls.volume, { min: "0", max: "1" });
    }
  }
  row.append(...Object.values(controls));
  let audible = media.volume > 0 ? media.volume : core.clamp(numberIn(content.volume, 100, 0, 100) / 100, 0.01, 1);
  if (controls.mute) {
    slideListen(player, controls.mute, "click", () => {
      if (media.muted || media.volume === 0) {
        media.muted = false;
        if (media.volume === 0) media.volume = Math.max(0.01, audible);
      } else {
        audible = media.volume;
        media.muted = true;
      }
    });
  }
  if (controls.volume) {
    slideListen(player, controls.volume, "input", () => {
      media.muted = false;
      media.volume = core.clamp(Number(controls.volume.value), 0, 1);
      if (media.volume > 0) audible = media.volume;
    });
  }
  for (const type of ["pointerdown", "mousedown", "click", "keydown"]) {
    slideListen(player, row, type, (event) => event.stopPropagation());
  }

  const showPosition = () => {
    const end = settings.hasSegment ? settings.end : Math.max(settings.start, effectiveMediaDuration(media, settings, 0));
    const position = core.clamp(media.currentTime, settings.start, end);
    const span = end - settings.start;
    if (controls.seek) {
      Object.assign(controls.seek, { min: String(settings.start), max: String(end) });
      controls.seek.value = String(position);
      controls.seek.style.setProperty(`--${prefix}-progress`, `${span > 0 ? ((position - settings.start) / span) * 100 : 0}%`);
    }
    if (controls.time) controls.time.textContent = `${formatMediaTime(position - settings.start)} / ${formatMediaTime(span)}`;
  };
  const showPlaying = () => {
    if (!controls.toggle) return;
    const playing = !media.paused && !media.ended && !state.segmentEnded;
    controls.toggle.setAttribute("aria-label", playing ? translate("pause", "Pause") : translate("play", "Play"));
    controls.toggle.innerHTML = playing
      ? "<svg viewBox='0 0 24 24' aria-hidden='true'><rect x='7' y='6' width='3.5' height='12' fill='currentColor'/><rect x='13.5' y='6' width='3.5' height='12' fill='currentColor'/></svg>"
      : "<svg viewBox='0 0 24 24' aria-hidden='true'><path d='M8 5.5v13l10.5-6.5z' fill='currentColor'/></svg>";
  };
  const showVolume = () => {
    const muted = media.muted || media.volume === 0;
    if (controls.mute) {
      controls.mute.setAttribute("aria-label", muted ? translate("unmute", "Unmute") : translate("mute", "Mute"));
      controls.mute.innerHTML = iconMarkup(muted ? "volume-x" : media.volume < 0.5 ? "volume-1" : "volume-2");
    }
    if (controls.volume) {
      const level = muted ? 0 : media.volume;
      controls.volume.value = String(level);
      controls.volume.style.setProperty(`--${prefix}-volume-progress`, `${level * 100}%`);
    }
  };
  for (const type of ["loadedmetadata", "durationchange", "timeupdate", "seeking"]) slideListen(player, media, type, showPosition);
  for (const type of ["play", "pause", "ended"]) slideListen(player, media, type, showPlaying);
  slideListen(player, media, "volumechange", showVolume);
  showPosition();
  showPlaying();
  showVolume();
  return Object.keys(controls).length;
}

function mediaControl(tag, className) {
  const element = document.createElement(tag);
  element.className = className;
  return element;
}

function mediaSlider(className, label) {
  const slider = mediaControl("input", className);
  slider.type = "range";
  slider.step = "0.01";
  slider.setAttribute("aria-label", label);
  return slider;
}

// A colour variable of a bar: the stored style value, else the default.
function barColours(element, prefix, style, defaults) {
  for (const [name, key] of [["bg", "background"], ["text", "color"], ["fill", "fill"], ["track", "trackColor"], ["control", "controlColor"]]) {
    element.style.setProperty(`--${prefix}-${name}`, textOr(style[key], defaults[name]));
  }
  element.style.setProperty(`--${prefix}-radius`, `${Math.max(0, core.num(style.radius, 8))}px`);
}
