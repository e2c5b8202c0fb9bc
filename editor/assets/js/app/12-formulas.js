// Formula conversion: LaTeX to MathML through the vendored formula library (TarvoKaTeX, looked up at
// call time), and the MathML sanitiser that every stored formula passes. MathML read from a file is
// outside input, so the sanitiser keeps only an allow-list of MathML elements and attributes (what the
// library itself produces) and drops everything else.

const FORMULA_BLOCKED_LATEX = /\\(?:def|gdef|edef|xdef|let|futurelet|newcommand|renewcommand|providecommand|global|includegraphics|href|url|htmlClass|htmlId|htmlStyle|htmlData)(?![A-Za-z])/i;
const MATHML_NAMESPACE = "http://www.w3.org/1998/Math/MathML";
const FORMULA_MATHML_ELEMENTS = Object.freeze(["math", "semantics", "annotation", "mrow", "mi", "mn", "mo", "ms",
  "mtext", "mspace", "msub", "msup", "msubsup", "munder", "mover", "munderover", "mfrac", "msqrt", "mroot", "mstyle",
  "mpadded", "mphantom", "menclose", "mtable", "mtr", "mtd", "mlabeledtr", "merror"]);
const FORMULA_MATHML_ATTRIBUTES = Object.freeze(["accent", "accentunder", "columnalign", "columnlines",
  "columnspacing", "depth", "display", "displaystyle", "encoding", "fence", "height", "largeop", "linebreak",
  "linethickness", "lspace", "mathbackground", "mathcolor", "mathsize", "mathvariant", "maxsize", "minsize",
  "movablelimits", "notation", "rowalign", "rowlines", "rowspacing", "rspace", "scriptlevel", "separator",
  "stretchy", "symmetric", "voffset", "width"]);
const FORMULA_LINK_SCHEME_RE = /^(?:https?:|mailto:)/i;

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

function sanitizeFormulaMathml(mathml) {
  const text = mathml === null || mathml === undefined ? "" : String(mathml).trim();
  if (!text || !text.includes("<math")) return "";
  const template = parseInertHtml(text);
  const math = [...template.content.querySelectorAll("*")]
    .find((node) => node.namespaceURI === MATHML_NAMESPACE && node.localName === "math");
  if (!math) return "";
  sanitizeFormulaElement(math);
  return math.outerHTML;
}

function updateFormulaMathml(object) {
  if (!ruleIsRecord(object) || object.type !== "formula") return object;
  if (!ruleIsRecord(object.content)) object.content = {};
  const result = formulaRenderResult(object.content.latex);
  object.content.mathml = result.mathml;
  object.content.mathError = result.error;
  return object;
}

// ---- helpers

function sanitizeFormulaElement(element) {
  for (const attribute of [...element.attributes]) {
    if (!formulaAttributeAllowed(element, attribute)) element.removeAttribute(attribute.name);
  }
  for (const child of [...element.childNodes]) {
    if (child.nodeType === 3) continue;
    if (child.nodeType === 1 && child.namespaceURI === MATHML_NAMESPACE
      && FORMULA_MATHML_ELEMENTS.includes(child.localName) && child.localName !== "math") {
      sanitizeFormulaElement(child);
    } else {
      child.remove();
    }
  }
}

function formulaAttributeAllowed(element, attribute) {
  const name = attribute.name.toLowerCase();
  if (name === "xmlns") return element.localName === "math" && attribute.value === MATHML_NAMESPACE;
  if (name === "href") return FORMULA_LINK_SCHEME_RE.test(attribute.value.trim());
  return attribute.namespaceURI === null && FORMULA_MATHML_ATTRIBUTES.includes(name);
}
