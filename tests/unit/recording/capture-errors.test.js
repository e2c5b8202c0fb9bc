// The web view's camera and microphone errors reach the user as our sentences in the interface's
// language; our own errors keep their words; anything else says the caller's sentence.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { loadScripts, webRoot } = require("../support/page-loader");

const catalogue = (locale) => JSON.parse(fs.readFileSync(path.join(webRoot, "assets/i18n", `${locale}.json`), "utf8"));
const FALLBACK = "the caller's sentence";

// [what the web view or our code threw, the catalogue key of the sentence shown (null: the text given)]
const CASES = (window) => [
  [new window.DOMException("Invalid constraint", "OverconstrainedError"), "captureOverconstrained"],
  [new window.DOMException("The request is not allowed", "NotAllowedError"), "captureNotAllowed"],
  [new window.DOMException("Not allowed in this context", "SecurityError"), "captureNotAllowed"],
  [new window.DOMException("Requested device not found", "NotFoundError"), "captureNotFound"],
  [new window.DOMException("Could not start source", "NotReadableError"), "captureNotReadable"],
  [new window.DOMException("Aborted", "AbortError"), "captureAborted"],
  [new window.DOMException("Not supported", "NotSupportedError"), "captureNotSupported"],
  [new window.DOMException("The object is in an invalid state.", "InvalidStateError"), null, FALLBACK],
  [new window.TypeError("undefined is not an object"), null, FALLBACK],
  [new window.Error("Asset capture is not active."), null, "Asset capture is not active."],
  [new window.Error("  "), null, FALLBACK],
  ["Our own sentence.", null, "Our own sentence."],
  [null, null, FALLBACK],
];

for (const locale of ["en", "hr", "sl"]) {
  test(`capture errors in ${locale}`, async () => {
    const window = loadScripts(["editor/assets/js/tarvo-office/tarvo-i18n.js", "assets/i18n/i18n.js", "editor/assets/js/slidora-capture-errors.js"], {
      html: "<!doctype html><html lang=\"en\"><body></body></html>",
      beforeScripts(win) {
        win.fetch = async (url) => ({ ok: true, json: async () => catalogue(path.basename(new URL(url).pathname, ".json")) });
      },
    });
    await window.TarvoI18n.load(locale);
    const texts = catalogue(locale);
    for (const [error, key, given] of CASES(window)) {
      const expected = key ? texts[key] : given;
      assert.ok(expected, `${key} is in the ${locale} catalogue`);
      assert.equal(window.TarvoSlidoraCaptureErrors.sentence(error, FALLBACK), expected, `${error && error.name}: ${error && error.message}`);
    }
  });
}
