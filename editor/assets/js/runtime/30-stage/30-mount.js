// Mounting a document into a host element: the player state of one mount, the elements it builds, the
// controller it returns, and teardown. Every timer, frame, listener and observer the mount starts goes
// through the tracked helpers at the end of this fragment, so `destroy` can cancel all of them.

function mount(host, project, options) {
  if (!host) throw new Error(translate("runtimeHostRequired", "Runtime host is required."));
  const played = normalizeProject(project);
  const settings = played.settings;
  host.setAttribute("lang", settings.accessibility.language);
  const player = createPlayer(host, played, isRecord(options) ? options : {});

  host.replaceChildren();
  host.style.setProperty("--green", settings.projectColor);
  buildPlayerElements(player);
  host.appendChild(player.root);

  startIdleCursor(player);
  attachNavigation(player);
  watchHostSize(player);

  renderSlide(player, player.currentIndex, { withoutTransition: true });
  fitStage(player);
  scheduleFit(player, 6);
  playerFrame(player, () => focusWithoutScroll(player.root));
  return playerController(player);
}

function createPlayer(host, project, options) {
  const settings = project.settings;
  const slides = project.slides;
  const initialState = isRecord(options.initialState) ? options.initialState : null;
  const pictureScale = positiveScale(options.pictureScale);
  const startIndex = Math.max(0, slides.findIndex((slide) => slide.id === settings.startSlideId));
  const restoredIndex = initialState ? slides.findIndex((slide) => slide.id === initialState.currentSlideId) : -1;
  const visited = new Set();
  if (initialState && Array.isArray(initialState.visitedSlides)) {
    initialState.visitedSlides.filter((id) => typeof id === "string" && id).forEach((id) => visited.add(id));
  }
  return {
    host,
    project,
    settings,
    callbacks: {
      onStateChange: functionOrNull(options.onStateChange),
      onSlideChange: functionOrNull(options.onSlideChange),
      onStop: functionOrNull(options.onStop),
      onPresentationSound: functionOrNull(options.onPresentationSound),
      onPresentationVerb: functionOrNull(options.onPresentationVerb),
    },
    respectViewerSizing: options.respectViewerSizing !== false,
    customVideoPlayer: options.customVideoPlayer === true,
    // A player that shows slides on a screen has its pictures made at the pixels their boxes are seen
    // at; one that draws them for paper keeps their own. One whose slides are painted into pictures
    // of their own size says how many of their pixels a page pixel takes (`pictureScale`).
    picturesAsSeen: options.picturesAsSeen === true || pictureScale > 0,
    pictureScale,
    // The scale the stage was last fitted at (0 before the first fit), and how each picture of the
    // slide shown is shown again at a new one.
    stageScale: 0,
    seenPictures: new Set(),
    audioOff: String(options.audioPreference === undefined || options.audioPreference === null ? "" : options.audioPreference)
      .toLowerCase() === "off",
    reducedMotion: prefersReducedMotion(settings),
    startIndex,
    currentIndex: restoredIndex >= 0 ? restoredIndex : startIndex,
    previousIndex: -1,
    hasRendered: false,
    visited,
    busy: false,
    destroyed: false,
    transitionSerial: 0,
    sequence: null,
    animations: new Set(),
    linkedLayout: null,
    mediaObjectUrls: new Map(),
    keptMedia: new Map(),
    actionSounds: new Set(),
    autoAdvanceTimer: 0,
    notifyTimer: 0,
    idleTimer: 0,
    fitFrame: 0,
    timers: new Set(),
    frames: new Set(),
    cleanups: [],
    slideCleanups: [],
  };
}

function prefersReducedMotion(settings) {
  if (settings.accessibility.respectReducedMotion === false || typeof window.matchMedia !== "function") return false;
  return Boolean(window.matchMedia("(prefers-reduced-motion: reduce)").matches);
}

function buildPlayerElements(player) {
  const { project, settings } = player;
  const root = document.createElement("div");
  root.className = "tarvo-runtime";
  root.tabIndex = 0;
  root.setAttribute("role", "application");
  root.setAttribute("aria-label", textOr(project.metadata.title, textOr(project.title,
    translate("interactivePresentation", "Interactive presentation"))));
  root.style.background = settings.viewerBackground;

  const live = document.createElement("div");
  live.className = "sr-only";
  live.setAttribute("aria-live", "polite");
  live.setAttribute("aria-atomic", "true");

  const wrap = document.createElement("div");
  wrap.className = "tarvo-runtime-stage-wrap";
  const scale = document.createElement("div");
  scale.className = "tarvo-runtime-stage-scale";
  const stage = document.createElement("div");
  stage.className = "tarvo-runtime-stage";
  for (const element of [scale, stage]) {
    element.style.width = `${settings.width}px`;
    element.style.height = `${settings.height}px`;
  }
  scale.appendChild(stage);
  wrap.appendChild(scale);

  const nav = document.createElement("div");
  nav.className = "runtime-nav";
  const previous = navigationButton("prev", "previousSlide", "Previous slide", "chevron-left");
  const counter = document.createElement("span");
  counter.className = "runtime-counter";
  const next = navigationButton("next", "nextSlide", "Next slide", "chevron-right");
  nav.append(previous, counter, next);
  if (!settings.navigation.show) nav.style.display = "none";
  if (!settings.navigation.showCounter) counter.style.display = "none";

  root.append(live, wrap, nav);
  Object.assign(player, { root, live, wrap, scale, stage, nav, previousButton: previous, nextButton: next, counter });
}

function navigationButton(direction, key, fallback, icon) {
  const button = document.createElement("button");
  button.type = "button";
  button.dataset.nav = direction;
  button.setAttribute("aria-label", translate(key, fallback));
  button.innerHTML = iconMarkup(icon);
  return button;
}

function playerController(player) {
  return Object.freeze({
    get project() { return player.project; },
    get currentIndex() { return player.currentIndex; },
    goToSlide: (target) => goToSlide(player, target),
    next: () => stepForward(player),
    previous: () => goRelative(player, -1),
    restart: () => restartPlayer(player),
    exportState: () => stateSnapshot(player),
    refreshLayout: () => refreshLayout(player),
    destroy: () => destroyPlayer(player),
  });
}

function restartPlayer(player) {
  if (player.destroyed) return;
  player.visited.clear();
  renderSlide(player, player.startIndex, { withoutTransition: true });
  notifyStateNow(player);
  scheduleFit(player, 4);
}

function destroyPlayer(player) {
  if (player.destroyed) return;
  cancelStateNotification(player);
  player.destroyed = true;
  releaseSlide(player);
  releaseEmbeddedMedia(player);
  for (const sound of player.actionSounds) sound.pause();
  player.actionSounds.clear();
  cancelTrackedAnimations(player);
  for (const timer of player.timers) clearTimeout(timer);
  player.timers.clear();
  for (const frame of player.frames) cancelFrame(frame);
  player.frames.clear();
  for (const cleanup of player.cleanups.splice(0)) cleanup();
  player.host.replaceChildren();
}

function functionOrNull(value) {
  return typeof value === "function" ? value : null;
}

function positiveScale(value) {
  const number = Number(value);
  return Number.isFinite(number) && number > 0 ? number : 0;
}

function focusWithoutScroll(element) {
  try {
    element.focus({ preventScroll: true });
  } catch {
    element.focus();
  }
}

// ---- tracked timers, frames, listeners and observers of one mount

function playerTimeout(player, callback, delay) {
  if (player.destroyed) return 0;
  const timer = setTimeout(() => {
    player.timers.delete(timer);
    if (!player.destroyed) callback();
  }, delay);
  player.timers.add(timer);
  return timer;
}

function clearPlayerTimeout(player, timer) {
  if (!timer) return;
  clearTimeout(timer);
  player.timers.delete(timer);
}

function playerFrame(player, callback) {
  if (player.destroyed) return 0;
  const frame = requestFrame(() => {
    player.frames.delete(frame);
    if (!player.destroyed) callback();
  });
  player.frames.add(frame);
  return frame;
}

function cancelPlayerFrame(player, frame) {
  if (!frame) return;
  cancelFrame(frame);
  player.frames.delete(frame);
}

function requestFrame(callback) {
  return typeof window.requestAnimationFrame === "function" ? window.requestAnimationFrame(callback) : setTimeout(callback, 16);
}

function cancelFrame(frame) {
  if (typeof window.cancelAnimationFrame === "function") window.cancelAnimationFrame(frame);
  else clearTimeout(frame);
}

function playerListen(player, target, type, handler, options) {
  target.addEventListener(type, handler, options);
  player.cleanups.push(() => target.removeEventListener(type, handler, options));
}

// Listeners on what one slide shows end with the slide: kept until destroy, they would hold every
// showing's elements (a film's media element with its player among them) for the whole show.
function slideListen(player, target, type, handler) {
  target.addEventListener(type, handler);
  player.slideCleanups.push(() => target.removeEventListener(type, handler));
}

function releaseSlide(player) {
  if (player.stage) stopSlideMedia(player);
  for (const cleanup of player.slideCleanups.splice(0)) cleanup();
}
