// Beginning a text edit in the host window with one real double-click at a point the page gives.
"use strict";

const { xdotool, pressAt } = require("./pointer");
const { until } = require("./waits");

// `pointScript` answers {x, y}; the edit has begun once the focused element is an editing surface.
async function doubleClickToEdit(host, pointScript) {
  pressAt(await host.evaluate(pointScript), 2);
  await until(() => host.evaluate(`return Boolean(document.activeElement && document.activeElement.classList.contains("inline-text-editing"));`),
    { what: "the focused editing surface after a double-click" });
}

module.exports = { xdotool, pressAt, doubleClickToEdit };
