// Visuals of "video" and "audio" objects: a web video in a frame, a stored video with native controls
// or the player's own bar, and audio always with the player's own bar.

objectVisualBuilders.video = function buildVideoVisual(player, object, inner) {
  const content = object.content;
  const style = object.style;
  const embed = typeof content.embedUrl === "string" ? content.embedUrl.trim() : "";
  if (embed) {
    // Copies played by the viewer never passed the editor's check: only http(s) pages are framed.
    const address = parsedAddress(embed);
    if (!address || (address.protocol !== "http:" && address.protocol !== "https:")) return;
    const frame = document.createElement("iframe");
    frame.src = address.href;
    frame.allow = "autoplay; fullscreen; picture-in-picture";
    frame.allowFullscreen = true;
    frame.style.cssText = "width:100%;height:100%;border:0";
    inner.appendChild(frame);
    return;
  }
  const settings = mediaSettings(content);
  const { media: video, fresh } = keptMediaElement(player, object, "video");
  const custom = player.customVideoPlayer;
  video.controls = !custom && content.controls !== false;
  video.autoplay = content.autoplay === true;
  video.playsInline = true;
  const state = configureMediaElement(player, video, object, settings);
  if (fresh) attachCaptions(video, object, player.settings.accessibility.language);
  if (/^data:video\//i.test(String(content.src || ""))) video.preload = "auto";
  video.style.objectFit = textOr(style.objectFit, "contain");
  if (custom) {
    inner.appendChild(buildVideoBar(player, video, object, state));
  } else {
    Object.assign(inner.style, {
      background: textOr(style.background, "#111820"),
      border: `${Math.max(0, core.num(style.borderWidth, 0))}px solid ${textOr(style.borderColor, "#2f3a40")}`,
      borderRadius: `${Math.max(0, core.num(style.radius, 8))}px`,
      overflow: "hidden",
    });
    video.className = "runtime-video-native";
    inner.appendChild(video);
  }
  if (fresh) assignMediaSource(player, video, content.src);
};

objectVisualBuilders.audio = function buildAudioVisual(player, object, inner) {
  const content = object.content;
  const style = object.style;
  const settings = mediaSettings(content);
  const { media: audio, fresh } = keptMediaElement(player, object, "audio");
  audio.className = "runtime-audio-native";
  audio.controls = false;
  audio.autoplay = content.autoplay === true;
  const state = configureMediaElement(player, audio, object, settings);
  if (/^data:audio\//i.test(String(content.src || ""))) audio.preload = "auto";
  const bar = document.createElement("div");
  bar.className = "runtime-audio-player";
  barColours(bar, "audio", style, { bg: "#ffffff", text: "#344054", fill: projectFill(player, style), track: "#dbe7e2", control: "#ffffff" });
  bar.style.border = `${Math.max(0, core.num(style.borderWidth, 1))}px solid ${textOr(style.borderColor, "#c8d0d8")}`;
  buildMediaControls(player, audio, object, state, bar, "audio");
  bar.appendChild(audio);
  inner.appendChild(bar);
  if (fresh) assignMediaSource(player, audio, content.src);
};

function buildVideoBar(player, video, object, state) {
  const style = object.style;
  const bar = document.createElement("div");
  bar.className = "runtime-video-player";
  barColours(bar, "video", style, { bg: "#111820", text: "#ffffff", fill: projectFill(player, style), track: "#65716d", control: "#ffffff" });
  bar.style.setProperty("--video-border-color", textOr(style.borderColor, "#2f3a40"));
  bar.style.setProperty("--video-border-width", `${Math.max(0, core.num(style.borderWidth, 0))}px`);
  video.disablePictureInPicture = true;
  video.disableRemotePlayback = true;
  video.setAttribute("controlslist", "nodownload noremoteplayback noplaybackrate");
  const row = document.createElement("div");
  row.className = "runtime-video-controls";
  row.setAttribute("aria-label", translate("videoPlayer", "Video player"));
  if (!buildMediaControls(player, video, object, state, row, "video")) row.hidden = true;
  bar.append(video, row);
  return bar;
}

function projectFill(player, style) {
  return textOr(style.fill, textOr(player.settings.projectColor, "#f5840b"));
}
