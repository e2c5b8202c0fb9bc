// Moving between slides: named targets of `goToSlide`, relative moves with looping, the end of the show
// and the exits played before leaving, stepping forward through the slide's click groups, and the keys,
// clicks and navigation buttons that drive them. Keys and clicks always navigate; events from
// interactive content inside a slide are left to that content.

const INTERACTIVE_SELECTOR = "input, textarea, select, button, a, video, audio, iframe, [contenteditable]:not([contenteditable='false'])";

function goToSlide(player, target) {
  if (player.destroyed) return;
  const index = slideIndexOf(player, target);
  if (index >= 0 && index < player.project.slides.length) showSlide(player, index);
}

function slideIndexOf(player, target) {
  const slides = player.project.slides;
  const current = player.currentIndex;
  if (target === "next") return current + 1;
  if (target === "previous" || target === "prev") return current - 1;
  if (target === "first") return 0;
  if (target === "last") return slides.length - 1;
  if (typeof target === "number") return Number.isInteger(target) ? target - 1 : -1;
  if (typeof target === "string" && /^\d+$/.test(target)) return Number(target) - 1;
  return slides.findIndex((slide) => slide.id === target || slide.name === target);
}

function showSlide(player, index) {
  renderSlide(player, index);
}

function stepForward(player) {
  if (player.destroyed || player.busy) return;
  if (!runNextClickGroup(player)) goRelative(player, 1);
}

// While the exits of one relative move play, further moves are ignored; the next slide is rendered once
// the longest exit is over (at once when there is none).
function goRelative(player, delta) {
  if (player.destroyed || player.busy) return;
  const next = relativeIndex(player, delta);
  if (next < 0) return;
  player.busy = true;
  const exitsMs = playSlideExits(player);
  const finish = () => {
    try {
      renderSlide(player, next);
    } finally {
      player.busy = false;
    }
  };
  if (exitsMs > 0) playerTimeout(player, finish, exitsMs);
  else finish();
}

// The slide a relative move lands on, or -1 when there is none.
function relativeIndex(player, delta) {
  const count = player.project.slides.length;
  let next = player.currentIndex + delta;
  if (player.settings.loop) {
    if (next < 0) next = count - 1;
    else if (next >= count) next = 0;
  } else if (next >= count && player.settings.startup.endBehavior === "restart") {
    next = player.startIndex;
  }
  return next >= 0 && next < count ? next : -1;
}

function attachNavigation(player) {
  const { root, stage } = player;
  playerListen(player, root, "keydown", (event) => onNavigationKey(player, event));
  playerListen(player, stage, "click", (event) => {
    if (fromInteractiveContent(event.target, root)) return;
    event.preventDefault();
    stepForward(player);
  });
  playerListen(player, root, "click", (event) => {
    if (!fromInteractiveContent(event.target, root)) focusWithoutScroll(root);
  });
  playerListen(player, player.nextButton, "click", () => stepForward(player));
  playerListen(player, player.previousButton, "click", () => goRelative(player, -1));
}

function onNavigationKey(player, event) {
  if (fromInteractiveContent(event.target, player.root)) return;
  const key = event.key === " " ? "Space" : event.key;
  if (["ArrowRight", "ArrowDown", "PageDown", "Space"].includes(key)) {
    event.preventDefault();
    stepForward(player);
  } else if (["ArrowLeft", "ArrowUp", "PageUp"].includes(key)) {
    event.preventDefault();
    goRelative(player, -1);
  } else if (key === "Home") {
    event.preventDefault();
    showSlide(player, 0);
  } else if (key === "End") {
    event.preventDefault();
    showSlide(player, player.project.slides.length - 1);
  } else if (key === "Escape" && document.fullscreenElement && typeof document.exitFullscreen === "function") {
    document.exitFullscreen().catch(() => {});
  }
}

function fromInteractiveContent(target, root) {
  if (!target || typeof target.closest !== "function") return false;
  const interactive = target.closest(INTERACTIVE_SELECTOR);
  return Boolean(interactive) && root.contains(interactive);
}
