// The recording window's own host adapter: the page's tarvoDesktop over the recording window's
// commands. It acts only inside the desktop shell and only for the recording address ("?record=1").
(function () {
  "use strict";
  const host = window.TarvoHostInterface;
  if (!host || typeof host.invoke !== "function") return;
  if (new URLSearchParams(window.location.search).get("record") !== "1") return;

  const control = (action) => host.invoke("control_preview", { action });

  window.tarvoDesktop = Object.freeze({
    getRecordingData: () => host.invoke("recording_payload", {}),
    enterFullscreen: () => control("enter"),
    closeWindow: () => control("close"),
  });
})();
