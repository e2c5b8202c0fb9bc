// The page side of the edit lock: the body class that the style sheets and the ribbon follow, and a
// protected document never left with an edit open or anything selected. Every full render ends here.

function applyPresentationProtectionState() {
  const locked = presentationProtected();
  document.body.classList.toggle("presentation-protected", locked);
  if (!locked) return false;
  const editing = Boolean(inlineTextEditId || shapeTextEditId || flowchartTextEditId);
  // The text typed so far is kept; the render this runs in already shows it.
  if (inlineTextEditId) editorSeams.finishInlineEditing();
  if (shapeTextEditId || flowchartTextEditId) editorSeams.finishLabelEditing();
  if (editing || selectedObjectIds.size || selectedObjectId || selectedGuideId) {
    clearSelection();
    renderSelectionAfterChange();
  }
  return true;
}
