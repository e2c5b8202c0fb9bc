// The viewer page: shows a presentation handed over by whoever opened the page, in the recording
// window ("?record=1") or in the editor's recorded-playback frame ("?playback=1&embedded=1"). It reads
// the payload, adapts the document's start-up and navigation settings to the mode and mounts the runtime.
(function () {
  "use strict";

  // What each mode merges into the document's settings before it is played. The runtime turns
  // keyboard and click navigation on again by itself; playback keeps the viewer's clicks away elsewhere.
  const MODES = Object.freeze({
    recording: Object.freeze({
      rootClass: "viewer-recording-mode",
      startup: Object.freeze({ autoFullscreen: true, showLoading: false, showStartScreen: false }),
      navigation: Object.freeze({ show: false, showCounter: false, keyboard: true }),
    }),
    playback: Object.freeze({
      rootClass: "viewer-playback-mode",
      startup: Object.freeze({ autoFullscreen: false, showLoading: false, showStartScreen: false }),
      navigation: Object.freeze({ show: false, showCounter: false, keyboard: false, clickAdvance: false }),
    }),
  });
  const DEFAULT_SCREEN_BACKGROUND = "#0b0f14";
  const DEFAULT_PROJECT_COLOR = "#f5840b";
  // The dark text of a button too light for white text.
  const DARK_INK = "#1b2430";

  const elements = {};
  ["viewerEmpty", "viewerHost", "viewerControls", "viewerOpenButton", "openButton", "viewerFullscreenButton",
    "recordingSetupControls", "viewerStartRecording", "viewerCancelRecording", "recordingSetupStatus", "playbackShield",
    "recordCameraOverlay", "recordedCameraPlayback", "recordedAudioPlayback", "recordCountdown", "recordResultCard",
    "recordResultTitle", "recordResultMeta", "recordResultVideo", "recordAgainButton", "recordDoneButton",
    "playbackStartCard", "playbackStartDetails", "playbackStartButton", "playbackControls", "playbackBack", "playbackToggle",
    "playbackRange", "playbackTime", "playbackNotice", "playbackForward", "playbackClose"]
    .forEach((id) => { elements[id] = document.getElementById(id); });

  // The page's state for one opening; nothing of it outlives the page.
  const view = {
    mode: readMode(),
    runtime: null,
    activeProject: null,
    recordingConfig: null,
    fullscreen: false,
    loadSerial: 0,
    playback: null,
    take: null,
  };
  if (view.mode) createRecordingParts();

  window.addEventListener("keydown", keepKeysFromPlayedSlides, true);
  document.addEventListener("keydown", onKeyDown);
  window.addEventListener("beforeunload", () => {
    if (view.mode === "recording") releaseRecordingMedia();
  });
  window.addEventListener("pagehide", () => {
    if (view.playback) view.playback.stop();
  });
  elements.viewerStartRecording.addEventListener("click", () => startRecordingTake());
  elements.viewerCancelRecording.addEventListener("click", () => cancelRecording());

  start().catch(reportStartFailure);

  async function start() {
    if (window.TarvoIcons) window.TarvoIcons.hydrate(document);
    if (!view.mode) {
      await loadCatalogues("en");
      return;
    }
    for (const id of ["viewerOpenButton", "openButton", "viewerFullscreenButton", "viewerControls"]) {
      elements[id].hidden = true;
    }
    let payload = null;
    try {
      payload = await readPayload(view.mode);
    } finally {
      await loadCatalogues(wantedLocale(payload));
    }
    await showProject(payload.project);
    if (view.mode === "playback") prepareRecordedPlayback(payload);
  }

  async function readPayload(mode) {
    if (mode === "playback") {
      const payload = await playbackPayload();
      if (!isRecord(payload) || !payload.project || !payload.recording) {
        throw sentenceError("recordedPresentationUnavailable", "Recorded presentation data is unavailable.");
      }
      return payload;
    }
    const getRecordingData = desktop().getRecordingData;
    const payload = typeof getRecordingData === "function" ? await getRecordingData() : null;
    if (!isRecord(payload) || !payload.project) throw sentenceError("recordingPresentationUnavailable", "Recording presentation data is unavailable.");
    view.recordingConfig = isRecord(payload.config) ? payload.config : {};
    view.take.configure(view.recordingConfig);
    return payload;
  }

  // The playback frame reads the payload its opener published; a playback page of its own window
  // asks its host adapter instead.
  async function playbackPayload() {
    if (inOtherWindowsFrame()) {
      const playback = embeddedPlayback();
      return playback ? playback.payload : null;
    }
    const getRecordingPlaybackData = desktop().getRecordingPlaybackData;
    return typeof getRecordingPlaybackData === "function" ? getRecordingPlaybackData() : null;
  }

  async function showProject(project) {
    if (!isRecord(project) || project.projectType !== "presentation") {
      throw new Error(translate("unsupportedProjectType", "Unsupported project type."));
    }
    const document_ = adaptToMode(deepCopy(project), view.mode);
    const settings = document_.settings;
    const metadata = isRecord(document_.metadata) ? document_.metadata : {};
    document.title = nonEmptyText(metadata.title) || translate("presentation", "Presentation");
    const rootStyle = document.documentElement.style;
    rootStyle.setProperty("--viewer-screen-bg", nonEmptyText(settings.viewerBackground) || DEFAULT_SCREEN_BACKGROUND);
    const projectColor = nonEmptyText(settings.projectColor) || DEFAULT_PROJECT_COLOR;
    rootStyle.setProperty("--viewer-project-color", projectColor);
    rootStyle.setProperty("--viewer-project-ink", inkOn(projectColor));

    const serial = ++view.loadSerial;
    destroyRuntime();
    elements.viewerEmpty.hidden = true;
    elements.viewerHost.hidden = true;
    elements.viewerControls.hidden = true;
    await launch(document_, serial);
  }

  async function launch(document_, serial) {
    elements.viewerEmpty.hidden = true;
    if (document_.settings.startup.autoFullscreen === true) {
      view.fullscreen = await enterFullscreen();
      if (serial !== view.loadSerial) return;
    }
    mountRuntime(document_);
    if (view.mode === "recording") {
      elements.recordingSetupControls.hidden = false;
      elements.viewerStartRecording.focus();
    }
  }

  function mountRuntime(document_) {
    destroyRuntime();
    view.activeProject = document_;
    elements.viewerHost.hidden = false;
    elements.viewerControls.hidden = false;
    const options = { initialState: null, onStateChange: storeNothing, picturesAsSeen: true };
    if (view.mode === "recording") options.onSlideChange = recordingSlideChanged;
    view.runtime = window.TarvoPresentationRuntime.mount(elements.viewerHost, document_, options);
    // The runtime also focuses its root on the next frame; this frame's callback runs after that one,
    // so the recording window's Start button keeps the focus the launch gives it.
    requestAnimationFrame(() => {
      const root = elements.viewerHost.firstElementChild;
      if (!elements.recordingSetupControls.hidden) elements.viewerStartRecording.focus({ preventScroll: true });
      else if (root) root.focus({ preventScroll: true });
    });
  }

  function onKeyDown(event) {
    if (event.key === "Escape" && view.mode) {
      event.preventDefault();
      event.stopPropagation();
      if (view.mode === "recording") escapeWhileRecording();
      else closePlayback();
      return;
    }
    if (event.key === "F11" && !isHidden(elements.viewerFullscreenButton)) {
      event.preventDefault();
      elements.viewerFullscreenButton.click();
    }
  }

  function escapeWhileRecording() {
    const state = recordingTakeState();
    if (state === "recording" || state === "paused") stopRecordingTake();
    else if (state !== "finalizing") cancelRecording();
  }

  // Escape in the editor's playback frame closes the opener's overlay, never the opener's window.
  function closePlayback() {
    view.playback.stop();
    elements.recordResultCard.hidden = true;
    elements.playbackStartCard.hidden = true;
    if (inOtherWindowsFrame()) {
      const playback = embeddedPlayback();
      if (playback) playback.close();
      return;
    }
    closeWindow();
  }

  function reportStartFailure(error) {
    destroyRuntime();
    elements.viewerHost.hidden = true;
    elements.viewerControls.hidden = true;
    elements.recordingSetupControls.hidden = true;
    elements.viewerEmpty.hidden = false;
    // A sentence of ours is worded once the catalogues have loaded, which is after the payload failed.
    const message = !error || !error.message ? translate("projectCouldNotOpen", "Project could not be opened.")
      : error.sentenceKey ? translate(error.sentenceKey, error.message) : error.message;
    window.alert(message);
  }

  // ---- The take recording and the synchronised playback

  function createRecordingParts() {
    view.playback = window.TarvoViewerRecordedPlayback.create({
      elements,
      translate,
      runtime: () => view.runtime,
      inRecordingWindow: view.mode === "recording",
      leave: leavePlayback,
    });
    if (view.mode !== "recording") return;
    view.take = window.TarvoViewerRecordingTake.create({
      elements,
      translate,
      runtime: () => view.runtime,
      desktop,
      playback: view.playback,
      focusPresentation,
    });
  }

  function recordingTakeState() {
    return view.take ? view.take.state : "idle";
  }

  function startRecordingTake() {
    if (view.take) view.take.start();
  }

  function stopRecordingTake() {
    view.take.stop();
  }

  function recordingSlideChanged(index, slide) {
    view.take.slideChanged(index, slide);
  }

  function releaseRecordingMedia() {
    view.playback.stop();
    view.take.releaseMedia();
  }

  // In playback only the timeline moves the slides: the shield takes the clicks on the stage.
  function prepareRecordedPlayback(payload) {
    elements.playbackShield.hidden = false;
    view.playback.prepare({ ...payload.recording });
  }

  function leavePlayback() {
    if (view.mode === "playback") {
      closePlayback();
      return;
    }
    view.playback.stop();
    elements.recordResultCard.hidden = true;
    elements.playbackStartCard.hidden = true;
    if (view.runtime) view.runtime.restart();
    focusPresentation();
  }

  // The player navigates on every key; during playback only the playback controls' own keys and Escape
  // get through.
  function keepKeysFromPlayedSlides(event) {
    if (view.mode !== "playback" || event.key === "Escape") return;
    const target = event.target instanceof Element ? event.target : null;
    if (target && target.closest("#playbackControls, #playbackStartCard")) return;
    event.stopPropagation();
  }

  function focusPresentation() {
    const root = elements.viewerHost.firstElementChild;
    if (root) root.focus({ preventScroll: true });
  }

  function cancelRecording() {
    const cancel = desktop().cancelRecording;
    if (typeof cancel !== "function") {
      closeWindow();
      return;
    }
    Promise.resolve(cancel()).catch(() => {
      // The window stays open; Cancel can be chosen again.
    });
  }

  // ---- Helpers

  function readMode() {
    const query = new URLSearchParams(window.location.search);
    if (query.get("record") === "1") return "recording";
    if (query.get("playback") === "1") return "playback";
    return null;
  }

  function adaptToMode(document_, mode) {
    const changes = MODES[mode];
    const settings = isRecord(document_.settings) ? document_.settings : {};
    settings.startup = Object.assign({}, isRecord(settings.startup) ? settings.startup : {}, changes.startup);
    settings.navigation = Object.assign({}, isRecord(settings.navigation) ? settings.navigation : {}, changes.navigation);
    document_.settings = settings;
    document.documentElement.classList.add(changes.rootClass);
    return document_;
  }

  // The text colour that reads best on a button of `colour`: white or the viewer's dark ink, by the
  // contrast ratio of each with it.
  function inkOn(colour) {
    const luminance = luminanceOf(colour);
    return 1.05 / (luminance + 0.05) >= (luminance + 0.05) / (luminanceOf(DARK_INK) + 0.05) ? "#ffffff" : DARK_INK;
  }

  // The relative luminance of a CSS colour, as the page computes it.
  function luminanceOf(colour) {
    const probe = document.createElement("span");
    probe.style.color = colour;
    document.body.append(probe);
    const channels = (getComputedStyle(probe).color.match(/[\d.]+/g) || ["0", "0", "0"]).slice(0, 3).map((value) => Number(value) / 255);
    probe.remove();
    const [red, green, blue] = channels.map((value) => (value <= 0.04045 ? value / 12.92 : ((value + 0.055) / 1.055) ** 2.4));
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue;
  }

  async function loadCatalogues(locale) {
    try {
      if (window.TarvoI18n) await window.TarvoI18n.load(locale);
    } catch {
      // Without catalogues the page keeps its built-in English texts.
    }
  }

  // The recording window speaks the language its editor passed on, the playback frame its opener's.
  function wantedLocale(payload) {
    if (isRecord(payload) && isRecord(payload.config) && typeof payload.config.locale === "string") return payload.config.locale;
    try {
      const opener = inOtherWindowsFrame() ? window.parent.TarvoI18n : null;
      return (opener && opener.locale) || "en";
    } catch {
      return "en";
    }
  }

  async function enterFullscreen() {
    const enter = desktop().enterFullscreen;
    if (typeof enter !== "function") return false;
    try {
      await enter();
      return true;
    } catch {
      // A window that stays windowed still shows the presentation.
      return false;
    }
  }

  function closeWindow() {
    const close = desktop().closeWindow;
    if (typeof close !== "function") return;
    Promise.resolve(close()).catch(() => {
      // The window stays open; there is nothing else the page could close.
    });
  }

  function destroyRuntime() {
    if (view.runtime) view.runtime.destroy();
    view.runtime = null;
    view.activeProject = null;
  }

  function storeNothing() {}

  function desktop() {
    return window.tarvoDesktop || {};
  }

  function inOtherWindowsFrame() {
    return window.parent !== window;
  }

  // The opener's playback object, or null when it is gone or the opener is out of reach.
  function embeddedPlayback() {
    try {
      const playback = window.parent.TarvoSlidoraEmbeddedPlayback;
      return isRecord(playback) ? playback : null;
    } catch {
      return null;
    }
  }

  function sentenceError(key, english) {
    return Object.assign(new Error(english), { sentenceKey: key });
  }

  function translate(key, fallback) {
    return window.TarvoI18n ? window.TarvoI18n.t(key, fallback) : fallback;
  }

  function deepCopy(value) {
    if (typeof structuredClone === "function") return structuredClone(value);
    return JSON.parse(JSON.stringify(value));
  }

  function isHidden(element) {
    return !element || Boolean(element.closest("[hidden]"));
  }

  function isRecord(value) {
    return Boolean(value) && typeof value === "object" && !Array.isArray(value);
  }

  function nonEmptyText(value) {
    return typeof value === "string" && value ? value : "";
  }
})();
