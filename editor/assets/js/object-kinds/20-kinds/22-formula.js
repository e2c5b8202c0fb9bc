// Formulas: the stored MathML after the shared sanitiser, in the object's colour, size and alignment, or
// the LaTeX source in monospace where there is no usable MathML (red when the formula failed to
// convert). No surface typesets LaTeX itself; the editor writes the MathML when the source changes.

const FORMULA_ERROR_COLOR = "#b42318";
const FORMULA_JUSTIFY = Object.freeze({ left: "flex-start", right: "flex-end" });
const FORMULA_ALIGN_ITEMS = Object.freeze({ "flex-start": "flex-start", "flex-end": "flex-end" });

function drawFormulaView(element, object, context) {
  const content = isRecord(object.content) ? object.content : {};
  const style = isRecord(object.style) ? object.style : {};
  const textAlign = textOr(style.textAlign, "center");
  element.classList.add("formula-content");
  Object.assign(element.style, {
    display: "flex",
    overflow: "hidden",
    boxSizing: "border-box",
    color: textOr(style.color, "#17202a"),
    fontSize: `${Math.min(200, Math.max(10, numberOr(style.fontSize, 40)))}px`,
    justifyContent: FORMULA_JUSTIFY[textAlign] || "center",
    alignItems: FORMULA_ALIGN_ITEMS[style.verticalAlign] || "center",
    textAlign,
  });
  const mathml = sanitizeFormulaMathml(content.mathml);
  if (mathml) {
    element.innerHTML = mathml;
    element.firstElementChild.setAttribute("style", "font-size:1em;color:inherit;max-width:100%;max-height:100%");
    return;
  }
  const fallback = document.createElement("div");
  fallback.className = "formula-fallback";
  fallback.textContent = textOr(content.latex, context.translate("formula", "Formula"));
  Object.assign(fallback.style, {
    whiteSpace: "pre-wrap", fontFamily: "monospace", fontSize: "0.45em", overflowWrap: "anywhere", wordBreak: "break-all",
    color: textOr(content.mathError, "") ? FORMULA_ERROR_COLOR : "inherit",
  });
  element.replaceChildren(fallback);
}

// A formula without MathML is typeset from its source where the caller can.
function normaliseFormula(object, context) {
  const { content, style } = object;
  content.latex = storedText(content.latex);
  content.mathml = sanitizeFormulaMathml(content.mathml);
  content.mathError = storedText(content.mathError);
  delete content.displayMode;
  if (!content.mathml && !content.mathError && content.latex) context.typesetFormula(object);
  style.color = hexColor(style.color, "#17202a");
  style.fontSize = numberWithin(style.fontSize, 40, 10, 200);
  style.textAlign = oneOf(style.textAlign, ["left", "center", "right"], "center");
  style.verticalAlign = oneOf(style.verticalAlign, VERTICAL_ALIGNS, "center");
}

defineKind("formula", { defaultSize: [520, 160], capabilities: { resizesByFont: true, typesetsMath: true }, view: drawFormulaView,
  normalise: normaliseFormula });
