// A CSS filter list as the SVG filter primitives that do the same, after the filter effects' own
// definitions: for copies of a slide that must not carry filter functions (a print path paints them
// black) but can draw a picture through an SVG filter or refer to one.

const CSS_FILTER_FUNCTION = /([a-z-]+)\(((?:[^()]|\([^()]*\))*)\)/gi;

// `scale` turns the list's lengths (blur, shadow offsets) into the user space of the primitives.
// A url() reference answers copies of that filter's primitives from this page; unknown functions,
// and references to nothing, are skipped.
function cssFilterPrimitives(text, { scale = 1 } = {}) {
  const primitives = [];
  for (const [, rawName, rawArgument] of String(text || "").matchAll(CSS_FILTER_FUNCTION)) {
    const name = rawName.toLowerCase();
    const argument = rawArgument.trim();
    if (name === "url") primitives.push(...referencedFilterPrimitives(argument));
    else if (name === "blur") primitives.push(svgNode("feGaussianBlur", { stdDeviation: round(cssLength(argument) * scale, 4) }));
    else if (name === "drop-shadow") primitives.push(dropShadowPrimitive(argument, scale));
    else {
      const primitive = colourFilterPrimitive(name, cssAmount(argument, name === "hue-rotate" ? 0 : 1));
      if (primitive) primitives.push(primitive);
    }
  }
  return primitives;
}

// Whether a filter list holds anything but references to SVG filters.
function cssFilterHasFunctions(text) {
  return [...String(text || "").matchAll(CSS_FILTER_FUNCTION)].some(([, name]) => name.toLowerCase() !== "url");
}

function colourFilterPrimitive(name, amount) {
  const transfer = (attributes, channels = ["R", "G", "B"]) => {
    const node = svgNode("feComponentTransfer");
    for (const channel of channels) node.appendChild(svgNode(`feFunc${channel}`, attributes));
    return node;
  };
  const matrix = (rows) => svgNode("feColorMatrix", { type: "matrix", values: [...rows.flatMap((row) => [...row.map((value) => round(value, 6)), 0, 0]), 0, 0, 0, 1, 0].join(" ") });
  const part = Math.min(1, Math.max(0, amount));
  const rest = 1 - part;
  switch (name) {
    case "brightness": return transfer({ type: "linear", slope: round(amount, 6) });
    case "contrast": return transfer({ type: "linear", slope: round(amount, 6), intercept: round(0.5 - 0.5 * amount, 6) });
    case "invert": return transfer({ type: "table", tableValues: `${round(part, 6)} ${round(rest, 6)}` });
    case "opacity": return transfer({ type: "table", tableValues: `0 ${round(part, 6)}` }, ["A"]);
    case "hue-rotate": return svgNode("feColorMatrix", { type: "hueRotate", values: round(amount, 6) });
    case "saturate": {
      const s = Math.max(0, amount);
      return matrix([[0.213 + 0.787 * s, 0.715 - 0.715 * s, 0.072 - 0.072 * s], [0.213 - 0.213 * s, 0.715 + 0.285 * s, 0.072 - 0.072 * s],
        [0.213 - 0.213 * s, 0.715 - 0.715 * s, 0.072 + 0.928 * s]]);
    }
    case "grayscale":
      return matrix([[0.2126 + 0.7874 * rest, 0.7152 - 0.7152 * rest, 0.0722 - 0.0722 * rest],
        [0.2126 - 0.2126 * rest, 0.7152 + 0.2848 * rest, 0.0722 - 0.0722 * rest], [0.2126 - 0.2126 * rest, 0.7152 - 0.7152 * rest, 0.0722 + 0.9278 * rest]]);
    case "sepia":
      return matrix([[0.393 + 0.607 * rest, 0.769 - 0.769 * rest, 0.189 - 0.189 * rest],
        [0.349 - 0.349 * rest, 0.686 + 0.314 * rest, 0.168 - 0.168 * rest], [0.272 - 0.272 * rest, 0.534 - 0.534 * rest, 0.131 + 0.869 * rest]]);
    default: return null;
  }
}

// drop-shadow(<colour>? <x> <y> <blur>? <colour>?): the blur is a radius, twice the deviation.
function dropShadowPrimitive(argument, scale) {
  const tokens = argument.match(/[a-z-]+\([^)]*\)|\S+/gi) || [];
  const isLength = (token) => /^[-+]?[\d.]/.test(token);
  const [dx = 0, dy = 0, blur = 0] = tokens.filter(isLength).map(cssLength);
  const { rgb, alpha } = cssColourParts(tokens.find((token) => !isLength(token)) || "black");
  return svgNode("feDropShadow", { dx: round(dx * scale, 4), dy: round(dy * scale, 4), stdDeviation: round((blur / 2) * scale, 4),
    "flood-color": rgb, "flood-opacity": alpha });
}

function referencedFilterPrimitives(argument) {
  const id = argument.replace(/^["']|["']$/g, "").replace(/^#/, "");
  const filter = typeof document === "undefined" || !id ? null : document.getElementById(id);
  return filter && filter.localName === "filter" ? [...filter.children].map((child) => child.cloneNode(true)) : [];
}

// "150%" is 1.5, "1.5" is 1.5, "120deg" is 120; nothing is `fallback`.
function cssAmount(text, fallback) {
  if (!text) return fallback;
  const number = parseFloat(text);
  if (!Number.isFinite(number)) return fallback;
  if (/%$/.test(text)) return number / 100;
  if (/rad$/.test(text) && !/grad$/.test(text)) return number * 180 / Math.PI;
  if (/turn$/.test(text)) return number * 360;
  return number;
}

function cssLength(text) {
  const number = parseFloat(text);
  return Number.isFinite(number) ? number : 0;
}

// A CSS colour as an opaque colour and its alpha, for flood-color and flood-opacity.
function cssColourParts(colour) {
  const match = /^(rgba?|hsla?)\(([^)]*)\)$/i.exec(colour.trim());
  if (!match) return { rgb: colour, alpha: 1 };
  const parts = match[2].split(/[\s,/]+/).filter(Boolean);
  const alpha = parts.length > 3 ? cssAmount(parts[3], 1) : 1;
  return { rgb: `${match[1].replace(/a$/i, "")}(${parts.slice(0, 3).join(", ")})`, alpha: round(alpha, 4) };
}
