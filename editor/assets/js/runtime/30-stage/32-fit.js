// Scaling: the stage is laid out once at the document's size and scaled by a transform to fit the
// root, so a resize never renders a slide again. A host without a size yet fails a try quietly; the
// retries and the size observers fit the stage once it has one.

function fitStage(player) {
  if (player.destroyed) return false;
  const applied = fittedStageScale(player);
  if (!applied) return false;
  const { settings } = player;
  player.wrap.style.width = `${settings.width * applied}px`;
  player.wrap.style.height = `${settings.height * applied}px`;
  player.scale.style.transformOrigin = "0 0";
  player.scale.style.transform = `scale(${applied})`;
  if (applied !== player.stageScale) {
    player.stageScale = applied;
    for (const showAgain of player.seenPictures) showAgain();
  }
  return true;
}

// The scale that fits the stage to the root as it is laid out now; 0 while the root has no size.
function fittedStageScale(player) {
  const { root, host, settings } = player;
  const rootBox = root.getBoundingClientRect();
  const hostBox = host.getBoundingClientRect();
  const width = rootBox.width > 1 ? rootBox.width : hostBox.width;
  const height = rootBox.height > 1 ? rootBox.height : hostBox.height;
  if (!(width > 1) || !(height > 1)) return 0;
  if (player.respectViewerSizing && settings.viewerDoNotScale) return 1;
  const scale = Math.min(width / settings.width, height / settings.height);
  return Number.isFinite(scale) && scale > 0 ? scale : 1;
}

// Device pixels per page pixel on the stage: as the mount's options set it for slides painted into
// pictures, else as fitted, or as it is about to be fitted while the first slide is built (a stage
// with no size yet counts as shown at its own size).
function stageDeviceScale(player) {
  if (player.pictureScale) return player.pictureScale;
  if (!player.stageScale) player.stageScale = fittedStageScale(player);
  return (player.stageScale || 1) * (window.devicePixelRatio || 1);
}

// Fits after two animation frames (so the host's layout has settled), then on each following frame
// until a try succeeds or the tries are spent. A newer request replaces a pending one.
function scheduleFit(player, tries) {
  if (player.destroyed) return;
  cancelPlayerFrame(player, player.fitFrame);
  let left = Math.max(1, Math.round(core.num(tries, 1)));
  const attempt = () => {
    player.fitFrame = 0;
    left -= 1;
    if (!fitStage(player) && left > 0) player.fitFrame = playerFrame(player, attempt);
  };
  player.fitFrame = playerFrame(player, () => {
    player.fitFrame = playerFrame(player, attempt);
  });
}

function refreshLayout(player) {
  if (player.destroyed) return;
  fitStage(player);
  scheduleFit(player, 3);
}

function watchHostSize(player) {
  const refit = () => scheduleFit(player, 4);
  if (typeof window.ResizeObserver === "function") {
    const observer = new window.ResizeObserver(refit);
    observer.observe(player.host);
    observer.observe(player.root);
    player.cleanups.push(() => observer.disconnect());
  }
  playerListen(player, window, "resize", refit);
  playerListen(player, document, "fullscreenchange", refit);
}
