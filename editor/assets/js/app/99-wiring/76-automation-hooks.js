// Hooks through which automated checks drive the editor: the search hook the page always publishes,
// and a clipboard hook and a document hook published only under automation (the window flag
// `__TARVO_E2E__`, or the address parameter "tarvo-e2e" or "smoke"). Every argument and result crosses
// as a deep copy, so a check never holds a live piece of the document. Operations another part of the
// editor owns (search, paste, delete) are called when the page has them.

const AUTOMATION_PARAMETERS = Object.freeze(["tarvo-e2e", "smoke"]);

function publishAutomationHooks() {
  window.TarvoSlidoraSearchTestApi = createSearchTestApi();
  if (!automationRequested()) return;
  window.TarvoSlidesClipboardTestApi = createClipboardTestApi();
  window.TarvoSlidoraDeepAuditTestApi = createDeepAuditTestApi();
}

function createSearchTestApi() {
  return Object.freeze({
    open: (mode = "find") => (openPresentationSearchDialog(mode) === true),
    find(query) {
      setFieldValue("presentationFindInput", query);
      resetPresentationSearch();
      return automationCopy(presentationFindStep(1));
    },
    replaceCurrent(replacement) {
      setFieldValue("presentationReplaceInput", replacement);
      return automationCopy(replaceCurrentPresentationSearch());
    },
    replaceAll(query, replacement = "", options = {}) {
      const settings = ruleIsRecord(options) ? options : {};
      const summary = replaceEveryPresentationSearchHit(documentText(query), documentText(replacement),
        { matchCase: settings.matchCase === true, wholeWords: settings.wholeWords === true, scope: "all" });
      return { count: ruleNumber(summary.count, 0), changed: ruleNumber(summary.changed, 0) };
    },
    project: automationProject,
  });
}

function createClipboardTestApi() {
  return Object.freeze({
    objects: () => automationCopy(activeObjects()),
    selected: () => automationCopy(selectedObjects()),
    project: automationProject,
    loadProject(data) {
      loadProjectData(automationCopy(data));
      return automationCopy(activeObjects());
    },
    copy() {
      copySelectedObjects();
      editorSeams.notifyRibbonState();
      return true;
    },
    paste(inPlace = false) {
      const paste = inPlace ? (pasteObjectsInPlace)
        : (pasteObjects);
      return paste ? Promise.resolve(paste()).then(automationCopy) : Promise.resolve(false);
    },
    insertShape(shapeType = "rectangle", text = "Clipboard Shape") {
      const shape = defaultObject("shape");
      shape.content.shapeType = documentText(shapeType) || "rectangle";
      shape.content.text = documentText(text);
      return insertAutomationObject(shape);
    },
    insertText(text = "Text Frame") {
      const frame = defaultObject("text");
      frame.content.text = documentText(text);
      frame.content.html = `<p>${esc(frame.content.text)}</p>`;
      return insertAutomationObject(frame);
    },
    // The hook empties the layer as a fixture, not as an edit: no step.
    clear() {
      return performEdit(() => {
        activeObjects().length = 0;
        clearSelection();
        return true;
      }, { record: false });
    },
  });
}

function createDeepAuditTestApi() {
  return Object.freeze({
    defaultObject: (type) => automationCopy(defaultObject(documentText(type))),
    cloneSlide: (slide) => automationCopy(cloneSlideForDuplicate(automationCopy(slide))),
    cloneObjects: (objects, offset = 0) => automationCopy([...cloneObjectsWithNewIds(automationCopy(objects), automationCopy(offset))]),
    normalizeProject: (data) => automationCopy(normalizeProject(automationCopy(data))),
    loadProject(data) {
      loadProjectData(automationCopy(data));
      return automationProject();
    },
    selectIds(ids) {
      performEdit(() => {
        setSelection(automationCopy(Array.isArray(ids) ? ids : []));
      }, { record: false });
      return [...selectedObjectIds];
    },
    async deleteIds(ids) {
      setSelection(automationCopy(Array.isArray(ids) ? ids : []));
      deleteSelectedObject();
      return automationCopy(currentSlide());
    },
    project: automationProject,
  });
}

// ---- helpers

function automationRequested() {
  if (window.__TARVO_E2E__) return true;
  const parameters = new URLSearchParams(window.location.search);
  return AUTOMATION_PARAMETERS.some((name) => parameters.has(name));
}

function automationCopy(value) {
  return value === undefined ? undefined : withMediaTexts(JSON.parse(JSON.stringify(value)));
}

function automationProject() {
  return project ? automationCopy(project) : null;
}

function setFieldValue(id, value) {
  const field = document.getElementById(id);
  if (field) field.value = documentText(value);
}

// Appends the object on top of the active layer, selects it and redraws; a fixture, so no step.
function insertAutomationObject(object) {
  const objects = activeObjects();
  performEdit(() => {
    object.z = objects.reduce((top, entry) => Math.max(top, ruleNumber(entry.z, 0)), 0) + 1;
    objects.push(object);
    setSelection([object.id], object.id);
  }, { record: false });
  return automationCopy(object);
}
