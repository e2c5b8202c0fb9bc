// Stages 1 and 2 of the picture adjustments: the CSS colour filter list, and the SVG filter chain for
// tone, curves, colour balance and detail, kept in one hidden filter host per page and rebuilt only when
// the adjustment values change, so the editor's canvas and a preview on the same page share it.

const IMAGE_FILTER_HOST_ID = "tarvo-runtime-image-adjustment-filter-host";
const IMAGE_FILTER_PREFIX = "tarvo-runtime-image-adjust-";
const SVG_NS = "http://www.w3.org/2000/svg";

function imageBasicFilterList(style) {
  const parts = [];
  if (differs(style, "imageBrightness")) parts.push(`brightness(${imageValue(style, "imageBrightness")}%)`);
  if (differs(style, "imageContrast")) parts.push(`contrast(${imageValue(style, "imageContrast")}%)`);
  if (differs(style, "imageSaturation")) parts.push(`saturate(${imageValue(style, "imageSaturation")}%)`);
  if (differs(style, "imageHue")) parts.push(`hue-rotate(${imageValue(style, "imageHue")}deg)`);
  for (const [key, name] of [["imageGrayscale", "grayscale"], ["imageSepia", "sepia"], ["imageInvert", "invert"]]) {
    if (differs(style, key)) parts.push(`${name}(${imageValue(style, key)}%)`);
  }
  if (imageValue(style, "imageThreshold") > 0) parts.push("grayscale(100%) contrast(1000%)");
  return parts;
}

// The render style with the adjustments the raster stage does switched off.
function imageFilterStyle(renderStyle) {
  const style = { ...(isRecord(renderStyle) ? renderStyle : {}), imageNoise: 0, imageHslMasterLightness: 0,
    imageRemoveColorEnabled: false, imageReplaceColorEnabled: false };
  for (const key of IMAGE_HSL_KEYS) style[key] = 0;
  return style;
}

function imageSvgFilterNeeded(style) {
  return differs(style, "imageLevelsBlack") || differs(style, "imageLevelsMid", 0.001) || differs(style, "imageGamma", 0.001)
    || differs(style, "imageLevelsWhite") || differs(style, "imageExposure", 0.001) || differs(style, "imageTemperature", 0.001)
    || differs(style, "imageTint", 0.001) || differs(style, "imageHighlights") || differs(style, "imageShadows")
    || differs(style, "imageClarity") || imageValue(style, "imageUnsharpAmount") > 0.001 || differs(style, "imageDehaze", 0.001)
    || Math.round(imageValue(style, "imagePosterize")) >= 2 || imageCurvesActive(style) || imageColorBalanceActive(style);
}

function imageFilterId(objectId) {
  const key = String(objectId === undefined || objectId === null ? "" : objectId).replace(/[^A-Za-z0-9_-]+/g, "-").slice(0, 80);
  return `${IMAGE_FILTER_PREFIX}${key || "image"}`;
}

// The preset keys' values as every stage reads them, so a stored style and its normalised copy (which
// fills in defaults) share one filter instead of rebuilding each other's.
function imageFilterSignature(style) {
  return JSON.stringify(IMAGE_PRESET_KEYS.map((key) => {
    if (IMAGE_ADJUSTMENT_RANGES[key]) return imageValue(style, key);
    if (key === "imageCurves") return imageCurveData(style);
    if (key === "imageAdjustmentSections") return normalizeImageAdjustmentSections(style[key]);
    if (key.endsWith("Enabled")) return style[key] === true;
    return normalizeImageHexColor(style[key], IMAGE_ADJUSTMENT_COLORS[key]);
  }));
}

// Stages 1 and 2 together: the CSS filter of the picture element, "none" when nothing applies.
function imageElementFilter(objectId, style, { before = false } = {}) {
  if (before) return "none";
  const bypassed = imageBypassedStyle(style);
  const parts = imageBasicFilterList(bypassed);
  const reference = imageSvgFilterReference(objectId, imageFilterStyle(imageAdjustmentStyleForRender(style)));
  if (reference) parts.push(reference);
  return parts.length ? parts.join(" ") : "none";
}

function imageSvgFilterReference(objectId, filterStyle) {
  if (!imageSvgFilterNeeded(filterStyle) || typeof document === "undefined" || !document.body) return "";
  const id = imageFilterId(objectId);
  const defs = imageFilterHost().firstElementChild;
  let filter = [...defs.children].find((candidate) => candidate.id === id);
  if (!filter) {
    filter = svgNode("filter", { id, x: "-20%", y: "-20%", width: "140%", height: "140%", "color-interpolation-filters": "sRGB" });
    defs.appendChild(filter);
  }
  const signature = imageFilterSignature(filterStyle);
  if (filter.dataset.tarvoSignature !== signature) {
    filter.replaceChildren(...imageFilterPrimitives(filterStyle));
    filter.dataset.tarvoSignature = signature;
  }
  return `url(#${id})`;
}

function imageFilterHost() {
  let host = document.getElementById(IMAGE_FILTER_HOST_ID);
  if (!host) {
    host = svgNode("svg", { id: IMAGE_FILTER_HOST_ID, width: 0, height: 0, "aria-hidden": "true", focusable: "false",
      style: "position:fixed;left:-9999px;top:-9999px;width:0;height:0;overflow:hidden;pointer-events:none" });
    host.appendChild(svgNode("defs"));
    document.body.appendChild(host);
  }
  return host;
}

function imageFilterPrimitives(style) {
  const primitives = [];
  const table = (values) => ["R", "G", "B"].map((channel) => svgNode(`feFunc${channel}`, { type: "table", tableValues: values[channel] }));
  const transfer = (functions) => {
    const node = svgNode("feComponentTransfer");
    node.append(...functions);
    return node;
  };
  const tone = imageToneTable(style);
  if (tone) primitives.push(transfer(table({ R: tone, G: tone, B: tone })));
  const curves = imageCurveData(style);
  if (imageCurvePointsActive(curves.rgb)) {
    const rgb = imageCurveTable(curves.rgb);
    primitives.push(transfer(table({ R: rgb, G: rgb, B: rgb })));
  }
  if (["red", "green", "blue"].some((channel) => imageCurvePointsActive(curves[channel]))) {
    const channel = (name) => (imageCurvePointsActive(curves[name]) ? imageCurveTable(curves[name]) : imageCurveTable(identityCurve()));
    primitives.push(transfer(table({ R: channel("red"), G: channel("green"), B: channel("blue") })));
  }
  if (imageColorBalanceActive(style)) primitives.push(transfer(table(imageColorBalanceTables(style))));
  const linear = (slope, intercept = 0) => ["R", "G", "B"].map((channel) => svgNode(`feFunc${channel}`, { type: "linear", slope, intercept }));
  if (differs(style, "imageExposure", 0.001)) primitives.push(transfer(linear(round(2 ** imageValue(style, "imageExposure"), 4))));
  if (differs(style, "imageGamma", 0.001)) {
    const exponent = round(1 / imageValue(style, "imageGamma"), 4);
    primitives.push(transfer(["R", "G", "B"].map((channel) => svgNode(`feFunc${channel}`, { type: "gamma", amplitude: 1, exponent, offset: 0 }))));
  }
  if (differs(style, "imageTemperature", 0.001) || differs(style, "imageTint", 0.001)) {
    const t = imageValue(style, "imageTemperature") / 100;
    const n = imageValue(style, "imageTint") / 100;
    const [r, g, b] = [0.08 * t + 0.04 * n, -0.06 * n, -0.08 * t + 0.04 * n].map((value) => round(value, 4));
    primitives.push(svgNode("feColorMatrix", { type: "matrix", values: `1 0 0 0 ${r} 0 1 0 0 ${g} 0 0 1 0 ${b} 0 0 0 1 0` }));
  }
  if (differs(style, "imageDehaze", 0.001)) {
    const a = imageValue(style, "imageDehaze") / 100;
    const c = Math.max(0.35, 1 + 0.48 * a);
    primitives.push(transfer(linear(round(c, 4), round(0.5 - 0.5 * c, 4))));
    primitives.push(svgNode("feColorMatrix", { type: "saturate", values: round(Math.max(0, 1 + 0.22 * a), 4) }));
  }
  if (imageValue(style, "imageUnsharpAmount") > 0.001) primitives.push(...imageUnsharpPrimitives(style, primitives.length));
  const levels = Math.round(imageValue(style, "imagePosterize"));
  if (levels >= 2) {
    const values = Array.from({ length: levels }, (_, index) => round(index / (levels - 1), 4)).join(" ");
    primitives.push(transfer(["R", "G", "B"].map((channel) => svgNode(`feFunc${channel}`, { type: "discrete", tableValues: values }))));
  }
  return primitives;
}

// The tone table of levels, shadows, highlights and clarity; null when it is the identity ramp.
function imageToneTable(style) {
  const black = imageValue(style, "imageLevelsBlack") / 100;
  const white = clamp(imageValue(style, "imageLevelsWhite") / 100, Math.max(0.05, black + 0.01), 1);
  const mid = imageValue(style, "imageLevelsMid");
  const shadows = imageValue(style, "imageShadows") / 100;
  const highlights = imageValue(style, "imageHighlights") / 100;
  const clarity = imageValue(style, "imageClarity") / 100;
  const values = [];
  let identity = true;
  for (let index = 0; index <= 16; index += 1) {
    const x = index / 16;
    let y = clamp((x - black) / Math.max(0.01, white - black), 0, 1) ** (1 / mid);
    const midWeight = Math.max(0, 1 - Math.abs(2 * y - 1));
    y += shadows * (1 - y) ** 2 * 0.35 + highlights * y ** 2 * 0.35;
    y += clarity * (y - 0.5) * midWeight * 0.5;
    y = Math.max(clamp(y, 0, 1), values.length ? values[values.length - 1] : 0);
    y = round(y, 4);
    if (Math.abs(y - round(x, 4)) > 0) identity = false;
    values.push(y);
  }
  return identity ? null : values.join(" ");
}

function imageUnsharpPrimitives(style, index) {
  const amount = imageValue(style, "imageUnsharpAmount") / 100;
  const tag = (name) => `unsharp-${index}-${name}`;
  const input = svgNode("feOffset", { dx: 0, dy: 0, result: tag("input") });
  const blur = svgNode("feGaussianBlur", { in: tag("input"), stdDeviation: round(imageValue(style, "imageUnsharpRadius"), 3), result: tag("blur") });
  const sharp = svgNode("feComposite", { in: tag("input"), in2: tag("blur"), operator: "arithmetic", k1: 0, k2: round(1 + amount, 4), k3: round(-amount, 4), k4: 0, result: tag("sharp") });
  const threshold = imageValue(style, "imageUnsharpThreshold");
  if (threshold <= 0) return [input, blur, sharp];
  const t = Math.min(0.35, threshold / 100 * 0.35);
  const mask = Array.from({ length: 17 }, (_, i) => (i / 16 < t ? 0 : 1)).join(" ");
  const difference = svgNode("feComposite", { in: tag("input"), in2: tag("blur"), operator: "arithmetic", k1: 0, k2: 1, k3: -1, k4: 0, result: tag("difference") });
  const luminance = svgNode("feColorMatrix", { in: tag("difference"), type: "matrix", values: "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0.2126 0.7152 0.0722 0 0", result: tag("luminance") });
  const alpha = svgNode("feComponentTransfer", { in: tag("luminance"), result: tag("mask") });
  alpha.appendChild(svgNode("feFuncA", { type: "table", tableValues: mask }));
  const inside = svgNode("feComposite", { in: tag("sharp"), in2: tag("mask"), operator: "in", result: tag("inside") });
  const merged = svgNode("feMerge");
  merged.append(svgNode("feMergeNode", { in: tag("input") }), svgNode("feMergeNode", { in: tag("inside") }));
  return [input, blur, sharp, difference, luminance, alpha, inside, merged];
}

function svgNode(tag, attributes = {}) {
  const node = document.createElementNS(SVG_NS, tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, String(value));
  return node;
}
