// The page's answers to the seams of the areas below it, installed as the page's scripts load. For the
// canvas: the panels drawn after a whole pass and those that follow the selection, the overlays drawn
// over the views in their stacking order, the editors an object is edited in on the canvas or in a
// dialog, and the actions of the quick toolbar. For the session: the properties panels, the commands
// the ribbon shows and the context menus run, and the formatting the ribbon shows while a text is edited.

function renderEditorPanels() {
  renderPropertyPanels();
  drawPanelIfChanged(renderGuidesList, selectedGuideId);
  drawPanelIfChanged(renderAssets, activeAssetScope, assetFilter, recentAssets.map((entry) => entry.id).join("\u0000"));
  drawSelectionPanels();
  renderProjectStatusBadge();
  renderCurrentPageName();
  renderSpeakerNotes();
  applyPresentationProtectionState();
  setStatus(t("ready"));
  updateUndoRedo();
  // A scan of the whole page: the swatches follow their fields once the frame that shows the change is drawn.
  runAfterNextPaint(updateColorPickerProxies);
}

// The project's, the slide's and the selected objects' properties, after a change only they show.
function renderPropertyPanels() {
  drawPanelIfChanged(renderProjectProperties);
  drawPanelIfChanged(renderSlideProperties);
  // The properties tab is never shown on this page; built once the page has settled, it is kept current
  // without delaying the frame that shows the change (a text frame's tab costs several milliseconds).
  runOnceSettled(renderObjectProperties);
}

// The panels that show the selection, drawn when it or their document changed; the layers pane only
// while it is open (opening it draws it), as a row for every object of a full slide costs a selection
// its frame.
function drawSelectionPanels() {
  const selection = [JSON.stringify(isolationContext), selectedObjectId, [...selectedObjectIds].join("\u0000")];
  if (document.body.classList.contains("slides-layers-open")) drawPanelIfChanged(renderLayers, layerFilter, ...selection);
  drawPanelIfChanged(renderLayoutState, ...selection);
  followAnimationPane();
}

// The object's tab, never shown on this page, follows once the page has settled.
function renderSelectionProperties() {
  runOnceSettled(renderObjectProperties);
  try {
    refreshImageAdjustmentsPopover();
  } catch (error) {
    warnQuietly("Image adjustments", error);
  }
}

// Bottom first: a later overlay lies above an earlier one.
function canvasOverlayRenderers() {
  return [
    renderMultiSelectionBox,
    renderBlendSelectionOverlay,
    renderLinkedStoryEditOverlay,
    renderDtpFlowLinks,
    renderDtpFlowPorts,
    renderProjectGuides,
    renderSmartGuides,
    renderSelectionQuickToolbar,
    renderInlineTextToolbar,
    renderTableCellToolbar,
    renderImageCropToolbar,
    renderPathDraftOverlay,
    renderPathNodeMarquee,
    renderSelectedMotionPath,
    renderMotionPathEditOverlay,
    // The rulers read the laid-out frame, so they follow in the next frame rather than force a layout mid-pass.
    scheduleRulerRender,
  ];
}

// The frame after a canvas pass: a single selected table shows its cell toolbar.
function afterCanvasPass() {
  const selected = selectedObjects();
  if (selected.length === 1 && objectKinds.kindCan(selected[0], "holdsCells")) renderTableCellToolbar();
}

// Linked frames' labels, lines and ports follow each drag step.
function followDragStep() {
  syncDtpFlowLinksLive();
  for (const object of selectedObjects()) syncDtpFlowPortsLive(object);
}

// Ends the direct editing of every object but the next one, in a fixed order; each editor commits.
function finishDirectEdits(nextObjectId = "") {
  const steps = [
    [inlineTextEditId, () => finishInlineTextEdit(true)],
    [flowchartTextEditId, () => finishFlowchartTextEdit(true)],
    [shapeTextEditId, () => finishShapeTextEdit(true)],
    [tableCellEdit && tableCellEdit.objectId, () => finishTableCellEdit(true)],
    [imageCropEditId, () => finishImageCropEdit(true)],
    [pathEditId, () => finishPathEdit()],
  ];
  for (const [editingId, finish] of steps) {
    if (editingId && editingId !== nextObjectId && finish) finish();
  }
}

// The second press on a text frame, a flowchart symbol or a path edits it on the canvas.
function beginCanvasEdit(kind, object, event) {
  if (kind === "text") beginInlineTextEdit(object.id, event);
  else if (kind === "flowchart") beginFlowchartTextEdit(object.id);
  else if (kind === "path") beginPathEdit(object.id);
}

// The editor of an object that is edited in a dialog.
function openObjectEditor(object) {
  const kind = objectKinds.kindCan(object, "isNote") ? "comment" : dialogEditorKind(object);
  const openers = {
    formula: openFormulaEditor,
    chart: () => openChartEditor(object),
    web: editWebObject,
    qr: editQrCodeObject,
    barcode: editBarcodeObject,
    comment: openCommentEditor,
  };
  const open = openers[kind];
  if (open) open(object);
}

// The quick toolbar's actions that open an editor or a menu; `box` is the pressed button's box.
function runQuickEditorAction(id, object, button, box) {
  const actions = {
    editText: () => beginInlineTextEdit(object.id),
    editPath: () => beginPathEdit(object.id),
    crop: () => beginImageCropEdit(object.id),
    imageAdjustments: () => openImageAdjustmentsPopover(button),
    editChart: () => openChartEditor(object),
    styles: () => openStylePresetPopover(object, { x: box.left + box.width / 2, y: box.bottom + 6 }),
    more: () => showObjectContextMenu({ clientX: box.left, clientY: box.bottom + 4, preventDefault() {}, stopPropagation() {} }, object),
  };
  for (const dialog of ["editFormula", "editComment", "editWeb", "editQr", "editBarcode"]) actions[dialog] = () => openObjectEditor(object);
  if (actions[id]) actions[id]();
}

// The properties panel's buttons that open an editor on the selected object.
function editSelectedObject(action, object) {
  if (action === "crop") return beginImageCropEdit(object.id);
  if (action === "replace-media") return replaceSelectedMedia();
  if (action === "edit-web") return editWebObject(object);
  return false;
}

installEditorSeams({ renderProperties: renderPropertyPanels, ribbonCommandFacets, runMenuCommand, textFormatSnapshot: inlineTextFormatSnapshot, editSelectedObject });

installCanvasSeams({
  renderPanels: renderEditorPanels,
  renderSelectionPanels: drawSelectionPanels,
  renderSelectionProperties,
  renderProjectProperties,
  canvasOverlays: canvasOverlayRenderers,
  clearCanvasToolbars: removeFloatingTableToolbar,
  afterCanvasPass,
  followDragStep,
  finishDirectEdits,
  beginCanvasEdit,
  openObjectEditor,
  runQuickEditorAction,
});
