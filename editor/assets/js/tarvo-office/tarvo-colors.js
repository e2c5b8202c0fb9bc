// Colour tables and colour arithmetic behind the colour popover: the standard colours, the theme grid of
// tints and shades, hex parsing and the HSV conversions of the picker. Stateless.
(function () {
  "use strict";

  var ACCENT = "#f59e0b";
  var STANDARD = Object.freeze([
    "#000000", "#ffffff", "#d9d9d9", "#bfbfbf", "#a6a6a6", "#808080", "#595959", "#404040", "#262626", "#0d0d0d",
    "#ff0000", "#c00000", "#7030a0", "#ff6600", "#ffff00", "#92d050", "#00b050", "#00b0f0", "#0070c0", "#002060",
  ]);
  var DEFAULT_THEME = Object.freeze([
    "#ffffff", "#000000", "#7f7f7f", "#d9e2f3", ACCENT, "#4472c4", "#70ad47", "#ffc000", "#ed7d31", "#5b9bd5",
  ]);
  // The white and black columns use fixed greys; a mix toward white or black would wash them out.
  var WHITE_COLUMN = ["#f2f2f2", "#d9d9d9", "#bfbfbf", "#a6a6a6", "#7f7f7f"];
  var BLACK_COLUMN = ["#262626", "#404040", "#595959", "#7f7f7f", "#a6a6a6"];

  function normalizeHex(value, fallback) {
    if (fallback === undefined) fallback = null;
    if (typeof value !== "string") return fallback;
    var digits = value.trim().replace(/^#/, "");
    if (/^[0-9a-f]{3}$/i.test(digits)) digits = digits.replace(/./g, "$&$&");
    if (!/^[0-9a-f]{6}$/i.test(digits)) return fallback;
    return "#" + digits.toLowerCase();
  }

  function hexToRgb(color) {
    var hex = normalizeHex(color);
    if (!hex) return null;
    return { r: parseInt(hex.slice(1, 3), 16), g: parseInt(hex.slice(3, 5), 16), b: parseInt(hex.slice(5, 7), 16) };
  }

  function rgbToHex(r, g, b) {
    return "#" + [r, g, b].map(function (channel) {
      var value = Math.round(clamp(numberOr(channel, 0), 0, 255));
      return (value < 16 ? "0" : "") + value.toString(16);
    }).join("");
  }

  function rgbToHsv(r, g, b) {
    var red = clamp(numberOr(r, 0), 0, 255) / 255;
    var green = clamp(numberOr(g, 0), 0, 255) / 255;
    var blue = clamp(numberOr(b, 0), 0, 255) / 255;
    var max = Math.max(red, green, blue);
    var d = max - Math.min(red, green, blue);
    var h = 0;
    if (d !== 0) {
      if (max === red) h = 60 * (((green - blue) / d) % 6);
      else if (max === green) h = 60 * ((blue - red) / d + 2);
      else h = 60 * ((red - green) / d + 4);
      if (h < 0) h += 360;
    }
    // "+ 0" turns a negative zero from the modulo into a plain zero.
    return { h: h + 0, s: max === 0 ? 0 : (d / max) * 100, v: max * 100 };
  }

  function hsvToRgb(h, s, v) {
    var hue = ((numberOr(h, 0) % 360) + 360) % 360;
    var saturation = clamp(numberOr(s, 0), 0, 100) / 100;
    var value = clamp(numberOr(v, 0), 0, 100) / 100;
    var c = value * saturation;
    var x = c * (1 - Math.abs(((hue / 60) % 2) - 1));
    var m = value - c;
    var sector = Math.floor(hue / 60);
    var parts = [[c, x, 0], [x, c, 0], [0, c, x], [0, x, c], [x, 0, c], [c, 0, x]][sector] || [c, x, 0];
    return { r: (parts[0] + m) * 255, g: (parts[1] + m) * 255, b: (parts[2] + m) * 255 };
  }

  function hexToHsv01(color, fallback) {
    var rgb = hexToRgb(color) || hexToRgb(fallback === undefined ? ACCENT : fallback) || hexToRgb(ACCENT);
    var hsv = rgbToHsv(rgb.r, rgb.g, rgb.b);
    return { h: hsv.h, s: hsv.s / 100, v: hsv.v / 100 };
  }

  function hsv01ToHex(h, s, v) {
    var rgb = hsvToRgb(h, clamp(numberOr(s, 0), 0, 1) * 100, clamp(numberOr(v, 0), 0, 1) * 100);
    return rgbToHex(rgb.r, rgb.g, rgb.b);
  }

  function mix(a, b, t) {
    var from = hexToRgb(a);
    var to = hexToRgb(b);
    if (!from || !to) return normalizeHex(a) || normalizeHex(b) || "#000000";
    var amount = clamp(numberOr(t, 0.5), 0, 1);
    return rgbToHex(
      from.r + (to.r - from.r) * amount,
      from.g + (to.g - from.g) * amount,
      from.b + (to.b - from.b) * amount
    );
  }

  // The accent replaces the fifth theme colour; a list gives the bases themselves (gaps from the default theme).
  function themeColumns(accent) {
    var bases = themeBases(accent);
    return bases.map(function (base, index) {
      if (index === 0) return [base].concat(WHITE_COLUMN);
      if (index === 1) return [base].concat(BLACK_COLUMN);
      return [
        mix(base, "#ffffff", 0.82), mix(base, "#ffffff", 0.62), mix(base, "#ffffff", 0.38),
        base, mix(base, "#000000", 0.22), mix(base, "#000000", 0.42),
      ];
    });
  }

  window.TarvoColors = Object.freeze({
    VERSION: "1.8.0",
    STANDARD: STANDARD,
    DEFAULT_THEME: DEFAULT_THEME,
    normalizeHex: normalizeHex,
    hexToRgb: hexToRgb,
    rgbToHex: rgbToHex,
    rgbToHsv: rgbToHsv,
    hsvToRgb: hsvToRgb,
    hexToHsv01: hexToHsv01,
    hsv01ToHex: hsv01ToHex,
    mix: mix,
    themeColumns: themeColumns,
  });

  function themeBases(accent) {
    if (Array.isArray(accent)) {
      return DEFAULT_THEME.map(function (color, index) { return normalizeHex(accent[index], color); });
    }
    var bases = DEFAULT_THEME.slice();
    bases[4] = normalizeHex(accent === undefined ? ACCENT : accent, ACCENT);
    return bases;
  }

  function numberOr(value, fallback) {
    var number = typeof value === "number" ? value : typeof value === "string" && value.trim() ? Number(value) : NaN;
    return Number.isFinite(number) ? number : fallback;
  }

  function clamp(value, min, max) {
    return Math.min(max, Math.max(min, value));
  }
})();
