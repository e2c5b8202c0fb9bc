// The interface's texts within `scope` (shown text, titles, names and placeholders; the document's own
// content aside) that are English catalogue texts and none of the loaded language's. With
// `engineWords`, also the English words of the web view's capture errors, which no catalogue holds.
// It runs in the page: a browser test hands it to `page.evaluate`, a host test its source.
"use strict";

function englishShown(scope, engineWords = false) {
  const loader = window.TarvoI18n;
  const own = new Set(Object.values(loader.catalog));
  const english = new Set(Object.values(loader.english).filter((text) => !own.has(text)));
  const root = scope ? document.querySelector(scope) : document.body;
  const shown = (element) => element.getClientRects().length > 0 && !element.closest("#canvas, .slide-card, .tarvo-runtime");
  const texts = [];
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.parentElement && shown(node.parentElement)) texts.push(node.textContent.trim());
  }
  for (const element of root.querySelectorAll("[title], [aria-label], [placeholder]")) {
    if (shown(element)) texts.push(...["title", "aria-label", "placeholder"].map((name) => element.getAttribute(name)));
  }
  const engine = /constraint|denied|not allowed|not found|could not start|permission/i;
  const left = (text) => english.has(text) || (engineWords && engine.test(text || "") && !own.has(text));
  return [...new Set(texts.filter(left))];
}

module.exports = { englishShown };
