// Slide operations: add, reorder, duplicate, delete and reset formatting, and the copy of objects with
// new identifiers that duplicating, pasting, templates and master overrides share. Slide operations
// are refused while the document is protected; each change ends with one history step.

function addSlide() {
  if (refuseProtectedSlideOperation()) return null;
  const slide = createSlide(project.slides.length + 1);
  const master = assignedMasterPage(currentSlide()) || defaultMasterPage();
  slide.masterPageId = master ? master.id : "";
  return performEdit(() => {
    project.slides.push(slide);
    showOnlySlide(slide.id);
    return slide;
  });
}

// Moves the source slide to the target's place (after it when asked).
function reorderSlides(sourceId, targetId, placeAfter = false) {
  if (refuseProtectedSlideOperation()) return false;
  const slides = project.slides;
  const source = slides.find((slide) => slide.id === sourceId);
  const target = slides.find((slide) => slide.id === targetId);
  if (!source || !target || source === target) return false;
  return performEdit(() => {
    slides.splice(slides.indexOf(source), 1);
    slides.splice(slides.indexOf(target) + (placeAfter ? 1 : 0), 0, source);
    return true;
  }, { redraw: redrawSlideOrder });
}

// Copies the selected slides and inserts the copies together after the last selected slide.
function duplicateSlide() {
  if (refuseProtectedSlideOperation()) return [];
  const chosen = selectedSlidesInOrder();
  if (!chosen.length) return [];
  const copies = chosen.map(cloneSlideForDuplicate);
  const last = Math.max(...chosen.map((slide) => project.slides.indexOf(slide)));
  return performEdit(() => {
    project.slides.splice(last + 1, 0, ...copies);
    setCurrentSlide(copies[0].id);
    setSlideSelection(copies.map((slide) => slide.id), currentSlideId);
    enterScope("slide");
    clearObjectSelection();
    return copies;
  });
}

function deleteSlide() {
  if (refuseProtectedSlideOperation()) return false;
  const doomed = new Set(project.slides.filter((slide) => selectedSlideIds.has(slide.id)).map((slide) => slide.id));
  if (!doomed.size || project.slides.length <= 1) return false;
  if (doomed.size >= project.slides.length) {
    editorSeams.showToast(ruleText("presentationNeedsPage", "A presentation must contain at least one page."), "error");
    return false;
  }
  return performEdit(() => {
    const firstIndex = project.slides.findIndex((slide) => doomed.has(slide.id));
    setProjectMember("slides", project.slides.filter((slide) => !doomed.has(slide.id)));
    const next = project.slides[Math.min(firstIndex, project.slides.length - 1)];
    if (doomed.has(project.settings.startSlideId)) project.settings.startSlideId = project.slides[0].id;
    showOnlySlide(next.id);
    return true;
  });
}

// The given slides (else the selected ones, else the current one) get the plain white background,
// no transition and no automatic advance.
function resetCurrentSlideFormatting(slideIds) {
  if (refuseProtectedSlideOperation()) return false;
  const slides = slidesByIds(slideIds);
  if (!slides.length) return false;
  return performEdit(() => {
    for (const slide of slides) {
      slide.background = { color: "#ffffff", image: "", fit: "cover", fillType: "color" };
      slide.transition = { type: "none", duration: 0.35 };
      slide.autoAdvance = 0;
    }
    return true;
  });
}

// Copies of objects with new ids; `sourceList` is the layer the originals live in (for positions of
// copies whose parent is not copied). The old-to-new id map is attached as `idMap`.
function cloneObjectsWithNewIds(objects, offset = 0, sourceList = null) {
  const originals = Array.isArray(objects) ? objects.filter(ruleIsRecord) : [];
  const copies = presentationCore().clone(originals);
  const copiedIds = new Set(originals.map((object) => object.id));
  const layer = Array.isArray(sourceList) ? sourceList : originals;
  const dx = ruleIsRecord(offset) ? ruleNumber(offset.x, 0) : ruleNumber(offset, 0);
  const dy = ruleIsRecord(offset) ? ruleNumber(offset.y, 0) : ruleNumber(offset, 0);
  const idMap = new Map();
  const groups = new Map();
  copies.forEach((copy, index) => {
    if (copy.parentId && !copiedIds.has(copy.parentId)) {
      const position = absolutePosition(originals[index], layer);
      copy.parentId = "";
      copy.x = position.x;
      copy.y = position.y;
    }
    const newId = ruleNewId("object");
    idMap.set(originals[index].id, newId);
    copy.id = newId;
    delete copy.states;
    delete copy.events;
    if (copy.groupId) {
      if (!groups.has(copy.groupId)) groups.set(copy.groupId, ruleNewId("group"));
      copy.groupId = groups.get(copy.groupId);
    }
    if (!copy.parentId) {
      copy.x = ruleNumber(copy.x, 0) + dx;
      copy.y = ruleNumber(copy.y, 0) + dy;
    }
  });
  for (const copy of copies) {
    if (copy.parentId) copy.parentId = idMap.get(copy.parentId) || "";
    if (objectKinds.kindCan(copy, "isTextFrame") && ruleIsRecord(copy.content)) remapTextCopy(copy, idMap);
    if (objectKinds.kindCan(copy, "gluesEnds") && ruleIsRecord(copy.content)) remapConnectorCopy(copy, idMap);
  }
  copies.idMap = idMap;
  return copies;
}

// A deep copy with new ids for the slide, its objects and its animation steps; the steps follow the
// copied objects.
function cloneSlideForDuplicate(source) {
  const core = presentationCore();
  const copy = core.clone({ ...source, objects: [] });
  const objects = cloneObjectsWithNewIds(source.objects, 0, source.objects);
  copy.id = ruleNewId("slide");
  copy.name = `${documentText(source.name)} copy`;
  copy.objects = [...objects];
  const steps = (Array.isArray(source.animationSequence) ? source.animationSequence : [])
    .filter((step) => ruleIsRecord(step) && objects.idMap.has(step.objectId))
    .map((step) => ({ ...core.clone(step), id: ruleNewId("animation-step"), objectId: objects.idMap.get(step.objectId) }));
  copy.animationSequence = normalizeAnimationSequence(steps, new Set(copy.objects.map((object) => object.id)));
  return copy;
}

// ---- helpers

// A new order of the slides changes no slide: the list and the properties show it.
function redrawSlideOrder() {
  editorSeams.renderSlideList();
  editorSeams.renderProperties();
}

function refuseProtectedSlideOperation() {
  if (!project) return true;
  if (!project.settings.protection.enabled) return false;
  editorSeams.showToast(ruleText("presentationProtected", "Presentation is protected."), "error");
  return true;
}

// The slide becomes current and the only selected one; slide scope, no group entered, nothing selected.
function showOnlySlide(slideId) {
  setCurrentSlide(slideId);
  setSlideSelection([slideId], slideId);
  enterScope("slide");
  clearObjectSelection();
}

function selectedSlidesInOrder() {
  const chosen = project.slides.filter((slide) => selectedSlideIds.has(slide.id));
  if (chosen.length) return chosen;
  const slide = currentSlide();
  return slide ? [slide] : [];
}

function slidesByIds(slideIds) {
  if (Array.isArray(slideIds) && slideIds.length) {
    const wanted = new Set(slideIds);
    return project.slides.filter((slide) => wanted.has(slide.id));
  }
  return selectedSlidesInOrder();
}

function remapTextCopy(copy, idMap) {
  const content = copy.content;
  content.storyRootId = idMap.get(content.storyRootId) || copy.id;
  for (const key of ["prevFrameId", "nextFrameId", "textPathTargetId"]) content[key] = idMap.get(content[key]) || "";
  if (!content.prevFrameId) content.storyRootId = copy.id;
  if (content.storyRootId === copy.id) delete content.linkedBackupHtml;
}

function remapConnectorCopy(copy, idMap) {
  const content = copy.content;
  const kit = window.TarvoGraphics;
  const anchor = (value) => (kit ? kit.normalizeConnectorAnchor(value) : value || null);
  content.fromId = idMap.get(content.fromId) || "";
  content.toId = idMap.get(content.toId) || "";
  content.fromAnchor = content.fromId ? anchor(content.fromAnchor) : null;
  content.toAnchor = content.toId ? anchor(content.toAnchor) : null;
}
