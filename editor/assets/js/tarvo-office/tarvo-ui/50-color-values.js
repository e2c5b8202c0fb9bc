// Colour values behind the colour popover: the standard colours, the theme grid of tints and shades, the
// HSV conversions of the advanced area and the stored colour lists. The colour module does the arithmetic
// when the page loads it; the copies here keep the popover working on pages that do not.

const COLOR_DEFAULT_ACCENT = "#f59e0b";
const COLOR_STANDARD_FALLBACK = [
  "#000000", "#ffffff", "#d9d9d9", "#bfbfbf", "#a6a6a6", "#808080", "#595959", "#404040", "#262626", "#0d0d0d",
  "#ff0000", "#c00000", "#7030a0", "#ff6600", "#ffff00", "#92d050", "#00b050", "#00b0f0", "#0070c0", "#002060",
];
const COLOR_THEME_BASES = ["#ffffff", "#000000", "#7f7f7f", "#d9e2f3", null, "#4472c4", "#70ad47", "#ffc000", "#ed7d31", "#5b9bd5"];
const COLOR_WHITE_COLUMN = ["#ffffff", "#f2f2f2", "#d9d9d9", "#bfbfbf", "#a6a6a6", "#7f7f7f"];
const COLOR_BLACK_COLUMN = ["#000000", "#262626", "#404040", "#595959", "#7f7f7f", "#a6a6a6"];

ui.OFFICE_STANDARD_COLORS = Object.freeze(colorsTable("STANDARD", COLOR_STANDARD_FALLBACK).slice());

ui.officeThemeColorColumns = function officeThemeColorColumns(accent = COLOR_DEFAULT_ACCENT) {
  const base = gradientNormalizeHex(accent, COLOR_DEFAULT_ACCENT);
  const colors = colorsModule();
  if (colors) return colors.themeColumns(base);
  return COLOR_THEME_BASES.map((color, index) => {
    if (index === 0) return COLOR_WHITE_COLUMN.slice();
    if (index === 1) return COLOR_BLACK_COLUMN.slice();
    const column = color || base;
    return [
      gradientMixColor(column, "#ffffff", 0.82), gradientMixColor(column, "#ffffff", 0.62), gradientMixColor(column, "#ffffff", 0.38),
      column, gradientMixColor(column, "#000000", 0.22), gradientMixColor(column, "#000000", 0.42),
    ];
  });
};

function colorsModule() {
  return typeof window !== "undefined" && window.TarvoColors ? window.TarvoColors : null;
}

function colorsTable(name, fallback) {
  const colors = colorsModule();
  return colors && Array.isArray(colors[name]) ? colors[name] : fallback;
}

// Hue in degrees, saturation and value from 0 to 1.
function colorHexToHsv(value, fallback) {
  const hex = gradientNormalizeHex(value, "") || gradientNormalizeHex(fallback, COLOR_DEFAULT_ACCENT);
  const colors = colorsModule();
  if (colors) return colors.hexToHsv01(hex);
  const [red, green, blue] = gradientChannels(hex).map((channel) => channel / 255);
  const max = Math.max(red, green, blue);
  const spread = max - Math.min(red, green, blue);
  let hue = 0;
  if (spread) {
    if (max === red) hue = 60 * (((green - blue) / spread) % 6);
    else if (max === green) hue = 60 * ((blue - red) / spread + 2);
    else hue = 60 * ((red - green) / spread + 4);
  }
  return { h: (hue + 360) % 360, s: max ? spread / max : 0, v: max };
}

function colorHsvToHex(h, s, v) {
  const colors = colorsModule();
  if (colors) return colors.hsv01ToHex(h, s, v);
  const hue = ((Number(h) || 0) % 360 + 360) % 360;
  const saturation = ui.clamp(s, 0, 1);
  const value = ui.clamp(v, 0, 1);
  const chroma = value * saturation;
  const second = chroma * (1 - Math.abs(((hue / 60) % 2) - 1));
  const parts = [[chroma, second, 0], [second, chroma, 0], [0, chroma, second], [0, second, chroma], [second, 0, chroma], [chroma, 0, second]][Math.floor(hue / 60) % 6];
  return gradientHexFromChannels(parts.map((part) => Math.round((part + value - chroma) * 255)));
}

// A stored colour list: valid colours only, most recent first, no duplicates, at most `limit` long.
function tidyColorList(list, limit) {
  const result = [];
  for (const entry of Array.isArray(list) ? list : []) {
    const color = gradientStopColor(entry);
    if (color && !result.includes(color)) result.push(color);
  }
  return result.slice(0, Math.max(0, limit));
}

function readStoredColors(key, limit) {
  if (!key) return [];
  try {
    return tidyColorList(JSON.parse(window.localStorage.getItem(key) || "[]"), limit);
  } catch {
    return [];
  }
}

function storeColors(key, list) {
  if (!key) return;
  try {
    window.localStorage.setItem(key, JSON.stringify(list));
  } catch {
    // A full or blocked storage costs only the remembered colours.
  }
}
