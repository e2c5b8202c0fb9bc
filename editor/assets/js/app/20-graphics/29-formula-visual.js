// A formula object's box fitted to its typeset size, measured off-screen with the object kinds' formula
// view (the stored MathML, or the source as a fallback line, in the object's colour, size and alignment).

const FORMULA_FIT_ROOM = 24;
const FORMULA_MIN_WIDTH = 36;
const FORMULA_MIN_HEIGHT = 28;
const FORMULA_FONT_SIZE_RANGE = Object.freeze([10, 200]);

// A formula's look drawn into `element` from its content and style: the object kinds' formula view.
function applyFormulaVisual(element, content, style) {
  objectKinds.kindView("formula")(element, { type: "formula", content, style }, KIND_VIEW_CONTEXT);
}

function fitFormulaObjectToContent(object, options = {}) {
  if (!ruleIsRecord(object) || !objectKinds.kindCan(object, "typesetsMath")) return object;
  const preserveCenter = !ruleIsRecord(options) || options.preserveCenter !== false;
  const centerX = ruleNumber(object.x, 0) + ruleNumber(object.width, 0) / 2;
  const centerY = ruleNumber(object.y, 0) + ruleNumber(object.height, 0) / 2;
  const measured = measureFormula(object);
  const settings = ruleIsRecord(ruleOpenDocument() && ruleOpenDocument().settings) ? ruleOpenDocument().settings : {};
  const pageWidth = ruleNumber(settings.width, 1280);
  const pageHeight = ruleNumber(settings.height, 720);
  const width = ruleClamp(Math.ceil(measured.width + FORMULA_FIT_ROOM), FORMULA_MIN_WIDTH, Math.max(FORMULA_MIN_WIDTH, pageWidth));
  const height = ruleClamp(Math.ceil(measured.height + FORMULA_FIT_ROOM), FORMULA_MIN_HEIGHT, Math.max(FORMULA_MIN_HEIGHT, pageHeight));
  if (!ruleIsRecord(object.content)) object.content = {};
  object.width = width;
  object.height = height;
  object.content.formulaNaturalWidth = width;
  object.content.formulaNaturalHeight = height;
  object.content.formulaNaturalFontSize = formulaFontSize(object);
  if (preserveCenter) {
    object.x = Math.round((centerX - width / 2) * 100) / 100;
    object.y = Math.round((centerY - height / 2) * 100) / 100;
  }
  return object;
}

function formulaFontSize(object) {
  const size = ruleNumber(object && object.style && object.style.fontSize, 40);
  return ruleClamp(size, FORMULA_FONT_SIZE_RANGE[0], FORMULA_FONT_SIZE_RANGE[1]);
}

// ---- helpers

function measureFormula(object) {
  if (typeof document === "undefined" || !document.body) return { width: 0, height: 0 };
  const probe = document.createElement("div");
  applyFormulaVisual(probe, object.content, object.style);
  Object.assign(probe.style, {
    position: "fixed", left: "-10000px", top: "-10000px", visibility: "hidden", pointerEvents: "none",
    width: "max-content", height: "auto", padding: "0", margin: "0", maxWidth: "none", maxHeight: "none", overflow: "visible",
  });
  const math = probe.querySelector("math");
  if (math && math.style) Object.assign(math.style, { display: "block", maxWidth: "none", maxHeight: "none" });
  document.body.append(probe);
  const box = probe.getBoundingClientRect();
  probe.remove();
  return { width: Math.max(0, ruleNumber(box.width, 0)), height: Math.max(0, ruleNumber(box.height, 0)) };
}
