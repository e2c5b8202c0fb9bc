// Text layout before a slide's objects are built: texts set on a path follow their targets, and every
// linked-frame story of the played copy is laid out anew, so each frame's builder finds its slice in
// `player.linkedLayout`. Measurements depend on the page's fonts: a render made while they were still
// loading is laid out again once they have loaded, and the slide redrawn when a cut moved.

const fontWaits = new WeakSet();

function layoutLinkedText(player, slide, master) {
  const masterList = master ? master.objects.concat(master.topObjects) : [];
  if (master) alignTextPaths(master.objects, masterList);
  alignTextPaths(slide.objects, slide.objects);
  if (master) alignTextPaths(master.topObjects, masterList);
  player.linkedLayout = computeLinkedLayout(player);
  if (player.linkedLayout) redrawWhenFontsLoad(player);
}

// A text whose target is gone or can no longer carry it is laid out as ordinary text.
function alignTextPaths(objects, list) {
  const textPath = window.TarvoDtpTextPath;
  if (!textPath) return;
  for (const object of objects) {
    if (!objectKinds.kindCan(object, "isTextFrame") || !isRecord(object.content) || !object.content.textPathTargetId) continue;
    const target = list.find((candidate) => candidate.id === object.content.textPathTargetId);
    if (!target || !textPath.syncGeometry(object, target)) object.content.textPathTargetId = "";
  }
}

function computeLinkedLayout(player) {
  const flow = window.TarvoDtpTextFlow;
  if (!flow) return null;
  try {
    return flow.layoutAll(player.project);
  } catch (error) {
    console.warn(`${RUNTIME_LOG}: linked text layout failed`, error);
    return null;
  }
}

function redrawWhenFontsLoad(player) {
  const fonts = document.fonts;
  if (!fonts || fonts.status !== "loading" || !fonts.ready || fontWaits.has(player)) return;
  fontWaits.add(player);
  fonts.ready.then(() => {
    fontWaits.delete(player);
    if (player.destroyed) return;
    const settled = computeLinkedLayout(player);
    if (settled && !sameSlices(player.linkedLayout, settled)) renderSlide(player, player.currentIndex, { withoutTransition: true });
  }, () => fontWaits.delete(player));
}

function sameSlices(before, after) {
  if (!before || before.size !== after.size) return false;
  for (const [id, slice] of after) {
    const earlier = before.get(id);
    if (!earlier || earlier.start !== slice.start || earlier.end !== slice.end || earlier.html !== slice.html) return false;
  }
  return true;
}
