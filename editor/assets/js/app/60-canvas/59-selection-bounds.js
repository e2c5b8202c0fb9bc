// The page boxes that the zoom measures: the union of the objects' boxes around their rotation for a
// selection, and the extent of the page or the facing spread shown.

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
