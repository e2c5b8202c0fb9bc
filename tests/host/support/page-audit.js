// Auditing a part of a page in the real host: axe-core's serious and critical violations, and the texts
// of the interface that are still English catalogue texts in another language.
"use strict";
const fs = require("node:fs");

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

// The texts shown within `scope` (text, titles, names and placeholders) that are English texts of the
// loaded catalogues and none of the loaded language's, and the English words of the web view's capture
// errors (which no catalogue holds).
function englishShown(host, scope, window = "main") {
  return host.evaluate(`const loader = window.TarvoI18n;
    const own = new Set(Object.values(loader.catalog));
    const english = new Set(Object.values(loader.english).filter((text) => !own.has(text)));
    const root = document.querySelector(${JSON.stringify(scope)});
    const shown = (element) => element.getClientRects().length > 0;
    const texts = [];
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (node.parentElement && shown(node.parentElement)) texts.push(node.textContent.trim());
    }
    for (const element of root.querySelectorAll("[title], [aria-label], [placeholder]")) {
      if (shown(element)) texts.push(...["title", "aria-label", "placeholder"].map((name) => element.getAttribute(name)));
    }
    const engine = /constraint|denied|not allowed|not found|could not start|permission/i;
    return [...new Set(texts.filter((text) => english.has(text) || (engine.test(text || "") && !own.has(text))))];`, window);
}

module.exports = { withAxe, violations, englishShown };
