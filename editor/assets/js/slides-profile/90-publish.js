// Publishing and start-up: the ribbon is built once its texts are there and then follows the editor.

ribbon.mirror = (snapshot) => mirror(snapshot);
ribbon.state = () => ({ ...ribbonState });
ribbon.canonicalCommandId = canonicalCommandId;
ribbon.commandControls = (command) => (ribbonRoot ? commandControls(command) : []);
window.TarvoSlidesRibbon = Object.freeze(ribbon);

// The ribbon's texts come from the translation catalogue that the editor loads during start-up: on a
// page still loading, the ribbon is built when that catalogue first arrives (the first language change
// builds it) rather than on placeholder texts and again a moment later. An editor ready without a
// catalogue, or stopped by a start-up failure, still gets its ribbon.
function buildWithoutCatalogue() {
  if (!ribbonRoot) ribbon.build();
}

window.addEventListener("tarvo:slides-ready", (event) => {
  buildWithoutCatalogue();
  mirror({ ...(event.detail || {}), ...readState(), ready: true });
});
window.addEventListener("tarvo:slides-state", (event) => mirrorIfChanged(event.detail));
if (document.readyState === "loading") {
  window.addEventListener("load", () => {
    if (document.documentElement.hasAttribute("data-tarvo-editor-init-error")) buildWithoutCatalogue();
  }, { once: true });
} else {
  ribbon.build();
}
