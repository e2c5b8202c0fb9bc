// Starts the kit once the page's markup is there: at DOMContentLoaded while the document is still
// loading, otherwise right after this script.
if (kitHasDom()) {
  if (window.__tarvoUiActiveSidePanel === undefined) window.__tarvoUiActiveSidePanel = null;
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", bootKit, { once: true });
  else queueMicrotask(bootKit);
}
