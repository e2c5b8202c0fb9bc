// The player makes the bars of films and sounds live: the registry's view draws a bar's controls
// ("runtime-audio-*", "runtime-video-*"); here they play, seek within the trimmed segment, mute and set
// the volume, and show the element's state. Presses inside a bar stay there.

const NARROW_HOST_PX = 520;

// `row` holds the `controls` the view drew for `media`; `prefix` is "audio" or "video".
function playMediaControls(player, media, object, state, { row, controls, prefix }) {
  const content = object.content;
  const settings = state.settings;
  if (controls.toggle) {
    slideListen(player, controls.toggle, "click", () => {
      if (media.paused || media.ended) Promise.resolve(media.play()).catch(() => {});
      else media.pause();
    });
  }
  if (controls.seek) slideListen(player, controls.seek, "input", () => seekMedia(player, media, state, Number(controls.seek.value)));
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
  for (const type of ["pointerdown", "mousedown", "click", "keydown"]) slideListen(player, row, type, (event) => event.stopPropagation());

  const showPosition = () => {
    const end = settings.hasSegment ? settings.end : Math.max(settings.start, effectiveMediaDuration(media, settings, 0));
    objectKinds.showMediaPosition(controls, prefix, core.clamp(media.currentTime, settings.start, end), settings.start, end);
  };
  const showPlaying = () => objectKinds.showMediaPlaying(controls, !media.paused && !media.ended && !state.segmentEnded, translate);
  const showVolume = () => objectKinds.showMediaVolume(controls, prefix, media.volume, media.muted || media.volume === 0, translate);
  for (const type of ["loadedmetadata", "durationchange", "timeupdate", "seeking"]) slideListen(player, media, type, showPosition);
  for (const type of ["play", "pause", "ended"]) slideListen(player, media, type, showPlaying);
  slideListen(player, media, "volumechange", showVolume);
  showPosition();
  showPlaying();
  showVolume();
}

// A bar in a narrow host leaves the volume slider out.
function narrowPlayer(player) {
  return player.host.clientWidth > 0 && player.host.clientWidth < NARROW_HOST_PX;
}
