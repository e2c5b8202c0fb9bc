/*
 * Lets a launcher page open the editor straight on File New or File Open: with `zundaStart` "new" or
 * "open" in the address, clicks the ribbon's matching command once it is ready, then drops the
 * parameter so a reload does not repeat it. The ribbon is built after load, so it is looked for a
 * little later and retried for a few seconds.
 */
(function () {
  "use strict";

  const FIRST_DELAY_MS = 650;
  const RETRY_MS = 100;
  const MAX_TRIES = 50;
  const COMMANDS = Object.freeze({ new: "file-new", open: "file-open" });

  const start = new URLSearchParams(window.location.search).get("zundaStart");
  if (!Object.prototype.hasOwnProperty.call(COMMANDS, start)) return;
  const command = COMMANDS[start];
  let tries = 0;
  let started = false;

  if (document.readyState === "complete") begin();
  else window.addEventListener("load", begin, { once: true });

  function begin() {
    if (started) return;
    started = true;
    window.setTimeout(attempt, FIRST_DELAY_MS);
  }

  function attempt() {
    tries += 1;
    const control = document.querySelector(`[data-slides-command="${command}"]`);
    if (control && isEnabled(control)) {
      control.click();
      removeStartParameter();
      return;
    }
    if (tries < MAX_TRIES) window.setTimeout(attempt, RETRY_MS);
  }

  function isEnabled(control) {
    return !control.disabled && control.getAttribute("aria-disabled") !== "true";
  }

  function removeStartParameter() {
    try {
      const address = new URL(window.location.href);
      address.searchParams.delete("zundaStart");
      window.history.replaceState(window.history.state, "", address.toString());
    } catch {
      // The click already happened; a parameter left in the address only repeats it on reload.
    }
  }
})();
