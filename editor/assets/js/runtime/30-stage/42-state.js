// The position a caller can restore later (RuntimeStateSnapshot), told after slide changes with a short
// debounce so that quick navigation reports once, with the later position.

const STATE_NOTIFY_DELAY_MS = 40;

function stateSnapshot(player) {
  const slide = player.project.slides[player.currentIndex];
  return { version: 1, currentSlideId: slide ? slide.id : "", visitedSlides: [...player.visited] };
}

function notifyStateSoon(player) {
  cancelStateNotification(player);
  if (player.destroyed || !player.callbacks.onStateChange) return;
  player.notifyTimer = playerTimeout(player, () => {
    player.notifyTimer = 0;
    sendState(player);
  }, STATE_NOTIFY_DELAY_MS);
}

function notifyStateNow(player) {
  cancelStateNotification(player);
  if (!player.destroyed && player.callbacks.onStateChange) sendState(player);
}

function cancelStateNotification(player) {
  clearPlayerTimeout(player, player.notifyTimer);
  player.notifyTimer = 0;
}

function sendState(player) {
  try {
    player.callbacks.onStateChange(stateSnapshot(player));
  } catch (error) {
    console.error(`${RUNTIME_LOG}: progress state callback failed`, error);
  }
}
