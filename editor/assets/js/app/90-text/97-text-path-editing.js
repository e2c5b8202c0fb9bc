// Editing text set along a shape, path or line: selecting characters on the drawn text with the pointer
// while the hidden proxy takes the keys. How the canvas lays it out and how text is attached to a path
// is in 60-canvas/56-text-path-layout.js.

const TEXT_PATH_TRIPLE_CLICK = 3;

// Presses on the drawn text place the caret and select in the proxy that holds the keyboard.
function bindInlineTextPathPointer(host, proxy, text) {
  const hit = host && host.querySelector(".dtp-text-path-svg");
  if (!hit || !proxy || !text) return false;
  hit.classList.add("dtp-text-path-edit-hit");
  let drag = null;
  const offsetAt = (event) => {
    const textPath = dtpTextPath();
    const found = textPath ? Number(textPath.caretOffsetFromClientPoint(host, event.clientX, event.clientY)) : NaN;
    return ruleClamp(Number.isFinite(found) ? found : 0, 0, proxy.textContent.length);
  };
  hit.addEventListener("pointerdown", (event) => {
    if (inlineTextEditId !== text.id) return;
    event.preventDefault();
    event.stopPropagation();
    proxy.focus({ preventScroll: true });
    const offset = offsetAt(event);
    if (event.detail >= TEXT_PATH_TRIPLE_CLICK) {
      setInlineTextPathProxySelection(proxy, 0, proxy.textContent.length);
      return;
    }
    if (event.detail === 2) {
      const [start, end] = textPathWordAround(proxy.textContent, offset);
      setInlineTextPathProxySelection(proxy, start, end);
      return;
    }
    const anchor = event.shiftKey && inlineTextSelectionBookmark ? inlineTextSelectionBookmark.start : offset;
    drag = { pointerId: event.pointerId, anchor };
    if (typeof hit.setPointerCapture === "function") {
      try {
        hit.setPointerCapture(event.pointerId);
      } catch {
        // A synthetic pointer cannot be captured; the drag still follows its moves.
      }
    }
    setInlineTextPathProxySelection(proxy, anchor, offset);
  });
  hit.addEventListener("pointermove", (event) => {
    if (drag && event.pointerId === drag.pointerId) setInlineTextPathProxySelection(proxy, drag.anchor, offsetAt(event));
  });
  const end = (event) => {
    if (!drag || event.pointerId !== drag.pointerId) return;
    drag = null;
    saveInlineTextSelection();
    refreshInlineTextPathEditOverlay(text);
  };
  hit.addEventListener("pointerup", end);
  hit.addEventListener("pointercancel", end);
  return true;
}

function setInlineTextPathProxySelection(proxy, start, end) {
  const from = Math.min(start, end);
  const to = Math.max(start, end);
  const range = rangeFromSelectionBookmark(proxy, { start: from, end: to });
  if (!range) return false;
  selectDocumentRange(range);
  inlineTextSelectionRange = range.cloneRange();
  inlineTextSelectionBookmark = { start: from, end: to, collapsed: from === to };
  saveInlineTextSelection();
  refreshInlineTextPathEditOverlay();
  scheduleInlineTextFormatUi();
  return true;
}

// The caret or selection drawn on the text along the path; the drawing is renewed first when the
// proxy's text has moved on since it was drawn.
function refreshInlineTextPathEditOverlay(text = inlineEditedObject()) {
  const proxy = activeInlineTextElement();
  if (!proxy || !proxy.classList.contains("dtp-text-path-edit-proxy")) return false;
  const host = proxy.closest(".object-content");
  const textPath = dtpTextPath();
  if (!host || !textPath) return false;
  if (text && host.dataset.textPathDrawn !== proxy.innerHTML) refreshInlineTextPathEditVisual(text, proxy);
  return textPath.updateEditOverlay(host, inlineTextSelectionBookmark || { start: 0, end: 0 });
}

function refreshInlineTextPathEditVisual(text, surface) {
  const host = surface && surface.closest(".object-content");
  const target = text ? dtpTextPathTarget(text) : null;
  const textPath = dtpTextPath();
  if (!host || !target || !textPath) return false;
  const scratch = document.createElement("div");
  if (!textPath.renderInto(scratch, text, target, surface.innerHTML, dtpEffectiveTextStyle(text))) return false;
  const drawn = scratch.querySelector(".dtp-text-path-svg");
  const old = host.querySelector(".dtp-text-path-svg");
  if (old) old.replaceWith(drawn);
  else host.prepend(drawn);
  host.classList.add("dtp-text-path-content", "dtp-text-path-edit-mode");
  host.dataset.textPathDrawn = surface.innerHTML;
  bindInlineTextPathPointer(host, surface, text);
  return true;
}

// ---- helpers

function textPathWordAround(text, offset) {
  let start = offset;
  let end = offset;
  while (start > 0 && !/\s/.test(text[start - 1])) start -= 1;
  while (end < text.length && !/\s/.test(text[end])) end += 1;
  return [start, end];
}
