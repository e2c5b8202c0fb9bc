// The preview window's own host adapter: the page's tarvoDesktop over the preview commands. It acts
// only inside the desktop shell, where the host's script interface exists.
(function () {
  "use strict";
  const host = window.TarvoHostInterface;
  if (!host || typeof host.invoke !== "function") return;

  const control = (action) => host.invoke("control_preview", { action });

  // A large document arrives as the text the editor posted, fetched by token, where the host offers it.
  async function getPreviewData() {
    if (typeof host.receiveJson !== "function") return host.invoke("preview_payload", {});
    const answer = await host.invoke("preview_payload", { bytesByToken: true });
    return host.receiveJson(answer.payloadToken);
  }

  window.tarvoDesktop = Object.freeze({
    getPreviewData,
    isFullscreen: () => control("fullscreen"),
    enterFullscreen: () => control("enter"),
    exitFullscreen: () => control("exit"),
    closeWindow: () => control("close"),
  });
})();
