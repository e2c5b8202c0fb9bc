// The text section of a text object's properties: the base text style while the object is not edited
// (bound to its style keys like every other property), the "Selected text" fields bound to the
// selection while it is, and text wrapping; and what a "Selected text" field does when changed.

const TEXT_PROPERTY_ALIGN_OPTIONS = Object.freeze([["left", "toolbarAlignLeft"], ["center", "alignCenterText"], ["right", "toolbarAlignRight"],
  ["justify", "toolbarJustify"]]);
const TEXT_PROPERTY_SELECTS = Object.freeze({
  textAlign: TEXT_PROPERTY_ALIGN_OPTIONS,
  fontStyle: [["normal", "normal"], ["italic", "toolbarItalic"]],
  textDecoration: [["none", "none"], ["underline", "toolbarUnderline"], ["line-through", "toolbarStrikethrough"]],
  verticalAlign: [["flex-start", "alignTop"], ["center", "alignMiddle"], ["flex-end", "alignBottom"]],
  textTransform: [["none", "none"], ["uppercase", "textUppercase"], ["lowercase", "textLowercase"], ["capitalize", "textCapitalize"]],
  fontWeight: [100, 200, 300, 400, 500, 600, 700, 800, 900].map((weight) => [String(weight), ""]),
});
const TEXT_PROPERTY_NUMBERS = Object.freeze({
  fontSize: { range: TEXT_SIZE_RANGE, step: 1 },
  lineHeight: { range: TEXT_LINE_HEIGHT_RANGE, step: 0.05 },
  letterSpacing: { range: [-20, 100], step: 0.5 },
});
const TEXT_PROPERTY_LABELS = Object.freeze({ fontFamily: "fontFamily", fontSize: "fontSize", color: "textColor", fontWeight: "fontWeight",
  lineHeight: "lineSpacing", textAlign: "textAlignment", fontStyle: "fontStyleLabel", textDecoration: "textDecorationLabel",
  letterSpacing: "letterSpacing", verticalAlign: "verticalAlignment", textTransform: "textTransformLabel" });

function textAppearancePropertiesHtml(object) {
  if (!objectKinds.kindCan(object, "isTextFrame")) return "";
  const editing = inlineTextEditId === object.id;
  const values = editing ? inlineTextFormatSnapshot(object) || objectBaseTextFormat(object) : objectBaseTextFormat(object);
  const range = editing && inlineTextHasRangeSelection();
  const fields = Object.keys(TEXT_PROPERTY_LABELS).map((key) => textPropertyFieldHtml(key, values[key], editing)).join("");
  const onPath = Boolean(object.content && object.content.textPathTargetId);
  const style = ruleIsRecord(object.style) ? object.style : {};
  const section = editing
    ? `<details class="property-group selected-text-properties" open><summary>${esc(t("selectedTextStyle"))} <span class="selected-text-badge">${esc(t(range ? "selectionStyle" : "caretStyle"))}</span></summary>
      <p class="muted-text">${esc(t("selectionFormattingHelp"))}</p>${fields}</details>`
    : `<details class="property-group base-text-properties" open><summary>${esc(t("baseTextStyle"))}</summary>${fields}</details>`;
  const wrapping = onPath ? "" : `<details class="property-group text-wrapping-properties" open><summary>${esc(t("textWrapping"))}</summary>
    <label class="check-row"><input type="checkbox" data-prop="style.wrapAroundObjects"${style.wrapAroundObjects === true ? " checked" : ""}><span>${esc(t("wrapAroundObjects"))}</span></label>
    ${style.wrapAroundObjects === true ? `<label class="field"><span>${esc(t("wrapMargin"))}</span><input type="number" min="0" max="100" step="1" data-prop="style.wrapMargin" value="${esc(ruleNumber(style.wrapMargin, 10))}"></label>` : ""}
    <p class="muted-text">${esc(t("wrapAroundObjectsHelp"))}</p></details>`;
  const flow = onPath ? "" : dtpTextFlowPropertiesHtml(object);
  return textStylesPropertiesHtml(object) + section + flow + dtpTextPathPropertiesHtml(object) + wrapping;
}

// A "Selected text" field changed: the selection's characters or paragraphs, else the whole object.
function applyInlineTextAppearanceProperty(event, commit = true) {
  const field = event && event.target instanceof Element ? event.target.closest("[data-inline-rich-prop]") : null;
  const object = inlineEditedObject();
  if (!field || !object) return false;
  const key = field.dataset.inlineRichProp;
  const value = textPropertyValue(key, field.value);
  if (value === null) return false;
  stampInlineHistoryBase();
  const range = inlineTextHasRangeSelection();
  if (key === "textAlign") {
    const command = { left: "justifyLeft", center: "justifyCenter", right: "justifyRight", justify: "justifyFull" }[value];
    if (range || inlineTextSelectionBookmark) runRichTextCommand(command);
    else setInlineBaseTextStyle(object, key, value);
  } else if (key === "verticalAlign" || !range) {
    setInlineBaseTextStyle(object, key, key === "fontFamily" ? normalizeFontFamilyName(value) : value);
  } else if (key === "lineHeight") {
    applyInlineLineHeightToSavedSelection(value);
  } else {
    const css = { fontFamily: cssFontFamilyValue(value), fontSize: `${value}px`, letterSpacing: `${value}px` }[key];
    applyInlineStyleToSavedSelection(key, css === undefined ? String(value) : css);
  }
  if (commit) commitInlineFormatMutation(key, true);
  refreshInlineTextFormatControls();
  return true;
}

// ---- helpers

function textPropertyValue(key, raw) {
  const number = TEXT_PROPERTY_NUMBERS[key];
  if (number) {
    const value = Number(raw);
    return raw === "" || !Number.isFinite(value) ? null : ruleClamp(value, ...number.range);
  }
  if (key === "color") return cssColorToHex(raw);
  return raw === "" ? null : String(raw);
}

function textPropertyFieldHtml(key, value, editing) {
  const binding = editing ? `data-inline-rich-prop="${key}"` : `data-prop="style.${key}"`;
  const mixed = editing && (value === null || value === undefined);
  const label = `<span>${esc(t(TEXT_PROPERTY_LABELS[key]))}</span>`;
  if (key === "fontFamily") {
    return `<label class="field">${label}<select class="font-family-select" ${binding}>${mixed ? `<option value="" selected disabled>${esc(t("mixed"))}</option>` : ""}${fontOptionsHtml(mixed ? "" : value)}</select></label>`;
  }
  if (key === "color") return `<label class="field">${label}<input type="color" ${binding} data-mixed="${mixed ? "1" : "0"}" value="${esc(cssColorToHex(value))}"></label>`;
  const choices = TEXT_PROPERTY_SELECTS[key];
  if (choices) {
    const options = choices.map(([option, name]) => `<option value="${esc(option)}"${!mixed && String(value) === option ? " selected" : ""}>${esc(name ? t(name) : option)}</option>`);
    return `<label class="field">${label}<select ${binding} data-mixed="${mixed ? "1" : "0"}">${mixed ? `<option value="" selected disabled>${esc(t("mixed"))}</option>` : ""}${options.join("")}</select></label>`;
  }
  const { range, step } = TEXT_PROPERTY_NUMBERS[key];
  return `<label class="field">${label}<input type="number" min="${range[0]}" max="${range[1]}" step="${step}" ${binding} data-mixed="${mixed ? "1" : "0"}" value="${mixed ? "" : esc(value)}"${mixed ? ` placeholder="${esc(t("mixed"))}"` : ""}></label>`;
}

installEditorSeams({ textAppearanceHtml: textAppearancePropertiesHtml, applyTextAppearance: applyInlineTextAppearanceProperty });
