/*
 * Page configuration of the editor's platform: the version the web host API reads (it takes every other
 * field from its own defaults, so this replaces the whole object set by the page's inline script) and
 * what the About box shows.
 */
(function () {
  "use strict";

  window.TarvoWebPlatformConfig = Object.freeze({ version: "0.9.11" });
  window.TarvoAboutConfig = Object.freeze({
    product: "Tarvo Slidora",
    version: "0.9.11",
    icon: "assets/images/tarvo-slidora-icon.png",
  });
})();
