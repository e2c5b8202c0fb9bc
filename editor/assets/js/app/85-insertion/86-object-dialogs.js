// The small modal editors of special objects: the barcode dialog (text and format; the picture is
// generated before the dialog closes, so a failure never leaves a half-made object) and the comment
// editor. Each dialog is built when it opens and removed when it closes; Escape, the close button and
// Cancel leave the document unchanged.

const BARCODE_FORMATS = Object.freeze([["code128", "Code 128"], ["code39", "Code 39"], ["ean13", "EAN-13"],
  ["ean8", "EAN-8"], ["upca", "UPC-A"], ["itf14", "ITF-14"]]);
const BARCODE_SIZE = Object.freeze({ width: 420, height: 150 });

let commentEditorState = null;

// Answers {text, format, generated} once a picture exists, or null when cancelled.
function openBarcodeDialog(options = {}) {
  const settings = ruleIsRecord(options) ? options : {};
  const chosen = BARCODE_FORMATS.some(([value]) => value === settings.format) ? settings.format : "code128";
  const dialog = buildObjectDialog("barcode-dialog", "dialog-card compact-dialog", documentText(settings.title) || ruleText("barcode", "Barcode"));
  const textInput = linkElement("input", "", { type: "text", autocomplete: "off", "data-barcode-field": "text" });
  textInput.value = settings.text === undefined || settings.text === null ? "1234567890" : String(settings.text);
  const formatSelect = linkElement("select", "", { "data-barcode-field": "format" });
  for (const [value, label] of BARCODE_FORMATS) formatSelect.append(new Option(label, value, false, value === chosen));
  const error = linkElement("p", "dialog-error", { role: "alert" });
  dialog.body.append(
    linkField(linkElement("span", "", {}, ruleText("content", "Content")), textInput),
    linkField(linkElement("span", "", {}, ruleText("format", "Format")), formatSelect),
    error,
  );
  const cancel = linkElement("button", "", { type: "button", "data-dialog-action": "cancel" }, ruleText("cancel", "Cancel"));
  const apply = linkElement("button", "primary", { type: "button", "data-dialog-action": "apply" },
    documentText(settings.confirmLabel) || ruleText("insert", "Insert"));
  dialog.footer.append(cancel, apply);
  showObjectDialog(dialog, textInput);

  return new Promise((resolve) => {
    let open = true;
    const finish = (answer) => {
      if (!open) return;
      open = false;
      dialog.layer.remove();
      resolve(answer);
    };
    const confirm = async () => {
      const text = textInput.value.trim();
      if (!text) {
        error.textContent = ruleText("fieldRequired", "{field} required", { field: ruleText("content", "Content") });
        textInput.focus();
        return;
      }
      const format = formatSelect.value;
      apply.disabled = true;
      error.textContent = "";
      try {
        const generated = await generateBarcodeImage(text, format);
        finish({ text, format, generated });
      } catch (failure) {
        warnQuietly("Barcode", failure);
        error.textContent = errorSentence(failure, ruleText("barcodeFailed", "Barcode generation failed."));
        apply.disabled = false;
      }
    };
    dialog.close.addEventListener("click", () => finish(null));
    cancel.addEventListener("click", () => finish(null));
    apply.addEventListener("click", confirm);
    dialog.layer.addEventListener("keydown", (event) => {
      if (event.key === "Escape") {
        event.preventDefault();
        event.stopPropagation();
        finish(null);
      } else if (event.key === "Enter" && event.target === textInput && !apply.disabled) {
        event.preventDefault();
        confirm();
      }
    });
  });
}

async function createBarcodeObject() {
  const answer = await openBarcodeDialog();
  if (!answer) return false;
  finishDirectObjectEditBeforeSelection();
  const object = defaultObject("image");
  Object.assign(object, {
    width: BARCODE_SIZE.width,
    height: BARCODE_SIZE.height,
    x: Math.max(0, (pageWidth() - BARCODE_SIZE.width) / 2),
    y: Math.max(0, (pageHeightForCreation() - BARCODE_SIZE.height) / 2),
  });
  object.content = { ...object.content, ...barcodeContent(answer) };
  insertNewObject(object);
  editorSeams.notifyRibbonState();
  return true;
}

async function editBarcodeObject(target) {
  const object = dialogTargetObject(target);
  const code = object && object.content && object.content.generatedCode;
  if (!objectKinds.kindCan(object, "isPicture") || object.locked === true || !ruleIsRecord(code) || code.kind !== "barcode") return false;
  const answer = await openBarcodeDialog({ text: documentText(code.text), format: code.format || "code128", confirmLabel: ruleText("apply", "Apply") });
  if (!answer) return false;
  return performEdit(() => {
    object.content = { ...object.content, ...barcodeContent(answer) };
    return true;
  });
}

function openCommentEditor(target) {
  const object = dialogTargetObject(target);
  if (!objectKinds.kindCan(object, "isNote") || object.locked === true) return false;
  closeCommentEditor(false);
  const dialog = buildObjectDialog("comment-editor", "dialog-card comment-editor-dialog", ruleText("editComment", "Edit Comment"));
  const area = linkElement("textarea", "", { rows: "7", spellcheck: "true", placeholder: ruleText("commentPlaceholder", "Type a comment\u2026") });
  area.value = documentText(object.content && object.content.text);
  dialog.body.append(area);
  const remove = linkElement("button", "danger", { type: "button", "data-dialog-action": "delete" }, ruleText("delete", "Delete"));
  const cancel = linkElement("button", "", { type: "button", "data-dialog-action": "cancel" }, ruleText("cancel", "Cancel"));
  const apply = linkElement("button", "primary", { type: "button", "data-dialog-action": "apply" }, ruleText("apply", "Apply"));
  dialog.footer.append(remove, cancel, apply);
  commentEditorState = { layer: dialog.layer, area, objectId: object.id };
  wireEditorDialog(dialog, cancel, apply, closeCommentEditor);
  remove.addEventListener("click", () => {
    closeCommentEditor(false);
    setSelection([object.id], object.id);
    deleteSelectedObject();
  });
  showObjectDialog(dialog, area, false);
  return true;
}

// Closes the open comment editor; with apply its text is stored as one step.
function closeCommentEditor(apply) {
  const state = commentEditorState;
  if (!state) return false;
  commentEditorState = null;
  state.layer.remove();
  const object = apply ? objectByIdInScope(state.objectId) : null;
  if (!object) return false;
  return performEdit(() => {
    object.content = { ...(ruleIsRecord(object.content) ? object.content : {}), text: state.area.value };
    return true;
  });
}

// ---- helpers

// The object a dialog edits: callers hand over the object or its id in the layer being edited.
function dialogTargetObject(target) {
  if (typeof target === "string") return objectByIdInScope(target);
  return ruleIsRecord(target) ? target : null;
}

// A modal card with a title, a close button, a body and a footer, not yet on the page.
function buildObjectDialog(layerClass, cardClass, title) {
  const layer = linkElement("div", `modal-backdrop ${layerClass}`);
  const heading = linkElement("h2", "", { id: `${layerClass}-title` }, title);
  const card = linkElement("section", cardClass, { role: "dialog", "aria-modal": "true", "aria-labelledby": heading.id });
  const closeLabel = ruleText("close", "Close");
  const close = linkElement("button", "icon-button dialog-close", { type: "button", "aria-label": closeLabel, title: closeLabel });
  close.append(lucideIcon("x"));
  const header = linkElement("header");
  header.append(heading, close);
  const body = linkElement("div", "dialog-body");
  const footer = linkElement("footer");
  card.append(header, body, footer);
  layer.append(card);
  return { layer, body, footer, close };
}

// The close button, Cancel and Escape close without change; Apply and Ctrl or Cmd with Enter apply.
function wireEditorDialog(dialog, cancel, apply, close) {
  dialog.close.addEventListener("click", () => close(false));
  cancel.addEventListener("click", () => close(false));
  apply.addEventListener("click", () => close(true));
  dialog.layer.addEventListener("keydown", (event) => {
    if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      close(false);
    } else if (event.key === "Enter" && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      close(true);
    }
  });
}

function showObjectDialog(dialog, focusTarget, selectText = true) {
  hydrateIcons(dialog.layer);
  document.body.append(dialog.layer);
  requestAnimationFrame(() => {
    focusTarget.focus();
    if (selectText) focusTarget.select();
  });
}

async function generateBarcodeImage(text, format) {
  const generate = codeGeneratorFunction("generateBarcode");
  if (!generate) throw new Error(ruleText("barcodeGeneratorUnavailable", "Barcode generator is unavailable."));
  const result = await generate(text, format);
  if (!ruleIsRecord(result) || !result.dataUrl) throw new Error(ruleText("barcodeNoImage", "Barcode generator returned no image."));
  return result;
}

function barcodeContent({ text, format, generated }) {
  return {
    src: String(generated.dataUrl),
    fileName: documentText(generated.fileName || generated.name) || "barcode.png",
    alt: `Barcode: ${text}`,
    generatedCode: { kind: "barcode", text, format: documentText(generated.format) || format },
  };
}
