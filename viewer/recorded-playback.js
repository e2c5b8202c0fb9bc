// Recorded playback (TarvoViewerRecordedPlayback): plays a narrated take's media (the camera in a
// corner, or an invisible audio element) and drives the presentation runtime from the take's timeline,
// so the slides change where they changed while recording. Serves the editor's playback frame and the
// take preview of the recording window; a take of another mode plays as one plain video.
(function () {
  "use strict";

  const JUMP_BACK_TOLERANCE_MS = 120;
  const AHEAD_MS = 30;
  const SKIP_SECONDS = 10;
  const RANGE_STEPS = 1000;
  const STEP_INTERVAL_MS = 40;

  window.TarvoViewerRecordedPlayback = Object.freeze({ create, buildSequence, minutesSeconds });

  // One item per timeline entry, at max(0, elapsedMs), in time order.
  function buildSequence(timeline) {
    return (Array.isArray(timeline) ? timeline : [])
      .filter((entry) => entry && typeof entry === "object")
      .map((entry) => ({ atMs: Math.max(0, Number(entry.elapsedMs) || 0), slideId: entry.slideId }))
      .sort((a, b) => a.atMs - b.atMs);
  }

  function minutesSeconds(ms) {
    const total = Math.max(0, Math.round((Number(ms) || 0) / 1000));
    return `${String(Math.floor(total / 60)).padStart(2, "0")}:${String(total % 60).padStart(2, "0")}`;
  }

  // page: { elements, runtime(), translate(key, fallback), inRecordingWindow, leave() }
  function create(page) {
    const { elements, translate } = page;
    const play = {
      recording: null,
      media: null,
      failed: false,
      sequence: [],
      position: 0,
      lastMs: -1,
      frame: 0,
      unbind: null,
      generation: 0,
    };

    elements.playbackStartButton.addEventListener("click", () => playFromStartCard());
    elements.playbackToggle.addEventListener("click", () => toggle());
    elements.playbackBack.addEventListener("click", () => skip(-SKIP_SECONDS));
    elements.playbackForward.addEventListener("click", () => skip(SKIP_SECONDS));
    elements.playbackRange.addEventListener("input", () => seekToRange());
    elements.playbackClose.addEventListener("click", () => page.leave());

    return Object.freeze({ prepare, playSynchronized, stop, position: () => ({ index: play.position, lastMs: play.lastMs }) });

    function prepare(recording) {
      play.recording = recording && typeof recording === "object" ? recording : null;
      stop();
      elements.recordResultCard.hidden = true;
      play.sequence = [];
      if (!play.recording || !play.recording.sourceUrl) return;
      const parts = [minutesSeconds(play.recording.durationMs)];
      if (play.recording.camera) parts.push(translate("playbackDetailCamera", "camera"));
      if (play.recording.microphone) parts.push(translate("playbackDetailMicrophone", "microphone"));
      elements.playbackStartDetails.textContent = parts.join(" · ");
      elements.playbackStartCard.hidden = false;
      elements.playbackStartButton.focus();
    }

    function playFromStartCard() {
      elements.playbackStartCard.hidden = true;
      const recording = play.recording;
      if (!recording) return;
      if ((recording.mode || "presentation-video") !== "camera-overlay") playPlainVideo(recording);
      else playSynchronized(recording);
    }

    function playPlainVideo(recording) {
      stop();
      play.recording = recording;
      const size = Math.max(1, Math.round((Number(recording.size) || 0) / (1024 * 1024)));
      elements.recordResultTitle.textContent = translate("recordedPresentation", "Recorded presentation");
      elements.recordResultMeta.textContent = `${minutesSeconds(recording.durationMs)} · ${size} MB`;
      elements.recordResultCard.classList.remove("recording-result-small");
      for (const button of [elements.recordAgainButton, elements.recordDoneButton]) button.hidden = true;
      const video = elements.recordResultVideo;
      video.hidden = false;
      elements.recordResultCard.hidden = false;
      startMedia(video, recording, false);
    }

    function playSynchronized(recording) {
      stop();
      play.recording = recording;
      play.sequence = buildSequence(recording.timeline);
      page.runtime()?.restart();
      play.position = 0;
      play.lastMs = -1;
      const media = recording.camera ? elements.recordedCameraPlayback : elements.recordedAudioPlayback;
      if (!recording.sourceUrl) return;
      startMedia(media, recording, true);
    }

    function startMedia(media, recording, synchronised) {
      const generation = play.generation;
      media.src = recording.sourceUrl;
      if (media !== elements.recordedAudioPlayback) media.hidden = false;
      bind(media, synchronised);
      const startAt = Math.max(0, Number(recording.startAtMs) || 0);
      if (startAt <= 0) {
        playMedia(media, generation);
        return;
      }
      const seekAndPlay = () => {
        if (generation !== play.generation) return;
        const duration = Number.isFinite(media.duration) ? media.duration * 1000 : Infinity;
        const target = Math.min(startAt, duration);
        media.currentTime = target / 1000;
        if (synchronised) bringTo(target);
        playMedia(media, generation);
      };
      if (media.readyState >= 1) seekAndPlay();
      else media.addEventListener("loadedmetadata", seekAndPlay, { once: true });
    }

    // ---- keeping the slides in step

    function keepInStep() {
      const media = play.media;
      if (!media || media.seeking) return;
      const t = media.currentTime * 1000;
      if (play.lastMs >= 0 && t + JUMP_BACK_TOLERANCE_MS < play.lastMs) {
        bringTo(t);
        return;
      }
      const runtime = page.runtime();
      while (play.position < play.sequence.length && play.sequence[play.position].atMs <= t + AHEAD_MS) {
        runtime?.goToSlide(play.sequence[play.position].slideId);
        play.position += 1;
      }
      play.lastMs = t;
    }

    function bringTo(t) {
      const runtime = page.runtime();
      runtime?.restart();
      let last = null;
      play.position = 0;
      while (play.position < play.sequence.length && play.sequence[play.position].atMs <= t + AHEAD_MS) {
        last = play.sequence[play.position];
        play.position += 1;
      }
      if (last) runtime?.goToSlide(last.slideId);
      play.lastMs = t;
    }

    // ---- controls

    function bind(media, synchronised) {
      play.unbind?.();
      play.media = media;
      play.failed = false;
      setNotice("");
      media.disablePictureInPicture = true;
      media.setAttribute("controlslist", "nofullscreen noremoteplayback nodownload");
      media.disableRemotePlayback = true;
      const inStep = () => { if (synchronised) keepInStep(); };
      const handlers = {
        loadedmetadata: () => updateControls(),
        durationchange: () => updateControls(),
        timeupdate: () => { updateControls(); inStep(); },
        play: () => { setNotice(""); updateControls(); inStep(); if (synchronised) startFrames(); },
        pause: () => { updateControls(); stopFrames(); },
        ended: () => { updateControls(); stopFrames(); },
        seeked: () => { updateControls(); if (synchronised) bringTo(media.currentTime * 1000); },
        error: () => reportFailure(media),
      };
      for (const [name, handler] of Object.entries(handlers)) media.addEventListener(name, handler);
      play.unbind = () => {
        for (const [name, handler] of Object.entries(handlers)) media.removeEventListener(name, handler);
        play.unbind = null;
      };
      elements.playbackControls.hidden = false;
      elements.playbackClose.hidden = Boolean(page.inRecordingWindow);
      updateControls();
    }

    // A steady timer rather than animation frames: the host's web view delivers no animation frames to
    // the editor's playback frame, and "timeupdate" alone comes only every quarter second.
    function startFrames() {
      stopFrames();
      const generation = play.generation;
      play.frame = setInterval(() => {
        if (generation !== play.generation || !play.media || play.media.paused) return;
        keepInStep();
      }, STEP_INTERVAL_MS);
    }

    function stopFrames() {
      if (play.frame) clearInterval(play.frame);
      play.frame = 0;
    }

    function durationSeconds() {
      const media = play.media;
      if (media && Number.isFinite(media.duration) && media.duration > 0) return media.duration;
      const fromTake = Number(play.recording && play.recording.durationMs) / 1000;
      return Number.isFinite(fromTake) && fromTake > 0 ? fromTake : 0;
    }

    function updateControls() {
      const media = play.media;
      if (!media) return;
      const duration = durationSeconds();
      const time = Number(media.currentTime) || 0;
      elements.playbackRange.value = String(duration ? Math.round(Math.min(1, time / duration) * RANGE_STEPS) : 0);
      elements.playbackRange.disabled = play.failed || !duration;
      elements.playbackToggle.disabled = play.failed;
      elements.playbackTime.textContent = `${minutesSeconds(time * 1000)} / ${minutesSeconds(duration * 1000)}`;
      const playing = !media.paused && !media.ended;
      const label = playing ? translate("pause", "Pause") : translate("play", "Play");
      elements.playbackToggle.title = label;
      elements.playbackToggle.setAttribute("aria-label", label);
      elements.playbackToggle.setAttribute("data-playing", String(playing));
      elements.playbackToggle.textContent = playing ? "❚❚" : "▶";
    }

    function toggle() {
      const media = play.media;
      if (!media || play.failed) return;
      if (media.paused || media.ended) playMedia(media, play.generation);
      else media.pause();
    }

    function skip(seconds) {
      const media = play.media;
      if (!media) return;
      const duration = durationSeconds();
      let target = Math.max(0, (Number(media.currentTime) || 0) + seconds);
      if (duration) target = Math.min(duration, target);
      media.currentTime = target;
    }

    function seekToRange() {
      const media = play.media;
      const duration = durationSeconds();
      if (!media || !duration) return;
      const seconds = (duration * Number(elements.playbackRange.value)) / RANGE_STEPS;
      media.currentTime = seconds;
      if (play.sequence.length) bringTo(seconds * 1000);
    }

    function playMedia(media, generation) {
      if (generation !== play.generation) return;
      let started;
      try {
        started = media.play();
      } catch (error) {
        started = Promise.reject(error);
      }
      Promise.resolve(started).catch((error) => {
        if (generation !== play.generation || (error && error.name === "AbortError")) return;
        reportFailure(media);
      });
    }

    function reportFailure(media) {
      if (media !== play.media) return;
      if (media.error) {
        stopFrames();
        media.pause();
        play.failed = true;
        setNotice(translate("recordingCannotBeDecoded", "Recording cannot be decoded or loaded. Check the recording file."));
      } else {
        setNotice(translate("playbackDidNotStart", "Playback did not start. Select Play to retry."));
      }
      updateControls();
    }

    function setNotice(text) {
      elements.playbackNotice.textContent = text;
      elements.playbackNotice.hidden = !text;
    }

    // ---- stopping

    function stop() {
      play.generation += 1;
      stopFrames();
      play.unbind?.();
      play.media = null;
      for (const media of [elements.recordedCameraPlayback, elements.recordedAudioPlayback, elements.recordResultVideo]) {
        try {
          media.pause();
        } catch {
          // Nothing was playing.
        }
        media.removeAttribute("src");
        media.load();
      }
      elements.recordedCameraPlayback.hidden = true;
      elements.recordedAudioPlayback.hidden = true;
      elements.playbackControls.hidden = true;
      play.position = 0;
      play.lastMs = -1;
    }
  }
})();
