// The page's translation loader (TarvoI18n): the shared runtime's loader reading the program's catalogue
// files "en.json", "hr.json" and "sl.json" from this script's own folder.
(function () {
  "use strict";

  var shared = window.TarvoOfficeI18n;
  if (!shared) {
    throw new Error("Tarvo shared i18n runtime failed to load.");
  }
  var script = document.currentScript;
  window.TarvoI18n = shared.createLoader({ baseUrl: script && script.src ? script.src : window.location.href });
})();
