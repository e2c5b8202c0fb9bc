// The Slide commands: pages, backgrounds, transitions, layouts, master pages and speaker notes. Their
// entries' facets are described in `72-editor-commands.js`.

const hasMaster = (state) => Boolean(state.slideMasterId) && state.slideMasterId !== "none";

const SLIDE_COMMANDS = Object.freeze([
  { name: "page", run: (payload) => pageCommand(documentText(payload.action)) },
  { name: "page-add", run: () => (addSlide(), notifiedTrue()) },
  { name: "page-layout", edit: {}, run: () => applyFirstLayoutToCurrentSlide() },
  { name: "page-reset", run: () => (resetCurrentSlideFormatting(), true) },
  { name: "page-manage", run: () => openSlideLayoutDesignerCanvas() },
  { name: "slide-save-template", run: async () => (await saveCurrentPageAsTemplate(), true) },
  { name: "slide-background-color", run: (payload) => applyRibbonSlideBackgroundColor(payload.value) },
  { name: "slide-background-image", run: () => chooseRibbonSlideBackgroundImage() },
  { name: "slide-background-gradient", run: () => openRibbonGradientEditor("slide") },
  { name: "slide-background-remove-image", run: () => clearRibbonSlideBackgroundImage() },
  { name: "slide-transition-preview", run: () => previewCurrentSlideTransition() },
  { name: "slide-transition", run: (payload) => applySlideTransitionType(payload.value) },
  { name: "slide-transition-duration", run: (payload) => applyRibbonSlideTransition("duration", payload.value) },
  { name: "slide-auto-advance", run: (payload) => applyRibbonSlideTransition("autoAdvance", payload.value) },
  { name: "slide-transition-apply-all", run: () => applyCurrentTransitionToAllSlides() },
  { name: "slide-layout-select", run: (payload) => assignRibbonPresentationLayout(payload.value, payload.slideIds) },
  { name: "slide-layout-new", run: () => createNewSlideLayout() },
  { name: "slide-layout-manage", run: () => openSlideLayoutDesignerCanvas() },
  { name: "slide-layout-edit-canvas", run: () => setLayoutCanvasEditMode("toggle"), enabled: (state) => state.canEditLayout === true },
  { name: "slide-notes-toggle", run: () => toggleSpeakerNotes() },
  // The host offers no presenter window.
  { name: "presenter-view", run: () => false, whileProtected: always },
  { name: "slide-master-select", run: (payload) => assignRibbonMasterPage(documentText(payload.value), payload.slideIds) },
  { name: "slide-master-new", run: async () => (await createMasterPage(), notifiedTrue()) },
  { name: "slide-master-duplicate", run: () => onSlideMaster(() => duplicateMasterPage()), enabled: hasMaster },
  { name: "slide-master-rename", run: () => onSlideMaster(() => renameMasterPage()), enabled: hasMaster },
  { name: "slide-master-delete", run: () => onSlideMaster(() => deleteMasterPage()), enabled: (state) => state.canDeleteMaster === true },
  { name: "slide-master-clear", run: () => (clearMasterPageFromSelection(), notifiedTrue()) },
  { name: "slide-master-open", run: () => openSlideMaster("master"), enabled: hasMaster },
  { name: "slide-master-edit", run: () => openSlideMaster("master"), enabled: hasMaster },
  { name: "slide-master-edit-top", run: () => openSlideMaster("masterTop"), enabled: hasMaster },
  { name: "slide-edit-slide", edit: { record: false }, run: () => returnToSlideEditing() },
]);

// ---- helpers

function pageCommand(action) {
  if (action === "new") addSlide();
  else if (action === "duplicate") duplicateSlide();
  else if (action === "delete") deleteSlide();
  return undefined;
}

function applySlideTransitionType(value) {
  if (!applyRibbonSlideTransition("type", value)) return false;
  previewCurrentSlideTransition();
  return true;
}

// The current slide takes the document's first layout, its placeholder objects bound and moved into place.
function applyFirstLayoutToCurrentSlide() {
  const slide = currentSlide();
  const layouts = Array.isArray(project.presentationLayouts) ? project.presentationLayouts : [];
  const layout = layouts.find((entry) => entry && documentText(entry.name));
  if (!slide || !layout) return false;
  slide.layoutName = layout.name;
  bindSlidePresentationObjectsToLayout(slide, layout.name, { reposition: true });
  return true;
}

// Master page commands act on the master the current slide uses.
async function onSlideMaster(operation) {
  const master = assignedMasterPage(currentSlide()) || defaultMasterPage();
  if (master) setActiveMasterPage(master.id);
  await operation();
  return notifiedTrue();
}

function openSlideMaster(scope) {
  const master = assignedMasterPage(currentSlide());
  if (!master) return false;
  if (layoutCanvasEditMode) setLayoutCanvasEditMode(false);
  editSelectedMasterPage(scope, master.id);
  return notifiedTrue();
}

function returnToSlideEditing() {
  finishDirectObjectEditBeforeSelection();
  if (layoutCanvasEditMode) setLayoutCanvasEditMode(false);
  enterScope("slide");
  clearSelection();
  return true;
}
