// The recording window's own host adapter: the page's tarvoDesktop over the recording window's
// commands. It acts only inside the desktop shell and only for the recording address ("?record=1").
// It streams the take to the host in slices, builds the finished take (read back from the host's
// encoder on the raw capture path), and drives the toolbar that the take shows while it runs.
(function () {
  "use strict";
  const host = window.TarvoHostInterface;
  if (!host) return;
  if (new URLSearchParams(window.location.search).get("record") !== "1") return;

  const CHUNK_BYTES = 2 * 1024 * 1024;
  const BASE64_PIECE = 8192;
  const PREVIEW_INCOMPLETE = "Recording preview is incomplete.";

  const take = { mimeType: "", slices: [], objectUrl: "" };
  const commandListeners = new Set();
  const invoke = (command, args = {}) => host.invoke(command, args);
  // The take's bytes cross over the asset origin where the host offers it, not as Base64 in the command.
  const bytesRoad = typeof host.sendBytes === "function" && typeof host.receiveBytes === "function";
  const control = (action) => invoke("control_preview", { action });

  window.addEventListener("pagehide", forgetLocal);
  document.addEventListener("click", onToolbarClick);

  window.tarvoDesktop = Object.freeze({
    getRecordingData: () => invoke("recording_payload"),
    enterFullscreen: () => control("enter"),
    closeWindow: () => control("close"),
    cancelRecording: () => control("close"),
    async beginRecordingWrite(mimeType) {
      forgetLocal();
      take.mimeType = String(mimeType || "");
      return invoke("begin_recording_take");
    },
    appendRecordingChunk,
    finalizeRecordingWrite,
    discardPendingRecording: () => forgetLocal(),
    async commitRecording(details) {
      const committed = await invoke("commit_recording_take", { details: { ...details, mimeType: take.mimeType } });
      await control("close");
      return committed;
    },
    onRecordingCommand(listener) {
      if (typeof listener !== "function") return () => {};
      commandListeners.add(listener);
      return () => commandListeners.delete(listener);
    },
    notifyRecordingState: updateToolbar,
  });

  // Slices of at most 2 MiB, each its own command; the first refusal ends the transfer. Bytes of the
  // web view's own recorder (no track) are also kept here for the preview after Stop.
  async function appendRecordingChunk(buffer, track) {
    const bytes = new Uint8Array(buffer);
    for (let offset = 0; offset < bytes.length || (offset === 0 && bytes.length === 0); offset += CHUNK_BYTES) {
      const slice = bytes.subarray(offset, offset + CHUNK_BYTES);
      const args = bytesRoad ? { bytes: "", bytesToken: await host.sendBytes(slice) } : { bytes: base64(slice) };
      if (track) args.track = String(track);
      if ((await invoke("append_recording_chunk", args)) !== true) return false;
      if (!bytes.length) break;
    }
    if (!track) take.slices.push(bytes.slice());
    return true;
  }

  async function finalizeRecordingWrite({ camera, mimeType, capture, durationMs } = {}) {
    let pieces = take.slices;
    let type = take.mimeType || String(mimeType || "");
    if (capture) {
      const encoded = await invoke("encode_recording_capture", {
        sampleRate: Number(capture.sampleRate) || 0,
        frameRate: Number(capture.frameRate) || 0,
        durationMs: Math.max(0, Math.round(Number(durationMs) || 0)),
        camera: camera === true,
      });
      pieces = await readEncoded(Number(encoded && encoded.size) || 0);
      type = String(encoded.mimeType || type);
    } else if (mimeType) {
      type = String(mimeType);
    }
    const found = await window.TarvoSlidoraRecordingMedia.identify(new Blob(pieces, { type }), { camera, declaredType: type });
    take.mimeType = found.type;
    forgetLocal();
    take.objectUrl = URL.createObjectURL(found.blob);
    return { sourceUrl: take.objectUrl, mimeType: found.type, size: found.blob.size };
  }

  async function readEncoded(size) {
    const pieces = [];
    for (let offset = 0; offset < size; offset += CHUNK_BYTES) {
      const expected = Math.min(CHUNK_BYTES, size - offset);
      const piece = await readActiveChunk(offset);
      if (piece.length !== expected) throw new Error(PREVIEW_INCOMPLETE);
      pieces.push(piece);
    }
    return pieces;
  }

  async function readActiveChunk(offset) {
    if (!bytesRoad) return bytesOf(await invoke("read_active_recording_chunk", { offset, length: CHUNK_BYTES }));
    return host.receiveBytes((await invoke("read_active_recording_chunk", { offset, length: CHUNK_BYTES, bytesByToken: true })).chunkToken);
  }

  function forgetLocal() {
    take.slices = [];
    if (take.objectUrl) URL.revokeObjectURL(take.objectUrl);
    take.objectUrl = "";
  }

  // ---- toolbar

  function onToolbarClick(event) {
    const button = event.target instanceof Element ? event.target.closest("#hostRecordingToolbar [data-recording-command]") : null;
    if (!button || button.disabled) return;
    const command = button.getAttribute("data-recording-command");
    for (const listener of [...commandListeners]) listener(command);
  }

  function updateToolbar({ state, elapsedMs, hasMicrophone, micMuted } = {}) {
    const toolbar = document.getElementById("hostRecordingToolbar");
    if (!toolbar) return;
    if (!toolbar.firstChild) buildToolbar(toolbar);
    const running = state === "recording" || state === "paused";
    toolbar.hidden = !running;
    toolbar.querySelector(".host-recording-time").textContent = clockText(elapsedMs);
    const mute = toolbar.querySelector('[data-recording-command="mute"]');
    mute.disabled = !hasMicrophone;
    mute.setAttribute("aria-pressed", String(micMuted === true));
    const pause = toolbar.querySelector(".host-recording-pause");
    const paused = state === "paused";
    pause.setAttribute("data-recording-command", paused ? "resume" : "pause");
    pause.textContent = paused ? translate("resume", "Resume") : translate("pause", "Pause");
  }

  function buildToolbar(toolbar) {
    const time = document.createElement("span");
    time.className = "host-recording-time";
    const button = (command, key, label, extraClass) => {
      const element = document.createElement("button");
      element.type = "button";
      element.setAttribute("data-recording-command", command);
      if (extraClass) element.className = extraClass;
      element.textContent = translate(key, label);
      return element;
    };
    toolbar.append(time, button("mute", "mute", "Mute"), button("pause", "pause", "Pause", "host-recording-pause"),
      button("stop", "stop", "Stop", "host-recording-stop"));
  }

  // ---- helpers

  function clockText(ms) {
    const total = Math.max(0, Math.floor((Number(ms) || 0) / 1000));
    const pad = (value) => String(value).padStart(2, "0");
    return `${pad(Math.floor(total / 3600))}:${pad(Math.floor((total % 3600) / 60))}:${pad(total % 60)}`;
  }

  function base64(bytes) {
    let text = "";
    for (let offset = 0; offset < bytes.length; offset += BASE64_PIECE) {
      text += String.fromCharCode.apply(null, bytes.subarray(offset, offset + BASE64_PIECE));
    }
    return btoa(text);
  }

  function bytesOf(text) {
    const binary = atob(String(text || ""));
    const bytes = new Uint8Array(binary.length);
    for (let index = 0; index < binary.length; index += 1) bytes[index] = binary.charCodeAt(index);
    return bytes;
  }

  function translate(key, fallback) {
    return window.TarvoI18n ? window.TarvoI18n.t(key, fallback) : fallback;
  }
})();
