// Editing the plain-text label of a shape or a flowchart symbol in place, and the small toolbar of an
// edited shape label. The label views wire the typing; this begins and ends the edit.

const SHAPE_TOOLBAR_ALIGNS = Object.freeze([["left", "align-left", "toolbarAlignLeft"], ["center", "align-center", "toolbarAlignCenter"],
  ["right", "align-right", "toolbarAlignRight"]]);
const SHAPE_TOOLBAR_VALIGNS = Object.freeze([["flex-start", "align-v-top", "alignTop"], ["center", "align-v-middle", "alignMiddle"],
  ["flex-end", "align-v-bottom", "alignBottom"]]);
const SHAPE_TOOLBAR_TOGGLES = Object.freeze({
  bold: { key: "fontWeight", on: "700", off: "400", label: "B", title: "toolbarBold", isOn: (style) => ruleNumber(style.fontWeight, 400) >= 600 },
  italic: { key: "fontStyle", on: "italic", off: "normal", label: "I", title: "toolbarItalic", isOn: (style) => style.fontStyle === "italic" },
  underline: { key: "textDecoration", on: "underline", off: "none", label: "U", title: "toolbarUnderline", isOn: (style) => style.textDecoration === "underline" },
});

// `atOnce`: a double-click began the edit, the last mouse event of its press, so nothing left to come
// moves the focus and the label takes the keys as soon as it is drawn.
function beginShapeTextEdit(objectId, { atOnce = false } = {}) {
  return startLabelEdit(objectId, "shape", atOnce);
}

function finishShapeTextEdit(commit = true, rerender = true) {
  return endLabelEdit("shape", commit, rerender);
}

function beginFlowchartTextEdit(objectId, { atOnce = false } = {}) {
  return startLabelEdit(objectId, "flowchart", atOnce);
}

function finishFlowchartTextEdit(commit = true, rerender = true) {
  return endLabelEdit("flowchart", commit, rerender);
}

// The label's bar: one element kept on the page and hidden between edits, since in WebKitGTK an
// element appearing over the selected view repaints the whole slide under it (a second and more on a
// full slide of a busy machine), and filled again only when the look it shows changed, whichever
// label it serves: { element, markup }.
let shapeTextToolbar = null;

// Font, size, colour, the three toggles, alignment, line spacing and vertical alignment of the label.
function renderShapeTextToolbar() {
  const object = shapeTextEditId ? activeObjects().find((item) => item.id === shapeTextEditId) : null;
  if (!object) {
    hideShapeTextToolbar();
    return null;
  }
  const bar = keptShapeTextToolbar();
  const toolbar = bar.element;
  const markup = shapeTextToolbarMarkup(object);
  if (bar.markup !== markup) {
    toolbar.innerHTML = markup;
    hydrateIcons(toolbar);
    bindShapeTextToolbar(toolbar);
    bar.markup = markup;
  }
  toolbar.inert = false;
  toolbar.removeAttribute("aria-hidden");
  toolbar.style.visibility = "";
  bindInlineToolbarViewport();
  positionInlineTextToolbar(toolbar, object);
  return toolbar;
}

function hideShapeTextToolbar() {
  if (!shapeTextToolbar || shapeTextToolbar.element.inert) return;
  const toolbar = shapeTextToolbar.element;
  toolbar.inert = true;
  toolbar.setAttribute("aria-hidden", "true");
  toolbar.style.visibility = "hidden";
}

// ---- helpers

function startLabelEdit(objectId, type, atOnce) {
  const object = activeObjects().find((item) => item.id === objectId);
  if (!object || object.type !== type || object.locked === true) return false;
  finishDirectObjectEditBeforeSelection(objectId);
  const before = selectedObjects();
  const selectionKept = before.length === 1 && before[0] === object;
  if (type === "shape") setShapeTextEditId(objectId);
  else setFlowchartTextEditId(objectId);
  setSelection([objectId], objectId);
  // Only the label's view and the overlays change (and the selection's, when the edit chose the
  // object), drawn once the press that began the edit lets its view go. Otherwise the focus waits a
  // frame for the press, click or menu that began the edit to be done with it.
  afterCanvasViewsReleased(() => {
    if (selectionKept) renderObjectViewsInPlace([object]);
    else renderSelectionChange([...before, object]);
    if (atOnce) focusEditedLabel(objectId, type);
  });
  if (!atOnce) requestAnimationFrame(() => afterCanvasViewsReleased(() => focusEditedLabel(objectId, type)));
  return true;
}

function keptShapeTextToolbar() {
  if (shapeTextToolbar && shapeTextToolbar.element.isConnected) return shapeTextToolbar;
  const toolbar = document.createElement("div");
  toolbar.className = "rich-text-toolbar shape-text-toolbar";
  toolbar.setAttribute("role", "toolbar");
  document.body.append(toolbar);
  shapeTextToolbar = { element: toolbar, markup: "" };
  return shapeTextToolbar;
}

function shapeTextToolbarMarkup(object) {
  const style = shapeLabelStyle(object);
  const button = (attributes, label, title, on) => `<button type="button" class="inline-toolbar-button${on ? " active" : ""}" ${attributes} aria-pressed="${on ? "true" : "false"}" title="${esc(t(title))}" aria-label="${esc(t(title))}">${label}</button>`;
  const glyph = (name) => (window.TarvoSlidoraAlignmentIcons && window.TarvoSlidoraAlignmentIcons[name]) || "";
  return `<div class="inline-toolbar-row">
    <select class="inline-font-family font-family-select" data-shape-style="fontFamily" aria-label="${esc(t("fontFamily"))}">${fontOptionsHtml(style.fontFamily)}</select>
    <input type="number" min="8" max="240" step="1" data-shape-style="fontSize" value="${esc(style.fontSize)}" aria-label="${esc(t("fontSize"))}">
    <input type="color" data-shape-style="color" value="${esc(style.color)}" aria-label="${esc(t("textColor"))}">
    ${Object.entries(SHAPE_TOOLBAR_TOGGLES).map(([name, toggle]) => button(`data-shape-format="${name}"`, toggle.label, toggle.title, toggle.isOn(style))).join("")}
    ${SHAPE_TOOLBAR_ALIGNS.map(([value, icon, title]) => button(`data-shape-align="${value}"`, `<span data-lucide="${icon}" aria-hidden="true"></span>`, title, style.textAlign === value)).join("")}
    <input type="number" min="0.6" max="5" step="0.05" data-shape-style="lineHeight" value="${esc(style.lineHeight)}" aria-label="${esc(t("lineSpacing"))}">
    ${SHAPE_TOOLBAR_VALIGNS.map(([value, icon, title]) => button(`data-shape-valign="${value}"`, glyph(icon), title, style.verticalAlign === value)).join("")}
  </div>`;
}

function focusEditedLabel(objectId, type) {
  const label = editedLabelElement(type);
  if (!label || (type === "shape" ? shapeTextEditId : flowchartTextEditId) !== objectId) return;
  label.focus({ preventScroll: true });
  const range = document.createRange();
  range.selectNodeContents(label);
  if (type === "shape") range.collapse(false);
  selectDocumentRange(range);
}

function endLabelEdit(type, commit, rerender) {
  const objectId = type === "shape" ? shapeTextEditId : flowchartTextEditId;
  if (!objectId) return false;
  const object = activeObjects().find((item) => item.id === objectId);
  const label = editedLabelElement(type);
  return performEdit(() => {
    if (object && label) {
      const rendered = typeof label.innerText === "string" ? label.innerText : label.textContent;
      object.content = { ...(object.content || {}), text: rendered.replace(/\n$/, "") };
      setDirty(true);
    }
    if (type === "shape") {
      setShapeTextEditId("");
      hideShapeTextToolbar();
    } else {
      setFlowchartTextEditId("");
    }
    return true;
  }, { record: Boolean(commit), redraw: rerender ? "all" : false });
}

function editedLabelElement(type) {
  return document.querySelector(type === "shape" ? "#canvas .inline-shape-editing" : "#canvas .inline-flowchart-editing");
}

function shapeLabelStyle(object) {
  const style = ruleIsRecord(object.style) ? object.style : {};
  const typography = typographyDefaults();
  return {
    fontFamily: normalizeFontFamilyName(style.fontFamily || typography.fontFamily),
    fontSize: ruleClamp(ruleNumber(style.fontSize, typography.fontSize), ...TEXT_SIZE_RANGE),
    color: cssColorToHex(style.color || typography.color),
    fontWeight: style.fontWeight || typography.fontWeight,
    fontStyle: style.fontStyle || "normal",
    textDecoration: style.textDecoration || "none",
    lineHeight: ruleClamp(ruleNumber(style.lineHeight, ruleNumber(typography.lineHeight, 1.2)), ...TEXT_LINE_HEIGHT_RANGE),
    textAlign: ruleChoice(style.textAlign, ["left", "center", "right"], "center"),
    verticalAlign: ruleChoice(style.verticalAlign, VERTICAL_ALIGNMENTS, "center"),
  };
}

// The bar's own element outlives its buttons: what is bound goes on its row, filled anew with the bar.
// Its fields and buttons act on the label edited when they are used.
function bindShapeTextToolbar(toolbar) {
  const edited = () => (shapeTextEditId ? activeObjects().find((item) => item.id === shapeTextEditId) || null : null);
  const row = toolbar.firstElementChild;
  keepTextFocusOnButtons(row);
  const numbers = { fontSize: TEXT_SIZE_RANGE, lineHeight: TEXT_LINE_HEIGHT_RANGE };
  for (const field of toolbar.querySelectorAll("[data-shape-style]")) {
    const key = field.dataset.shapeStyle;
    const read = () => {
      if (numbers[key]) {
        const value = Number(field.value);
        return field.value === "" || !Number.isFinite(value) ? null : ruleClamp(value, ...numbers[key]);
      }
      return key === "color" ? cssColorToHex(field.value) : normalizeFontFamilyName(field.value);
    };
    field.addEventListener("input", () => {
      const object = edited();
      const value = read();
      if (object && value !== null) setShapeLabelStyle(object, key, value, false);
    });
    field.addEventListener("change", () => {
      const object = edited();
      const value = read();
      if (!object || value === null) return;
      if (numbers[key]) field.value = String(value);
      setShapeLabelStyle(object, key, value, key !== "fontFamily");
    });
  }
  row.addEventListener("click", (event) => {
    const target = event.target instanceof Element ? event.target.closest("button") : null;
    const object = edited();
    if (!target || !object) return;
    const toggle = SHAPE_TOOLBAR_TOGGLES[target.dataset.shapeFormat];
    if (toggle) setShapeLabelStyle(object, toggle.key, toggle.isOn(object.style || {}) ? toggle.off : toggle.on, true);
    else if (target.dataset.shapeAlign) setShapeLabelStyle(object, "textAlign", target.dataset.shapeAlign, true);
    else if (target.dataset.shapeValign) setShapeLabelStyle(object, "verticalAlign", target.dataset.shapeValign, true);
    else return;
    for (const other of toolbar.querySelectorAll("[data-shape-format], [data-shape-align], [data-shape-valign]")) {
      const style = shapeLabelStyle(object);
      const on = other.dataset.shapeFormat ? SHAPE_TOOLBAR_TOGGLES[other.dataset.shapeFormat].isOn(object.style || {})
        : other.dataset.shapeAlign ? style.textAlign === other.dataset.shapeAlign : style.verticalAlign === other.dataset.shapeValign;
      other.classList.toggle("active", on);
      other.setAttribute("aria-pressed", on ? "true" : "false");
    }
  });
}

// Writes the key, shows it on the label at once (the edit keeps its caret), and records a step when asked.
function setShapeLabelStyle(object, key, value, record) {
  performEdit(() => {
    object.style = { ...(ruleIsRecord(object.style) ? object.style : {}), [key]: value };
    const label = editedLabelElement("shape");
    if (label) {
      if (key === "fontFamily") label.style.fontFamily = cssFontFamilyValue(value);
      else if (key === "fontSize") label.style.fontSize = `${value}px`;
      else if (key === "textAlign") {
        label.style.textAlign = value;
        label.style.justifyContent = value === "left" ? "flex-start" : value === "right" ? "flex-end" : "center";
      } else if (key === "verticalAlign") label.style.alignItems = value;
      else label.style[key] = String(value);
    }
    setDirty(true);
  }, {
    record: Boolean(record),
    redraw: () => {
      editorSeams.notifyRibbonState();
      editorSeams.renderProperties();
    },
  });
}
