// The inspector's type-specific area: its groups drawn from the field descriptors, and the one pair of
// handlers that writes every control back (`input` live without a step, `change` as one step), with
// the paths that need more than a plain write: connector ends, table size, formulas, text on a path,
// video and web addresses, linked stories, corner radii and blend modes.

const MAX_CAPTIONS_BYTES = 2 * 1024 * 1024;
// Paths whose change redraws the inspector, since they change which fields it shows.
const REBUILDING_PATHS = Object.freeze(new Set(["style.fillType", "style.gradientType", "style.gradientUseMid", "content.shapeType",
  "style.imageMask", "content.closed", "content.latex", "style.wrapAroundObjects", "content.textPathTargetId", "style.columns"]));
const CORNER_KEYS = Object.freeze(["radiusTL", "radiusTR", "radiusBR", "radiusBL"]);

function renderDynamicProperties(object) {
  const area = document.getElementById("dynamicObjectProperties");
  if (!area || !object) return;
  const groups = objectPropertyGroups(object);
  const built = PROPERTY_GROUP_ORDER.map(([name, key, open, labelKey, english]) => {
    const fields = groups[name].map((descriptor) => propertyControl(object, descriptor)).filter(Boolean);
    if (!fields.length) return null;
    const details = document.createElement("details");
    details.className = "property-group";
    details.dataset.propertyGroupKey = key;
    details.open = open;
    const summary = document.createElement("summary");
    summary.textContent = ruleText(labelKey, english);
    const body = document.createElement("div");
    body.className = "property-group-body";
    body.append(...fields);
    details.append(summary, body);
    return details;
  }).filter(Boolean);
  area.replaceChildren(...built);
  hydrateIcons(area);
  applyPropertyGroupMemory(area);
  requestAnimationFrame(() => setupColorPickerProxies(area));
}

// One write from a control of the area; commit (a change, not an input) makes the history step.
function applyDynamicProperty(event, commit) {
  const control = event && event.target instanceof Element ? event.target.closest("[data-prop]") : null;
  const objects = selectedObjects();
  const object = objects.length === 1 ? objects[0] : null;
  if (!control || !object) return false;
  const path = control.dataset.prop;
  if (control.type === "number" && control.value.trim() === "") return false;
  const value = dynamicControlValue(control, readObjectPath(object, path));
  if (path === "style.blendMode") {
    const blend = () => {
      object.style.blendMode = normalizeBlendMode(value);
      applyBlendModeToCanvas(object);
    };
    if (commit) performEdit(blend, { redraw: () => renderLayers() });
    else blend();
    return true;
  }
  if (!commit) {
    writeDynamicProperty(object, path, value, commit, control);
    setDirty(true);
    renderCanvas();
    return true;
  }
  const before = { lineWidth: object.style.lineWidth, borderWidth: object.style.borderWidth, closed: object.content.closed };
  performEdit(() => {
    writeDynamicProperty(object, path, value, commit, control);
    const refit = BOX_REFITS_BY_KIND.get(object.type);
    if (refit) refit(object, before);
  }, {
    redraw: () => {
      editorSeams.renderSlideList();
      renderLayers();
      if (REBUILDING_PATHS.has(path)) renderObjectProperties();
      renderCanvas();
    },
  });
  return true;
}

// Buttons of the area, each on the one selected object; a change is one step.
async function runDynamicPropertyAction(action) {
  const object = selectedObject();
  if (!object) return false;
  if (action === "convert-curves") return convertSelectedTextToCurves();
  if (action === "edit-nodes") return pathEditId === object.id ? finishPathEdit() : beginPathEdit(object.id);
  if (["crop", "replace-media", "edit-web"].includes(action)) return editorSeams.editSelectedObject(action, object);
  if (action === "fill-image") return setFillImage(object);
  if (action === "poster") return setVideoPoster(object);
  if (action === "captions-import") return importCaptionsFile(object);
  const writes = {
    "corner-lock": () => toggleCornerLink(object),
    "fill-image-clear": () => Object.assign(object.style, { fillImageSrc: "", fillImageFileName: "", fillType: "color" }),
    "poster-clear": () => Object.assign(object.content, { posterSrc: "", posterFileName: "" }),
    "reset-crop": () => clearImageCrop(object),
    "captions-clear": () => Object.assign(object.accessibility, { captionsVtt: "", captionsFileName: "" }),
  };
  if (!writes[action]) return false;
  return performEdit(() => {
    writes[action]();
    return true;
  });
}

// A captions file: at most 2 MiB, and only valid WebVTT; empty language, label and default are filled.
async function importCaptionsFile(object, file) {
  const chosen = file && typeof file.text === "function" ? file : await chooseCaptionsFile();
  if (!chosen || chosen.size > MAX_CAPTIONS_BYTES) return false;
  const text = await chosen.text();
  const accessibility = window.TarvoAccessibility;
  const valid = accessibility ? accessibility.validWebVtt(text) : /^WEBVTT/.test(text);
  if (!valid) {
    editorSeams.showToast(ruleText("webVttInvalid", "The file is not a valid WebVTT captions file."), "error");
    return false;
  }
  performEdit(() => {
    object.accessibility = ruleIsRecord(object.accessibility) ? object.accessibility : {};
    const own = object.accessibility;
    own.captionsVtt = text;
    own.captionsFileName = documentText(chosen.name);
    if (!documentText(own.captionsLanguage)) own.captionsLanguage = documentText(project.settings.accessibilityLanguage) || "en";
    if (!documentText(own.captionsLabel)) own.captionsLabel = ruleText("captions", "Captions");
    if (typeof own.captionsDefault !== "boolean") own.captionsDefault = true;
  });
  editorSeams.showToast(ruleText("webVttImported", "Captions imported."));
  return true;
}

function bindDynamicProperties() {
  const area = document.getElementById("dynamicObjectProperties");
  if (!area || area.dataset.dynamicBound === "1") return;
  area.dataset.dynamicBound = "1";
  // The stop editor and the text appearance fields are offered each event first.
  const route = (event, commit) => {
    if (gradientStopControlEvent(event, commit)) return;
    if (event.target instanceof Element && event.target.closest("[data-inline-rich-prop]")) editorSeams.applyTextAppearance(event, commit);
    else applyDynamicProperty(event, commit);
  };
  area.addEventListener("input", (event) => route(event, false));
  area.addEventListener("change", (event) => route(event, true));
  area.addEventListener("click", (event) => {
    const button = event.target instanceof Element ? event.target.closest("[data-prop-action]") : null;
    if (button) runDynamicPropertyAction(button.dataset.propAction).catch((error) => warnQuietly("Inspector", error));
  });
  bindGradientStopEditor(area);
}

// ---- helpers

function dynamicControlValue(control, previous) {
  if (control.type === "checkbox") return control.checked;
  if (control.type === "number") return ruleNumber(control.value, 0);
  if (control.type === "color") {
    const allowTransparent = TRANSPARENT_COLOR_PATHS.has(control.dataset.prop) || control.hasAttribute("data-allow-transparent");
    const raw = control.dataset.colorValue === "transparent" ? "transparent" : control.value;
    return allowTransparent ? normalizePaintColor(raw, previous || "#000000") : normalizeHexColor(control.value, previous || "#000000");
  }
  return control.value;
}

// A kind whose box follows its stroke fits it again after the stroke changed (before: the style's
// widths and the path's closing before the change).
const BOX_REFITS_BY_KIND = new Map([
  ["line", (object, before) => {
    if (object.style.lineWidth !== before.lineWidth) fitSimpleLineObjectToStroke(object);
  }],
  ["path", (object, before) => {
    if (object.style.borderWidth !== before.borderWidth || object.content.closed !== before.closed) fitPathObjectToGeometry(object);
  }],
]);

// The fields of a kind's own that take more than a plain write: kind -> {path: write(object, path, value,
// commit, control)}.
const KIND_FIELD_WRITERS = new Map([
  ["connector", { "content.fromId": writeConnectorEnd, "content.toId": writeConnectorEnd }],
  ["table", { "content.rows": writeTableSize, "content.columns": writeTableSize }],
  ["formula", {
    "content.latex": (object, path, value, commit) => {
      object.content.latex = documentText(value);
      updateFormulaMathml(object);
      if (commit) fitFormulaObjectToContent(object);
    },
  }],
  ["text", { "content.textPathTargetId": (object, path, value) => attachTextToPath(object, documentText(value)) }],
  ["web", {
    "content.url": (object, path, value, commit, control) => {
      object.content.url = normalizeWebUrl(value, { placeholder: true });
      if (commit && control) control.value = object.content.url;
    },
  }],
]);

function writeConnectorEnd(object, path, value) {
  object.content[path.slice(8)] = documentText(value);
  object.content[path === "content.fromId" ? "fromAnchor" : "toAnchor"] = null;
  if (value) routeAttachedConnectors(project);
}

function writeTableSize(object, path, value) {
  const rows = path === "content.rows" ? value : object.content.rows;
  const columns = path === "content.columns" ? value : object.content.columns;
  resizeTableContent(object.content, ruleClamp(Math.round(rows), 1, 30), ruleClamp(Math.round(columns), 1, 12));
}

function writeDynamicProperty(object, path, value, commit, control) {
  const writers = KIND_FIELD_WRITERS.get(object.type);
  if (writers && Object.hasOwn(writers, path)) {
    writers[path](object, path, value, commit, control);
  } else if (path === "content.videoUrl") {
    object.content.videoUrl = documentText(value).trim();
    object.content.embedUrl = normalizeEmbedUrl(object.content.videoUrl);
    if (object.content.videoUrl) object.content.src = "";
  } else {
    const clamped = clampedDynamicValue(object, path, value);
    // A shared key reaches the whole story, and the story's inline values of it give way.
    if (objectKinds.kindCan(object, "isTextFrame") && syncDtpStoryStyleProperty(object, path, clamped)) stripDtpStoryInlineStyle(object, path.slice(6));
    writeObjectPath(object, path, clamped);
    if (path === "style.gradientRadiusX" || path === "style.gradientRadiusY") object.style.gradientCustomSize = true;
    if (CORNER_KEYS.some((key) => path === `style.${key}`) && cornersLinked(object.style)) {
      const radius = Math.max(0, ruleNumber(value, 0));
      Object.assign(object.style, { radius, radiusTL: radius, radiusTR: radius, radiusBR: radius, radiusBL: radius });
    }
  }
}

function clampedDynamicValue(object, path, value) {
  if (path === "tabOrder") return ruleClamp(Math.round(ruleNumber(value, 0)), 0, 9999);
  if (objectKinds.kindCan(object, "isTextFrame") && ["style.fontSize", "style.lineHeight", "style.fontFamily"].includes(path)) {
    if (path === "style.fontSize") return ruleClamp(ruleNumber(value, typographyDefaults().fontSize), 8, 240);
    if (path === "style.lineHeight") return ruleClamp(ruleNumber(value, 1.2), 0.6, 5);
    return normalizeFontFamilyName(value);
  }
  if (path === "style.columns") return ruleClamp(Math.round(ruleNumber(value, 1)), 1, 8);
  if (path === "style.columnGap") return ruleClamp(ruleNumber(value, 24), 0, 200);
  if (path === "style.textPathStartOffset") return ruleClamp(ruleNumber(value, 0), 0, 100);
  if (path === "style.textPathBaseline") return ruleClamp(ruleNumber(value, 0), -300, 300);
  return value;
}

function cornersLinked(style) {
  if (style.radiusLinked === true) return true;
  if (style.radiusLinked === false) return false;
  const values = CORNER_KEYS.map((key) => ruleNumber(style[key], ruleNumber(style.radius, 0)));
  return values.every((value) => Math.abs(value - values[0]) <= 0.001);
}

function toggleCornerLink(object) {
  const style = object.style;
  const linked = !cornersLinked(style);
  style.radiusLinked = linked;
  if (linked) {
    const radius = ruleNumber(style.radiusTL, ruleNumber(style.radius, 0));
    Object.assign(style, { radius, radiusTL: radius, radiusTR: radius, radiusBR: radius, radiusBL: radius });
  }
  return true;
}

async function setFillImage(object) {
  const media = await editorSeams.pickMedia("image");
  if (!media) return false;
  return performEdit(() => {
    Object.assign(object.style, { fillImageSrc: media.dataUrl, fillImageFileName: media.name,
      fillImageFit: object.style.fillImageFit || "cover", fillType: "image" });
    return true;
  });
}

async function setVideoPoster(object) {
  const media = await editorSeams.pickMedia("image");
  if (!media) return false;
  return performEdit(() => {
    Object.assign(object.content, { posterSrc: media.dataUrl, posterFileName: media.name });
    return true;
  });
}

function clearImageCrop(object) {
  Object.assign(object.style, { cropManual: false, cropImageX: 0, cropImageY: 0, cropImageWidth: 0, cropImageHeight: 0,
    cropZoom: 100, cropX: 50, cropY: 50 });
  delete object.content.crop;
  return true;
}

function chooseCaptionsFile() {
  return new Promise((resolve) => {
    const input = Object.assign(document.createElement("input"), { type: "file", accept: ".vtt,text/vtt" });
    input.addEventListener("change", () => resolve(input.files && input.files[0] ? input.files[0] : null), { once: true });
    input.click();
  });
}

function applyBlendModeToCanvas(object) {
  const view = canvasViewOf(object.id);
  if (view) view.style.mixBlendMode = object.style.blendMode;
  markFlatCanvasViews();
}

// One control row for a descriptor, or null when it shows nothing.
function propertyControl(object, [path, kind, options]) {
  if (kind === "markup") {
    const template = document.createElement("template");
    template.innerHTML = options.html;
    return template.content.childElementCount ? template.content : null;
  }
  if (kind === "hint") {
    const hint = document.createElement("p");
    hint.className = "muted-text property-hint";
    hint.textContent = options.text || ruleText(path, humanizeKey(path));
    return hint;
  }
  if (kind === "button") return propertyButton(options.action, ruleText(options.label || path, humanizeKey(options.label || path)));
  if (kind === "fill") return fillControls(object, options);
  if (kind === "corners") return cornerControls(object, options.fallback);
  if (kind === "poster") return fileRow(object.content.posterFileName || ruleText("noPoster", "No poster"), "poster", object.content.posterSrc ? "poster-clear" : "");
  if (kind === "captions") return captionsControls(object);
  const label = document.createElement("label");
  label.className = kind === "check" ? "check-row" : "field";
  const caption = document.createElement("span");
  caption.textContent = ruleText(path.split(".").pop(), humanizeKey(path.split(".").pop()));
  const stored = readObjectPath(object, path);
  const value = stored === undefined || stored === null || stored === "" ? options.def : stored;
  let control;
  if (kind === "select" || kind === "font") {
    control = document.createElement("select");
    const values = kind === "font" ? fontFamilyNames() : options.values;
    values.forEach((entry, index) => {
      const key = options.labels ? options.labels(entry) : entry;
      const text = options.texts ? options.texts[index] : kind === "font" ? entry : ruleText(key, humanizeKey(key));
      control.append(new Option(text, entry));
    });
    control.value = String(value ?? "");
    control.disabled = options.disabled === true;
  } else if (kind === "textarea") {
    control = document.createElement("textarea");
    control.rows = options.rows || 3;
    control.spellcheck = options.spell !== false;
    control.value = documentText(value);
  } else {
    control = document.createElement("input");
    control.type = { number: "number", color: "color", check: "checkbox" }[kind] || "text";
    if (kind === "check") control.checked = value === true || (value !== false && options.def === true);
    else if (kind === "color") setColorControlValue(control, path, value);
    else control.value = documentText(value);
    if (kind === "number") Object.assign(control, { min: String(options.min), max: String(options.max), step: String(options.step) });
    if (options.placeholder) control.placeholder = options.placeholder;
  }
  control.dataset.prop = path;
  if (kind === "check") label.append(control, caption);
  else label.append(caption, control);
  return label;
}

// Colour fields hold #rrggbb: "transparent" shows white and is carried in data-color-value; an invalid colour shows black.
function setColorControlValue(control, path, value) {
  if (value === "transparent" && TRANSPARENT_COLOR_PATHS.has(path)) {
    control.value = "#ffffff";
    control.dataset.colorValue = "transparent";
    return;
  }
  control.value = normalizeHexColor(value, "#000000");
}

function propertyButton(action, text) {
  const button = document.createElement("button");
  button.type = "button";
  button.dataset.propAction = action;
  button.textContent = text;
  return button;
}

function fileRow(name, setAction, clearAction) {
  const row = document.createElement("div");
  row.className = "button-row";
  row.append(classedSpan("property-file-name", name), propertyButton(setAction, ruleText("set", "Set")));
  if (clearAction) row.append(propertyButton(clearAction, ruleText("clear", "Clear")));
  return row;
}

function fillControls(object, { fallback, image }) {
  const style = object.style;
  const types = image ? ["color", "gradient", "image"] : ["color", "gradient"];
  const shown = style.fillType === "gradient" ? "gradient" : image && style.fillType === "image" ? "image" : "color";
  const wrap = document.createElement("div");
  wrap.className = "fill-controls";
  const typeRow = propertyControl(object, ["style.fillType", "select", { values: types, def: "color" }]);
  typeRow.querySelector("select").value = shown;
  wrap.append(typeRow);
  if (shown === "color") wrap.append(propertyControl(object, color("style.fill", fallback)));
  else if (shown === "image") {
    wrap.append(fileRow(documentText(style.fillImageFileName) || ruleText("noImage", "No image"), "fill-image", style.fillImageSrc ? "fill-image-clear" : ""),
      propertyControl(object, choice("style.fillImageFit", ["cover", "contain", "stretch"], "cover")));
  } else {
    const type = gradientTypeValue(style.gradientType);
    wrap.append(propertyControl(object, choice("style.gradientType", GRADIENT_TYPES, "linear")), gradientStopEditor(object, fallback));
    if (type === "radial") {
      wrap.append(propertyControl(object, choice("style.gradientShape", ["circle", "ellipse"], "circle")),
        propertyControl(object, num("style.gradientCenterX", 50, 0, 100)), propertyControl(object, num("style.gradientCenterY", 50, 0, 100)),
        propertyControl(object, num("style.gradientRadiusX", 70, 2, 300)));
      if (style.gradientShape === "ellipse") wrap.append(propertyControl(object, num("style.gradientRadiusY", 70, 2, 300)));
    } else if (type === "diamond") {
      wrap.append(propertyControl(object, num("style.gradientCenterX", 50, 0, 100)), propertyControl(object, num("style.gradientCenterY", 50, 0, 100)),
        propertyControl(object, num("style.gradientAngle", 0, -360, 360)));
    } else {
      wrap.append(propertyControl(object, num("style.gradientAngle", 90, -360, 360)));
    }
  }
  return wrap;
}

function cornerControls(object, fallback) {
  const style = object.style;
  const wrap = document.createElement("div");
  wrap.className = "field-grid corner-controls";
  for (const key of CORNER_KEYS) {
    wrap.append(propertyControl(object, num(`style.${key}`, ruleNumber(style.radius, fallback), 0, 1000)));
  }
  const lock = propertyButton("corner-lock", "");
  lock.className = "icon-button";
  lock.setAttribute("aria-pressed", cornersLinked(style) ? "true" : "false");
  lock.title = ruleText("linkCorners", "Link corners");
  lock.setAttribute("aria-label", lock.title);
  lock.append(lucideIcon(cornersLinked(style) ? "link" : "unlink"));
  wrap.append(lock);
  return wrap;
}

function captionsControls(object) {
  const own = ruleIsRecord(object.accessibility) ? object.accessibility : {};
  const wrap = document.createElement("div");
  wrap.className = "captions-controls";
  wrap.append(fileRow(documentText(own.captionsFileName) || ruleText("noCaptionsFile", "No captions file"), "captions-import", own.captionsVtt ? "captions-clear" : ""),
    propertyControl(object, ["accessibility.captionsVtt", "textarea", { rows: 7, spell: false }]),
    propertyControl(object, ["accessibility.captionsLanguage", "text", { def: documentText(project.settings.accessibilityLanguage) || "en" }]),
    propertyControl(object, ["accessibility.captionsLabel", "text", { def: ruleText("captions", "Captions") }]),
    propertyControl(object, ["accessibility.captionsDefault", "check", { def: true }]));
  return wrap;
}
