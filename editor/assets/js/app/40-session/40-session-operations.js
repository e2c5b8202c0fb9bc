// The session's named operations: other areas read the session's state directly and change it only
// through these. Each changes what its name says and nothing else; redrawing is the caller's.

// The document and the slides shown.
function replaceProject(next) {
  project = next;
}

// The document's own members (its slide list, masters, presets, assets, recording ...): an operation
// that replaces one hands the new value here, inside its edit. Answers the value.
function setProjectMember(name, value) {
  project[name] = value;
  return value;
}

function removeProjectMember(name) {
  delete project[name];
}

function setCurrentSlide(slideId) {
  currentSlideId = slideId;
}

function setSlideSelection(slideIds, anchorId = pageSelectionAnchorId) {
  selectedSlideIds = new Set(slideIds);
  pageSelectionAnchorId = anchorId;
}

function addSlideToSelection(slideId) {
  selectedSlideIds.add(slideId);
}

function removeSlideFromSelection(slideId) {
  selectedSlideIds.delete(slideId);
}

function setPageSelectionAnchor(slideId) {
  pageSelectionAnchorId = slideId;
}

function setPageFilter(text) {
  pageFilter = text;
}

// The layer being edited: a scope (the slide, a master's layers), its master page, an entered group.
function enterScope(scope) {
  activeScope = scope;
  isolationContext = null;
}

function setActiveMasterPage(pageId) {
  activeMasterPageId = pageId;
}

function isolateGroup(groupId) {
  isolationContext = { kind: "group", id: groupId };
}

function leaveIsolatedGroup() {
  isolationContext = null;
}

// The objects selected, and the one of them the panels show.
function setObjectSelection(objectIds, primaryId) {
  selectedObjectIds = new Set(objectIds);
  selectedObjectId = primaryId;
}

// Tools and view.
function setActiveTool(tool) {
  activeTool = tool;
}

function setLayerFilter(text) {
  layerFilter = text;
}

function setSpeakerNotesOpen(open) {
  speakerNotesOpen = open;
}

function setTranslations(catalogue) {
  translations = catalogue;
}

function setFontCatalog(fonts) {
  fontCatalog = fonts;
}

function setPageElements(elementsById) {
  els = elementsById;
}

// Edit states: the object whose text, label, cell, crop or path nodes are being edited.
function setInlineTextEditId(objectId) {
  inlineTextEditId = objectId;
}

function setShapeTextEditId(objectId) {
  shapeTextEditId = objectId;
}

function setFlowchartTextEditId(objectId) {
  flowchartTextEditId = objectId;
}

function setTableCellEdit(cell) {
  tableCellEdit = cell;
}

function setTableCellSelection(selection) {
  tableCellSelection = selection;
}

function setImageCropEditId(objectId) {
  imageCropEditId = objectId;
}

function setPathDraft(draft) {
  pathDraft = draft;
}

function updatePathDraft(patch) {
  Object.assign(pathDraft, patch);
}

function setPathEditId(objectId) {
  pathEditId = objectId;
}

function setPrimaryPathNode(node) {
  pathSelectedNode = node;
}

function setSelectedPathNodes(keys) {
  pathSelectedNodes = new Set(keys);
}

function addSelectedPathNode(key) {
  pathSelectedNodes.add(key);
}

function removeSelectedPathNode(key) {
  pathSelectedNodes.delete(key);
}

function endPathNodeEdit() {
  pathEditId = "";
  pathSelectedNode = { subpath: 0, index: -1 };
  pathSelectedNodes = new Set();
}

function setMotionPathCanvasEdit(edit) {
  motionPathCanvasEdit = edit;
}

function updateMotionPathCanvasEdit(patch) {
  Object.assign(motionPathCanvasEdit, patch);
}

function setAnimationPaneSelectedIndex(index) {
  animationPaneSelectedIndex = index;
}

function setAnimationPaneScrollToSelected(scroll) {
  animationPaneScrollToSelected = scroll;
}

// Clipboards and libraries.
function setObjectClipboard(objects) {
  objectClipboard = objects;
}

function setImageAdjustmentClipboard(adjustments) {
  imageAdjustmentClipboard = adjustments;
}

function setStylePresetPopoverObjectId(objectId) {
  stylePresetPopoverObjectId = objectId;
}

function setRecentAssets(entries) {
  recentAssets = entries;
}

function setActiveAssetScope(scope) {
  activeAssetScope = scope;
}

function setAssetFilter(text) {
  assetFilter = text;
}
