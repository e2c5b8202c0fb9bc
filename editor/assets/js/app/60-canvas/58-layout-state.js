// The status bar's layout state after every render: which layer is edited (the slide, or a master
// page's layer with its name, and the group entered) and how many objects are selected. What the
// selection allows (align, distribute, group and the rest) the ribbon shows from its own state.

const LAYOUT_STATE_SEPARATOR = " · ";

function renderLayoutState() {
  if (!project) return;
  setElementText("scopeLabel", layoutScopeLabel());
  const count = selectedObjectIds.size;
  setElementText("selectionCountLabel", count ? ruleText("selectedObjects", "Selected objects: {n}", { n: count }) : "");
}

function layoutScopeLabel() {
  const parts = [];
  if (activeScope === "slide") {
    parts.push(ruleText("slide", "Slide"));
  } else {
    const master = masterPageById(activeMasterPageId) || defaultMasterPage();
    parts.push(activeScope === "masterTop" ? ruleText("masterTop", "Keep on top") : ruleText("master", "Master"));
    if (master) parts.push(documentText(master.name) || ruleText("master", "Master"));
  }
  if (isolationContext) parts.push(groupDisplayLabel(isolationContext.id));
  return parts.join(LAYOUT_STATE_SEPARATOR);
}
