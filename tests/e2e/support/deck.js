// Opening the served editor page on a given deck, as the project a host hands over at start-up: a
// host that injects its own API before the page's scripts keeps it, and this one has nothing but the
// launch project.
"use strict";

function launchDeckScript(deck) {
  return `window.tarvoDesktop = {
    async getLaunchProject() {
      return { canceled: false, data: ${JSON.stringify(deck)}, path: "", name: "deck.tslid", format: "tslid" };
    },
  };`;
}

// Answers once the editor shows the deck (its title, and at least `objects` object views); `init` is
// more script run before the page's own.
async function openDeck(browser, deck, { objects = 1, init = "" } = {}) {
  const page = await browser.open("editor/index-zunda.html", { viewport: { width: 1600, height: 1000 } });
  await page.addInitScript(launchDeckScript(deck) + init);
  await page.reload();
  await page.waitForFunction(([title, count]) => window.TarvoSlidesEditor
    && window.TarvoSlidesEditor.getProjectSnapshot().metadata.title === title
    && document.querySelectorAll("#canvas .canvas-object").length >= count, [deck.metadata.title, objects]);
  return page;
}

module.exports = { openDeck };
