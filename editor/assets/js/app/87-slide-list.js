// The slide list: one card per slide with its number, a live thumbnail, its name and its master page's
// name, filtered by the search field; the page selection (one current slide and a set of selected
// slides) with Ctrl and Shift; the current page's name in the status bar. A card's thumbnail scene
// is kept while what it shows is unchanged, so a full render rebuilds only the cards of slides that
// changed.

const THUMBNAIL_STRIPPED_CLASSES = Object.freeze(["context-object", "selected", "multi-selected", "group-selected", "locked", "path-node-editing"]);
const THUMBNAIL_STRIPPED_PARTS = ".object-logic-badge, .resize-handle, .rotation-handle, .line-endpoint-handle, .crop-edge-handle, .path-node-editor, .gradient-edit-overlay";
const THUMBNAIL_FAILURE_WARNING = "[Tarvo Slidora] Thumbnail object render failed; keeping slide thumbnail available.";

// slide id -> {key, scene}; the key is the text of everything the scene is drawn from.
const slideThumbnailCache = new Map();
let slideThumbnailScaleRaf = 0;

function renderSlides() {
  const list = els.slidesList || document.getElementById("slidesList");
  if (!list || !project) return;
  const scroll = { left: list.scrollLeft, top: list.scrollTop };
  const filter = documentText(pageFilter).trim().toLowerCase();
  const selected = new Set(pageSelectionIds());
  const shared = thumbnailSharedKey();
  const cards = [];
  project.slides.forEach((slide, index) => {
    const searchable = `${index + 1} ${documentText(slide.name)}`.toLowerCase();
    if (filter && !searchable.includes(filter)) return;
    cards.push(buildSlideCard(slide, index, { filter, selected, shared }));
  });
  if (!cards.length) {
    const empty = document.createElement("div");
    empty.className = "pages-empty-filter";
    empty.textContent = ruleText("noPagesMatch", "No slides match the search.");
    cards.push(empty);
  }
  list.replaceChildren(...cards);
  const living = new Set(project.slides.map((slide) => slide.id));
  for (const slideId of slideThumbnailCache.keys()) if (!living.has(slideId)) slideThumbnailCache.delete(slideId);
  list.scrollLeft = scroll.left;
  list.scrollTop = scroll.top;
  scheduleSlideThumbnailScales();
}

// Root objects by ascending z, hidden ones left out, as inert views; a view that fails to build is
// left out and the rest of the page is still drawn.
function appendThumbnailScope(scene, objects, base, pageIndex) {
  const list = Array.isArray(objects) ? objects : [];
  for (const object of orderByZ(presentationCore().rootObjects(list))) {
    if (object.visible === false) continue;
    try {
      const view = createEditorObject(object, "thumbnail", base, list, { pageIndex });
      view.classList.remove(...THUMBNAIL_STRIPPED_CLASSES);
      view.classList.add("thumbnail-render-object");
      view.style.pointerEvents = "none";
      for (const part of view.querySelectorAll(THUMBNAIL_STRIPPED_PARTS)) part.remove();
      scene.append(view);
    } catch (error) {
      console.warn(THUMBNAIL_FAILURE_WARNING, { id: object.id, type: object.type, error });
    }
  }
}

function updateSlideThumbnailScales() {
  const list = els.slidesList || document.getElementById("slidesList");
  if (!list) return;
  for (const scene of list.querySelectorAll(".slide-thumb-scene")) fitThumbnailScene(scene);
}

function scheduleSlideThumbnailScales() {
  if (slideThumbnailScaleRaf) return;
  slideThumbnailScaleRaf = requestAnimationFrame(() => {
    slideThumbnailScaleRaf = 0;
    updateSlideThumbnailScales();
  });
}

function pageSelectionIds() {
  if (!project) return [];
  const existing = new Set(project.slides.map((slide) => slide.id));
  for (const slideId of [...selectedSlideIds]) if (!existing.has(slideId)) selectedSlideIds.delete(slideId);
  if (!selectedSlideIds.size && existing.has(currentSlideId)) selectedSlideIds.add(currentSlideId);
  return project.slides.filter((slide) => selectedSlideIds.has(slide.id)).map((slide) => slide.id);
}

function resetPageSelection(slideId = currentSlideId) {
  selectedSlideIds = new Set(slideId ? [slideId] : []);
  pageSelectionAnchorId = slideId || "";
}

function selectPageCard(slideId, event = {}) {
  const slides = project ? project.slides : [];
  const index = slides.findIndex((slide) => slide.id === slideId);
  if (index < 0) return false;
  const mod = Boolean(event.ctrlKey || event.metaKey);
  const anchorIndex = slides.findIndex((slide) => slide.id === pageSelectionAnchorId);
  if (event.shiftKey && anchorIndex >= 0) {
    const range = slides.slice(Math.min(anchorIndex, index), Math.max(anchorIndex, index) + 1).map((slide) => slide.id);
    selectedSlideIds = new Set(mod ? [...pageSelectionIds(), ...range] : range);
    currentSlideId = slideId;
  } else if (mod) {
    const chosen = pageSelectionIds();
    if (chosen.includes(slideId) && chosen.length > 1) {
      selectedSlideIds.delete(slideId);
      if (currentSlideId === slideId) {
        const remaining = pageSelectionIds();
        currentSlideId = remaining.length ? remaining[remaining.length - 1] : slides[0].id;
      }
    } else {
      selectedSlideIds.add(slideId);
      currentSlideId = slideId;
    }
    pageSelectionAnchorId = slideId;
  } else {
    currentSlideId = slideId;
    resetPageSelection(slideId);
  }
  enterCurrentPage();
  requestAnimationFrame(() => {
    const card = slideCardById(currentSlideId);
    if (card) card.focus({ preventScroll: true });
  });
  return true;
}

function renderCurrentPageName() {
  const label = els.currentPageName || document.getElementById("currentPageName");
  const slide = project ? currentSlide() : null;
  if (!label || !slide) return;
  const number = project.slides.indexOf(slide) + 1;
  const name = pageDisplayName(slide, number);
  label.textContent = name;
  label.title = `${ruleText("page", "Slide")} ${number}: ${name}`;
}

// The thumbnails are refitted after the window changed size; bound once.
function bindSlideThumbnailScaling() {
  const root = document.documentElement;
  if (root.dataset.slideThumbnailsBound === "1") return;
  root.dataset.slideThumbnailsBound = "1";
  window.addEventListener("resize", scheduleSlideThumbnailScales, { passive: true });
}

// ---- helpers

function buildSlideCard(slide, index, { filter, selected, shared }) {
  const side = typeof pageSideForIndex === "function" ? pageSideForIndex(index) : "single";
  const card = document.createElement("div");
  card.className = "slide-card";
  card.classList.toggle("active", slide.id === currentSlideId);
  card.classList.toggle("page-selected", selected.has(slide.id));
  if (side !== "single") card.classList.add(`page-side-${side}`);
  card.dataset.slideId = slide.id;
  card.dataset.pageSide = side;
  card.tabIndex = 0;
  card.setAttribute("role", "option");
  card.setAttribute("aria-selected", selected.has(slide.id) ? "true" : "false");
  const protectedDocument = Boolean(project.settings.protection && project.settings.protection.enabled);
  card.draggable = !protectedDocument && !filter && selected.size <= 1;
  card.title = filter ? ruleText("clearPageSearchToReorder", "Clear the slide search to reorder slides.")
    : ruleText("slideReorderHelp", "Drag slides to change their order.");

  const number = document.createElement("div");
  number.className = "slide-number";
  number.textContent = String(index + 1);
  const master = assignedMasterPage(slide);
  const label = document.createElement("div");
  label.className = "slide-label";
  label.textContent = documentText(slide.name);
  const masterLabel = document.createElement("span");
  masterLabel.className = "slide-master-label";
  masterLabel.textContent = master ? documentText(master.name) : ruleText("none", "None");
  masterLabel.title = `Master: ${masterLabel.textContent}`;
  card.append(number, slideThumbnail(slide, index, master, shared), label, masterLabel);
  return card;
}

function slideThumbnail(slide, index, master, shared) {
  const thumb = document.createElement("div");
  thumb.className = "slide-thumb";
  paintThumbnailBox(thumb, slide.background);
  const key = `${shared}|${index}|${JSON.stringify(slide)}|${master ? JSON.stringify(master) : ""}`;
  const cached = slideThumbnailCache.get(slide.id);
  let scene = cached && cached.key === key ? cached.scene : null;
  if (!scene) {
    scene = pageThumbnailScene(slide, index, master);
    slideThumbnailCache.set(slide.id, { key, scene });
  }
  thumb.append(scene);
  return thumb;
}

// A page-size scene with the page's five layers, as the canvas stacks them.
function pageThumbnailScene(slide, index, master) {
  const scene = document.createElement("div");
  scene.className = "slide-thumb-scene";
  scene.dataset.projectWidth = String(pageWidth());
  scene.dataset.projectHeight = String(pageHeight());
  Object.assign(scene.style, { width: `${pageWidth()}px`, height: `${pageHeight()}px` });
  appendPageLayers(scene, slide, index, master);
  return scene;
}

function appendPageLayers(scene, slide, index, master) {
  if (master) appendThumbnailScope(scene, visibleMasterObjectsForSlide(master, slide, "master"), CANVAS_LAYER_BASES.master, index);
  appendThumbnailScope(scene, slideObjectsForRender(slide, "master"), CANVAS_LAYER_BASES.master, index);
  appendThumbnailScope(scene, slideObjectsForRender(slide, "page"), CANVAS_LAYER_BASES.slide, index);
  appendThumbnailScope(scene, slideObjectsForRender(slide, "masterTop"), CANVAS_LAYER_BASES.masterTop, index);
  if (master) appendThumbnailScope(scene, visibleMasterObjectsForSlide(master, slide, "masterTop"), CANVAS_LAYER_BASES.masterTop, index);
}

// What every scene depends on besides its own slide and master: the settings (page size, typography,
// layout) and the language.
function thumbnailSharedKey() {
  const language = typeof document !== "undefined" ? document.documentElement.lang : "";
  return `${language}|${JSON.stringify(project.settings)}`;
}

function paintThumbnailBox(box, rawBackground) {
  const background = normalizeSlideBackground(rawBackground);
  box.style.aspectRatio = `${pageWidth()} / ${pageHeight()}`;
  box.style.background = slideBackgroundFillCss(background, { width: pageWidth(), height: pageHeight() });
  if (background.fillType === "image" && background.image) {
    Object.assign(box.style, {
      backgroundImage: `url(${JSON.stringify(String(background.image))})`,
      backgroundSize: background.fit || "cover",
      backgroundPosition: "center",
      backgroundRepeat: "no-repeat",
    });
  }
}

function fitThumbnailScene(scene) {
  const box = scene.parentElement;
  if (!box || !box.clientWidth || !box.clientHeight) return;
  const width = Math.max(1, ruleNumber(scene.dataset.projectWidth, pageWidth()));
  const height = Math.max(1, ruleNumber(scene.dataset.projectHeight, pageHeight()));
  scene.style.transform = `scale(${box.clientWidth / width}, ${box.clientHeight / height})`;
}

function slideCardById(slideId) {
  const list = els.slidesList || document.getElementById("slidesList");
  return list ? [...list.querySelectorAll(".slide-card")].find((card) => card.dataset.slideId === slideId) || null : null;
}

function pageDisplayName(slide, number) {
  return documentText(slide.name) || ruleText("slideDefault", "Slide {n}", { n: number });
}

// The chosen page is shown in the slide scope, its own master active, nothing selected.
function enterCurrentPage() {
  activeScope = "slide";
  layoutCanvasEditMode = false;
  const master = assignedMasterPage(currentSlide());
  if (master) activeMasterPageId = master.id;
  isolationContext = null;
  clearSelection();
  renderAll();
}

if (typeof document !== "undefined") {
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", bindSlideThumbnailScaling, { once: true });
  else bindSlideThumbnailScaling();
}
