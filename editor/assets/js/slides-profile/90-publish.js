// Publishing and start-up: the ribbon is built once the page has loaded and then follows the editor.

ribbon.mirror = (snapshot) => mirror(snapshot);
ribbon.state = () => ({ ...ribbonState });
ribbon.canonicalCommandId = canonicalCommandId;
window.TarvoSlidesRibbon = Object.freeze(ribbon);

window.addEventListener("tarvo:slides-ready", (event) => mirror({ ...(event.detail || {}), ...readState(), ready: true }));
window.addEventListener("tarvo:slides-state", (event) => mirror(event.detail));
if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", () => ribbon.build(), { once: true });
else ribbon.build();
