// The page boxes that the zoom and the connectors measure: one object's box around its rotation at its
// page position, the union of such boxes for a selection, and the extent of the page or the facing
// spread shown.

function objectVisualBounds(object, objects = activeObjects()) {
  const visual = graphicsMember("visualObjectBounds");
  return visual && object ? visual(object, (entry) => absolutePosition(entry, objects)) : null;
}

function visualSelectionBounds(objects) {
  const union = graphicsMember("selectionBounds");
  const list = (Array.isArray(objects) ? objects : []).filter(Boolean);
  if (!union || !list.length) return null;
  const scope = activeObjects();
  return union(list, { visual: true, getPosition: (entry) => absolutePosition(entry, scope) });
}

function spreadDisplayExtent() {
  const layout = project && project.settings && ruleIsRecord(project.settings.pageLayout) ? project.settings.pageLayout : {};
  const width = Math.max(1, pageWidth());
  return { width: layout.facingPages === true ? width * 2 : width, height: Math.max(1, pageHeight()) };
}
