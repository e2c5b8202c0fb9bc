// Media helpers shared by the recording window, the editor bridge and the archive builder
// (TarvoSlidoraRecordingMedia): choosing a MediaRecorder format, a raw capture recorder for web views
// that cannot encode (JPEG frames and 16-bit PCM for the host's encoder), telling a finished file's
// real type from its first bytes, and the file extension of a media type.
(function () {
  "use strict";

  const FORMAT_EXTENSIONS = Object.freeze({
    "video/webm": "webm",
    "audio/webm": "webm",
    "video/mp4": "mp4",
    "audio/mp4": "m4a",
    "video/ogg": "ogv",
    "audio/ogg": "ogg",
    "audio/wav": "wav",
  });
  const EMPTY = "Recording is empty or incomplete.";
  const UNRECOGNIZED = "The recorder did not produce a recognized media format.";
  const AUDIO_NOT_RUNNING = "Microphone audio processing could not be started.";
  const NO_FRAME_CAPTURE = "Camera frame capture is unavailable.";
  const FRAME_RATE = 10;
  const FRAME_INTERVAL_MS = 100;
  const MAX_FRAMES_PER_BLOB = 12;
  const FRAME_WIDTH = 320;
  const FRAME_HEIGHT = 180;
  const JPEG_QUALITY = 0.76;
  const PROCESSOR_FRAMES = 4096;
  const BUFFERS_PER_BLOB = 4;
  const PROBE_RECORD_MS = 900;
  const PROBE_SETTLE_MS = 220;
  const PROBE_GIVE_UP_MS = 2500;

  window.TarvoSlidoraRecordingMedia = Object.freeze({
    createRecorder,
    createCaptureRecorder,
    identify,
    extensionForMime,
  });

  // Resolves to { recorder, mimeType } for the first usable candidate format, or null; never rejects.
  // With `probe`, a candidate counts only when a short sample of it is a file this module recognises.
  async function createRecorder(stream, { probe = false } = {}) {
    for (const candidate of recordingFormats(stream)) {
      let recorder;
      try {
        recorder = candidate ? new window.MediaRecorder(stream, { mimeType: candidate }) : new window.MediaRecorder(stream);
      } catch (_) {
        continue;
      }
      if (!probe) return { recorder, mimeType: recorder.mimeType || candidate };
      const sample = await recordSample(recorder);
      try {
        const found = await identify(sample, { declaredType: recorder.mimeType || candidate });
        return { recorder, mimeType: recorder.mimeType || candidate || found.type };
      } catch (_) {
        // This candidate recorded nothing recognisable; try the next one.
      }
    }
    return null;
  }

  function createCaptureRecorder(stream, { cameraVideo = null, audioContext = null } = {}) {
    const recorder = new CaptureRecorder(stream, cameraVideo, audioContext);
    const hasAudio = stream.getAudioTracks().length > 0;
    return {
      recorder,
      mimeType: recorder.mimeType,
      capture: { frameRate: FRAME_RATE, sampleRate: hasAudio && audioContext ? audioContext.sampleRate : 0 },
    };
  }

  // Resolves to { blob, type, extension }: the same bytes retyped by what they are, not by what the
  // recorder claimed. Rejects with a sentence for short or unknown data.
  async function identify(blob, { camera, declaredType } = {}) {
    if (!blob || blob.size < 12) throw new Error(EMPTY);
    const head = new Uint8Array(await blob.slice(0, 12).arrayBuffer());
    if (head.length < 12) throw new Error(EMPTY);
    const kind = trackKind(camera, declaredType || blob.type);
    const text = (from, to) => String.fromCharCode(...head.slice(from, to));
    let type = "";
    if (head[0] === 0x1a && head[1] === 0x45 && head[2] === 0xdf && head[3] === 0xa3) type = `${kind}/webm`;
    else if (text(4, 8) === "ftyp") type = `${kind}/mp4`;
    else if (text(0, 4) === "OggS") type = `${kind}/ogg`;
    else if (text(0, 4) === "RIFF" && text(8, 12) === "WAVE") type = "audio/wav";
    if (!type) throw new Error(UNRECOGNIZED);
    return { blob: new Blob([blob], { type }), type, extension: extensionForMime(type) };
  }

  function extensionForMime(type) {
    return FORMAT_EXTENSIONS[baseType(type)] || "webm";
  }

  // ---- helpers ----

  function baseType(type) {
    return String(type ?? "").split(";")[0].trim().toLowerCase();
  }

  function trackKind(camera, declaredType) {
    if (camera === true) return "video";
    if (camera === false) return "audio";
    return baseType(declaredType).startsWith("video/") ? "video" : "audio";
  }

  // Candidate types the recorder supports: those a media element can also play first, then the
  // web view's own default (the empty type), then the rest.
  function recordingFormats(stream) {
    const hasVideo = stream.getVideoTracks().length > 0;
    const hasAudio = stream.getAudioTracks().length > 0;
    const candidates = hasVideo
      ? [`video/webm;codecs=vp8${hasAudio ? ",opus" : ""}`, "video/webm", `video/mp4;codecs=avc1.42E01E${hasAudio ? ",mp4a.40.2" : ""}`, "video/mp4"]
      : ["audio/webm;codecs=opus", "audio/webm", "audio/mp4;codecs=mp4a.40.2", "audio/mp4"];
    const supported = candidates.filter((type) => {
      try {
        return window.MediaRecorder.isTypeSupported(type);
      } catch (_) {
        return false;
      }
    });
    const player = document.createElement(hasVideo ? "video" : "audio");
    const playable = (type) => Boolean(player.canPlayType(type));
    return [...supported.filter(playable), "", ...supported.filter((type) => !playable(type))];
  }

  // A short sample of the recorder's output as one Blob; empty when anything goes wrong or it takes too long.
  function recordSample(recorder) {
    return new Promise((resolve) => {
      const chunks = [];
      let settled = false;
      const finish = (blob) => {
        if (settled) return;
        settled = true;
        clearTimeout(giveUp);
        resolve(blob);
      };
      const giveUp = setTimeout(() => finish(new Blob([])), PROBE_GIVE_UP_MS);
      recorder.addEventListener("dataavailable", (event) => {
        if (event.data && event.data.size) chunks.push(event.data);
      });
      recorder.addEventListener("error", () => finish(new Blob([])));
      recorder.addEventListener("stop", () => {
        setTimeout(() => finish(new Blob(chunks, { type: chunks[0]?.type || recorder.mimeType || "" })), PROBE_SETTLE_MS);
      });
      try {
        recorder.start();
      } catch (_) {
        finish(new Blob([]));
        return;
      }
      setTimeout(() => {
        try {
          if (recorder.state !== "inactive") recorder.stop();
        } catch (_) {
          finish(new Blob([]));
        }
      }, PROBE_RECORD_MS);
    });
  }

  // Imitates a MediaRecorder for the host's encoder: "dataavailable" events carry `track` "video" (JPEG
  // frames at a steady ten a second, the last frame repeated where the camera fell behind) or "audio"
  // (mono 16-bit little-endian PCM at the audio context's rate).
  class CaptureRecorder extends EventTarget {
    constructor(stream, cameraVideo, audioContext) {
      super();
      this.stream = stream;
      this.cameraVideo = cameraVideo;
      this.audioContext = audioContext;
      this.hasVideo = stream.getVideoTracks().length > 0;
      this.hasAudio = stream.getAudioTracks().length > 0;
      this.mimeType = this.hasVideo ? "video/mp4" : "audio/wav";
      this.state = "inactive";
      this.audioBuffers = [];
      this.nodes = null;
      this.timer = null;
      this.canvas = null;
      this.context = null;
      this.lastFrame = null;
      this.framesEmitted = 0;
      this.startedAt = 0;
      this.pausedAt = 0;
      this.pausedTotal = 0;
    }

    start() {
      if (this.state !== "inactive") return;
      if (this.hasAudio && (!this.audioContext || this.audioContext.state !== "running")) throw new Error(AUDIO_NOT_RUNNING);
      if (this.hasVideo) {
        this.canvas = document.createElement("canvas");
        this.canvas.width = FRAME_WIDTH;
        this.canvas.height = FRAME_HEIGHT;
        this.context = this.canvas.getContext("2d");
        if (!this.context) throw new Error(NO_FRAME_CAPTURE);
      }
      if (this.hasAudio) this.connectAudio();
      this.startedAt = Date.now();
      this.pausedTotal = 0;
      this.framesEmitted = 0;
      this.state = "recording";
      if (this.hasVideo) {
        this.captureFrame(this.startedAt);
        this.timer = setInterval(() => {
          if (this.state === "recording") this.captureFrame(Date.now());
        }, FRAME_INTERVAL_MS);
      }
    }

    pause() {
      if (this.state !== "recording") return;
      this.pausedAt = Date.now();
      this.emitAudio();
      this.state = "paused";
    }

    resume() {
      if (this.state !== "paused") return;
      this.pausedTotal += Date.now() - this.pausedAt;
      this.state = "recording";
    }

    // The web view's recorder answers this with its data so far; everything here is already sent as it comes.
    requestData() {}

    stop() {
      if (this.state === "inactive") return;
      clearInterval(this.timer);
      this.timer = null;
      if (this.hasVideo) this.captureFrame(this.state === "paused" ? this.pausedAt : Date.now());
      this.state = "inactive";
      this.disconnectAudio();
      this.emitAudio();
      this.dispatchEvent(new Event("stop"));
    }

    connectAudio() {
      const context = this.audioContext;
      const source = context.createMediaStreamSource(new MediaStream(this.stream.getAudioTracks()));
      const processor = context.createScriptProcessor(PROCESSOR_FRAMES, 1, 1);
      const silence = context.createGain();
      silence.gain.value = 0;
      processor.onaudioprocess = (event) => {
        if (this.state !== "recording") return;
        this.audioBuffers.push(pcm16(event.inputBuffer.getChannelData(0)));
        if (this.audioBuffers.length >= BUFFERS_PER_BLOB) this.emitAudio();
      };
      source.connect(processor);
      processor.connect(silence);
      silence.connect(context.destination);
      this.nodes = [source, processor, silence];
    }

    disconnectAudio() {
      if (!this.nodes) return;
      this.nodes[1].onaudioprocess = null;
      for (const node of this.nodes) {
        try {
          node.disconnect();
        } catch (_) {
          // Already disconnected.
        }
      }
      this.nodes = null;
    }

    emitAudio() {
      if (!this.audioBuffers.length) return;
      const data = new Blob(this.audioBuffers, { type: "application/octet-stream" });
      this.audioBuffers = [];
      this.emit("audio", data);
    }

    // Draws the camera's current picture (when it has one) and sends as many copies of the newest frame
    // as the steady frame rate owes by `now`, at most twelve at a time.
    captureFrame(now) {
      const video = this.cameraVideo;
      if (video && video.readyState >= 2 && video.videoWidth > 0) {
        try {
          this.context.drawImage(video, 0, 0, FRAME_WIDTH, FRAME_HEIGHT);
          this.lastFrame = dataUrlBytes(this.canvas.toDataURL("image/jpeg", JPEG_QUALITY));
        } catch (_) {
          // Keep the previous frame; the camera may be between pictures.
        }
      }
      if (!this.lastFrame) return;
      const elapsed = Math.max(0, now - this.startedAt - this.pausedTotal);
      const due = Math.floor((elapsed * FRAME_RATE) / 1000) + 1;
      const count = Math.min(MAX_FRAMES_PER_BLOB, due - this.framesEmitted);
      if (count <= 0) return;
      this.framesEmitted += count;
      this.emit("video", new Blob(new Array(count).fill(this.lastFrame), { type: "image/jpeg" }));
    }

    emit(track, data) {
      const event = new Event("dataavailable");
      event.track = track;
      event.data = data;
      this.dispatchEvent(event);
    }
  }

  function pcm16(samples) {
    const bytes = new DataView(new ArrayBuffer(samples.length * 2));
    for (let index = 0; index < samples.length; index += 1) {
      const sample = Math.max(-1, Math.min(1, samples[index] || 0));
      bytes.setInt16(index * 2, sample < 0 ? sample * 32768 : sample * 32767, true);
    }
    return bytes.buffer;
  }

  function dataUrlBytes(url) {
    const text = atob(url.slice(url.indexOf(",") + 1));
    const bytes = new Uint8Array(text.length);
    for (let index = 0; index < text.length; index += 1) bytes[index] = text.charCodeAt(index);
    return bytes;
  }
})();
