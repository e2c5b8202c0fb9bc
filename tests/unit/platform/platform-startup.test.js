"use strict";
// The editor's start-up scripts: page configuration, settings start, File New/Open by address, About box.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { loadScripts } = require("../support/page-loader");
const { version: PACKAGE_VERSION } = require("../../../package.json");

const CONFIG = "editor/assets/js/slidora-platform-config.js";
const STARTUP = "editor/assets/js/slidora-startup.js";
const SPLASH = "editor/assets/js/slidora-splash-startup.js";
const ABOUT = "editor/assets/js/tarvo-about.js";

const loaded = (window) => new Promise((resolve) => {
  if (window.document.readyState === "complete") resolve();
  else window.addEventListener("load", () => resolve(), { once: true });
});

// Replaces the page's setTimeout so that time only moves when the test says so.
function fakeTimers(window) {
  const timers = [];
  let now = 0;
  window.setTimeout = (callback, delay = 0) => {
    timers.push({ at: now + delay, callback });
    return timers.length;
  };
  return {
    pending: () => timers.length,
    advance(ms) {
      const end = now + ms;
      for (;;) {
        timers.sort((a, b) => a.at - b.at);
        if (!timers.length || timers[0].at > end) break;
        const next = timers.shift();
        now = next.at;
        next.callback();
      }
      now = end;
    },
  };
}

test("the page configuration replaces the inline one", () => {
  const window = loadScripts([{ inline: "window.TarvoWebPlatformConfig = { appName: 'Old', version: '0.74.0-WIP' };", name: "inline" }, CONFIG]);
  assert.equal(JSON.stringify(window.TarvoWebPlatformConfig), JSON.stringify({ version: PACKAGE_VERSION }));
  assert.equal(JSON.stringify(window.TarvoAboutConfig),
    JSON.stringify({ product: "Tarvo Slidora", version: PACKAGE_VERSION, icon: "assets/images/tarvo-slidora-icon.png" }));
});

// A release raises the version in package.json; the program and its pages must say the same.
test("the host program states the package's version", () => {
  const source = fs.readFileSync(path.resolve(__dirname, "../../../host/src/core/app_config.cpp"), "utf8");
  assert.equal(/config\.version = "([^"]*)";/.exec(source)?.[1], PACKAGE_VERSION);
});

test("the settings module is started without waiting, and its absence is harmless", async () => {
  const installed = [];
  const window = loadScripts([STARTUP], {
    beforeScripts(w) { w.TarvoOfficeSettings = { install: (target) => { installed.push(target === w); return new Promise(() => {}); } }; },
  });
  await new Promise((resolve) => setTimeout(resolve, 0));
  assert.deepEqual(installed, [true]);
  assert.ok(window.document);
  assert.doesNotThrow(() => loadScripts([STARTUP]));
});

test("zundaStart clicks the matching ribbon command once after load, then leaves the address", async () => {
  const cases = [
    { query: "?zundaStart=open&x=1", command: "file-open", clicks: 1, search: "?x=1" },
    { query: "?zundaStart=new", command: "file-new", clicks: 1, search: "" },
    { query: "?zundaStart=save", command: "file-open", clicks: 0, search: "?zundaStart=save" },
  ];
  for (const { query, command, clicks, search } of cases) {
    let timers;
    let count = 0;
    const window = loadScripts([SPLASH], {
      query,
      html: `<body><button data-slides-command="${command}">x</button></body>`,
      beforeScripts(w) { timers = fakeTimers(w); },
    });
    window.document.querySelector("button").addEventListener("click", () => { count += 1; });
    await loaded(window);
    timers.advance(649);
    assert.equal(count, 0, "not before 650 ms");
    timers.advance(10_000);
    assert.equal(count, clicks, query);
    assert.equal(window.location.search, search, query);
    assert.equal(timers.pending(), 0);
  }
});

test("a disabled or missing command is retried every 100 ms, 50 tries in all", async () => {
  let timers;
  let count = 0;
  const window = loadScripts([SPLASH], {
    query: "?zundaStart=open",
    html: '<body><button data-slides-command="file-open" disabled>x</button></body>',
    beforeScripts(w) { timers = fakeTimers(w); },
  });
  const button = window.document.querySelector("button");
  button.addEventListener("click", () => { count += 1; });
  await loaded(window);
  timers.advance(650 + 48 * 100);
  assert.equal(timers.pending(), 1, "the 50th try is still to come");
  button.disabled = false;
  button.setAttribute("aria-disabled", "true");
  timers.advance(100);
  assert.equal(timers.pending(), 0, "gives up after the 50th try");
  assert.equal(count, 0);
  assert.equal(window.location.search, "?zundaStart=open");

  // A control that turns up late is clicked on the try that finds it.
  let later;
  let laterClicks = 0;
  const late = loadScripts([SPLASH], { query: "?zundaStart=new", html: "<body></body>", beforeScripts(w) { later = fakeTimers(w); } });
  await loaded(late);
  later.advance(650 + 20 * 100);
  const control = late.document.createElement("button");
  control.setAttribute("data-slides-command", "file-new");
  control.addEventListener("click", () => { laterClicks += 1; });
  late.document.body.appendChild(control);
  later.advance(10_000);
  assert.equal(laterClicks, 1);
});

function aboutPage(lang, { config = true, icons } = {}) {
  const scripts = config ? [CONFIG, ABOUT] : [ABOUT];
  return loadScripts([...scripts, "editor/assets/js/tarvo-office/tarvo-accessibility.js"], {
    html: `<html lang="${lang}"><body><button id="aboutButton">About</button><input id="other"></body></html>`,
    beforeScripts(w) { if (icons) w.TarvoIcons = icons; },
  });
}

test("the About box speaks the page's language", () => {
  const cases = [
    ["en", `Version ${PACKAGE_VERSION}`, "Web site", "Close", "The application is provided without warranty.", "OK"],
    ["sl-SI", `Različica ${PACKAGE_VERSION}`, "Spletna stran", "Zapri", "Aplikacija je na voljo brez jamstva.", "V redu"],
    ["hr", `Verzija ${PACKAGE_VERSION}`, "Web stranica", "Zatvori", "Aplikacija se isporučuje bez jamstva.", "U redu"],
    ["de", `Version ${PACKAGE_VERSION}`, "Web site", "Close", "The application is provided without warranty.", "OK"],
  ];
  for (const [lang, version, website, close, disclaimer, ok] of cases) {
    const window = aboutPage(lang);
    window.TarvoAbout.open();
    const overlay = window.document.querySelector(".tarvo-about-overlay");
    assert.equal(overlay.querySelector(".tarvo-about-version").textContent, version, lang);
    assert.equal(overlay.querySelector(".tarvo-about-website").textContent, website, lang);
    assert.equal(overlay.querySelector(".tarvo-about-close").getAttribute("aria-label"), close, lang);
    assert.ok(overlay.querySelector(".tarvo-about-disclaimer").textContent.startsWith(disclaimer), lang);
    assert.deepEqual([overlay.getAttribute("role"), overlay.getAttribute("aria-modal"), overlay.getAttribute("aria-labelledby")],
      ["dialog", "true", "tarvoAboutTitle"]);
    assert.equal(window.document.getElementById("tarvoAboutTitle").textContent, "Tarvo Slidora");
    assert.equal(overlay.querySelector("h2").textContent, "Tarvo Slidora");
    assert.equal(overlay.querySelector(".tarvo-about-app-icon").getAttribute("src"), "assets/images/tarvo-slidora-icon.png");
    assert.equal(overlay.querySelector(".tarvo-about-ok").textContent, ok, lang);
  }

  // The language is read at each opening.
  const window = aboutPage("en");
  window.TarvoAbout.open();
  window.TarvoAbout.close();
  window.document.documentElement.lang = "hr-HR";
  window.TarvoAbout.open();
  assert.equal(window.document.querySelector(".tarvo-about-version").textContent, `Verzija ${PACKAGE_VERSION}`);
  assert.equal(window.document.querySelectorAll(".tarvo-about-overlay").length, 1, "built once");
});

test("the About box opens without its configuration and hydrates its icons", () => {
  const hydrated = [];
  const window = aboutPage("en", { config: false, icons: { hydrate: (root) => hydrated.push(root.className) } });
  window.TarvoAbout.open();
  const overlay = window.document.querySelector(".tarvo-about-overlay");
  assert.ok(!overlay.classList.contains("hidden"));
  assert.equal(window.document.getElementById("tarvoAboutTitle").textContent, "");
  assert.equal(overlay.querySelector(".tarvo-about-version").textContent, "");
  assert.equal(overlay.querySelector(".tarvo-about-app-icon").hasAttribute("src"), false);
  assert.equal(overlay.querySelector('.tarvo-about-close [data-lucide="x"]') !== null, true);
  assert.deepEqual(hydrated, ["tarvo-about-overlay hidden"]);
});

test("the About box keeps the focus inside and gives it back", () => {
  const window = aboutPage("en");
  const { document } = window;
  const opener = document.getElementById("aboutButton");
  opener.focus();
  window.TarvoAbout.open();
  const overlay = document.querySelector(".tarvo-about-overlay");
  const [closeButton, website, ok] = ["close", "website", "ok"].map((name) => overlay.querySelector(`.tarvo-about-${name}`));
  assert.equal(document.activeElement, ok);

  // Opening again while open keeps the first remembered element.
  document.getElementById("other").focus();
  window.TarvoAbout.open();
  assert.equal(document.activeElement, ok);

  const key = (target, init) => {
    const event = new window.KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init });
    target.dispatchEvent(event);
    return event;
  };
  assert.equal(key(ok, { key: "Tab" }).defaultPrevented, true);
  assert.equal(document.activeElement, closeButton);
  // WebKitGTK reports Shift+Tab as the key "Unidentified" on the Tab key.
  assert.equal(key(closeButton, { key: "Unidentified", code: "Tab", shiftKey: true }).defaultPrevented, true);
  assert.equal(document.activeElement, ok);
  website.focus();
  assert.equal(key(website, { key: "Tab" }).defaultPrevented, false, "a middle button moves normally");

  const escapesSeen = [];
  document.addEventListener("keydown", (event) => escapesSeen.push(event.key));
  const escape = key(ok, { key: "Escape" });
  assert.equal(escape.defaultPrevented, true);
  assert.deepEqual(escapesSeen, [], "Escape does not reach the editor");
  assert.ok(overlay.classList.contains("hidden"));
  assert.equal(document.activeElement, opener);

  window.TarvoAbout.close(); // already closed: nothing happens
  assert.equal(document.activeElement, opener);

  for (const closer of [() => ok.click(), () => closeButton.click(), () => overlay.click()]) {
    opener.focus();
    window.TarvoAbout.open();
    overlay.querySelector(".tarvo-about-dialog").click();
    assert.ok(!overlay.classList.contains("hidden"), "a click inside the dialog keeps it open");
    closer();
    assert.ok(overlay.classList.contains("hidden"));
    assert.equal(document.activeElement, opener);
  }
});

test("the web-site button goes through the platform facade, else a new browsing context", async () => {
  const opened = [];
  const window = aboutPage("en");
  window.open = (...args) => opened.push(["window", ...args]);
  window.TarvoAbout.open();
  const website = window.document.querySelector(".tarvo-about-website");
  website.click();
  window.TarvoPlatform = { openExternal: async (url) => opened.push(["facade", url]) };
  website.click();
  await Promise.resolve();
  assert.equal(opened.length, 2);
  assert.deepEqual([opened[0][0], opened[0][2], opened[0][3]], ["window", "_blank", "noopener,noreferrer"]);
  assert.deepEqual([opened[1][0], opened[1][1]], ["facade", opened[0][1]]);
  assert.match(opened[0][1], /^https:\/\//);
});
