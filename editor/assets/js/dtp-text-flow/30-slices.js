// Cutting a story into the parts its frames show. A paragraph cut between two frames is marked at both
// ends of the cut, and its margin at the cut is set aside, so the two parts read as one paragraph.

function sliceHtml(html, start, end) {
  if (!hasPage()) return html === undefined || html === null ? "" : String(html);
  return sliceModel(storyModel(html), start, end);
}

function applyContinuationPresentation(element, alignment) {
  if (!element || typeof element.querySelectorAll !== "function") return;
  let containerAlignment = null;
  for (const paragraph of element.querySelectorAll(`[${MARK.end}]`)) {
    let align = paragraph.style.textAlign || alignment;
    if (!align) {
      if (containerAlignment === null) containerAlignment = computedAlignment(element);
      align = containerAlignment;
    }
    if (align === "justify") paragraph.style.textAlignLast = "justify";
    else paragraph.style.removeProperty("text-align-last");
  }
}

// ---- helpers

// The canonical story once, with its text and its paragraph keys, for the many cuts of one layout.
function storyModel(html) {
  const root = canonicalNodes(html);
  paragraphSpans(root).forEach(({ element }, position) => element.setAttribute(MARK.key, `p${position}`));
  const text = root.textContent;
  return { root, text, length: text.length };
}

function clampRange(model, start, end) {
  const from = clamp(Math.round(num(start, 0)), 0, model.length);
  const to = clamp(Math.round(num(end, model.length)), from, model.length);
  return { from, to };
}

function sliceModel(model, start, end) {
  const { from, to } = clampRange(model, start, end);
  if (from === 0 && to === model.length) return serializeNodes(model.root);
  const out = document.createDocumentFragment();
  let offset = 0;
  const copy = (node) => {
    if (node.nodeType === 3) {
      const nodeStart = offset;
      offset += node.data.length;
      const a = Math.max(from, nodeStart);
      const b = Math.min(to, offset);
      return a < b ? document.createTextNode(node.data.slice(a - nodeStart, b - nodeStart)) : null;
    }
    if (node.nodeType !== 1) return null;
    const nodeStart = offset;
    const clone = node.cloneNode(false);
    for (const child of node.childNodes) {
      const kept = copy(child);
      if (kept) clone.appendChild(kept);
    }
    if (!clone.firstChild) {
      // A line break at a cut belongs to the part before the cut, so the next frame does not open on an empty line.
      const breakKept = LINE_BREAK_TAGS.has(tagOf(node)) && nodeStart <= to && (nodeStart > from || from === 0);
      return breakKept ? clone : null;
    }
    if (node.hasAttribute(MARK.key)) {
      if (from > nodeStart) markCut(clone, MARK.start, MARK.marginTop, "margin-top");
      if (to < offset) markCut(clone, MARK.end, MARK.marginBottom, "margin-bottom");
    }
    return clone;
  };
  for (const child of model.root.childNodes) {
    const kept = copy(child);
    if (kept) out.appendChild(kept);
  }
  return serializeNodes(out);
}

function markCut(element, mark, keptMargin, property) {
  element.setAttribute(mark, "1");
  element.setAttribute(keptMargin, styleValue(element, property));
  setStyleValue(element, property, "0");
}

function computedAlignment(element) {
  try {
    return window.getComputedStyle(element).textAlign;
  } catch {
    return "";
  }
}
