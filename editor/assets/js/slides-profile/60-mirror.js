// The state mirror: the editor's snapshot drawn into the ribbon's pressed, mixed and disabled states.

const LINE_HEIGHT_KEY = "tarvo-slidora-last-line-height";
let ribbonState = { ready: false, activeTool: "select" };
let masterWasVisible = false;
// The contextual tabs last shown and the controller that showed them: its sync writes every tab of the
// strip again, which a new selection of the same kind of object need not pay for.
let contextualTabsShown = { controller: null, key: "" };
let lastLineHeight = loadLineHeight();
// The state the ribbon last showed, as text, and the ribbon it was drawn into.
let mirroredState = { root: null, text: "" };

function clampLineHeight(value) {
  return Math.min(5, Math.max(0.6, value));
}

function loadLineHeight() {
  let stored = null;
  try {
    stored = window.localStorage.getItem(LINE_HEIGHT_KEY);
  } catch {
    stored = null;
  }
  const value = Number(stored);
  return stored === null || !Number.isFinite(value) || value === 0 ? 1 : clampLineHeight(value);
}

function rememberLineHeight(value) {
  const number = typeof value === "string" && value.trim() ? Number(value) : value;
  if (typeof number !== "number" || !Number.isFinite(number)) return;
  lastLineHeight = clampLineHeight(number);
  try {
    window.localStorage.setItem(LINE_HEIGHT_KEY, String(lastLineHeight));
  } catch {
    // Kept for this session only.
  }
}

function lastLineHeightCaption(value) {
  const language = String(document.documentElement.lang || "en").slice(0, 2);
  let text = String(Math.round(value * 100) / 100);
  if (language === "hr" || language === "sl") text = text.replace(".", ",");
  return `${translate("last", "Last")}: ${text} ${translate("linesShort", "line(s)")}`;
}

function mirror(snapshot) {
  if (snapshot && typeof snapshot === "object") ribbonState = { ...ribbonState, ...snapshot };
  if (!ribbonRoot || !ribbonRoot.isConnected) return;
  const state = ribbonState;
  const ready = state.ready === true;
  ribbonRoot.classList.toggle("editor-not-ready", !ready);
  mirrorTheme(state);
  for (const [command, field] of [["layers-panel", "layersPaneOpen"], ["media-toggle-controls", "mediaControls"],
    ["media-toggle-autoplay", "mediaAutoplay"], ["media-toggle-loop", "mediaLoop"]]) {
    for (const control of commandControls(command)) control.classList.toggle("active", state[field] === true);
  }
  for (const control of commandControls("full-screen")) setPressed(control, state.fullScreen === true);
  mirrorContextualTabs(state);
  mirrorTransitionCards(state);
  for (const control of allCommandControls()) {
    if (ready) control.removeAttribute("aria-disabled");
    else control.setAttribute("aria-disabled", "true");
  }
  mirrorFieldValues(state);
  mirrorPressedStates(state);
  mirrorLists(state);
  mirrorLineHeight(state);
  mirrorDisabledStates(state);
  mirrorColorFlags(state);
  mirrorViewToggles(state);
  mirrorInsertTools(state);
  mirrorMasterAndSlide(state);
  mirroredState = { root: ribbonRoot, text: JSON.stringify(state) };
}

// The editor announces its state after every step; a step that changed nothing the ribbon shows (a
// nudge, a drag) leaves the ribbon as it is.
function mirrorIfChanged(snapshot) {
  const next = snapshot && typeof snapshot === "object" ? { ...ribbonState, ...snapshot } : ribbonState;
  if (ribbonRoot && mirroredState.root === ribbonRoot && mirroredState.text === JSON.stringify(next)) return;
  mirror(snapshot);
}

function setPressed(control, on, mixed = false) {
  control.classList.toggle("mixed", mixed);
  control.classList.toggle("active", !mixed && on);
  control.classList.toggle("active-toggle", !mixed && on);
  control.setAttribute("aria-pressed", mixed ? "mixed" : String(Boolean(on)));
}

// The theme button's caption is the command's own; its icon shows the theme it switches to.
function mirrorTheme(state) {
  const dark = state.uiTheme === "dark";
  const labels = state.commandLabels && typeof state.commandLabels === "object" ? state.commandLabels : {};
  const named = labels["toggle-theme"];
  if (!named) return;
  const key = String(named.key);
  const caption = translate(key, String(named.text));
  for (const control of commandControls("toggle-theme")) {
    const label = control.querySelector(".ribbon-caption");
    if (label) {
      label.textContent = caption;
      label.setAttribute("data-i18n", key);
    }
    control.setAttribute("title", caption);
    control.setAttribute("data-i18n-title", key);
    const icon = control.querySelector("[data-lucide]");
    if (icon && icon.getAttribute("data-lucide") !== (dark ? "sun" : "moon")) {
      icon.setAttribute("data-lucide", dark ? "sun" : "moon");
      if (window.TarvoIcons) window.TarvoIcons.hydrate(control);
    }
  }
}

// The contextual tab each object kind shows, from the object kinds' registry.
function kindTab(type) {
  const kind = window.TarvoObjectKinds.kindOf(type);
  return kind ? kind.contextualTab : "";
}

function mirrorContextualTabs(state) {
  const count = Number(state.selectionCount) || 0;
  const image = count === 1 && kindTab(state.selectionType) === "image";
  const media = count === 1 && kindTab(state.selectionType) === "media";
  const types = Array.isArray(state.selectionTypes) ? state.selectionTypes : (state.selectionType ? [state.selectionType] : []);
  const object = !image && count > 0 && types.length > 0 && types.every((type) => kindTab(type) === "object");
  const masterSlide = state.slideEditScope === "master" || state.slideEditScope === "masterTop";
  const before = ribbon.activeTab();
  const key = JSON.stringify([masterSlide, object, image, media]);
  if (contextualController && (contextualTabsShown.controller !== contextualController || contextualTabsShown.key !== key)) {
    contextualController.sync({ masterSlide, object, image, media });
    contextualTabsShown = { controller: contextualController, key };
  }
  if (masterSlide && !masterWasVisible) ribbon.setTab("masterSlide");
  else if (!masterSlide && masterWasVisible && before === "masterSlide") ribbon.setTab("slide");
  masterWasVisible = masterSlide;
}

function mirrorPressedStates(state) {
  const tool = String(state.activeTool || "");
  for (const control of commandControls("ink-tool")) {
    const value = parsePayload(control).value;
    setPressed(control, value === "select" ? !tool.startsWith("ink-") : tool === `ink-${value}`);
  }
  const decoration = String(state.textDecoration || "");
  const toggles = [["text-bold", Number(state.fontWeight) >= 600, state.fontWeightMixed],
    ["text-italic", state.fontStyle === "italic", state.fontStyleMixed],
    ["text-underline", decoration.includes("underline"), state.textDecorationMixed],
    ["text-strike", decoration.includes("line-through"), state.textDecorationMixed]];
  for (const [command, on, mixed] of toggles) {
    for (const control of commandControls(command)) setPressed(control, on, mixed === true);
  }
  for (const [command, field, mixed] of [["text-align", "textAlign", "textAlignMixed"],
    ["text-vertical-align", "verticalAlign", "verticalAlignMixed"]]) {
    for (const control of commandControls(command)) setPressed(control, parsePayload(control).value === state[field], state[mixed] === true);
  }
}

function mirrorLineHeight(state) {
  const current = Number(state.lineHeight) || 1.2;
  for (const item of ribbonRoot.querySelectorAll("[data-line-height-value]")) {
    const raw = item.getAttribute("data-line-height-value");
    const value = raw === "last" ? lastLineHeight : Number(raw);
    item.classList.toggle("active", Math.abs(value - current) < 0.001);
    if (raw !== "last") continue;
    item.setAttribute("data-command-payload", JSON.stringify({ value: lastLineHeight }));
    const label = item.querySelector(".ribbon-caption");
    if (label) label.textContent = lastLineHeightCaption(lastLineHeight);
  }
}

function mirrorDisabledStates(state) {
  for (const control of ribbonRoot.querySelectorAll(".requires-inline-text")) control.disabled = state.inlineTextEditing !== true;
  const enabled = state.commandsEnabled && typeof state.commandsEnabled === "object" ? state.commandsEnabled : {};
  for (const [command, on] of Object.entries(enabled)) {
    for (const control of commandControls(command)) control.disabled = on !== true;
  }
  for (const trigger of ribbonRoot.querySelectorAll("[data-office-menu]")) {
    const menu = trigger.getAttribute("data-office-menu");
    if (menu.startsWith("shadow-")) trigger.disabled = state.canShadow !== true;
    else if (menu.startsWith("effects-")) trigger.disabled = state.canEffects !== true;
  }
  for (const field of ribbonFields()) {
    const kind = field.getAttribute("data-ribbon-control");
    if (kind.startsWith("object-shadow-")) field.disabled = state.canShadow !== true;
    else if (/^object-(glow|soft|reflection)-/.test(kind)) field.disabled = state.canEffects !== true;
  }
}

function mirrorViewToggles(state) {
  for (const [command, field, predicate] of [["toggle-rulers", "rulers"], ["editor-aid", "grid", (p) => p.kind === "grid"],
    ["toggle-snapping", "snapping"], ["object-bounds", "objectBounds"], ["linked-text-frames", "linkedTextFrames"]]) {
    for (const control of commandControls(command, predicate)) setPressed(control, state[field] === true);
  }
  for (const trigger of ribbonRoot.querySelectorAll("[data-office-menu=\"snapping\"]")) setPressed(trigger, state.snapping === true);
  const checks = { objects: state.snapToObjects, guides: state.snapToGuides, grid: state.snapToGrid };
  for (const item of ribbonRoot.querySelectorAll("[data-snap-check]")) {
    item.classList.toggle("checked", checks[item.getAttribute("data-snap-check")] !== false);
  }
  for (const item of ribbonRoot.querySelectorAll("[data-snap-master-check]")) item.classList.toggle("checked", state.snapping === true);
}

function mirrorInsertTools(state) {
  const tool = String(state.activeTool || "");
  const activeShape = state.activeShapeType || "rectangle";
  for (const control of commandControls("insert-object")) {
    const payload = parsePayload(control);
    const type = control.getAttribute("data-insert-type") || payload.type;
    const shape = control.getAttribute("data-shape-type") || (payload.options && payload.options.shapeType) || "rectangle";
    const drawing = ["text", "shape", "line", "flowchart", "connector"].includes(type) && tool === type;
    control.classList.toggle("active", drawing && (type !== "shape" || shape === activeShape));
  }
}

function mirrorMasterAndSlide(state) {
  for (const control of commandControls("animation-motion-path-edit")) control.classList.toggle("active", state.motionPathPresent === true);
  const scope = state.slideEditScope || "slide";
  for (const control of commandControls("slide-edit-slide")) {
    control.classList.toggle("active", scope === "slide");
    control.classList.toggle("hidden", scope === "slide");
  }
  for (const control of commandControls("slide-master-edit")) control.classList.toggle("active", scope === "master");
  for (const control of commandControls("slide-master-edit-top")) control.classList.toggle("active", scope === "masterTop");
  for (const control of commandControls("slide-layout-edit-canvas")) setPressed(control, state.layoutCanvasEditMode === true);
  for (const control of commandControls("slide-notes-toggle")) {
    setPressed(control, state.speakerNotesOpen === true);
    control.classList.toggle("has-content", state.hasSpeakerNotes === true);
  }
  for (const control of commandControls("animation-pane")) setPressed(control, state.animationPaneOpen === true);
  for (const item of ribbonRoot.querySelectorAll("[data-animation-option]")) {
    const [way, value] = item.getAttribute("data-animation-option").split(":");
    const current = (way === "enter" ? state.animationEnter : state.animationExit) || "none";
    item.classList.toggle("active", value === current);
    item.classList.toggle("checked", value === current);
  }
}
