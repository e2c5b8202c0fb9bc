// The MathML sanitiser every stored and every shown formula passes. MathML read from a file is outside
// input, so it keeps only an allow-list of MathML elements and attributes (what the formula library
// itself produces) and drops everything else. The editor, the player and the object kinds' formula view
// share this one source: the web build joins it into each of their scripts.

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

function sanitizeFormulaMathml(mathml) {
  const text = mathml === null || mathml === undefined ? "" : String(mathml).trim();
  if (!text || !text.includes("<math")) return "";
  const template = document.createElement("template");
  template.innerHTML = text;
  const math = [...template.content.querySelectorAll("*")]
    .find((node) => node.namespaceURI === MATHML_NAMESPACE && node.localName === "math");
  if (!math) return "";
  sanitizeFormulaElement(math);
  return math.outerHTML;
}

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
