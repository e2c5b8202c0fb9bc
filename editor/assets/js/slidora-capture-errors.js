// Why a camera or microphone could not be used, in the interface's language (TarvoSlidoraCaptureErrors).
// The web view's capture and recording errors carry its own English words ("Invalid constraint"), so
// each kind it names becomes one of our sentences; an error of our own already speaks our words.
(function () {
  "use strict";

  // The web view's error name: the catalogue key of our sentence and its English.
  const SENTENCES = Object.freeze({
    NotAllowedError: ["captureNotAllowed", "Access to the camera or microphone was denied."],
    SecurityError: ["captureNotAllowed", "Access to the camera or microphone was denied."],
    NotFoundError: ["captureNotFound", "No camera or microphone was found."],
    OverconstrainedError: ["captureOverconstrained", "The chosen camera or microphone cannot be used with these settings, or it is not connected."],
    NotReadableError: ["captureNotReadable", "The camera or microphone could not be started. Another program may be using it."],
    AbortError: ["captureAborted", "The camera or microphone stopped before it could be used."],
    NotSupportedError: ["captureNotSupported", "This system cannot record from a camera or microphone."],
  });

  window.TarvoSlidoraCaptureErrors = Object.freeze({ sentence });

  // The sentence to show for `error`: our own error's message, the sentence for a kind of the web view's
  // errors, and `fallback` (already in the interface's language) for any other or an empty one.
  function sentence(error, fallback) {
    if (typeof error === "string") return error.trim() || fallback;
    if (!error || typeof error !== "object") return fallback;
    const known = Object.prototype.hasOwnProperty.call(SENTENCES, error.name) ? SENTENCES[error.name] : null;
    if (known) return translate(...known);
    const own = error.name === "Error" && !(error instanceof DOMException) && typeof error.message === "string";
    return (own && error.message.trim()) || fallback;
  }

  function translate(key, english) {
    const loader = window.TarvoI18n;
    return loader ? loader.t(key, english) : english;
  }
})();
