// A narrated take in the recording window (TarvoViewerRecordingTake): opens the chosen camera and
// microphone, counts down, records while the user presents, streams the media to the host through the
// window's adapter, notes when each slide appeared, and ends in a result card with Record Again and Done.
// The viewer page creates one per window and hands it the runtime, its elements and the playback.
(function () {
  "use strict";

  const COUNTDOWN_STEP_MS = 800;
  const COUNTDOWN_SETTLE_MS = 120;
  const TOOLBAR_UPDATE_MS = 500;
  const FIRST_DATA_WAIT_MS = 1200;
  const PROBE_SETTLE_MS = 220;
  const STOP_GRACE_MS = 250;
  const AUDIO_RESUME_WAIT_MS = 1500;
  const MIN_TAKE_BYTES = 12;

  window.TarvoViewerRecordingTake = Object.freeze({ create, recordingPath });

  // "capture": a WebKit web view on Linux in the host, which cannot encode; the host encodes raw tracks.
  // "probe": another Linux web view in the host, whose recorder formats are tried on a sample first.
  // "slices": any other web view, whose recorder writes one-second slices.
  function recordingPath(inHost, userAgent) {
    const agent = String(userAgent || "");
    if (inHost && /linux/i.test(agent)) return /chrome|chromium/i.test(agent) ? "probe" : "capture";
    return "slices";
  }

  // page: { elements, runtime(), desktop(), translate(key, fallback), playback, focusPresentation() }
  function create(page) {
    const { elements, translate } = page;
    const path = recordingPath(Boolean(window.TarvoHostInterface), navigator.userAgent);
    const take = {
      state: "idle",
      config: null,
      cameraStream: null,
      microphoneStream: null,
      outputStream: null,
      audioContext: null,
      recorder: null,
      captureInfo: null,
      mimeType: "",
      writeQueue: Promise.resolve(),
      writeError: null,
      bytesReceived: 0,
      firstData: null,
      started: false,
      startTime: 0,
      startIso: "",
      stopTime: 0,
      pauseStart: 0,
      pausedTotal: 0,
      muted: false,
      timeline: [],
      events: [],
      finalMeta: null,
      toolbarTimer: 0,
    };

    const desktop = () => page.desktop();
    if (typeof desktop().onRecordingCommand === "function") desktop().onRecordingCommand(onCommand);
    elements.recordAgainButton.addEventListener("click", () => recordAgain());
    elements.recordDoneButton.addEventListener("click", () => done());

    return Object.freeze({
      configure(config) { take.config = config; },
      get state() { return take.state; },
      start,
      stop,
      slideChanged,
      releaseMedia,
    });

    // ---- start

    async function start() {
      const button = elements.viewerStartRecording;
      if (!take.config || button.disabled) return;
      button.disabled = true;
      setStatus(translate("preparingCameraMicrophone", "Preparing camera and microphone…"));
      try {
        releaseMedia();
        if (path === "capture" && hasMicrophone()) {
          const Context = window.AudioContext || window.webkitAudioContext;
          if (!Context) throw new Error(translate("recordingCannotBeDecoded", "Recording cannot be decoded or loaded. Check the recording file."));
          take.audioContext = new Context();
          Promise.resolve(take.audioContext.resume()).catch(() => {});
        }
        await openDevices();
        await beginTake();
        elements.recordingSetupControls.hidden = true;
      } catch (error) {
        take.state = "error";
        notifyToolbar();
        releaseMedia();
        setStatus(messageOf(error, translate("recordingCouldNotStart", "Recording could not start.")));
        button.disabled = false;
        button.focus();
      }
    }

    async function openDevices() {
      const media = navigator.mediaDevices;
      const output = new MediaStream();
      if (hasCamera()) {
        take.cameraStream = await media.getUserMedia({
          video: { ...deviceConstraint(take.config.cameraDeviceId), width: { ideal: 320, max: 320 }, height: { ideal: 180, max: 180 },
            frameRate: { ideal: 12, max: 12 } },
          audio: false,
        });
        const track = take.cameraStream.getVideoTracks()[0];
        if (track) output.addTrack(track);
        showOverlay();
      }
      if (hasMicrophone()) {
        take.microphoneStream = await media.getUserMedia({
          audio: { ...deviceConstraint(take.config.microphoneDeviceId), echoCancellation: true, noiseSuppression: true, autoGainControl: true },
          video: false,
        });
        take.microphoneStream.getAudioTracks().forEach((track) => output.addTrack(track));
      }
      if (!output.getTracks().length) {
        throw new Error(translate("selectCameraOrMicrophoneFirst", "Select a camera and/or microphone before recording."));
      }
      take.outputStream = output;
    }

    async function beginTake() {
      page.playback.stop();
      elements.recordResultCard.hidden = true;
      emptyVideo(elements.recordResultVideo);
      if (take.cameraStream) showOverlay();
      page.runtime()?.restart();
      await twoFrames();
      elements.recordDoneButton.disabled = false;
      elements.recordResultTitle.textContent = translate("recordingComplete", "Recording complete");
      Object.assign(take, { finalMeta: null, timeline: [], events: [], stopTime: 0, pauseStart: 0, pausedTotal: 0, started: false });
      setMuted(false);

      const chosen = await chooseRecorder();
      take.recorder = chosen.recorder;
      take.mimeType = chosen.mimeType || "";
      take.captureInfo = chosen.capture || null;
      await desktop().beginRecordingWrite(take.mimeType);
      await countDown();

      take.startTime = Date.now();
      take.startIso = new Date(take.startTime).toISOString();
      take.started = true;
      take.state = "recording";
      addEvent("started", { camera: hasCamera(), microphone: hasMicrophone() });
      const runtime = page.runtime();
      const index = runtime ? runtime.currentIndex : 0;
      take.timeline.push(timelineEntry(0, index, runtime ? runtime.project.slides[index] : null));
      take.writeQueue = Promise.resolve();
      take.writeError = null;
      take.bytesReceived = 0;
      take.firstData = deferred();
      wireRecorder(take.recorder);
      if (path === "slices") take.recorder.start(1000);
      else take.recorder.start();
      take.toolbarTimer = setInterval(notifyToolbar, TOOLBAR_UPDATE_MS);
      notifyToolbar();
      page.focusPresentation();
    }

    async function chooseRecorder() {
      const media = window.TarvoSlidoraRecordingMedia;
      if (path === "capture") {
        if (take.audioContext && take.audioContext.state === "suspended") {
          await Promise.race([Promise.resolve(take.audioContext.resume()).catch(() => {}), wait(AUDIO_RESUME_WAIT_MS)]);
        }
        return media.createCaptureRecorder(take.outputStream, { cameraVideo: elements.recordCameraOverlay, audioContext: take.audioContext });
      }
      if (typeof window.MediaRecorder !== "function") throw new Error(translate("mediaRecorderUnavailable", "Media recording is unavailable."));
      const chosen = await media.createRecorder(take.outputStream, { probe: path === "probe" });
      if (chosen) return chosen;
      throw new Error(path === "probe"
        ? translate("recordingNoData", "The selected microphone or camera produced no recording data. Check the device and try again.")
        : translate("noRecordingFormat", "No recording format is available for both recording and playback."));
    }

    function wireRecorder(recorder) {
      recorder.addEventListener("error", (event) => {
        take.writeError = (event && event.error) || new Error(translate("recordingFinalizationFailed", "Recording finalization failed."));
        take.firstData.resolve();
      });
      recorder.addEventListener("dataavailable", (event) => {
        const blob = event.data;
        if (!blob || !blob.size) return;
        take.bytesReceived += blob.size;
        if (!take.captureInfo && blob.type) take.mimeType = blob.type;
        take.firstData.resolve();
        const track = event.track;
        take.writeQueue = take.writeQueue.then(async () => {
          if (take.writeError) return;
          try {
            const written = await desktop().appendRecordingChunk(await blob.arrayBuffer(), track);
            if (written === false) throw new Error(translate("recordingSegmentNotWritten", "Could not write a recording segment."));
          } catch (error) {
            take.writeError = error;
            // A take the host no longer accepts cannot be finished; stop at once rather than record on.
            stopRecorderNow();
          }
        });
      });
      recorder.addEventListener("stop", () => finish());
    }

    // ---- during the take

    function onCommand(command) {
      if (command === "pause") pause();
      else if (command === "resume") resume();
      else if (command === "mute") toggleMute();
      else if (command === "stop") stop();
    }

    function pause() {
      if (take.state !== "recording" || !take.recorder || take.recorder.state !== "recording") return;
      take.recorder.pause();
      take.pauseStart = Date.now();
      take.state = "paused";
      addEvent("paused");
      notifyToolbar();
    }

    function resume() {
      if (take.state !== "paused" || !take.recorder || take.recorder.state !== "paused") return;
      take.pausedTotal += Date.now() - take.pauseStart;
      take.pauseStart = 0;
      take.recorder.resume();
      take.state = "recording";
      addEvent("resumed");
      notifyToolbar();
    }

    function toggleMute() {
      if (!microphoneTracks().length) return;
      setMuted(!take.muted);
      addEvent(take.muted ? "microphone_muted" : "microphone_unmuted");
      notifyToolbar();
    }

    function stop() {
      if ((take.state !== "recording" && take.state !== "paused") || !take.recorder || take.recorder.state === "inactive") return;
      take.stopTime = Date.now();
      addEvent("stopped");
      take.state = "finalizing";
      notifyToolbar();
      const recorder = take.recorder;
      if (path !== "slices" && recorder.state === "recording") {
        try {
          recorder.requestData();
        } catch {
          // The stop below still ends the take.
        }
        setTimeout(() => { if (recorder.state !== "inactive") recorder.stop(); }, STOP_GRACE_MS);
      } else {
        recorder.stop();
      }
    }

    function stopRecorderNow() {
      const recorder = take.recorder;
      if (!recorder || recorder.state === "inactive") return;
      if (!take.stopTime) take.stopTime = Date.now();
      if (take.state === "recording" || take.state === "paused") take.state = "finalizing";
      try {
        recorder.stop();
      } catch {
        // Already stopping.
      }
    }

    function slideChanged(index, slide) {
      if (!take.started || (take.state !== "recording" && take.state !== "paused")) return;
      const id = slide && slide.id !== undefined ? String(slide.id) : "";
      const last = take.timeline[take.timeline.length - 1];
      if (last && last.slideId === id) return;
      take.timeline.push(timelineEntry(elapsedMs(), index, slide));
    }

    // ---- the end of the take

    async function finish() {
      try {
        if (!take.stopTime) take.stopTime = Date.now();
        clearInterval(take.toolbarTimer);
        take.state = "finalizing";
        notifyToolbar();
        if (!take.bytesReceived && !take.writeError) await Promise.race([take.firstData.promise, wait(FIRST_DATA_WAIT_MS)]);
        if (path === "probe" && take.bytesReceived) await wait(PROBE_SETTLE_MS);
        await take.writeQueue;
        if (take.writeError) throw take.writeError;
        if (take.bytesReceived < MIN_TAKE_BYTES) {
          throw new Error(translate("recordingNoData", "The selected microphone or camera produced no recording data. Check the device and try again."));
        }
        const durationMs = Math.round(elapsedMs());
        const answer = await desktop().finalizeRecordingWrite({
          mimeType: take.mimeType, durationMs, startedAt: take.startIso, camera: hasCamera(), microphone: hasMicrophone(),
          capture: take.captureInfo || undefined,
        });
        if (!answer || !answer.sourceUrl) throw new Error(translate("recordingFinalizationFailed", "Recording finalization failed."));
        addEvent("completed", { durationMs });
        take.finalMeta = { ...answer, durationMs };
        showComplete();
      } catch (error) {
        take.state = "error";
        hideOverlay();
        elements.recordDoneButton.disabled = true;
        showCard(translate("recordingFinalizationFailed", "Recording finalization failed."), messageOf(error, ""));
        notifyToolbar();
        elements.recordAgainButton.focus();
      }
    }

    function showComplete() {
      take.state = "complete";
      hideOverlay();
      const meta = take.finalMeta;
      const size = Math.max(1, Math.round(meta.size / (1024 * 1024)));
      showCard(translate("recordingComplete", "Recording complete"), `${window.TarvoViewerRecordedPlayback.minutesSeconds(meta.durationMs)} · ${size} MB`);
      notifyToolbar();
      elements.recordDoneButton.focus();
      page.playback.playSynchronized({
        sourceUrl: meta.sourceUrl, mimeType: meta.mimeType, size: meta.size, durationMs: meta.durationMs, mode: "camera-overlay",
        camera: hasCamera(), microphone: hasMicrophone(), timeline: take.timeline.slice(), events: take.events.slice(), startAtMs: 0,
      });
    }

    function showCard(title, meta) {
      elements.recordResultTitle.textContent = title;
      elements.recordResultMeta.textContent = meta;
      elements.recordResultCard.classList.add("recording-result-small");
      for (const button of [elements.recordAgainButton, elements.recordDoneButton]) button.hidden = false;
      elements.recordResultVideo.hidden = true;
      elements.recordResultCard.hidden = false;
    }

    async function recordAgain() {
      page.playback.stop();
      emptyVideo(elements.recordResultVideo);
      desktop().discardPendingRecording();
      take.state = "idle";
      try {
        await beginTake();
      } catch (error) {
        take.state = "error";
        notifyToolbar();
        showCard(translate("recordingCouldNotStart", "Recording could not start."), messageOf(error, ""));
      }
    }

    async function done() {
      const meta = take.finalMeta;
      if (!meta || elements.recordDoneButton.disabled) return;
      elements.recordDoneButton.disabled = true;
      const pauseCount = take.events.filter((event) => event.type === "paused").length;
      // The take is kept before its preview stops: stopping a preview that has only just started can hang
      // WebKitGTK's media pipeline (a GStreamer state change waits forever on the page's thread), and
      // keeping the take closes this window anyway.
      try {
        await desktop().commitRecording({
          mode: "camera-overlay",
          durationMs: meta.durationMs,
          createdAt: take.startIso,
          camera: hasCamera(),
          microphone: hasMicrophone(),
          timeline: take.timeline,
          events: take.events,
          summary: { startedAt: take.startIso, completedAt: new Date().toISOString(), durationMs: meta.durationMs,
            timeline: take.timeline, events: take.events, pauseCount },
        });
      } catch (error) {
        elements.recordDoneButton.disabled = false;
        window.alert(messageOf(error, translate("recordingNotSaved", "The recording could not be saved.")));
        return;
      }
      page.playback.stop();
      releaseMedia();
    }

    // ---- media and clock

    function releaseMedia() {
      clearInterval(take.toolbarTimer);
      for (const stream of [take.cameraStream, take.microphoneStream]) stream?.getTracks().forEach((track) => track.stop());
      take.cameraStream = null;
      take.microphoneStream = null;
      if (take.audioContext) Promise.resolve(take.audioContext.close()).catch(() => {});
      take.audioContext = null;
      hideOverlay();
      elements.recordCameraOverlay.srcObject = null;
    }

    function elapsedMs() {
      if (!take.started) return 0;
      if (take.state === "complete" && take.finalMeta) return take.finalMeta.durationMs;
      const end = take.stopTime || Date.now();
      const runningPause = take.pauseStart ? end - take.pauseStart : 0;
      return Math.max(0, end - take.startTime - take.pausedTotal - runningPause);
    }

    function notifyToolbar() {
      const notify = desktop().notifyRecordingState;
      if (typeof notify !== "function") return;
      notify({ state: take.state, elapsedMs: elapsedMs(), hasMicrophone: microphoneTracks().length > 0, micMuted: take.muted });
    }

    function addEvent(type, details = {}) {
      take.events.push({ type, time: new Date().toISOString(), elapsedMs: Math.round(elapsedMs()), details });
    }

    function timelineEntry(elapsed, index, slide) {
      const name = slide && typeof slide.name === "string" && slide.name
        ? slide.name
        : translate("recordingSlideName", "Slide {n}").replace("{n}", String(index + 1));
      return { elapsedMs: Math.round(elapsed), index, slideId: slide && slide.id !== undefined ? String(slide.id) : "", slideName: name };
    }

    function setMuted(muted) {
      take.muted = muted;
      microphoneTracks().forEach((track) => { track.enabled = !muted; });
    }

    function microphoneTracks() {
      return take.microphoneStream ? take.microphoneStream.getAudioTracks() : [];
    }

    function hasCamera() {
      return Boolean(take.config && (take.config.camera === true || take.config.cameraDeviceId));
    }

    function hasMicrophone() {
      return Boolean(take.config && (take.config.microphone === true || take.config.microphoneDeviceId));
    }

    function showOverlay() {
      const video = elements.recordCameraOverlay;
      if (!take.cameraStream) return;
      video.srcObject = take.cameraStream;
      video.hidden = false;
      Promise.resolve(video.play()).catch(() => {});
    }

    function hideOverlay() {
      elements.recordCameraOverlay.hidden = true;
    }

    async function countDown() {
      const overlay = elements.recordCountdown;
      overlay.hidden = false;
      for (const digit of [3, 2, 1]) {
        overlay.firstElementChild.textContent = String(digit);
        await wait(COUNTDOWN_STEP_MS);
      }
      overlay.hidden = true;
      await wait(COUNTDOWN_SETTLE_MS);
    }

    function setStatus(text) {
      elements.recordingSetupStatus.textContent = text;
    }
  }

  // ---- helpers

  function deviceConstraint(id) {
    return !id || id === "default" ? {} : { deviceId: { exact: String(id) } };
  }

  function emptyVideo(video) {
    video.pause();
    video.removeAttribute("src");
    video.srcObject = null;
    video.load();
  }

  function deferred() {
    let resolve;
    const promise = new Promise((done) => { resolve = done; });
    return { promise, resolve };
  }

  function wait(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
  }

  function twoFrames() {
    return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  }

  function messageOf(error, fallback) {
    return window.TarvoSlidoraCaptureErrors.sentence(error, fallback);
  }
})();
