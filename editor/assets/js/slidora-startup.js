/*
 * Starts the settings module, which publishes `TarvoSettings`. Not awaited: the page goes on loading
 * while the settings are read.
 */
(function () {
  "use strict";

  const settings = window.TarvoOfficeSettings;
  if (!settings) return;
  Promise.resolve()
    .then(() => settings.install(window))
    .catch((error) => {
      console.warn("[Tarvo] Settings:", error && error.message ? error.message : error);
    });
})();
