// The formula editor: a LaTeX source with a live preview drawn as the canvas draws the formula. Apply
// stores the trimmed source, converts it, fits the object to what it shows and makes one step.

let formulaEditorState = null;

function openFormulaEditor(target) {
  const object = dialogTargetObject(target);
  if (!objectKinds.kindCan(object, "typesetsMath") || object.locked === true) return false;
  closeFormulaEditor(false);
  const dialog = buildObjectDialog("formula-editor-dialog", "dialog-card", ruleText("editFormula", "Edit formula"));
  dialog.layer.dataset.objectId = object.id;
  const area = linkElement("textarea", "", { rows: "7", spellcheck: "false", "data-formula-field": "latex" });
  area.value = documentText(object.content && object.content.latex);
  const preview = linkElement("div", "formula-editor-preview", { "aria-live": "polite" });
  const error = linkElement("p", "dialog-error", { role: "alert" });
  dialog.body.append(linkField(linkElement("span", "", {}, "LaTeX"), area), preview, error);
  const cancel = linkElement("button", "", { type: "button", "data-dialog-action": "cancel" }, ruleText("cancel", "Cancel"));
  const apply = linkElement("button", "primary", { type: "button", "data-dialog-action": "apply" }, ruleText("apply", "Apply"));
  dialog.footer.append(cancel, apply);
  formulaEditorState = { layer: dialog.layer, area, objectId: object.id };

  const showPreview = () => renderFormulaEditorPreview(preview, error, area.value, object.style);
  area.addEventListener("input", showPreview);
  wireEditorDialog(dialog, cancel, apply, closeFormulaEditor);
  showPreview();
  showObjectDialog(dialog, area);
  return true;
}

// Closes the open formula editor; with commit the new source is converted, fitted and stored as one step.
function closeFormulaEditor(commit) {
  const state = formulaEditorState;
  if (!state) return false;
  formulaEditorState = null;
  state.layer.remove();
  const object = commit ? objectByIdInScope(state.objectId) : null;
  if (!object) return false;
  return performEdit(() => {
    const content = { ...(ruleIsRecord(object.content) ? object.content : {}), latex: state.area.value.trim() };
    delete content.displayMode;
    object.content = content;
    updateFormulaMathml(object);
    fitFormulaObjectToContent(object);
    return true;
  });
}

// ---- helpers

// With MathML the preview shows the formula in the object's style; otherwise the raw source (a sum
// sign for an empty one) with the converter's error beneath.
function renderFormulaEditorPreview(preview, errorLine, source, style) {
  const result = formulaRenderResult(source);
  const view = document.createElement("div");
  view.className = "formula-editor-preview-view";
  if (result.mathml) {
    applyFormulaVisual(view, { latex: source, mathml: result.mathml, mathError: "" }, ruleIsRecord(style) ? style : {});
    errorLine.textContent = "";
  } else {
    view.textContent = source.trim() ? source : "\u2211";
    errorLine.textContent = result.error;
  }
  preview.replaceChildren(view);
}
