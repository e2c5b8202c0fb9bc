// `bindEvents`: the editor page's regions connected to their operations, once at start-up. The canvas
// double-click picks the editor of what lies under the pointer; the slide list reorders by drag and
// drop; assets dragged from their panel land where they are dropped; open menus and popovers close on a
// click elsewhere. The canvas pointer, zoom row and inline text editor bind their own events.

// The slide card being dragged in the slide list.
let dragSlideId = "";

const ASSET_DRAG_TYPE = "application/x-tarvo-asset";
const SLIDE_NUMBER_NOTICE = "Dynamic slide number: formatting is editable; the displayed number is generated automatically.";

let pageEventsBound = false;

function bindEvents() {
  if (pageEventsBound) return;
  pageEventsBound = true;
  installEditorSeams({
    resetPageSearch,
    renderPageTemplates: renderPageTemplateCards,
    showNewProjectDialog,
    closeNewProjectDialog,
    readNewProjectDialog,
  });
  const canvas = document.getElementById("canvas");
  if (canvas) {
    canvas.addEventListener("dblclick", onCanvasDoubleClickChain);
    bindAssetDrop(canvas);
  }
  bindSlideList();
  bindAssetPanel();
  bindAssetRecorderDialog();
  bindImageAdjustmentSliders();
  bindImageAdjustmentsPanel();
  bindStylePresetViews();
  bindSpeakerNotes();
  bindNewProjectDialog();
  bindProjectSettings();
  bindLayersPanel();
  bindObjectMenus();
  bindSlideProperties();
  bindObjectProperties();
  bindPageTemplateList();
  bindClicks({
    matchWidthButton: () => matchSelectedSize("width"),
    matchHeightButton: () => matchSelectedSize("height"),
    matchSizeButton: () => matchSelectedSize("size"),
    deleteObjectButton: () => deleteSelectedObject(),
    duplicateObjectButton: () => duplicateSelectedObject(),
    motionPathDoneButton: () => finishMotionPathCanvasEdit(true),
    motionPathCancelButton: () => finishMotionPathCanvasEdit(false),
    motionPathDeleteWaypointButton: () => deleteSelectedMotionPathWaypoint(),
    closeProjectStatusDialogButton: () => hideDialog("projectStatusDialog"),
    doneProjectStatusButton: () => hideDialog("projectStatusDialog"),
    projectStatusButton: () => openProjectStatusDialog(),
  });
  document.addEventListener("pointerdown", closeSurfacesOnOutsideClick, true);
  for (const tab of document.querySelectorAll(".inspector-panel [data-tab]")) tab.addEventListener("click", () => activateSideTab(tab.dataset.tab));
  for (const button of document.querySelectorAll("#scopeSwitch [data-scope]")) button.addEventListener("click", () => switchScope(button.dataset.scope));
}

// The double-click rules, first match wins; each match stops the event.
function onCanvasDoubleClickChain(event) {
  const rule = canvasDoubleClickRule(event);
  if (!rule) return;
  event.preventDefault();
  event.stopPropagation();
  rule();
  releaseCanvasViewsAfterDoubleClick();
}

function canvasDoubleClickRule(event) {
  const target = doubleClickTarget(event);
  if (activeTool === "pen" && pathDraft && Array.isArray(pathDraft.nodes) && pathDraft.nodes.length >= 2) {
    return () => finalizePathDraft();
  }
  // The second press on a node already turned it between corner and smooth (89-path-node-editing.js);
  // the double-click that follows must not begin the node edit again, which would lose the node.
  if (pathEditId && target && target.closest("[data-path-node]")) return () => {};
  // Inside an editor already open nothing changes; a text being edited only gets its focus back, which
  // the press that began the edit can lose to the canvas.
  const surface = inlineTextEditId ? activeInlineTextElement() : null;
  if (surface && target && surface.contains(target)) return () => beginInlineTextEdit(inlineTextEditId);
  if (target && target.closest("[contenteditable='true'], [contenteditable='plaintext-only']")) return () => {};
  const hit = target ? target.closest(".canvas-object[data-object-id]") : null;
  const view = activeCanvasObjectNodeAtPoint(event, hit);
  if (!view) {
    const isolated = hit ? objectByIdInScope(hit.dataset.objectId) : null;
    return isolated && canIsolateObject(isolated) ? () => enterIsolationForObject(isolated) : null;
  }
  const object = objectByIdInScope(view.dataset.objectId);
  if (!object) return null;
  const point = { clientX: event.clientX, clientY: event.clientY };
  switch (object.type) {
    case "text":
      return () => {
        beginInlineTextEdit(object.id, point);
        if (object.content && object.content.pageNumberField === true) {
          editorSeams.showToast(ruleText("slideNumberFieldNotice", SLIDE_NUMBER_NOTICE));
        }
      };
    case "flowchart": return () => beginFlowchartTextEdit(object.id, { atOnce: true });
    case "table": {
      const cell = target.closest(".table-cell");
      return cell ? () => beginTableCellEdit(object.id, Number(cell.dataset.tableRow), Number(cell.dataset.tableColumn)) : null;
    }
    case "formula":
      return () => {
        setSelection([object.id], object.id);
        openFormulaEditor(object);
      };
    case "chart":
      return () => {
        if (!selectedObjectIds.has(object.id)) setSelection([object.id], object.id);
        openChartEditor(object);
      };
    case "image": return () => openImageEditor(object);
    case "web": return () => editWebObject(object);
    case "shape": return () => beginShapeTextEdit(object.id, { atOnce: true });
    case "path": return () => beginPathEdit(object.id);
    default:
      return canIsolateObject(object) ? () => enterIsolationForObject(object) : null;
  }
}

// The element under the pointer: while the canvas holds the pointer captured, the double-click comes
// to the canvas itself rather than to what was clicked.
function doubleClickTarget(event) {
  const target = event.target instanceof Element ? event.target : null;
  if (target && target.id !== "canvas") return target;
  const under = typeof document.elementFromPoint === "function" ? document.elementFromPoint(event.clientX, event.clientY) : null;
  return under || target;
}

// A generated code opens its own dialog; any other picture is cropped.
function openImageEditor(object) {
  const code = object.content && ruleIsRecord(object.content.generatedCode) ? object.content.generatedCode.kind : "";
  if (code === "qr" || code === "barcode") {
    setSelection([object.id], object.id);
    renderSelectionAfterChange();
    if (code === "qr") editQrCodeObject(object);
    else editBarcodeObject(object);
    return;
  }
  beginImageCropEdit(object.id);
}

// ---- slide list

// A card chosen by a click (with its modifiers) or by Enter; the search filters the slides and the
// templates; cards reorder by drag and drop.
function bindSlideList() {
  const list = document.getElementById("slidesList");
  if (list) {
    list.addEventListener("click", (event) => {
      const card = slideCardAt(event.target);
      if (!card) return;
      finishDirectObjectEditBeforeSelection();
      card.focus({ preventScroll: true });
      selectPageCard(card.dataset.slideId, event);
    });
    list.addEventListener("keydown", (event) => {
      const card = slideCardAt(event.target);
      if (!card || event.key !== "Enter" || event.target !== card) return;
      event.preventDefault();
      selectPageCard(card.dataset.slideId, {});
    });
    list.addEventListener("dragstart", onSlideDragStart);
    list.addEventListener("dragover", onSlideDragOver);
    list.addEventListener("drop", onSlideDrop);
    list.addEventListener("dragend", clearSlideDropMarks);
  }
  const search = document.getElementById("pagesSearchInput");
  if (search) {
    search.addEventListener("input", () => {
      setPageFilter(search.value);
      renderSlides();
      renderPageTemplates();
    });
  }
  bindClicks({
    addSlideButton: () => addSlide(),
    duplicateSlideButton: () => duplicateSlide(),
    deleteSlideButton: () => deleteSlide(),
  });
}

// A slide can be dragged only in the whole list and alone.
function slideDragAllowed() {
  return !documentText(pageFilter).trim() && selectedSlideIds.size <= 1;
}

function onSlideDragStart(event) {
  const card = slideCardAt(event.target);
  if (!card) return;
  if (!slideDragAllowed()) {
    event.preventDefault();
    return;
  }
  dragSlideId = card.dataset.slideId;
  card.classList.add("dragging");
  if (event.dataTransfer) {
    event.dataTransfer.setData("text/plain", dragSlideId);
    event.dataTransfer.effectAllowed = "move";
  }
}

function onSlideDragOver(event) {
  if (!dragSlideId) return;
  event.preventDefault();
  if (event.dataTransfer) event.dataTransfer.dropEffect = "move";
  clearSlideDropMarks({ keepDragging: true });
  const card = slideCardAt(event.target);
  if (card && card.dataset.slideId !== dragSlideId) card.classList.add(slideDropAfter(card, event) ? "drop-after" : "drop-before");
  else if (!card) event.currentTarget.classList.add("drop-end");
}

function onSlideDrop(event) {
  if (!dragSlideId) return;
  event.preventDefault();
  const source = dragSlideId;
  const card = slideCardAt(event.target);
  clearSlideDropMarks();
  if (card) {
    if (card.dataset.slideId !== source) reorderSlides(source, card.dataset.slideId, slideDropAfter(card, event));
    return;
  }
  const last = project.slides[project.slides.length - 1];
  if (last && last.id !== source) reorderSlides(source, last.id, true);
}

function slideDropAfter(card, event) {
  const box = card.getBoundingClientRect();
  return event.clientY > box.top + box.height / 2;
}

function clearSlideDropMarks(options = {}) {
  const list = document.getElementById("slidesList");
  if (!list) return;
  list.classList.remove("drop-end");
  for (const card of list.querySelectorAll(".drop-before, .drop-after, .dragging")) {
    card.classList.remove("drop-before", "drop-after");
    if (!options.keepDragging) card.classList.remove("dragging");
  }
  if (!options.keepDragging) dragSlideId = "";
}

function slideCardAt(target) {
  return target instanceof Element ? target.closest("[data-slide-id]") : null;
}

// ---- assets

function bindAssetPanel() {
  for (const button of document.querySelectorAll("[data-asset-scope]")) {
    button.addEventListener("click", () => {
      setActiveAssetScope(button.dataset.assetScope === "recent" ? "recent" : "project");
      renderAssets();
    });
  }
  for (const button of document.querySelectorAll("[data-add-asset-kind]")) {
    button.addEventListener("click", () => addAssetFromPicker(button.dataset.addAssetKind));
  }
  const search = document.getElementById("assetsSearchInput");
  if (search) {
    search.addEventListener("input", () => {
      setAssetFilter(search.value);
      renderAssets();
    });
  }
  bindClicks({ recordAssetButton: () => openAssetRecorder() });
  const list = document.getElementById("assetsList");
  if (!list) return;
  list.addEventListener("click", (event) => {
    const button = event.target instanceof Element ? event.target.closest("[data-asset-action]") : null;
    const card = assetCardOf(event.target);
    if (!button || !card) return;
    const action = button.dataset.assetAction;
    if (action === "insert") insertAsset(card.dataset.assetId, card.dataset.assetSource || activeAssetScope, {});
    else if (action === "remove-recent") removeRecentAsset(card.dataset.assetId);
    else if (action === "remove-project") removeStoredProjectAsset(card.dataset.assetId);
  });
  list.addEventListener("dblclick", (event) => {
    const card = assetCardOf(event.target);
    if (!card || event.target.closest("button")) return;
    insertAsset(card.dataset.assetId, card.dataset.assetSource || activeAssetScope, {});
  });
  list.addEventListener("dragstart", (event) => {
    const card = assetCardOf(event.target);
    if (!card || !event.dataTransfer || (event.target instanceof Element && event.target.closest("button"))) return;
    const data = { id: card.dataset.assetId, source: card.dataset.assetSource || activeAssetScope || "project" };
    event.dataTransfer.setData(ASSET_DRAG_TYPE, JSON.stringify(data));
    event.dataTransfer.setData("text/plain", data.id);
    event.dataTransfer.effectAllowed = "copy";
    card.classList.add("dragging");
  });
  list.addEventListener("dragend", () => {
    for (const card of list.querySelectorAll(".dragging")) card.classList.remove("dragging");
  });
}

function bindAssetDrop(canvas) {
  const carriesAsset = (event) => Boolean(event.dataTransfer) && [...event.dataTransfer.types].includes(ASSET_DRAG_TYPE);
  canvas.addEventListener("dragover", (event) => {
    if (!carriesAsset(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
    canvas.classList.add("asset-drop-target");
  });
  canvas.addEventListener("dragleave", (event) => {
    if (!(event.relatedTarget instanceof Node) || !canvas.contains(event.relatedTarget)) canvas.classList.remove("asset-drop-target");
  });
  canvas.addEventListener("drop", (event) => {
    canvas.classList.remove("asset-drop-target");
    if (!carriesAsset(event)) return;
    event.preventDefault();
    const data = assetDropData(event.dataTransfer.getData(ASSET_DRAG_TYPE));
    if (!data) return;
    insertAsset(data.id, data.source, { point: pointerToCanvas(event) });
  });
}

// The dragged asset {id, source}, or null for data that is not an asset's.
function assetDropData(text) {
  let data;
  try {
    data = JSON.parse(documentText(text));
  } catch {
    return null;
  }
  if (!ruleIsRecord(data) || !documentText(data.id)) return null;
  return { id: documentText(data.id), source: documentText(data.source) || "project" };
}

function assetCardOf(target) {
  return target instanceof Element ? target.closest("[data-asset-id]") : null;
}

// ---- clicks elsewhere

function closeSurfacesOnOutsideClick(event) {
  const target = event.target instanceof Element ? event.target : null;
  if (!target) return;
  const outside = (selector) => !target.closest(selector);
  if (stylePresetPopoverObjectId && outside("#stylePresetPopover") && outside(".selection-quick-toolbar")) closeStylePresetPopover();
  if (outside("#objectContextMenu")) hideObjectContextMenu();
  if (outside(".table-cell-context-menu")) hideTableCellContextMenu();
  if (outside("#stackedObjectMenu")) hideStackedObjectMenu();
  if (outside("#masterOverrideContextMenu")) hideMasterObjectMenu();
  if (outside(".history-popover") && outside("[data-tarvo-command^='history']")) hideHistoryPopover();
}

// ---- side panel and dialogs

function showNewProjectDialog(view) {
  const dialog = document.getElementById("newProjectDialog");
  if (!dialog) return;
  const settings = ruleIsRecord(view) ? view : {};
  setElementText("newProjectDialogTitle", documentText(settings.heading));
  const title = document.getElementById("newProjectTitleInput");
  if (title) title.value = documentText(settings.title);
  setFieldValue("newProjectWidthInput", Math.round(ruleNumber(settings.width, 1280)));
  setFieldValue("newProjectHeightInput", Math.round(ruleNumber(settings.height, 720)));
  const create = document.getElementById("createNewProjectButton");
  if (create) (create.querySelector("span") || create).textContent = documentText(settings.action);
  const advanced = document.getElementById("newProjectAdvancedButton");
  if (advanced) advanced.classList.toggle("hidden", settings.showMoreSettings !== true);
  for (const field of dialog.querySelectorAll("input")) field.disabled = settings.locked === true;
  renderNewProjectPresets(Array.isArray(settings.presets) ? settings.presets : []);
  updateNewProjectAspect();
  dialog.classList.remove("hidden");
  requestAnimationFrame(() => {
    if (!title) return;
    title.focus();
    title.select();
  });
}

function closeNewProjectDialog() {
  hideDialog("newProjectDialog");
}

function readNewProjectDialog() {
  const value = (id) => {
    const field = document.getElementById(id);
    return field ? field.value : "";
  };
  return { title: value("newProjectTitleInput"), width: Number(value("newProjectWidthInput")), height: Number(value("newProjectHeightInput")), pages: 1 };
}

function bindNewProjectDialog() {
  const dialog = document.getElementById("newProjectDialog");
  // Enter in a field creates the project; on a button it presses that button.
  if (dialog) {
    dialog.addEventListener("keydown", (event) => {
      if (event.key !== "Enter" || event.defaultPrevented || enterOnButtonOrRecentSearch(event)) return;
      event.preventDefault();
      createNewProjectFromDialog();
    });
  }
  bindClicks({
    createNewProjectButton: () => createNewProjectFromDialog(),
    cancelNewProjectButton: closeNewProjectDialog,
    closeNewProjectDialogButton: closeNewProjectDialog,
    newProjectAdvancedButton: () => {
      closeNewProjectDialog();
      if (presentationProtected()) openPresentationProperties();
      else openProjectSettings();
    },
  });
  for (const id of ["newProjectWidthInput", "newProjectHeightInput"]) {
    const field = document.getElementById(id);
    if (field) field.addEventListener("input", updateNewProjectAspect);
  }
  const presets = document.getElementById("newProjectSizePresets");
  if (presets) {
    presets.addEventListener("click", (event) => {
      const button = event.target instanceof Element ? event.target.closest("[data-preset-id]") : null;
      if (!button || !selectNewProjectPreset(button.dataset.presetId)) return;
      setFieldValue("newProjectWidthInput", Math.round(newProjectDraft.width));
      setFieldValue("newProjectHeightInput", Math.round(newProjectDraft.height));
      updateNewProjectAspect();
    });
  }
}

function enterOnButtonOrRecentSearch(event) {
  const target = event.target instanceof Element ? event.target : null;
  return Boolean(target && (target.closest("button") || target.matches("[data-recent-projects-search], .recent-projects-search")));
}

function renderNewProjectPresets(presets) {
  const box = document.getElementById("newProjectSizePresets");
  if (!box) return;
  box.replaceChildren(...presets.map((preset) => {
    const button = document.createElement("button");
    button.type = "button";
    button.dataset.presetId = preset.id;
    // Names of sizes ("HD", "4:3") read the same in every language; only words have a catalogue key.
    const label = documentText(preset.label) || documentText(preset.id);
    button.textContent = preset.labelKey ? ruleText(preset.labelKey, label) : label;
    return button;
  }));
}

function updateNewProjectAspect() {
  const width = Number((document.getElementById("newProjectWidthInput") || {}).value);
  const height = Number((document.getElementById("newProjectHeightInput") || {}).value);
  setElementText("newProjectAspectLabel", newProjectAspectText(newProjectPageSide(width, 1280), newProjectPageSide(height, 720)));
}
