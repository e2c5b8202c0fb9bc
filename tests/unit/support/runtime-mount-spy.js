// Lets a page test see how the page mounts the presentation runtime: once the runtime's script has
// published its module, `mount` runs `onMount(mount, host, project, options)`, where `mount` mounts
// the real player. Call it from the loader's `beforeScripts`.
"use strict";

function spyOnRuntimeMount(window, onMount) {
  let runtime = null;
  Object.defineProperty(window, "TarvoPresentationRuntime", {
    configurable: true,
    set(value) { runtime = value; },
    get() {
      return runtime && {
        mount: (host, project, options) => onMount((...args) => runtime.mount(...args), host, project, options),
      };
    },
  });
}

module.exports = { spyOnRuntimeMount };
