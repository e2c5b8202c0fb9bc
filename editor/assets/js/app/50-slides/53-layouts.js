// Slide layouts: placeholder rectangles, binding slide objects to placeholders, choosing a slide's
// layout, inserting an object into a free placeholder, and the layout editing mode's operations
// (new, rename, copy, add and remove placeholders, move a placeholder).

// Whether the canvas edits the current layout's placeholders, and the placeholder drag under way.
let layoutCanvasEditMode = false;
let layoutCanvasInteraction = null;

const PLACEHOLDER_MIN_PX = 12;
const LAYOUT_DISPLAY_NAME_MAX = 120;
const PLACEHOLDER_OBJECT_TYPES = Object.freeze({
  title: "text", subtitle: "text", outline: "text", header: "text", footer: "text", "date-time": "text", "page-number": "text",
  chart: "chart", table: "table", image: "image", graphic: "image",
});
const LAYOUT_CANVAS_KINDS = Object.freeze(["title", "outline", "object", "image", "chart", "table"]);

// The names the shipped catalogues give each built-in layout, by layout name, once they have been read.
const builtInLayoutNames = new Map();

// The canvas's placeholder drag starts and ends through this.
function setLayoutCanvasInteraction(drag) {
  layoutCanvasInteraction = drag;
}

function markLayoutCanvasInteractionMoved() {
  layoutCanvasInteraction.moved = true;
}

function presentationLayoutByName(name) {
  const layouts = project && Array.isArray(project.presentationLayouts) ? project.presentationLayouts : [];
  return layouts.find((layout) => layout.name === name) || null;
}

// Takes in the names that catalogues (key to text, of any language) give the built-in layouts.
function learnBuiltInLayoutNames(catalogues) {
  for (const [name, key, english] of STANDARD_LAYOUTS) {
    const names = builtInLayoutNames.get(name) || new Set([english]);
    for (const table of catalogues) if (ruleIsRecord(table) && typeof table[key] === "string") names.add(table[key]);
    builtInLayoutNames.set(name, names);
  }
}

// What a layout is called on screen. A built-in layout still under a name it shipped with is called by
// its name in the interface's language, whatever language the document was made in; a name the user
// gave a layout stays as typed.
function layoutDisplayName(layout) {
  const given = documentText(layout.displayName);
  const standard = STANDARD_LAYOUTS.find(([name]) => name === layout.name);
  if (!standard) return given || documentText(layout.name);
  const [name, key, english] = standard;
  const shipped = builtInLayoutNames.get(name);
  const untouched = !given || given === english || given === ruleText(key, english) || Boolean(shipped && shipped.has(given));
  return untouched ? ruleText(key, english) : given;
}

function currentPresentationLayout() {
  const slide = currentSlide();
  return slide && slide.layoutName ? presentationLayoutByName(slide.layoutName) : null;
}

function presentationPageSizeMm() {
  const width = Math.max(1, ruleNumber(project.settings.width, 1280));
  const height = Math.max(1, ruleNumber(project.settings.height, 720));
  const mm = ruleIsRecord(project.pageSizeMm) ? project.pageSizeMm : {};
  const reference = ruleIsRecord(project.pageReferencePx) ? project.pageReferencePx : {};
  const baseWidthMm = ruleNumber(mm.width, pxToMm(width));
  const baseHeightMm = ruleNumber(mm.height, pxToMm(height));
  return {
    width: baseWidthMm * (width / Math.max(1, ruleNumber(reference.width, width))),
    height: baseHeightMm * (height / Math.max(1, ruleNumber(reference.height, height))),
  };
}

// The placeholder's rectangle in page pixels, from its percent fields when it has all four, else
// from its millimetre fields over the page's size in millimetres.
function presentationPlaceholderRect(placeholder) {
  const width = ruleNumber(project.settings.width, 1280);
  const height = ruleNumber(project.settings.height, 720);
  const source = placeholder || {};
  const percent = ["xPct", "yPct", "wPct", "hPct"].every((key) => typeof source[key] === "number" && Number.isFinite(source[key]));
  let fractions;
  if (percent) {
    fractions = [source.xPct / 100, source.yPct / 100, source.wPct / 100, source.hPct / 100];
  } else {
    const page = presentationPageSizeMm();
    fractions = [ruleNumber(source.xMm, 0) / page.width, ruleNumber(source.yMm, 0) / page.height,
      ruleNumber(source.widthMm, 0) / page.width, ruleNumber(source.heightMm, 0) / page.height];
  }
  return {
    x: ruleClamp(fractions[0] * width, 0, width),
    y: ruleClamp(fractions[1] * height, 0, height),
    width: Math.max(PLACEHOLDER_MIN_PX, fractions[2] * width),
    height: Math.max(PLACEHOLDER_MIN_PX, fractions[3] * height),
  };
}

function presentationPlaceholderFromRect(rect) {
  const page = presentationPageSizeMm();
  const width = ruleNumber(project.settings.width, 1280);
  const height = ruleNumber(project.settings.height, 720);
  return {
    xMm: Math.max(0, (ruleNumber(rect.x, 0) / width) * page.width),
    yMm: Math.max(0, (ruleNumber(rect.y, 0) / height) * page.height),
    widthMm: Math.max(0.1, (ruleNumber(rect.width, 0) / width) * page.width),
    heightMm: Math.max(0.1, (ruleNumber(rect.height, 0) / height) * page.height),
  };
}

function placeholderObjectType(kind) {
  return PLACEHOLDER_OBJECT_TYPES[kind] || "text";
}

function objectMatchesPlaceholder(object, kind) {
  const objectClass = object && object.presentation ? documentText(object.presentation.class) : "";
  if (!objectClass) return false;
  if (kind !== "object" && object.type !== placeholderObjectType(kind)) return false;
  if (objectClass === kind) return true;
  return objectKinds.kindCan(object, "isPicture") && ["image", "graphic"].includes(objectClass) && ["image", "graphic"].includes(kind);
}

function bindSlidePresentationObjectsToLayout(slide, layoutName, options = {}) {
  const layout = presentationLayoutByName(layoutName);
  if (!slide || !layout) return 0;
  const placeholders = layout.placeholders;
  const taken = new Set();
  let bound = 0;
  for (const object of slide.objects) {
    if (!object.presentation || !documentText(object.presentation.class)) continue;
    const stored = object.presentation;
    let index = -1;
    if (stored.layoutName === layoutName && placeholders[stored.placeholderIndex] && !taken.has(stored.placeholderIndex)
      && objectMatchesPlaceholder(object, placeholders[stored.placeholderIndex].object)) {
      index = stored.placeholderIndex;
    } else {
      index = placeholders.findIndex((placeholder, position) => !taken.has(position) && objectMatchesPlaceholder(object, placeholder.object));
    }
    if (index < 0) continue;
    taken.add(index);
    const rest = { ...stored };
    delete rest.userTransformed;
    object.presentation = { ...rest, class: placeholders[index].object, layoutName, placeholderIndex: index };
    if (options.reposition) Object.assign(object, presentationPlaceholderRect(placeholders[index]));
    bound += 1;
  }
  return bound;
}

// For the given slides (else the selected ones): a layout name, or empty for none.
function assignRibbonPresentationLayout(layoutName, slideIds) {
  const name = documentText(layoutName);
  if (name && !presentationLayoutByName(name)) return false;
  const slides = slidesByIds(slideIds);
  if (!slides.length) return false;
  return performEdit(() => {
    for (const slide of slides) {
      slide.layoutName = name;
      if (name) {
        bindSlidePresentationObjectsToLayout(slide, name, { reposition: true });
      } else {
        for (const object of slide.objects) {
          object.presentation = { ...(object.presentation || {}), layoutName: "", placeholderIndex: -1 };
        }
      }
    }
    return true;
  });
}

// The free placeholders of the current slide's layout, each with its rectangle and insert choices.
function layoutPlaceholderPrompts() {
  const slide = currentSlide();
  const layout = currentPresentationLayout();
  if (activeScope !== "slide" || !slide || !layout) return [];
  return layout.placeholders.map((placeholder, index) => ({ placeholder, index }))
    .filter(({ index }) => !slide.objects.some((object) => object.presentation && object.presentation.layoutName === layout.name
      && object.presentation.placeholderIndex === index))
    .filter(({ placeholder }) => !placeholderMiddleCovered(slide, presentationPlaceholderRect(placeholder)))
    .map(({ placeholder, index }) => ({
      index,
      kind: placeholder.object || "object",
      rect: presentationPlaceholderRect(placeholder),
      types: (placeholder.object || "object") === "object" ? ["text", "image", "chart", "table"] : [placeholderObjectType(placeholder.object)],
    }));
}

// An object over the middle of a free placeholder, where its prompt is drawn, takes the prompt away: drawn
// through a frame without a fill or a picture with clear parts, it would show on the object.
function placeholderMiddleCovered(slide, rect) {
  const middle = { x: rect.x + rect.width / 2, y: rect.y + rect.height / 2 };
  return slide.objects.some((object) => {
    if (object.visible === false) return false;
    const position = absolutePosition(object, slide.objects);
    return middle.x >= position.x && middle.x <= position.x + ruleNumber(object.width, 0)
      && middle.y >= position.y && middle.y <= position.y + ruleNumber(object.height, 0);
  });
}

// A new object of the type at the placeholder, bound to it; resolves the object or null.
async function createObjectFromLayoutPlaceholder(index, type) {
  const slide = currentSlide();
  const layout = currentPresentationLayout();
  const placeholder = layout ? layout.placeholders[index] : null;
  if (!slide || !placeholder) return null;
  const kind = placeholder.object || "object";
  let picture = null;
  if (type === "image") {
    picture = await editorSeams.pickImage();
    if (!picture || !picture.dataUrl) return null;
  }
  const rect = presentationPlaceholderRect(placeholder);
  const object = defaultObject(type);
  Object.assign(object, rect);
  object.presentation = { class: kind, layoutName: layout.name, placeholderIndex: index };
  if (type === "text") {
    Object.assign(object.content, { text: "", html: "" });
    if (kind === "title") Object.assign(object.style, { fontSize: ruleClamp(0.45 * rect.height, 30, 64), fontWeight: "700" });
    else if (kind === "subtitle") object.style.fontSize = ruleClamp(0.32 * rect.height, 20, 40);
    else object.style.fontSize = ruleClamp(0.18 * rect.height, 16, 30);
  }
  if (picture) {
    Object.assign(object.content, {
      src: picture.dataUrl, fileName: documentText(picture.fileName),
      naturalWidth: ruleNumber(picture.naturalWidth, 0), naturalHeight: ruleNumber(picture.naturalHeight, 0),
    });
    object.style.objectFit = "contain";
  }
  performEdit(() => {
    slide.objects.push(object);
    setActiveTool("select");
    setObjectSelection([object.id], object.id);
  });
  if (type === "chart") editorSeams.openChartDataEditor(object);
  if (type === "text") editorSeams.startTextEditing(object);
  return object;
}

// Layout editing mode: true, false or "toggle"; it needs a layout on the current slide.
function setLayoutCanvasEditMode(mode) {
  const next = mode === "toggle" ? !layoutCanvasEditMode : mode === true;
  if (next && !currentPresentationLayout()) {
    editorSeams.showToast(ruleText("selectLayoutFirst", "Select a slide layout first."), "error");
    return false;
  }
  return performEdit(() => {
    layoutCanvasEditMode = next;
    layoutCanvasInteraction = null;
    clearObjectSelection();
    return true;
  }, { record: false });
}

function uniqueSlideLayoutName(seed) {
  const base = documentText(seed).replace(/[^\p{L}\p{N}_.-]+/gu, "_") || "TarvoLayout";
  let name = base;
  for (let suffix = 2; presentationLayoutByName(name); suffix += 1) name = `${base}_${suffix}`;
  return name;
}

async function createNewSlideLayout() {
  const count = project.presentationLayouts.length;
  const name = uniqueSlideLayoutName(`TarvoLayout${count + 1}`);
  const suggested = `${ruleText("layout", "Layout")} ${count + 1}`;
  const answer = await editorSeams.promptText({
    title: ruleText("newLayout", "New Layout"), label: ruleText("name", "Name"), value: suggested, confirmLabel: ruleText("create", "Create"),
  });
  if (answer === null || answer === undefined) return null;
  const displayName = documentText(answer).trim().slice(0, LAYOUT_DISPLAY_NAME_MAX) || suggested;
  const layout = { name, displayName, placeholders: [], objects: [], masterPageId: "" };
  performEdit(() => {
    project.presentationLayouts.push(layout);
    useLayoutOnCurrentSlide(layout);
    enterLayoutEditing();
  });
  editorSeams.showToast(ruleText("layoutEditingMode", "Layout editing mode"));
  return layout;
}

async function renameCurrentSlideLayout() {
  const layout = currentPresentationLayout();
  if (!layout) return false;
  const rename = ruleText("rename", "Rename");
  const shown = layoutDisplayName(layout);
  const answer = await editorSeams.promptText({ title: rename, label: ruleText("name", "Name"), value: shown, confirmLabel: ruleText("save", "Save") });
  const displayName = documentText(answer).trim().slice(0, LAYOUT_DISPLAY_NAME_MAX);
  if (!displayName || displayName === shown) return false;
  return performEdit(() => {
    layout.displayName = displayName;
    return true;
  });
}

function duplicateCurrentSlideLayout() {
  const source = currentPresentationLayout();
  if (!source) return null;
  const layout = presentationCore().clone(source);
  layout.name = uniqueSlideLayoutName(`${source.name}_copy`);
  layout.displayName = ruleText("copyOfLayout", "{name} Copy", { name: layoutDisplayName(source) });
  performEdit(() => {
    project.presentationLayouts.push(layout);
    useLayoutOnCurrentSlide(layout);
    enterLayoutEditing();
  });
  return layout;
}

async function openSlideLayoutDesignerCanvas() {
  if (currentPresentationLayout()) return setLayoutCanvasEditMode(true);
  return Boolean(await createNewSlideLayout());
}

// A placeholder of the kind, centred on the page, while the layout is being edited.
function addLayoutCanvasPlaceholder(kind) {
  const layout = currentPresentationLayout();
  if (!layoutCanvasEditMode || !layout) return null;
  const page = presentationPageSizeMm();
  const widthMm = Math.min(0.42 * page.width, 100);
  const heightMm = Math.min(0.22 * page.height, 55);
  const placeholder = {
    object: LAYOUT_CANVAS_KINDS.includes(kind) ? kind : "object",
    xMm: (page.width - widthMm) / 2, yMm: (page.height - heightMm) / 2, widthMm, heightMm,
    placeholderIndex: layout.placeholders.length, textStyle: {},
  };
  return performEdit(() => {
    layout.placeholders.push(placeholder);
    return placeholder;
  });
}

// Objects bound to the removed placeholder become unbound; those bound to later ones move down by one.
function removeLayoutCanvasPlaceholder(index) {
  const layout = currentPresentationLayout();
  if (!layout || !Number.isInteger(index) || index < 0 || index >= layout.placeholders.length) return false;
  return performEdit(() => {
    layout.placeholders.splice(index, 1);
    layout.placeholders.forEach((placeholder, position) => {
      if (placeholder.placeholderIndex !== undefined) placeholder.placeholderIndex = position;
    });
    for (const slide of project.slides) {
      for (const object of slide.objects) {
        const binding = object.presentation;
        if (!binding || binding.layoutName !== layout.name) continue;
        if (binding.placeholderIndex === index) object.presentation = { ...binding, placeholderIndex: -1 };
        else if (binding.placeholderIndex > index) object.presentation = { ...binding, placeholderIndex: binding.placeholderIndex - 1 };
      }
    }
    return true;
  });
}

// A drag step on the layout canvas: the placeholder takes the rectangle (kept inside the page, at
// least 12 px) and the current slide's objects bound to it follow. The drop commits. The percent
// fields are dropped, so the placeholder keeps the dragged rectangle.
function moveLayoutCanvasPlaceholder(index, rect) {
  const layout = currentPresentationLayout();
  const placeholder = layout ? layout.placeholders[index] : null;
  if (!placeholder) return null;
  const pageWidth = ruleNumber(project.settings.width, 1280);
  const pageHeight = ruleNumber(project.settings.height, 720);
  const width = ruleClamp(ruleNumber(rect.width, PLACEHOLDER_MIN_PX), PLACEHOLDER_MIN_PX, pageWidth);
  const height = ruleClamp(ruleNumber(rect.height, PLACEHOLDER_MIN_PX), PLACEHOLDER_MIN_PX, pageHeight);
  const placed = {
    x: ruleClamp(ruleNumber(rect.x, 0), 0, pageWidth - width),
    y: ruleClamp(ruleNumber(rect.y, 0), 0, pageHeight - height),
    width, height,
  };
  Object.assign(placeholder, presentationPlaceholderFromRect(placed));
  for (const key of ["xPct", "yPct", "wPct", "hPct"]) delete placeholder[key];
  const slide = currentSlide();
  for (const object of slide ? slide.objects : []) {
    if (object.presentation && object.presentation.layoutName === layout.name && object.presentation.placeholderIndex === index) {
      Object.assign(object, placed);
    }
  }
  return placed;
}

// ---- helpers

function useLayoutOnCurrentSlide(layout) {
  const slide = currentSlide();
  if (slide) slide.layoutName = layout.name;
}

// Leaves the layout editing mode; the caller draws what it shows next.
function leaveLayoutCanvasEditMode() {
  layoutCanvasEditMode = false;
}

// The new layout opens for editing within the edit that made it, so one step and one redraw cover both.
function enterLayoutEditing() {
  enterScope("slide");
  layoutCanvasEditMode = true;
  layoutCanvasInteraction = null;
  clearObjectSelection();
}
