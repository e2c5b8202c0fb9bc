// The ribbon's form fields: what each field kind runs, whether it applies while the user types, where the
// mirror fills it from, and the builders of the fields and of the UI kit's object formatting sections.

// kind: { command, state, fallback, or } — `or` fields also fall back for 0 and the empty text.
const RIBBON_FIELDS = Object.freeze({
  "font-family": { command: "text-font-family", state: "fontFamily", fallback: "Inter", or: true },
  "font-size": { command: "text-font-size", state: "fontSize", fallback: 18, or: true },
  "text-color": { command: "text-color", state: "textColor", fallback: "#000000", or: true },
  "text-highlight-color": { command: "text-highlight" },
  "ink-color": { command: "ink-color", state: "inkColor", fallback: "#2563eb", or: true },
  "slide-background-color": { command: "slide-background-color", state: "slideBackgroundColor", fallback: "#ffffff", or: true },
  "slide-layout": { command: "slide-layout-select", state: "slideLayoutName", fallback: "", or: true },
  "slide-transition-duration": { command: "slide-transition-duration", state: "slideTransitionDuration", fallback: 0.35 },
  "slide-auto-advance": { command: "slide-auto-advance", state: "slideAutoAdvance", fallback: 0 },
  "animation-enter-duration": { state: "animationEnterDuration", fallback: 0.5 },
  "animation-enter-delay": { state: "animationEnterDelay", fallback: 0 },
  "animation-exit-duration": { state: "animationExitDuration", fallback: 0.35 },
  "animation-exit-delay": { state: "animationExitDelay", fallback: 0 },
  "animation-motion-path-curve": { state: "motionPathCurve", fallback: "smooth", or: true },
  "animation-motion-path-duration": { state: "motionPathDuration", fallback: 1 },
  "animation-motion-path-delay": { state: "motionPathDelay", fallback: 0 },
  "slide-master": { command: "slide-master-select" },
  "fill-color": { command: "object-fill", state: "fill", fallback: "#e8eef2", or: true },
  "line-color": { command: "object-line-color", state: "borderColor", fallback: "#667085", or: true },
  "line-width": { command: "object-line-width", state: "lineWidth", fallback: 1 },
  "line-style": { command: "object-line-style", state: "lineStyle", fallback: "solid", or: true },
  "object-shadow-color": { state: "shadowColor", fallback: "#101828", or: true },
  "object-shadow-angle": { state: "shadowAngle", fallback: 90 },
  "object-shadow-distance": { state: "shadowDistance", fallback: 6 },
  "object-shadow-blur": { state: "shadowBlur", fallback: 12 },
  "object-shadow-opacity": { state: "shadowOpacity", fallback: 25 },
  "object-glow-color": { state: "glowColor", fallback: "#5b8def", or: true },
  "object-glow-radius": { state: "glowRadius", fallback: 8 },
  "object-glow-opacity": { state: "glowOpacity", fallback: 38 },
  "object-soft-edges": { state: "softEdges", fallback: 0 },
  "object-reflection-distance": { state: "reflectionDistance", fallback: 4 },
  "object-reflection-opacity": { state: "reflectionOpacity", fallback: 24 },
  "object-reflection-blur": { state: "reflectionBlur", fallback: 1 },
  "object-reflection-size": { state: "reflectionSize", fallback: 58 },
});

// Fields that change the document on every keystroke, spin step and colour movement.
const LIVE_FIELD_KINDS = Object.freeze(new Set(["font-size", "line-color", "line-width", "line-style", "object-shadow-color",
  "object-shadow-angle", "object-shadow-distance", "object-shadow-blur", "object-shadow-opacity", "object-glow-color",
  "object-glow-radius", "object-glow-opacity", "object-soft-edges", "object-reflection-distance", "object-reflection-opacity",
  "object-reflection-blur", "object-reflection-size", "object-corner-radius"]));

// Most kinds run the command of their own name.
function fieldCommand(kind) {
  const spec = RIBBON_FIELDS[kind];
  if (!spec) return "";
  return spec.command || kind;
}

// A labelled number field: [min, max, step, initial].
function numberField(kind, [min, max, step, value], labelKey, fallback) {
  const label = element("label", "ribbon-field");
  const caption = element("span", "ribbon-field-caption", { "data-i18n": labelKey });
  caption.textContent = translate(labelKey, fallback);
  const input = element("input", "ribbon-number", { type: "number", min, max, step, value, "data-ribbon-control": kind,
    "aria-label": caption.textContent });
  label.append(caption, input);
  return label;
}

// The font size's field, with the name the kit gives the menu of usual sizes beside it.
function fontSizeInput() {
  const input = numberField("font-size", [1, 240, 0.5, 18], "fontSize", "Size").querySelector("input");
  input.setAttribute("data-size-menu-label", translate("fontSizeOptions", "Font size options"));
  return input;
}

function selectField(kind, labelKey, fallback, options = []) {
  const select = element("select", "ribbon-select", { "data-ribbon-control": kind, "aria-label": translate(labelKey, fallback),
    "data-i18n-aria-label": labelKey });
  for (const [value, key, text] of options) {
    const option = element("option", null, { value, "data-i18n": key });
    option.textContent = translate(key, text);
    select.append(option);
  }
  return select;
}

// A colour field with the kit's swatch, reached through its label (the kit opens the popover from it).
function colorField(kind, value, content, extra = {}) {
  const label = element("label", "office-ribbon-color-button");
  const input = element("input", null, { type: "color", value, "data-ribbon-control": kind, "data-no-standalone-eyedropper": "1",
    ...(extra.attributes || {}) });
  label.append(...content, input);
  return label;
}

// A trigger button and the hidden colour field it opens the popover on.
function colorTriggerField(kind, menuKey, captionKey, value, commands) {
  const trigger = commandControl({ form: "large", key: captionKey, icon: "paint-bucket",
    attributes: { "data-color-menu-trigger": menuKey, "aria-haspopup": "dialog" } });
  const input = element("input", "hidden", { type: "color", value, "data-ribbon-control": kind, "data-color-menu-input": menuKey,
    "data-color-trigger-only": "1", "data-no-standalone-eyedropper": "1", tabindex: "-1", "aria-label": translate(captionKey),
    "data-i18n-aria-label": captionKey, ...commands });
  return [trigger, input];
}

function fontFamilyList() {
  const list = selectField("font-family", "fontFamily", "Font");
  list.classList.add("ribbon-font-family");
  return list;
}

function textColorGlyph() {
  const glyph = element("span", "text-color-glyph", { "aria-hidden": "true" });
  glyph.textContent = "A";
  return glyph;
}

function fieldStack(fields) {
  const box = element("div", "ribbon-field-stack");
  box.append(...fields);
  return box;
}

// The kit's kinds are the ribbon's without the "object-" prefix for shadow and effects.
const KIT_FORMAT_KINDS = Object.freeze(["line-color", "line-width", "line-style", "shadow-color", "shadow-angle", "shadow-distance",
  "shadow-blur", "shadow-opacity", "glow-color", "glow-radius", "glow-opacity", "soft-edges", "reflection-distance",
  "reflection-opacity", "reflection-blur", "reflection-size"]);
const KIT_FORMAT_LABELS = Object.freeze(["lineColor", "width", "style", "solid", "dashed", "dotted", "radius", "objectShadow",
  "shadowNone", "shadowSoft", "shadowMedium", "shadowStrong", "color", "angle", "distance", "blur", "opacity", "effects", "glow",
  "size", "softEdges", "reflection", "none", "reflectionTight", "reflectionHalf", "reflectionFull"]);

function ribbonKindOfKit(kind) {
  return kind.startsWith("line-") ? kind : `object-${kind}`;
}

// The kit's line, shadow and effects sections for a scope, their fields and presets speaking ribbon commands.
function objectFormattingSections(scope, names) {
  const ui = window.TarvoUI;
  if (!ui) return [];
  const attribute = (name, value) => `${name}="${escapeText(value)}"`;
  const commandAttributes = (command, payload) => `${attribute("data-slides-command", command)} ${attribute("data-command-payload", JSON.stringify(payload))}`;
  const controlAttrs = {};
  for (const kind of KIT_FORMAT_KINDS) {
    const eyedropper = kind === "glow-color" ? "" : ` ${attribute("data-no-standalone-eyedropper", "1")}`;
    controlAttrs[kind] = `${attribute("data-ribbon-control", ribbonKindOfKit(kind))}${eyedropper}`;
  }
  const labels = Object.fromEntries(KIT_FORMAT_LABELS.map((key) => [key, `\u0001${key}\u0002`]));
  const markup = ui.objectFormattingMarkup({
    scope, labels, controlAttrs,
    presetAttrs: Object.fromEntries(["none", "soft", "medium", "strong"].map((value) => [value,
      commandAttributes("object-shadow-preset", { value })])),
    effectPresetAttrs: (family, value) => commandAttributes("object-effect-preset", { family, value }),
    iconHtml: (name) => iconNode(name).outerHTML,
  });
  return names.map((name) => localisedKitNode(markup[name]));
}

// The kit writes its labels as given; each marked label becomes a caption the catalogue fills, now and after a load.
const KIT_LABEL_MARK = /^\u0001(\w+)\u0002$/;

function localisedKitNode(html) {
  const holder = document.createElement("div");
  holder.innerHTML = html;
  const node = holder.firstElementChild;
  const walker = document.createTreeWalker(node, NodeFilter.SHOW_TEXT);
  const marked = [];
  while (walker.nextNode()) if (KIT_LABEL_MARK.test(walker.currentNode.data)) marked.push(walker.currentNode);
  for (const text of marked) {
    const key = text.data.match(KIT_LABEL_MARK)[1];
    text.parentElement.setAttribute("data-i18n", key);
    text.data = translate(key);
  }
  return node;
}
