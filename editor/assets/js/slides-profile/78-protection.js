// While the presentation is protected (the body's `presentation-protected`), the panels other than
// File and View are dimmed by the style sheet and made inert here, so Tab and Enter cannot reach
// their buttons either.

const PANELS_WHILE_PROTECTED = Object.freeze(["file", "view"]);

function syncProtectedPanels() {
  if (!ribbonRoot) return;
  const locked = document.body.classList.contains("presentation-protected");
  for (const panel of ribbonRoot.querySelectorAll(".slides-ribbon-panel")) {
    const usable = !locked || PANELS_WHILE_PROTECTED.includes(panel.getAttribute("data-ribbon-panel"));
    panel.inert = !usable;
    panel.toggleAttribute("inert", !usable);
  }
}

if (typeof MutationObserver === "function") {
  new MutationObserver(syncProtectedPanels).observe(document.body || document.documentElement, { attributes: true, attributeFilter: ["class"] });
}
