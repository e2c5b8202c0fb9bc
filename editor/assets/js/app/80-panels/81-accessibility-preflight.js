// The accessibility check of the open document: its language, text alternatives, media transcripts
// and captions, text contrast against a solid background (WCAG AA), readable headings and repeated
// keyboard orders. Read-only; its summary is shown as a toast.

const ACCESSIBILITY_LANGUAGE_TAG = /^[A-Za-z]{2,3}(-[A-Za-z0-9]{2,8})*$/;
const ACCESSIBILITY_HEADING_ROLES = Object.freeze(["heading1", "heading2", "heading3", "heading4", "heading5", "heading6"]);
const CONTRAST_TOLERANCE = 0.000001;

function accessibilityPreflightReport() {
  const report = newValidationReport({
    kind: "accessibility",
    title: ruleText("accessibilityTitle", "Accessibility"),
    help: ruleText("accessibilityHelp",
      "Checks language, alternatives, names, keyboard focus, semantic roles, media captions and basic WCAG AA text contrast."),
  });
  if (!project) return report;
  const settings = ruleIsRecord(project.settings) ? project.settings : {};
  const language = documentText(ruleIsRecord(settings.accessibility) ? settings.accessibility.language : "").trim();
  if (!language) addIssue(report, "error", ruleText("a11yLanguageMissing", "Document language is missing."));
  else if (!ACCESSIBILITY_LANGUAGE_TAG.test(language)) {
    addIssue(report, "warning", ruleText("a11yLanguageInvalid", "Document language “{value}” is not a valid BCP 47-style language tag.", { value: language }));
  }
  const entries = validationObjectEntries();
  for (const entry of entries) checkAlternatives(report, entry);
  for (const entry of entries) checkContrast(report, entry);
  for (const entry of entries) checkHeading(report, entry);
  checkTabOrders(report, entries);
  report.stats.slides = Array.isArray(project.slides) ? project.slides.length : 0;
  report.stats.objects = entries.length;
  report.stats.projectBytes = serializedProjectBytes();
  const assets = Array.isArray(project.assets) ? project.assets : [];
  for (const asset of assets) {
    const source = ruleIsRecord(asset) ? asset.dataUrl : "";
    if (!/^data:/i.test(documentText(mediumHead(source)))) continue;
    report.stats.embeddedMediaBytes += Math.round(0.75 * mediumTextLength(source));
    report.stats.embeddedMediaCount += 1;
  }
  return report;
}

function runAccessibilityPreflight() {
  const report = accessibilityPreflightReport();
  showReportSummary(report);
  if (report.errors === 0) {
    showToast(report.warnings > 0
      ? ruleText("accessibilityPassedWithWarnings", "Accessibility check passed with warnings.")
      : ruleText("accessibilityPassed", "Accessibility check passed."));
  }
  return report;
}

// A colour as {r, g, b, a} (channels 0..255, alpha 0..1) from hexadecimal with 3, 4, 6 or 8 digits or
// the rgb()/rgba() notation; null for none, "transparent" or anything else.
function parseCssColor(value) {
  const text = documentText(value).trim().toLowerCase();
  if (!text || text === "transparent") return null;
  const hex = /^#([0-9a-f]{3,4}|[0-9a-f]{6}|[0-9a-f]{8})$/.exec(text);
  if (hex) {
    const digits = hex[1].length <= 4 ? [...hex[1]].map((digit) => digit + digit).join("") : hex[1];
    const channel = (index) => parseInt(digits.slice(index * 2, index * 2 + 2), 16);
    return { r: channel(0), g: channel(1), b: channel(2), a: digits.length === 8 ? channel(3) / 255 : 1 };
  }
  const functional = /^rgba?\(\s*([^)]*)\)$/.exec(text);
  if (!functional) return null;
  const parts = functional[1].split(/\s*[,/]\s*|\s+/).filter(Boolean);
  if (parts.length < 3) return null;
  const channel = (part) => (part.endsWith("%") ? (parseFloat(part) * 255) / 100 : parseFloat(part));
  const [r, g, b] = parts.slice(0, 3).map(channel);
  const alphaPart = parts[3];
  const a = alphaPart === undefined ? 1 : alphaPart.endsWith("%") ? parseFloat(alphaPart) / 100 : parseFloat(alphaPart);
  if (![r, g, b, a].every(Number.isFinite)) return null;
  return { r: ruleClamp(r, 0, 255), g: ruleClamp(g, 0, 255), b: ruleClamp(b, 0, 255), a: ruleClamp(a, 0, 1) };
}

// The WCAG contrast ratio of text over a background, the text composited over the background and the
// background over white.
function contrastRatio(text, background) {
  const white = { r: 255, g: 255, b: 255, a: 1 };
  const ground = compositeColor(background, white);
  const ink = compositeColor(text, ground);
  const [lighter, darker] = [relativeLuminance(ink), relativeLuminance(ground)].sort((a, b) => b - a);
  return (lighter + 0.05) / (darker + 0.05);
}

// ---- checks

function checkAlternatives(report, { object, location }) {
  const access = ruleIsRecord(object.accessibility) ? object.accessibility : {};
  if (access.decorative === true) return;
  const content = ruleIsRecord(object.content) ? object.content : {};
  const name = validationObjectName(object);
  const has = (value) => Boolean(documentText(value).trim());
  if (object.type === "image" && !has(content.alt) && !has(access.label)) {
    addIssue(report, "warning", ruleText("a11yImageAlt", "Image “{name}” needs alternative text or must be marked decorative.", { name }), location);
  }
  if ((object.type === "audio" || object.type === "video") && !has(access.transcript) && !has(access.description)) {
    addIssue(report, "warning", ruleText("a11yMediaTranscript", "Media object “{name}” has no transcript or accessible description.", { name }), location);
  }
  if (object.type === "video" && has(content.src) && !has(content.embedUrl) && content.muted !== true) {
    if (!has(access.captionsVtt)) {
      addIssue(report, "warning", ruleText("a11yNoCaptions", "{name}: video with audio has no WebVTT captions.", { name }), location);
    } else if (!validCaptions(access.captionsVtt)) {
      addIssue(report, "error", ruleText("a11yInvalidCaptions", "{name}: WebVTT captions are invalid.", { name }), location);
    }
  }
}

function validCaptions(text) {
  const accessibility = typeof window !== "undefined" ? window.TarvoAccessibility : null;
  if (accessibility && typeof accessibility.validWebVtt === "function") return accessibility.validWebVtt(text);
  return /^\uFEFF?WEBVTT(?:[ \t][^\n]*)?(?:\r?\n|$)/.test(documentText(text));
}

function checkContrast(report, entry) {
  const { object, location } = entry;
  if (object.type !== "text" && object.type !== "flowchart") return;
  const name = validationObjectName(object);
  const style = ruleIsRecord(object.style) ? object.style : {};
  const typography = ruleIsRecord(project.settings) && ruleIsRecord(project.settings.typographyDefaults) ? project.settings.typographyDefaults : {};
  const flowchart = object.type === "flowchart";
  const textColor = parseCssColor(flowchart ? documentText(style.color) || "#17202a" : documentText(style.color) || documentText(typography.color) || "#000000");
  const size = flowchart ? ruleNumber(style.fontSize, 22) : ruleNumber(style.fontSize, ruleNumber(typography.fontSize, 14));
  const weight = flowchart ? ruleNumber(style.fontWeight, 600) : ruleNumber(style.fontWeight, ruleNumber(typography.fontWeight, 400));
  const background = contrastBackground(entry);
  if (!textColor || !background) {
    addIssue(report, "info", ruleText("a11yContrastUnknown", "{name}: text contrast could not be determined because the background is not a single solid color.", { name }), location);
    return;
  }
  const ratio = contrastRatio(textColor, background);
  const required = size >= 24 || (size >= 18.67 && weight >= 700) ? 3 : 4.5;
  if (ratio + CONTRAST_TOLERANCE < required) {
    addIssue(report, "warning", ruleText("a11yContrastLow", "{name}: text contrast is {ratio}:1; WCAG AA requires at least {required}:1.",
      { name, ratio: ratio.toFixed(2), required: required.toFixed(1) }), location);
  }
}

// A flowchart's own fill, else its parent's solid background, else the slide's colour; master layers
// have none.
function contrastBackground({ object, list, page, location }) {
  const style = ruleIsRecord(object.style) ? object.style : {};
  if (object.type === "flowchart") return style.fillType === "gradient" ? null : parseCssColor(documentText(style.fill) || "#ffffff");
  const parent = object.parentId ? list.find((entry) => entry && entry.id === object.parentId) : null;
  const parentStyle = parent && ruleIsRecord(parent.style) ? parent.style : null;
  if (parentStyle && parentStyle.fillType !== "gradient") {
    const parentColor = parseCssColor(parentStyle.fill || parentStyle.backgroundColor);
    if (parentColor) return parentColor;
  }
  if (location.scope !== "slide") return null;
  const backdrop = ruleIsRecord(page.background) ? page.background : {};
  if (documentText(backdrop.image).trim()) return null;
  return parseCssColor(documentText(backdrop.color) || "#ffffff");
}

function checkHeading(report, { object, location }) {
  const access = ruleIsRecord(object.accessibility) ? object.accessibility : {};
  if (object.type !== "text" || !ACCESSIBILITY_HEADING_ROLES.includes(access.role)) return;
  const content = ruleIsRecord(object.content) ? object.content : {};
  const text = documentText(content.text).trim() || documentText(content.html).replace(/<[^>]*>/g, "").trim();
  if (!text) addIssue(report, "warning", ruleText("a11yHeadingEmpty", "Heading “{name}” has no readable text.", { name: validationObjectName(object) }), location);
}

// Per page (a slide, or one layer of one master page), every object that repeats a positive tab order,
// and the first object with that order once.
function checkTabOrders(report, entries) {
  const pages = new Map();
  for (const entry of entries) {
    const order = Math.round(ruleNumber(entry.object.tabOrder, 0));
    if (entry.object.focusable !== true || order <= 0) continue;
    const pageKey = `${entry.location.scope}:${entry.location.slideId || entry.location.masterPageId}`;
    if (!pages.has(pageKey)) pages.set(pageKey, new Map());
    const orders = pages.get(pageKey);
    if (!orders.has(order)) orders.set(order, []);
    orders.get(order).push(entry);
  }
  for (const orders of pages.values()) {
    for (const [order, holders] of orders) {
      if (holders.length < 2) continue;
      const message = ruleText("a11yTabOrderRepeated", "Tab order {order} is used more than once on this slide.", { order });
      for (const holder of holders) addIssue(report, "warning", message, holder.location);
    }
  }
}

// ---- colour arithmetic

function compositeColor(top, bottom) {
  const alpha = top.a;
  return {
    r: top.r * alpha + bottom.r * (1 - alpha),
    g: top.g * alpha + bottom.g * (1 - alpha),
    b: top.b * alpha + bottom.b * (1 - alpha),
    a: 1,
  };
}

function relativeLuminance(color) {
  const linear = (channel) => {
    const value = channel / 255;
    return value <= 0.04045 ? value / 12.92 : ((value + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * linear(color.r) + 0.7152 * linear(color.g) + 0.0722 * linear(color.b);
}
