// Master pages and master overrides: creating, copying, renaming and deleting master pages, which
// master a slide uses, the page-number field, and slide objects that replace master objects on one
// slide. Each change ends with one history step.

function nextMasterPageName() {
  const used = new Set(masterPages().map((page) => documentText(page.name).toLowerCase()));
  for (let code = 65; code <= 90; code += 1) {
    const name = `${String.fromCharCode(code)}-Master`;
    if (!used.has(name.toLowerCase())) return name;
  }
  return `Master ${masterPages().length + 1}`;
}

async function createMasterPage() {
  const suggested = nextMasterPageName();
  const label = ruleText("masterSlideName", "Master slide name");
  const answer = await editorSeams.promptText({ title: label, label, value: suggested, confirmLabel: ruleText("save", "Save") });
  const name = documentText(answer).trim();
  if (!name) return null;
  const page = { id: ruleNewId("master-page"), name, objects: [], topObjects: [] };
  return performEdit(() => {
    project.masterPages.push(page);
    editMasterPage(page, "master");
    return page;
  });
}

function duplicateMasterPage() {
  const source = editingMasterPage();
  if (!source) return null;
  const page = {
    ...presentationCore().clone({ ...source, objects: [], topObjects: [] }),
    id: ruleNewId("master-page"),
    name: `${documentText(source.name)} copy`,
    objects: [...cloneObjectsWithNewIds(source.objects, 0, source.objects)],
    topObjects: [...cloneObjectsWithNewIds(source.topObjects, 0, source.topObjects)],
  };
  return performEdit(() => {
    project.masterPages.push(page);
    editMasterPage(page, "master");
    return page;
  });
}

async function renameMasterPage() {
  const page = editingMasterPage();
  if (!page) return false;
  const rename = ruleText("rename", "Rename");
  const answer = await editorSeams.promptText({ title: rename, label: rename, value: page.name, confirmLabel: ruleText("save", "Save") });
  const name = documentText(answer).trim();
  if (!name || name === page.name) return false;
  return performEdit(() => {
    page.name = name;
    return true;
  });
}

// The default master cannot be deleted; slides of the deleted page move to the default master.
async function deleteMasterPage() {
  const page = editingMasterPage();
  const fallback = defaultMasterPage();
  if (!page || !fallback || page === fallback) return false;
  const question = `Delete master page \u201c${page.name}\u201d? Pages using it will switch to ${fallback.name}.`;
  if (!(await editorSeams.confirm(question))) return false;
  return performEdit(() => {
    setProjectMember("masterPages", project.masterPages.filter((entry) => entry !== page));
    for (const slide of project.slides) {
      if (slide.masterPageId === page.id) slide.masterPageId = fallback.id;
      slide.objects = slide.objects.filter((object) => object.masterOverrideMasterPageId !== page.id || !object.masterOverrideOf);
    }
    setActiveMasterPage(fallback.id);
    enterScope("slide");
    clearObjectSelection();
    return true;
  });
}

// Edits the chosen master page's objects ("master") or its top layer ("masterTop").
function editSelectedMasterPage(scope, pageId = activeMasterPageId) {
  const page = masterPageById(pageId) || editingMasterPage();
  if (!page) return false;
  return performEdit(() => {
    editMasterPage(page, scope === "masterTop" ? "masterTop" : "master");
    return true;
  }, { record: false });
}

function clearMasterPageFromSelection() {
  return setSlidesMasterPage(selectedSlidesInOrder(), "none");
}

// For the given slides (else the selected ones): a master page id or "none"; an unknown id is refused.
function assignRibbonMasterPage(pageId, slideIds) {
  const target = pageId === "none" ? null : masterPageById(pageId);
  if (pageId !== "none" && !target) return false;
  if (target) setActiveMasterPage(target.id);
  return setSlidesMasterPage(slidesByIds(slideIds), target ? target.id : "none");
}

// Copies a master object (with its descendants) onto the current slide, where it replaces the original.
function overrideMasterObjectOnPage(masterObjectId, scope) {
  if (activeScope !== "slide") return null;
  const slide = currentSlide();
  const master = assignedMasterPage(slide);
  if (!slide || !master) return null;
  const layerScope = scope === "masterTop" ? "masterTop" : "master";
  const list = layerScope === "masterTop" ? master.topObjects : master.objects;
  const source = list.find((object) => object.id === masterObjectId);
  if (!source) return null;
  const existing = slide.objects.find((object) => object.masterOverrideOf === source.id && object.masterOverrideMasterPageId === master.id);
  if (existing) {
    return performEdit(() => {
      setObjectSelection([existing.id], existing.id);
      return existing;
    }, { record: false });
  }
  const originals = [source, ...list.filter((object) => isDescendantOf(object, source.id, list))];
  const copies = cloneObjectsWithNewIds(originals, 0, list);
  copies.forEach((copy, index) => {
    copy.masterOverrideOf = originals[index].id;
    copy.masterOverrideRootId = source.id;
    copy.masterOverrideMasterPageId = master.id;
    copy.masterOverrideScope = layerScope;
  });
  performEdit(() => {
    slide.objects.push(...copies);
    setObjectSelection([copies[0].id], copies[0].id);
  });
  editorSeams.showToast(ruleText("masterOverridden", "Master object overridden on this slide."));
  return copies[0];
}

// The override object given, else the selected one.
function releaseMasterOverride(object = objectByIdInScope(selectedObjectId)) {
  if (!object || !object.masterOverrideOf) return false;
  const slide = project.slides.find((entry) => entry.objects.includes(object)) || currentSlide();
  if (!slide) return false;
  const root = object.masterOverrideRootId || object.masterOverrideOf;
  performEdit(() => {
    slide.objects = slide.objects.filter((entry) => !(entry.masterOverrideOf && entry.masterOverrideMasterPageId === object.masterOverrideMasterPageId
      && (entry.masterOverrideRootId || entry.masterOverrideOf) === root));
    clearObjectSelection();
  });
  editorSeams.showToast(ruleText("masterOverrideReleased", "Master override released."));
  return true;
}

// ---- helpers

function editMasterPage(page, scope) {
  setActiveMasterPage(page.id);
  enterScope(scope);
  clearObjectSelection();
}

function setSlidesMasterPage(slides, pageId) {
  if (!slides.length) return false;
  return performEdit(() => {
    for (const slide of slides) slide.masterPageId = pageId;
    return true;
  });
}
