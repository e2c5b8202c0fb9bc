// Where the canvas drew a text frame's words, for the host's outline engine: each word's start and
// character box in page pixels of the unrotated frame, with its font, size and colour, read from the
// frame's view as the web view laid it out (wrapping, alignment, justification and spacing included).

const TEXT_CURVE_SAME_LINE_PX = 0.5;

function textFrameCurveLayout(frame) {
  const view = canvasViewOf(frame.id, activeScope);
  const content = view ? view.querySelector(".object-content") : null;
  if (!content) throw new Error("The text frame is not on the canvas.");
  // Measured without the frame's rotation and flips; the zoom stays and is divided out.
  const transform = view.style.transform;
  view.style.transform = "none";
  try {
    const box = view.getBoundingClientRect();
    const width = Math.max(1, ruleNumber(frame.width, 1));
    const place = { left: box.left, top: box.top, scale: box.width / width };
    if (!(place.scale > 0)) throw new Error("The text frame is not on the canvas.");
    const runs = [];
    const walker = document.createTreeWalker(content, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) runs.push(...textNodeWordRuns(node, place));
    return { width, height: Math.max(1, ruleNumber(frame.height, 1)), runs };
  } finally {
    view.style.transform = transform;
  }
}

// ---- helpers

// The words of one text node: characters that sit side by side on one line, up to a space or a break.
function textNodeWordRuns(node, place) {
  const style = node.parentElement ? getComputedStyle(node.parentElement) : null;
  if (!style || style.visibility === "hidden") return [];
  const font = {
    fontFamily: style.fontFamily.split(",").map((family) => family.trim().replace(/^["']|["']$/g, "")).join(", "),
    fontSize: parseFloat(style.fontSize) || 16,
    fontWeight: Number(style.fontWeight) || 400,
    fontStyle: style.fontStyle === "normal" ? "normal" : "italic",
    letterSpacing: parseFloat(style.letterSpacing) || 0,
    color: cssColorToHex(style.color, ""),
  };
  const cased = style.textTransform === "uppercase" ? (text) => text.toUpperCase()
    : style.textTransform === "lowercase" ? (text) => text.toLowerCase() : (text) => text;
  const runs = [];
  const range = document.createRange();
  let run = null;
  let lineTop = 0;
  let right = 0;
  let offset = 0;
  for (const character of node.data) {
    range.setStart(node, offset);
    range.setEnd(node, offset + character.length);
    offset += character.length;
    const rect = /\s/.test(character) ? null : range.getClientRects()[0];
    if (!rect) {
      run = null;
    } else if (run && (rect.width === 0 || (Math.abs(rect.top - lineTop) < TEXT_CURVE_SAME_LINE_PX && rect.left >= right - 1))) {
      run.text += cased(character);
      right = Math.max(right, rect.right);
    } else {
      run = {
        text: cased(character),
        x: (rect.left - place.left) / place.scale, top: (rect.top - place.top) / place.scale, height: rect.height / place.scale,
        ...font,
      };
      lineTop = rect.top;
      right = rect.right;
      runs.push(run);
    }
  }
  return runs;
}
