// What the views of films and sounds need of the player: their elements, kept where the mount keeps
// them and set up to play, its own film bar where the mount asks for it, and controls that play.

playerViewContexts.video = (player) => playedMediaContext(player, "video", { filmBar: player.customVideoPlayer, narrowBar: narrowPlayer(player) });
playerViewContexts.audio = (player) => playedMediaContext(player, "audio", {});

// A stored film shows the browser's controls unless the player's bar carries them or it has nothing to
// play (then it is the empty frame the canvas shows); a sound never does. The source is given last.
function playedMediaContext(player, tag, options) {
  let state = null;
  const mediaElement = (object) => {
    const { content } = object;
    const { media, fresh } = keptMediaElement(player, object, tag);
    media.controls = tag === "video" && !player.customVideoPlayer && content.controls !== false && Boolean(content.src);
    media.autoplay = content.autoplay === true;
    state = configureMediaElement(player, media, object, mediaSettings(content));
    if (tag === "video") media.playsInline = true;
    if (fresh && tag === "video") attachCaptions(media, object, player.settings.accessibility.language);
    if (isEmbeddedMedia(content.src)) media.preload = "auto";
    if (fresh) assignMediaSource(player, media, content.src);
    return media;
  };
  return { ...RUNTIME_KIND_VIEW_CONTEXT, ...options, projectColor: player.settings.projectColor, mediaElement,
    playMedia: (media, object, bar) => playMediaControls(player, media, object, state, bar) };
}
