// Formula conversion: LaTeX to MathML through the vendored formula library (TarvoKaTeX, looked up at
// call time); what it produces passes the MathML sanitiser of 13-mathml-sanitizer.js.

const FORMULA_BLOCKED_LATEX = /\\(?:def|gdef|edef|xdef|let|futurelet|newcommand|renewcommand|providecommand|global|includegraphics|href|url|htmlClass|htmlId|htmlStyle|htmlData)(?![A-Za-z])/i;

function formulaRenderResult(latex) {
  const source = latex === null || latex === undefined ? "" : String(latex).trim();
  if (!source) return { mathml: "", error: "" };
  if (FORMULA_BLOCKED_LATEX.test(source)) return { mathml: "", error: ruleText("formulaInvalid", "Invalid LaTeX formula") };
  const katex = typeof window !== "undefined" ? window.TarvoKaTeX : null;
  if (!katex || typeof katex.renderToString !== "function") {
    return { mathml: "", error: ruleText("formulaRendererUnavailable", "Formula renderer unavailable") };
  }
  try {
    // The library's default expansion limit: its own built-in macros count against it, so a lower
    // limit refuses ordinary formulas with a few dozen relation symbols.
    const markup = katex.renderToString(source, {
      output: "mathml", displayMode: true, throwOnError: true, trust: false, macros: {},
      maxExpand: 1000, maxSize: 20, strict: "ignore",
    });
    const mathml = sanitizeFormulaMathml(markup);
    return mathml ? { mathml, error: "" } : { mathml: "", error: ruleText("formulaInvalid", "Invalid LaTeX formula") };
  } catch (error) {
    const message = error && error.message ? String(error.message) : ruleText("formulaInvalid", "Invalid LaTeX formula");
    return { mathml: "", error: message.replace(/^KaTeX parse error:\s*/i, "") };
  }
}

function updateFormulaMathml(object) {
  if (!ruleIsRecord(object) || !objectKinds.kindCan(object, "typesetsMath")) return object;
  if (!ruleIsRecord(object.content)) object.content = {};
  const result = formulaRenderResult(object.content.latex);
  object.content.mathml = result.mathml;
  object.content.mathError = result.error;
  return object;
}
