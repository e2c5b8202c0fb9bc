// The idle cursor: the pointer disappears over the player after a few seconds without pointer or key
// activity and comes back with the next.

const CURSOR_IDLE_MS = 3000;
const CURSOR_HIDDEN_CLASS = "runtime-cursor-hidden";

function startIdleCursor(player) {
  const root = player.root;
  const restart = () => {
    clearPlayerTimeout(player, player.idleTimer);
    player.idleTimer = playerTimeout(player, () => {
      player.idleTimer = 0;
      root.classList.add(CURSOR_HIDDEN_CLASS);
    }, CURSOR_IDLE_MS);
  };
  const onActivity = () => {
    root.classList.remove(CURSOR_HIDDEN_CLASS);
    restart();
  };
  for (const type of ["mousemove", "mousedown", "keydown", "touchstart"]) {
    playerListen(player, root, type, onActivity, { passive: true });
  }
  restart();
}
