// Slide templates: the user's own library of slides (newest first, at most 200), kept by the host
// when it offers a library and otherwise in page storage, and new slides made from a template and
// scaled to the page size of the document they land in.

// The page templates stored on this machine.
let pageTemplates = [];

const PAGE_TEMPLATE_STORAGE_KEY = "tarvoSlidesPageTemplates";
const PAGE_TEMPLATE_LIMIT = 200;
const PAGE_TEMPLATE_SCALED_STYLE_KEYS = Object.freeze(["fontSize", "borderWidth", "lineWidth", "radius", "radiusTL", "radiusTR",
  "radiusBR", "radiusBL", "maskRadius"]);

async function loadPageTemplateLibrary() {
  let stored = null;
  try {
    stored = await callBridge("getPageTemplateLibrary");
  } catch (error) {
    warnQuietly("Slide templates", error);
  }
  if (!Array.isArray(stored)) stored = readStoredPageTemplates();
  pageTemplates = stored.filter(ruleIsRecord).map(normalizePageTemplate).slice(0, PAGE_TEMPLATE_LIMIT);
  renderPageTemplates();
  return pageTemplates;
}

function normalizePageTemplate(raw) {
  const source = ruleIsRecord(raw) ? raw : {};
  const slide = ruleIsRecord(source.slide) ? presentationCore().clone(source.slide) : createSlide(1);
  slide.objects = (Array.isArray(slide.objects) ? slide.objects : []).filter(ruleIsRecord)
    .map((object, index) => normalizeObject(object, index + 1));
  return {
    id: documentText(source.id) || ruleNewId("page-template"),
    name: source.name === null || source.name === undefined ? ruleText("slides", "Slides") : documentText(source.name),
    width: Math.max(1, ruleNumber(source.width, 1280)),
    height: Math.max(1, ruleNumber(source.height, 720)),
    savedAt: documentText(source.savedAt) || new Date().toISOString(),
    slide,
  };
}

async function saveCurrentPageAsTemplate() {
  const slide = currentSlide();
  if (!slide) return null;
  const suggested = documentText(slide.name) || `${ruleText("slide", "Slide")} ${pageTemplates.length + 1}`;
  const answer = await editorSeams.promptText({
    title: ruleText("saveAsTemplate", "Save as template"), label: ruleText("slideTemplateName", "Slide template name:"),
    value: suggested, confirmLabel: ruleText("save", "Save"),
  });
  if (answer === null || answer === undefined) return null;
  const template = {
    id: ruleNewId("page-template"),
    name: documentText(answer).trim() || suggested,
    width: project.settings.width,
    height: project.settings.height,
    savedAt: new Date().toISOString(),
    slide: handedOutDocument(slide),
  };
  const previous = pageTemplates;
  pageTemplates = [template, ...pageTemplates].slice(0, PAGE_TEMPLATE_LIMIT);
  if (!(await writePageTemplateLibrary())) {
    pageTemplates = previous;
    editorSeams.showToast(ruleText("slideTemplateNotSaved", "The slide template could not be saved."), "error");
    return null;
  }
  renderPageTemplates();
  editorSeams.showToast(ruleText("slideTemplateSaved", "Slide template saved."));
  return template;
}

// A new slide from the template after the current slide; protection does not block it.
function insertPageTemplate(templateId) {
  const template = pageTemplates.find((entry) => entry.id === templateId);
  if (!template || !project) return null;
  const slide = slideFromPageTemplate(template, project.settings.width, project.settings.height);
  const current = currentSlide();
  performEdit(() => {
    project.slides.splice(current ? project.slides.indexOf(current) + 1 : project.slides.length, 0, slide);
    showOnlySlide(slide.id);
  });
  editorSeams.showToast(ruleText("slideFromTemplate", "Slide created from template."));
  return slide;
}

// The template's slide for a page of width by height: new ids, sizes scaled per axis, style lengths
// by the smaller factor.
function slideFromPageTemplate(template, width, height) {
  const source = ruleIsRecord(template.slide) ? template.slide : {};
  const slide = createSlide(project.slides.length + 1);
  slide.masterPageId = defaultMasterPage() ? defaultMasterPage().id : "";
  slide.name = documentText(source.name) || documentText(template.name) || slide.name;
  if (ruleIsRecord(source.background)) slide.background = presentationCore().clone(source.background);
  if (ruleIsRecord(source.transition)) slide.transition = presentationCore().clone(source.transition);
  slide.autoAdvance = ruleNumber(source.autoAdvance, 0);
  const sx = Math.max(1, ruleNumber(width, 1)) / Math.max(1, ruleNumber(template.width, 1));
  const sy = Math.max(1, ruleNumber(height, 1)) / Math.max(1, ruleNumber(template.height, 1));
  const sizeFactor = Math.min(sx, sy);
  slide.objects = [...cloneObjectsWithNewIds(Array.isArray(source.objects) ? source.objects : [], 0)].map((object) => {
    object.x = ruleNumber(object.x, 0) * sx;
    object.width = ruleNumber(object.width, 0) * sx;
    object.y = ruleNumber(object.y, 0) * sy;
    object.height = ruleNumber(object.height, 0) * sy;
    const style = ruleIsRecord(object.style) ? object.style : {};
    for (const key of PAGE_TEMPLATE_SCALED_STYLE_KEYS) {
      if (typeof style[key] === "number" && Number.isFinite(style[key])) style[key] = Math.max(0, style[key] * sizeFactor);
    }
    return object;
  });
  return slide;
}

async function renamePageTemplate(templateId) {
  const template = pageTemplates.find((entry) => entry.id === templateId);
  if (!template) return false;
  const answer = await editorSeams.promptText({
    title: ruleText("rename", "Rename"), label: ruleText("slideTemplateName", "Slide template name:"),
    value: template.name, confirmLabel: ruleText("save", "Save"),
  });
  const name = documentText(answer).trim();
  if (!name || name === template.name) return false;
  template.name = name;
  await writePageTemplateLibrary();
  renderPageTemplates();
  editorSeams.showToast(ruleText("slideTemplateRenamed", "Slide template renamed."));
  return true;
}

async function updatePageTemplateFromCurrentPage(templateId) {
  const index = pageTemplates.findIndex((entry) => entry.id === templateId);
  const slide = currentSlide();
  if (index < 0 || !slide) return false;
  const previous = pageTemplates[index];
  pageTemplates[index] = {
    ...previous, width: project.settings.width, height: project.settings.height,
    slide: handedOutDocument(slide), savedAt: new Date().toISOString(),
  };
  if (!(await writePageTemplateLibrary())) {
    pageTemplates[index] = previous;
    editorSeams.showToast(ruleText("slideTemplateNotSaved", "The slide template could not be saved."), "error");
    return false;
  }
  renderPageTemplates();
  editorSeams.showToast(ruleText("slideTemplateUpdated", "Slide template updated from the current slide."));
  return true;
}

async function deletePageTemplate(templateId) {
  const template = pageTemplates.find((entry) => entry.id === templateId);
  if (!template) return false;
  const question = ruleText("deleteSlideTemplateQuestion", "Delete slide template \u201c{name}\u201d?", { name: template.name });
  if (!(await editorSeams.confirm(question))) return false;
  pageTemplates = pageTemplates.filter((entry) => entry !== template);
  await writePageTemplateLibrary();
  renderPageTemplates();
  return true;
}

// The cards of the list: templates whose name contains the slide list's filter text.
function pageTemplateListItems() {
  const filter = documentText(pageFilter).trim().toLowerCase();
  return pageTemplates.filter((template) => !filter || template.name.toLowerCase().includes(filter)).map((template) => ({
    id: template.id,
    name: template.name,
    detail: ruleText("slideTemplateDetail", "{width} \u00d7 {height} \u00b7 {n} objects", {
      width: Math.round(template.width), height: Math.round(template.height),
      n: Array.isArray(template.slide.objects) ? template.slide.objects.length : 0,
    }),
  }));
}

function renderPageTemplates() {
  editorSeams.renderPageTemplates(pageTemplateListItems());
}

// Resolves whether the library was stored (by the host, else in page storage).
async function writePageTemplateLibrary() {
  const bridge = desktopBridge();
  if (bridge && typeof bridge.savePageTemplateLibrary === "function") {
    try {
      const answer = await bridge.savePageTemplateLibrary(pageTemplates);
      return answer !== false;
    } catch (error) {
      warnQuietly("Slide templates", error);
      return false;
    }
  }
  try {
    window.localStorage.setItem(PAGE_TEMPLATE_STORAGE_KEY, JSON.stringify(pageTemplates));
    return true;
  } catch (error) {
    warnQuietly("Slide templates", error);
    return false;
  }
}

// ---- helpers

function readStoredPageTemplates() {
  try {
    const value = JSON.parse(window.localStorage.getItem(PAGE_TEMPLATE_STORAGE_KEY) || "[]");
    return Array.isArray(value) ? value : [];
  } catch {
    return [];
  }
}
