// The ribbon's text formatting: a property set on the selected text objects, on the characters of the
// text being edited, or on the selected table cells; the on/off toggles; and the font size steps. A
// ribbon field commits once per property and folds its quick repeats (typed digits, a held spinner)
// into that one step.

const RIBBON_FONT_SIZE_RANGE = Object.freeze([8, 240]);
const RIBBON_LINE_HEIGHT_RANGE = Object.freeze([0.6, 5]);
const RIBBON_ALIGN_COMMANDS = Object.freeze({ left: "justifyLeft", center: "justifyCenter", right: "justifyRight", justify: "justifyFull" });
const RIBBON_TEXT_BASE_KEYS = Object.freeze(["lineHeight", "textTransform", "verticalAlign", "columns"]);

function applyRibbonTextProperty(property, value) {
  const key = documentText(property);
  if (key === "verticalAlign" && applyRibbonTableCellAlignment(value)) return true;
  const editing = inlineTextEditId ? objectByIdInScope(inlineTextEditId) : null;
  if (editing) return applyInlineRibbonTextProperty(editing, key, value);
  const targets = ribbonTextObjects();
  if (!targets.length) return false;
  performEdit(() => {
    for (const object of targets) {
      const stored = ribbonTextStyleValue(key, value, object);
      if (stored === undefined) continue;
      object.style = ruleIsRecord(object.style) ? object.style : {};
      object.style[key] = stored;
    }
  }, ribbonPropertyStep(key));
  editorSeams.notifyRibbonState();
  return true;
}

function toggleRibbonTextProperty(property, on, off) {
  const key = documentText(property);
  const current = formatState(key, off).value;
  return applyRibbonTextProperty(key, String(current) === String(on) ? off : on);
}

// Each target steps from its own size, so a mixed selection keeps its differences.
function changeRibbonFontSize(delta) {
  const step = ruleNumber(delta, 0);
  const editing = inlineTextEditId ? objectByIdInScope(inlineTextEditId) : null;
  if (editing) {
    const size = Number(ribbonSelectionState().fontSize) || ruleNumber(objectTextStyle(editing).fontSize, typographyDefaults().fontSize);
    return applyRibbonTextProperty("fontSize", ruleClamp(size + step, ...RIBBON_FONT_SIZE_RANGE));
  }
  const targets = ribbonTextObjects();
  if (!targets.length) return false;
  const fallback = ruleNumber(typographyDefaults().fontSize, 14);
  performEdit(() => {
    for (const object of targets) {
      object.style = ruleIsRecord(object.style) ? object.style : {};
      object.style.fontSize = ruleClamp(ruleNumber(object.style.fontSize, fallback) + step, ...RIBBON_FONT_SIZE_RANGE);
    }
  }, ribbonPropertyStep("fontSize"));
  editorSeams.notifyRibbonState();
  return true;
}

// ---- helpers

// The value a text target stores for the property, or undefined when the target does not take it.
function ribbonTextStyleValue(key, value, object) {
  const defaults = typographyDefaults();
  const style = objectTextStyle(object);
  switch (key) {
    case "fontFamily": return normalizeFontFamilyName(value);
    case "fontSize": return ruleClamp(ruleNumber(value, ruleNumber(style.fontSize, defaults.fontSize)), ...RIBBON_FONT_SIZE_RANGE);
    case "color": return normalizeHexColor(value, normalizeHexColor(style.color, normalizeHexColor(defaults.color, "#000000")));
    case "fontWeight": return documentText(value);
    case "fontStyle": return value === "italic" ? "italic" : "normal";
    case "textDecoration": return ruleChoice(value, ["underline", "line-through"], "none");
    case "textAlign": return ruleChoice(value, TEXT_ALIGNMENTS, "left");
    case "lineHeight": return ruleClamp(ruleNumber(value, ruleNumber(style.lineHeight, defaults.lineHeight)), ...RIBBON_LINE_HEIGHT_RANGE);
    case "textTransform": return ruleChoice(value, ["uppercase", "lowercase", "capitalize"], "none");
    case "verticalAlign": return ruleChoice(value, VERTICAL_ALIGNMENTS, "flex-start");
    case "columns": return objectKinds.kindCan(object, "isTextFrame") ? ruleClamp(Math.round(ruleNumber(value, 1)), 1, 8) : undefined;
    default: return undefined;
  }
}

function objectTextStyle(object) {
  return object && ruleIsRecord(object.style) ? object.style : {};
}

// Vertical alignment of the selected cells of the one selected table.
function applyRibbonTableCellAlignment(value) {
  if (!tableCellSelection) return false;
  const selection = ribbonSelectedObjects();
  const table = selection.length === 1 && objectKinds.kindCan(selection[0], "holdsCells") && selection[0].locked !== true ? selection[0] : null;
  if (!table || tableCellSelection.objectId !== table.id) return false;
  const mapped = value === "center" ? "middle" : value === "flex-end" ? "bottom" : "top";
  setSelectedTableCellFormat(table, "verticalAlign", mapped);
  editorSeams.notifyRibbonState();
  return true;
}

// While a text is edited the property acts on its selected characters (or on the whole text where the
// text editor decides so); paragraph-wide and frame-wide properties go to the text's base style. The
// text editor's operations are called when they are on the page.
function applyInlineRibbonTextProperty(object, key, value) {
  const defaults = typographyDefaults();
  const operations = {
    fontFamily: () => applyInlineFontFamily(normalizeFontFamilyName(value)),
    fontSize: () => applyInlineFontSize(ruleClamp(ruleNumber(value, defaults.fontSize), ...RIBBON_FONT_SIZE_RANGE)),
    color: () => applyInlineFontColor(normalizeHexColor(value, normalizeHexColor(defaults.color, "#000000"))),
    textAlign: () => richTextCommand(RIBBON_ALIGN_COMMANDS[value] || "justifyLeft"),
    fontWeight: () => richTextCommand("bold"),
    fontStyle: () => richTextCommand("italic"),
    textDecoration: () => richTextCommand(value === "underline" ? "underline" : "strikeThrough"),
  };
  if (!operations[key] && !RIBBON_TEXT_BASE_KEYS.includes(key)) return false;
  stampInlineHistoryBase();
  if (operations[key]) operations[key]();
  else {
    const stored = ribbonTextStyleValue(key, value, { ...object, type: "text" });
    setInlineBaseTextStyle(object, key, stored);
  }
  commitInlineFormatMutation(`ribbon:${key}`, true);
  refreshInlineTextFormatControls();
  editorSeams.renderProperties();
  editorSeams.notifyRibbonState();
  return true;
}

function richTextCommand(command) {
  runRichTextCommand(command);
}
