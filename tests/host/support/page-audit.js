// Auditing a part of a page in the real host: axe-core's serious and critical violations, and the texts
// of the interface that are still English catalogue texts in another language.
"use strict";
const fs = require("node:fs");
const { englishShown: pageEnglishShown } = require("../../e2e/support/english-shown");

const AXE = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");

// Puts axe-core into the page of `window` once.
async function withAxe(host, window = "main") {
  if (await host.evaluate("return Boolean(window.axe);", window)) return;
  await host.evaluate(`${AXE}\nreturn Boolean(window.axe);`, window);
}

// The serious and critical violations within the element `scope` selects, one line each.
function violations(host, scope, window = "main") {
  return host.evaluate(`const result = await window.axe.run({ include: [${JSON.stringify(scope)}] }, { resultTypes: ["violations"] });
    return result.violations.filter((violation) => ["serious", "critical"].includes(violation.impact))
      .map((violation) => violation.id + " (" + violation.impact + "): " + violation.help + ": "
        + violation.nodes.slice(0, 6).map((node) => node.target.join(" ") + " " + (node.failureSummary || "").replace(/\\s+/g, " ")).join(" | "));`, window);
}

// The English texts left within `scope` of the page of `window`, the capture errors' words among them.
function englishShown(host, scope, window = "main") {
  return host.evaluate(`return (${pageEnglishShown})(${JSON.stringify(scope)}, true);`, window);
}

module.exports = { withAxe, violations, englishShown };
