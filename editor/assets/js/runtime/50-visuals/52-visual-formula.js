// Formula objects: the stored MathML after the shared sanitiser, sized to the object, or the LaTeX
// source in monospace when there is no usable MathML (red when the formula failed to convert). The
// player never typesets LaTeX itself.

const FORMULA_JUSTIFY = Object.freeze({ left: "flex-start", right: "flex-end" });
const FORMULA_ALIGN_ITEMS = Object.freeze({ "flex-start": "flex-start", "flex-end": "flex-end" });

objectVisualBuilders.formula = function buildFormulaVisual(player, object, inner) {
  const { content, style } = object;
  const textAlign = textOr(style.textAlign, "center");
  inner.classList.add("formula-content");
  Object.assign(inner.style, {
    display: "flex",
    overflow: "hidden",
    boxSizing: "border-box",
    color: textOr(style.color, "#17202a"),
    fontSize: `${numberIn(style.fontSize, 40, 10, 200)}px`,
    justifyContent: FORMULA_JUSTIFY[textAlign] || "center",
    alignItems: FORMULA_ALIGN_ITEMS[style.verticalAlign] || "center",
    textAlign,
  });
  const mathml = sanitizeFormulaMathml(content.mathml);
  if (mathml) {
    inner.innerHTML = mathml;
    inner.firstElementChild.setAttribute("style", "font-size:1em;color:inherit;max-width:100%;max-height:100%");
    return;
  }
  const fallback = document.createElement("div");
  fallback.className = "formula-fallback";
  fallback.textContent = textOr(content.latex, "Formula");
  Object.assign(fallback.style, { whiteSpace: "pre-wrap", fontFamily: "monospace", fontSize: "0.45em" });
  if (content.mathError) fallback.style.color = "#b42318";
  inner.appendChild(fallback);
};
