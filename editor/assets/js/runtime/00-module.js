// The presentation runtime (TarvoPresentationRuntime): the player that shows a presentation document
// outside the editor's canvas, on a fixed-size stage scaled to its host. This fragment holds what every
// other one shares: the document core and the object kinds it cannot play without, the optional page modules it looks up at
// call time, and the small value readers of the normaliser and the player.

const core = window.TarvoPresentationCore;
if (!core) throw new Error("Tarvo Presentation Core is not loaded.");

const objectKinds = window.TarvoObjectKinds;
if (!objectKinds) throw new Error("Tarvo object kinds are not loaded.");

const RUNTIME_LOG = "Tarvo Slidora runtime";

// A stored text field: a non-blank string (or a finite number written as text), else the default.
function textOr(value, fallback) {
  if (typeof value === "string") return value.trim() ? value : fallback;
  if (typeof value === "number" && Number.isFinite(value)) return String(value);
  return fallback;
}

// A stored value that only needs to be present: anything but undefined, null or the empty string.
function presentOr(value, fallback) {
  return value === undefined || value === null || value === "" ? fallback : value;
}

function numberIn(value, fallback, min, max) {
  return core.clamp(core.num(value, fallback), min, max);
}

function roundedIn(value, fallback, min, max) {
  return core.clamp(Math.round(core.num(value, fallback)), min, max);
}

function choiceOr(value, choices, fallback) {
  return choices.includes(value) ? value : fallback;
}

// Texts come from the page's translation loader when it has one; without it the English fallback (or
// the key itself) is shown, so a page without catalogues still plays.
function translate(key, fallback) {
  const i18n = window.TarvoI18n;
  if (i18n) return i18n.t(key, fallback);
  return fallback === undefined ? key : fallback;
}

function translateFormat(key, values, fallback) {
  const i18n = window.TarvoI18n;
  if (i18n) return i18n.tf(key, values, fallback);
  return String(fallback === undefined ? key : fallback).replace(/\{([A-Za-z0-9_]+)\}/g, (whole, name) =>
    (values && values[name] !== undefined && values[name] !== null ? String(values[name]) : whole));
}

function pageNumberName(position) {
  return translateFormat("pageNumber", { n: position }, "Slide {n}");
}

function iconMarkup(name) {
  const icons = window.TarvoIcons;
  return icons ? icons.svg(name) : "";
}
