// Sounds: a medium played with its own controller.

// A sound is its bar. `context.mediaElement(object)` gives the player the element it plays, hidden in
// the bar, and `context.playMedia(sound, object, bar)` makes the controls live; the canvas gives
// neither, and its bar is a picture.
function drawAudioView(element, object, context) {
  const style = isRecord(object.style) ? object.style : {};
  const bar = document.createElement("div");
  bar.className = "runtime-audio-player";
  styleMediaBar(bar, "audio", style, context.projectColor);
  const controls = drawMediaControls(bar, object, "audio", context);
  const sound = context.mediaElement ? context.mediaElement(object) : null;
  if (sound) {
    sound.className = "runtime-audio-native";
    bar.appendChild(sound);
    if (context.playMedia) context.playMedia(sound, object, { row: bar, controls, prefix: "audio" });
  }
  element.appendChild(bar);
}

defineKind("audio", { contextualTab: "media", capabilities: { isMedium: true, playsMedia: true },
  normalise: normaliseMedium, view: drawAudioView });
