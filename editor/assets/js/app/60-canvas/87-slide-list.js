// The slide list: one card per slide with its number, a live thumbnail, its name and its master page's
// name, filtered by the search field; the page selection (one current slide and a set of selected
// slides) with Ctrl and Shift; the current page's name in the status bar. Cards stay in the list from
// pass to pass and only what changed on them is written: a card's thumbnail scene is drawn again only
// when something it is drawn from changed, and a reorder moves the fewest cards it can.

// Parts of the document's head outside the key all pages share: the slides and master pages (each page
// keys on its own), and the view settings and the file's metadata, which no page shows.
const THUMBNAIL_UNDRAWN_PARTS = Object.freeze(["slides", "master", "masterPages", "editor", "metadata"]);

// slide id -> {card, parts: {number, thumb, label, masterLabel}, key (the scene's key), scene (the kept
// page scene, once drawn), box (what the thumbnail's box was painted from)}
const slideCardCache = new Map();
let slideThumbnailScaleRaf = 0;
// The key of what every scene shares, kept as the same list while it is unchanged, and the pass that
// worked it out.
let thumbnailSharedParts = [];
let thumbnailSharedPass = -1;

function renderSlides() {
  inViewPass(renderSlideCards);
}

function updateSlideThumbnailScales() {
  const list = els.slidesList || document.getElementById("slidesList");
  if (!list) return;
  // The cards' own parts, not a search of the list: every scene holds a whole page of views. Every box
  // is measured before any scene is scaled, so the list is laid out once.
  const fits = [];
  for (const { card, parts } of slideCardCache.values()) {
    const scene = parts.thumb.firstElementChild;
    if (card.parentElement === list && scene) fits.push(thumbnailSceneFit(scene));
  }
  for (const fit of fits) if (fit) setIfChanged(fit.scene.style, "transform", fit.transform);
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
  for (const slideId of [...selectedSlideIds]) if (!existing.has(slideId)) removeSlideFromSelection(slideId);
  if (!selectedSlideIds.size && existing.has(currentSlideId)) addSlideToSelection(currentSlideId);
  return project.slides.filter((slide) => selectedSlideIds.has(slide.id)).map((slide) => slide.id);
}

function resetPageSelection(slideId = currentSlideId) {
  setSlideSelection(slideId ? [slideId] : [], slideId || "");
}

function selectPageCard(slideId, event = {}) {
  const slides = project ? project.slides : [];
  const index = slides.findIndex((slide) => slide.id === slideId);
  if (index < 0) return false;
  const mod = Boolean(event.ctrlKey || event.metaKey);
  const anchorIndex = slides.findIndex((slide) => slide.id === pageSelectionAnchorId);
  if (event.shiftKey && anchorIndex >= 0) {
    const range = slides.slice(Math.min(anchorIndex, index), Math.max(anchorIndex, index) + 1).map((slide) => slide.id);
    setSlideSelection(mod ? [...pageSelectionIds(), ...range] : range);
    setCurrentSlide(slideId);
  } else if (mod) {
    const chosen = pageSelectionIds();
    if (chosen.includes(slideId) && chosen.length > 1) {
      removeSlideFromSelection(slideId);
      if (currentSlideId === slideId) {
        const remaining = pageSelectionIds();
        setCurrentSlide(remaining.length ? remaining[remaining.length - 1] : slides[0].id);
      }
    } else {
      addSlideToSelection(slideId);
      setCurrentSlide(slideId);
    }
    setPageSelectionAnchor(slideId);
  } else {
    setCurrentSlide(slideId);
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
  setIfChanged(label, "textContent", name);
  setIfChanged(label, "title", `${ruleText("page", "Slide")} ${number}: ${name}`);
}

// The thumbnails are refitted after the window changed size; bound once.
function bindSlideThumbnailScaling() {
  const root = document.documentElement;
  if (root.dataset.slideThumbnailsBound === "1") return;
  root.dataset.slideThumbnailsBound = "1";
  window.addEventListener("resize", scheduleSlideThumbnailScales, { passive: true });
}

// ---- helpers

function renderSlideCards() {
  const list = els.slidesList || document.getElementById("slidesList");
  if (!list || !project) return;
  const filter = documentText(pageFilter).trim().toLowerCase();
  const selected = new Set(pageSelectionIds());
  const pass = { filter, selected, ...thumbnailPass(), outOfViewWaits: true };
  const cards = [];
  project.slides.forEach((slide, index) => {
    const searchable = `${index + 1} ${documentText(slide.name)}`.toLowerCase();
    if (filter && !searchable.includes(filter)) return;
    cards.push(syncSlideCard(slide, index, pass));
  });
  if (!cards.length) {
    const empty = document.createElement("div");
    empty.className = "pages-empty-filter";
    empty.textContent = ruleText("noPagesMatch", "No slides match the search.");
    cards.push(empty);
  }
  // The scroll position is read and put back only when cards move: reading it forces a layout mid-pass.
  if (!sameItems([...list.childNodes], cards)) {
    const scroll = { left: list.scrollLeft, top: list.scrollTop };
    arrangeChildren(list, cards);
    list.scrollLeft = scroll.left;
    list.scrollTop = scroll.top;
  }
  const living = new Set(project.slides.map((slide) => slide.id));
  for (const slideId of slideCardCache.keys()) if (!living.has(slideId)) slideCardCache.delete(slideId);
  scheduleSlideThumbnailScales();
}

// The slide's card, made once and brought up to date: its classes, attributes and texts are written
// only where they differ, and the thumbnail only when its scene's key changed.
function syncSlideCard(slide, index, pass) {
  let entry = slideCardCache.get(slide.id);
  if (!entry) {
    entry = createSlideCard();
    slideCardCache.set(slide.id, entry);
  }
  const { card } = entry;
  const side = pageSideForIndex(index);
  const chosen = pass.selected.has(slide.id);
  const classes = ["slide-card"];
  if (slide.id === currentSlideId) classes.push("active");
  if (chosen) classes.push("page-selected");
  if (side !== "single") classes.push(`page-side-${side}`);
  // Dragging marks the card with classes of its own, which a pass takes off.
  setIfChanged(card, "className", classes.join(" "));
  const master = assignedMasterPage(slide);
  const protectedDocument = Boolean(project.settings.protection && project.settings.protection.enabled);
  const fields = [slide.id, side, chosen, !protectedDocument && !pass.filter && pass.selected.size <= 1, pass.filter
    ? ruleText("clearPageSearchToReorder", "Clear the slide search to reorder slides.") : ruleText("slideReorderHelp", "Drag slides to change their order."),
  String(index + 1), documentText(slide.name), master ? documentText(master.name) : ruleText("none", "None")];
  // Only this pass writes the rest of the card, so what it wrote last tells what the card shows: reading
  // it back from every card of a large deck cost more than the rest of the pass.
  if (!sameItems(entry.fields, fields)) writeSlideCardFields(entry, fields);
  watchSlideCard(card);
  syncSlideThumbnail(entry, slide, index, master, pass);
  return card;
}

function writeSlideCardFields(entry, fields) {
  const { card, parts } = entry;
  const [slideId, side, chosen, draggable, title, number, name, masterName] = fields;
  setAttributeIfChanged(card, "data-slide-id", slideId);
  setAttributeIfChanged(card, "data-page-side", side);
  setAttributeIfChanged(card, "aria-selected", chosen ? "true" : "false");
  setIfChanged(card, "draggable", draggable);
  setIfChanged(card, "title", title);
  setIfChanged(parts.number, "textContent", number);
  setIfChanged(parts.label, "textContent", name);
  setIfChanged(parts.masterLabel, "textContent", masterName);
  setIfChanged(parts.masterLabel, "title", `Master: ${masterName}`);
  entry.fields = fields;
}

// A card known to be out of sight keeps its old picture until it comes near the list's view, and a new
// card shows its empty box, sized as the page, until the list's watchers say where it stands. When the
// pass allows, one near the view but out of it, and one already drawn, the current slide's included, are
// drawn after the next frame: a step reaches the canvas first, and a thumbnail of a hundred objects no
// longer stands between a key and the frame that shows it. A card in view never drawn is drawn at once.
// A slide being edited is not keyed as a whole (writing its text is most of a step's cost on a large
// slide): once drawn, its card is brought up to date view by view after every pass's frame.
function syncSlideThumbnail(entry, slide, index, master, pass) {
  if (slideCardsOutOfSight.has(entry.card)) return;
  if (slideCardAwaitsReport(entry.card)) {
    paintSlideCardBox(entry, slide);
    return;
  }
  const edited = entry.scene && slideBeingEdited(slide);
  if (edited && pass.outOfViewWaits) {
    waitToDrawSlideThumbnail(slide.id);
    return;
  }
  const key = edited ? null : pageSceneKey(slide, index, master, pass);
  if (key && sameItems(entry.key, key)) return;
  if (pass.outOfViewWaits && (slideCardsOutOfView.has(entry.card) || entry.scene)) {
    waitToDrawSlideThumbnail(slide.id);
    return;
  }
  drawSlideCardScene(entry, slide, index, master);
  entry.key = key;
}

function drawSlideCardScene(entry, slide, index, master) {
  const { thumb } = entry.parts;
  paintSlideCardBox(entry, slide);
  if (!entry.scene) {
    entry.scene = createPageScene();
    thumb.append(entry.scene.scene);
  }
  syncPageScene(entry.scene, slide, index, master);
}

// The thumbnail's box is painted again only when the background or page size it shows changed.
function paintSlideCardBox(entry, slide) {
  const box = [documentPartText(slide.background), pageWidth(), pageHeight()].join("\u0000");
  if (entry.box === box) return;
  entry.parts.thumb.removeAttribute("style");
  paintThumbnailBox(entry.parts.thumb, slide.background);
  entry.box = box;
}

// The slides a step may change without the history seeing it yet (see slideChangeText).
function slideBeingEdited(slide) {
  return slide.id === currentSlideId || selectedSlideIds.has(slide.id);
}

function createSlideCard() {
  const card = document.createElement("div");
  card.tabIndex = 0;
  card.setAttribute("role", "option");
  const parts = {
    number: document.createElement("div"),
    thumb: document.createElement("div"),
    label: document.createElement("div"),
    masterLabel: document.createElement("span"),
  };
  parts.number.className = "slide-number";
  parts.thumb.className = "slide-thumb";
  parts.label.className = "slide-label";
  parts.masterLabel.className = "slide-master-label";
  card.append(parts.number, parts.thumb, parts.label, parts.masterLabel);
  return { card, parts, key: null, fields: null, scene: null, box: null };
}

// What a page's scene is drawn from, as a list compared item by item (each text is kept as the same
// string while its part is unchanged, so comparing costs next to nothing): what all pages share, the
// page's position when it shows a page number, the slide, its master page, the slices its linked text
// frames show, and the edit state of any of its objects that is being edited.
// A page whose key cannot be read (an object that fails to read) gets none and is drawn on every pass.
function pageSceneKey(slide, index, master, pass = thumbnailPass()) {
  const layers = master ? [slide.objects, master.objects, master.topObjects] : [slide.objects];
  try {
    if (master && !pass.masterTexts.has(master)) pass.masterTexts.set(master, documentPartText(master));
    return [pass.shared, showsPageNumber(layers) ? index : -1, slideChangeText(slide), master ? pass.masterTexts.get(master) : "",
      linkedFrameSlices(layers), editingStateOn(layers, pass.editing)];
  } catch {
    return null;
  }
}

// What one pass over the pages works out once: the shared key, the edit state, and the text of each
// master page (most slides share one).
function thumbnailPass() {
  return { shared: thumbnailSharedKey(), editing: thumbnailEditingState(), masterTexts: new Map() };
}

// What every scene depends on besides its own slide and master: the language, and every part of the
// document's head that a page can show (the settings with the page size and typography, the styles,
// the assets, ...).
function thumbnailSharedKey() {
  if (thumbnailSharedPass === viewPassNumber) return thumbnailSharedParts;
  const language = typeof document !== "undefined" ? document.documentElement.lang : "";
  // A step that wrote named objects only left the document's head as it was.
  const step = trustedCanvasStep();
  const headKept = step && thumbnailSharedPass >= step.basePass && thumbnailSharedParts[0] === language;
  thumbnailSharedPass = viewPassNumber;
  if (headKept) return thumbnailSharedParts;
  const parts = [language];
  for (const [name, value] of Object.entries(project)) {
    if (!THUMBNAIL_UNDRAWN_PARTS.includes(name)) parts.push(name, documentPartText(value));
  }
  if (!sameItems(thumbnailSharedParts, parts)) thumbnailSharedParts = parts;
  return thumbnailSharedParts;
}

// The objects being edited, which their views draw differently (an editable surface, a crop, a cell
// selection): a scene holding one of them is drawn again when the edit starts, changes or ends.
function thumbnailEditingState() {
  const cellEdit = ruleIsRecord(tableCellEdit) ? tableCellEdit : null;
  const cellSelection = ruleIsRecord(tableCellSelection) ? tableCellSelection : null;
  const ids = new Set([inlineTextEditId, shapeTextEditId, flowchartTextEditId, imageCropEditId, pathEditId,
    cellEdit && cellEdit.objectId, cellSelection && cellSelection.objectId].filter(Boolean));
  return { ids, text: ids.size ? JSON.stringify([[...ids], cellEdit, cellSelection]) : "" };
}

function showsPageNumber(layers) {
  return layers.some((objects) => Array.isArray(objects) && objects.some((object) => ruleIsRecord(object) && objectKinds.kindCan(object, "isTextFrame")
    && ruleIsRecord(object.content) && object.content.pageNumberField === true));
}

function editingStateOn(layers, editing) {
  if (!editing.ids.size) return "";
  const shown = layers.some((objects) => Array.isArray(objects) && objects.some((object) => ruleIsRecord(object) && editing.ids.has(object.id)));
  return shown ? editing.text : "";
}

// A linked frame shows the slice of its story that the layout gave it, which changes with the other
// frames of the story, on this page or elsewhere.
function linkedFrameSlices(layers) {
  const slices = [];
  for (const objects of layers) {
    if (!Array.isArray(objects)) continue;
    for (const object of objects) {
      const content = ruleIsRecord(object) && objectKinds.kindCan(object, "isTextFrame") && ruleIsRecord(object.content) ? object.content : null;
      if (!content || !(content.prevFrameId || content.nextFrameId)) continue;
      const slice = dtpTextInfo(object);
      slices.push(object.id, slice && typeof slice.html === "string" ? slice.html : "");
    }
  }
  return slices.join("\u0000");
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

// The scale that fits a scene to its box; null while the box is not laid out.
function thumbnailSceneFit(scene) {
  const box = scene.parentElement;
  if (!box || !box.clientWidth || !box.clientHeight) return null;
  const width = Math.max(1, ruleNumber(scene.dataset.projectWidth, pageWidth()));
  const height = Math.max(1, ruleNumber(scene.dataset.projectHeight, pageHeight()));
  return { scene, transform: `scale(${box.clientWidth / width}, ${box.clientHeight / height})` };
}

// Puts `nodes` into `parent` in this order and removes every other child. The nodes already in order
// relative to each other (the longest such run) stay where they are, so moving one slide moves one
// card: a card taken out and put back is laid out again with its whole scene. Most passes move
// nothing, and a full canvas is then read once instead of ordered again.
function arrangeChildren(parent, nodes) {
  if (childrenAre(parent, nodes)) return;
  const wanted = new Map(nodes.map((node, index) => [node, index]));
  for (const node of [...parent.childNodes]) if (!wanted.has(node)) node.remove();
  const staying = new Set(longestIncreasingRun([...parent.childNodes].map((node) => wanted.get(node))));
  let next = null;
  for (let index = nodes.length - 1; index >= 0; index -= 1) {
    if (!staying.has(index)) parent.insertBefore(nodes[index], next);
    next = nodes[index];
  }
}

// Whether `parent`'s children are exactly `nodes`, in this order.
function childrenAre(parent, nodes) {
  const children = parent.childNodes;
  if (children.length !== nodes.length) return false;
  for (let index = 0; index < nodes.length; index += 1) if (children[index] !== nodes[index]) return false;
  return true;
}

// The values of the longest strictly increasing subsequence of a list of numbers.
function longestIncreasingRun(values) {
  const tails = [];
  const previous = [];
  values.forEach((value, position) => {
    let low = 0;
    let high = tails.length;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (values[tails[middle]] < value) low = middle + 1;
      else high = middle;
    }
    previous[position] = low > 0 ? tails[low - 1] : -1;
    tails[low] = position;
  });
  const run = [];
  for (let position = tails.length ? tails[tails.length - 1] : -1; position >= 0; position = previous[position]) run.unshift(values[position]);
  return run;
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
  performEdit(() => {
    enterScope("slide");
    leaveLayoutCanvasEditMode();
    const master = assignedMasterPage(currentSlide());
    if (master) setActiveMasterPage(master.id);
    clearSelection();
  }, { record: false });
}

if (typeof document !== "undefined") {
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", bindSlideThumbnailScaling, { once: true });
  else bindSlideThumbnailScaling();
}
