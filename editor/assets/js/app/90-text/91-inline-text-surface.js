// A text frame or a shape's or flowchart's label made the surface it is edited on, while its id is the
// one being edited: the canvas draws the view and hands it here through the session's seams.

function wireInlineTextSurface(surface, object, onPathProxy) {
  surface.contentEditable = "true";
  surface.spellcheck = true;
  surface.classList.add("inline-text-editing");
  const saveSelection = () => {
    saveInlineTextSelection();
  };
  const refreshPathOverlay = () => {
    refreshInlineTextPathEditOverlay(object);
  };
  surface.addEventListener("beforeinput", () => {
    saveSelection();
    stampInlineHistoryBase();
  });
  surface.addEventListener("input", (event) => whileRibbonStateWaits(() => {
    syncInlineRichTextObject(object, surface);
    growPlainTextFrame(object, surface);
    saveSelection();
    commitInlineTextMutation((event && event.inputType) || "edit");
  }));
  surface.addEventListener("paste", (event) => pasteIntoInlineText(event, surface, object));
  surface.addEventListener("mouseup", (event) => {
    if (onPathProxy) return;
    if (event.detail >= 3) {
      requestAnimationFrame(() => normalizeTripleClickParagraphSelection(surface));
    } else {
      saveSelection();
    }
  });
  for (const name of ["keyup", "focus"]) {
    surface.addEventListener(name, () => {
      saveSelection();
      refreshPathOverlay();
    });
  }
  surface.addEventListener("keydown", (event) => {
    if (event.key === "Escape") finishInlineTextEdit(true);
  });
}

function pasteIntoInlineText(event, surface, object) {
  event.preventDefault();
  const data = event.clipboardData;
  const plain = data ? data.getData("text/plain") : "";
  const html = normalizedPasteRichHtml(data ? data.getData("text/html") : "", plain);
  const before = surface.innerHTML;
  if (!surface.textContent.trim()) {
    surface.innerHTML = html;
    const range = document.createRange();
    range.selectNodeContents(surface);
    range.collapse(false);
    const selection = window.getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
    syncInlineRichTextObject(object, surface);
    saveInlineTextSelection();
    commitInlineTextMutation("insertFromPaste");
  } else if (!document.execCommand("insertHTML", false, html)) {
    document.execCommand("insertText", false, plain);
  }
  if (surface.innerHTML !== before) notePresentationPaste(plain, object.id);
}

// A shape or flowchart label being edited: its plain text is the object's text.
function wireLabelEditing(label, object, { stopKeys, finish }) {
  label.contentEditable = "true";
  label.spellcheck = true;
  label.addEventListener("input", () => {
    object.content.text = label.innerText.replace(/\n$/, "");
    setDirty(true);
  });
  label.addEventListener("paste", (event) => {
    event.preventDefault();
    const plain = event.clipboardData ? event.clipboardData.getData("text/plain") : "";
    if (plain && document.execCommand("insertText", false, plain)) notePresentationPaste(plain, object.id);
  });
  label.addEventListener("keydown", (event) => {
    if (stopKeys) event.stopPropagation();
    if (event.key === "Escape") finish();
  });
  if (stopKeys) {
    for (const name of ["pointerdown", "mousedown", "click"]) label.addEventListener(name, (event) => event.stopPropagation());
  }
}

// A text frame's surface; text set along a path is edited in a hidden proxy over the drawn text, whose
// presses the host `pathHost` turns into the proxy's caret and selection.
function wireTextSurface(surface, object, pathHost) {
  if (pathHost) bindInlineTextPathPointer(pathHost, surface, object);
  wireInlineTextSurface(surface, object, Boolean(pathHost));
}

// A label ends its edit on Escape; a shape's label keeps the keys and presses from the canvas.
function wireLabelSurface(label, object, kind) {
  if (kind === "shape") wireLabelEditing(label, object, { stopKeys: true, finish: () => finishShapeTextEdit(true) });
  else wireLabelEditing(label, object, { stopKeys: false, finish: () => finishFlowchartTextEdit(true) });
}

installCanvasSeams({ wireTextSurface, wireLabelSurface });
