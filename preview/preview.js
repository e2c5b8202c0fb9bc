// The preview page: asks the host for the presentation the editor handed over and plays it until
// Escape closes the window.
(function () {
  "use strict";

  const hostSection = document.getElementById("previewWindowHost");
  const errorBox = document.getElementById("previewWindowError");
  let runtime = null;

  function desktop() {
    return window.tarvoDesktop || {};
  }

  function showFailure(error) {
    errorBox.textContent = (error && error.message) || "Unable to open preview.";
    errorBox.hidden = false;
  }

  function titleOf(payload) {
    const project = payload.project || {};
    const metadata = project.metadata || {};
    if (typeof payload.title === "string" && payload.title) return payload.title;
    if (typeof metadata.title === "string" && metadata.title) return metadata.title;
    return "Preview";
  }

  function afterTwoFrames(work) {
    requestAnimationFrame(() => requestAnimationFrame(work));
  }

  async function start() {
    if (!window.tarvoDesktop) throw new Error("Preview data is unavailable.");
    const payload = await desktop().getPreviewData();
    if (!payload || !payload.project) throw new Error("Preview data is unavailable.");
    document.title = `${titleOf(payload)} — Tarvo Slidora`;
    runtime = window.TarvoPresentationRuntime.mount(hostSection, payload.project, {
      respectViewerSizing: false,
      customVideoPlayer: true,
      picturesAsSeen: true,
    });
    afterTwoFrames(() => {
      runtime.refreshLayout();
      const root = hostSection.firstElementChild;
      // Where a person has already moved the focus inside the slide (Tab to an object) it stays.
      if (root && !root.contains(document.activeElement)) root.focus({ preventScroll: true });
    });
    if (payload.placeOtherMedia) placeOtherMedia(payload.placeOtherMedia, runtime).catch(showFailure);
  }

  // The other slides' media come once the start slide has been painted with its pictures, one at a
  // time between tasks so the page keeps drawing and answering keys; a slide someone moved to before
  // then is drawn again with its own.
  async function placeOtherMedia(placeRest, shown) {
    const startIndex = shown.currentIndex;
    await Promise.all([...hostSection.querySelectorAll("img")].map((picture) => picture.decode().catch(() => {})));
    await new Promise((resolve) => afterTwoFrames(resolve));
    await placeRest(shown.project, () => new Promise((resolve) => setTimeout(resolve, 0)));
    if (runtime === shown && shown.currentIndex !== startIndex) shown.goToSlide(shown.currentIndex + 1);
  }

  document.addEventListener("keydown", (event) => {
    if (event.key !== "Escape") return;
    event.preventDefault();
    event.stopPropagation();
    const close = desktop().closeWindow;
    if (typeof close === "function") close().catch(showFailure);
  }, true);

  window.addEventListener("beforeunload", () => {
    if (runtime) runtime.destroy();
    runtime = null;
  });

  start().catch(showFailure);
})();
