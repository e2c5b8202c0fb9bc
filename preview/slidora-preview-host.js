// The preview window's own host adapter: the page's tarvoDesktop over the preview commands. It acts
// only inside the desktop shell, where the host's script interface exists.
(function () {
  "use strict";
  const host = window.TarvoHostInterface;
  if (!host) return;

  const control = (action) => host.invoke("control_preview", { action });

  // A window the editor started empty is told when its payload has come; listening comes first, so
  // the word cannot pass before the page asks.
  const filled = new Promise((resolve) => host.listen("tarvo-preview-filled", resolve));

  // The payload is asked for as soon as this script runs, ahead of the player's scripts, so its bytes
  // travel while the page is still loading them; the page takes it when it is ready to play. A
  // failure reaches the page then, with its sentence.
  const previewData = previewPayload();
  previewData.catch(() => {});

  // A large document arrives as the text the editor posted, fetched by token, and its media as their bytes beside it, each played from an object address of this page.
  async function previewPayload() {
    let answer = await host.invoke("preview_payload", { bytesByToken: true });
    if (answer && answer.pending) {
      await filled;
      answer = await host.invoke("preview_payload", { bytesByToken: true });
    }
    const [payload, media] = await Promise.all([host.receiveJson(answer.payloadToken),
      answer.mediaToken ? host.receiveBytes(answer.mediaToken) : new Uint8Array(0)]);
    if (!payload || !payload.project) return payload;
    // Each medium is a Blob of its own, made from its part of the received buffer. One Blob of all the
    // media sent the whole buffer to the network process in one piece, which took as long again and
    // kept it too busy to load the first slide's picture for a second more. Only the start slide's
    // media are made before it is shown: making the others (each Blob goes to the network process) took
    // a second of a large document's preview and held the first picture's load behind them.
    const { restore, mediumType } = window.TarvoPreviewMedia;
    const { project, placeRest } = restore(payload, media, (medium, bytes) => {
      const blob = new Blob([bytes], { type: mediumType(medium) });
      const address = URL.createObjectURL(blob);
      mediaBlobs.set(address, blob);
      return address;
    });
    payload.project = project;
    payload.placeOtherMedia = placeRest;
    return payload;
  }

  // The Blob behind each of the page's object addresses: the raster workers hand a photo's bytes to the
  // host, which decodes it at the size it is seen, and the page cannot fetch its own object addresses.
  // Without them the player would show each photo decoded whole.
  const mediaBlobs = new Map();
  window.TarvoSlidoraMediaStore = Object.freeze({ blobOf: (address) => mediaBlobs.get(address) });

  window.tarvoDesktop = Object.freeze({
    getPreviewData: () => previewData,
    isFullscreen: () => control("fullscreen"),
    enterFullscreen: () => control("enter"),
    exitFullscreen: () => control("exit"),
    closeWindow: () => control("close"),
  });
})();
