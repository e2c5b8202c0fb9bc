// The preview window's own host adapter: the page's tarvoDesktop over the preview commands. It acts
// only inside the desktop shell, where the host's script interface exists.
(function () {
  "use strict";
  const host = window.TarvoHostInterface;
  if (!host || typeof host.invoke !== "function") return;

  const control = (action) => host.invoke("control_preview", { action });

  window.tarvoDesktop = Object.freeze({
    getPreviewData: () => host.invoke("preview_payload", {}),
    isFullscreen: () => control("fullscreen"),
    enterFullscreen: () => control("enter"),
    exitFullscreen: () => control("exit"),
    closeWindow: () => control("close"),
  });
})();
