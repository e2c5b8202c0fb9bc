// Publication layout of the pages: facing spreads (which side a page is on and its partner), margins
// that swap inside and outside on facing pages, the column grid and the bleed beyond the trim; how the
// canvas shows them (margin, column and bleed guides, and the other page of the spread beside the
// edited one, clickable to swap).

// The companion page's scene, kept while what it shows is unchanged.
let spreadCompanionCache = { key: null, scene: null };

function pageLayoutSettings() {
  const layout = project && ruleIsRecord(project.settings.pageLayout) ? project.settings.pageLayout : {};
  return { facingPages: layout.facingPages === true, firstPageSide: layout.firstPageSide === "left" ? "left" : "right" };
}

function facingPagesEnabled() {
  return pageLayoutSettings().facingPages;
}

function pageSideForIndex(index) {
  const layout = pageLayoutSettings();
  if (!layout.facingPages) return "single";
  const page = Math.max(0, Math.round(ruleNumber(index, 0)));
  if (layout.firstPageSide === "left") return page % 2 === 0 ? "left" : "right";
  return page === 0 || page % 2 === 0 ? "right" : "left";
}

function pageSpreadInfo(index = currentPageIndex()) {
  const page = Math.max(0, Math.round(ruleNumber(index, 0)));
  const layout = pageLayoutSettings();
  if (!layout.facingPages) return { activeIndex: page, activeSide: "single", leftIndex: page, rightIndex: -1, companionIndex: -1 };
  const count = project ? project.slides.length : 0;
  let leftIndex;
  let rightIndex;
  if (layout.firstPageSide === "right" && page === 0) {
    leftIndex = -1;
    rightIndex = 0;
  } else {
    const leftIsEven = layout.firstPageSide === "left";
    leftIndex = (page % 2 === 0) === leftIsEven ? page : page - 1;
    rightIndex = leftIndex + 1 < count ? leftIndex + 1 : -1;
  }
  const activeSide = page === leftIndex ? "left" : "right";
  const companionIndex = activeSide === "left" ? rightIndex : leftIndex;
  return { activeIndex: page, activeSide, leftIndex, rightIndex, companionIndex };
}

function effectivePageMargins(index = currentPageIndex()) {
  const margins = project && ruleIsRecord(project.settings.margins) ? project.settings.margins : {};
  const side = (key, fallback) => Math.max(0, ruleNumber(margins[key], ruleNumber(margins[fallback], 0)));
  const box = { top: side("top"), right: side("right"), bottom: side("bottom"), left: side("left") };
  const pageSide = pageSideForIndex(index);
  if (pageSide === "left") Object.assign(box, { right: side("inside", "right"), left: side("outside", "left") });
  else if (pageSide === "right") Object.assign(box, { left: side("inside", "left"), right: side("outside", "right") });
  return box;
}

function hasDocumentBleed() {
  return documentBleed() !== null;
}

function documentBleedBounds() {
  const bleed = documentBleed() || { top: 0, right: 0, bottom: 0, left: 0 };
  const box = { left: -bleed.left, top: -bleed.top, right: pageWidth() + bleed.right, bottom: pageHeight() + bleed.bottom };
  return { ...box, width: box.right - box.left, height: box.bottom - box.top };
}

// Margin and column guides of one page into `host`.
function appendDocumentGuidesToHost(host, pageIndex) {
  if (!host) return;
  const margins = effectivePageMargins(pageIndex);
  const width = pageWidth();
  const height = pageHeight();
  if (Object.values(margins).some((value) => value > 0)) {
    host.append(pageGuideBox("document-margin-guide", "Slide margins", {
      x: margins.left, y: margins.top, width: Math.max(0, width - margins.left - margins.right), height: Math.max(0, height - margins.top - margins.bottom),
    }));
  }
  const layout = columnLayoutFor(margins);
  if (layout.count >= 2 && layout.columnWidth > 0 && layout.height > 0) {
    columnBoxes(layout).forEach((box, index) => host.append(pageGuideBox("document-column-guide", ruleText("columnGuide", "Column {n}", { n: index + 1 }), box)));
  }
}

// The current page's bleed guide on the stage, in display pixels outside the scaled page, `offsetX`
// from the stage's left; a new one goes before the page's frame.
function placeStageBleedGuide(stage, offsetX) {
  const frame = els.canvasFrame || document.getElementById("canvasFrame");
  const drawn = stage.querySelectorAll(".document-bleed-guide:not(.spread-companion-bleed)");
  const bleed = documentBleed();
  const fresh = bleed ? [bleedGuide(bleed, offsetX)] : [];
  if (fresh.length && !drawn.length && frame && frame.parentElement === stage) stage.insertBefore(fresh[0], frame);
  else keepCanvasAid(stage, drawn, fresh);
}

function renderDocumentPageGuides() {
  const canvas = els.canvas || document.getElementById("canvas");
  const stage = els.canvasStage || document.getElementById("canvasStage");
  if (!canvas || !project) return;
  const index = currentPageIndex();
  const guides = document.createDocumentFragment();
  appendDocumentGuidesToHost(guides, index);
  keepCanvasAid(canvas, canvas.querySelectorAll(".document-margin-guide, .document-column-guide"), [...guides.children]);
  if (stage) placeStageBleedGuide(stage, facingPagesEnabled() && pageSideForIndex(index) === "right" ? pageWidth() * zoom : 0);
}

function renderSpreadCompanion() {
  const stage = els.canvasStage || document.getElementById("canvasStage");
  const frame = els.canvasFrame || document.getElementById("canvasFrame");
  if (!stage || !frame || !project) return;
  for (const node of stage.querySelectorAll(".spread-companion-frame, .spread-empty-slot, .spread-companion-bleed")) node.remove();
  const displayWidth = pageWidth() * zoom;
  const displayHeight = pageHeight() * zoom;
  if (activeScope === "master" || activeScope === "masterTop") {
    stage.classList.remove("facing-spread");
    Object.assign(stage.style, { width: `${displayWidth}px`, height: `${displayHeight}px` });
    Object.assign(frame.style, { left: "0px", top: "0px" });
    return;
  }
  const facing = facingPagesEnabled();
  const spread = pageSpreadInfo();
  stage.classList.toggle("facing-spread", facing);
  Object.assign(stage.style, { width: `${displayWidth * (facing ? 2 : 1)}px`, height: `${displayHeight}px` });
  Object.assign(frame.style, { left: `${facing && spread.activeSide === "right" ? displayWidth : 0}px`, top: "0px" });
  if (!facing) return;
  const otherSide = spread.activeSide === "left" ? "right" : "left";
  const place = { left: `${otherSide === "right" ? displayWidth : 0}px`, top: "0px", width: `${displayWidth}px`, height: `${displayHeight}px` };
  const companion = spread.companionIndex >= 0 ? project.slides[spread.companionIndex] : null;
  if (!companion) {
    const slot = document.createElement("div");
    slot.className = `spread-empty-slot spread-slot-${otherSide}`;
    Object.assign(slot.style, place);
    stage.insertBefore(slot, frame);
    return;
  }
  const box = companionFrame(companion, spread.companionIndex, otherSide);
  Object.assign(box.style, place);
  stage.insertBefore(box, frame);
  const bleed = documentBleed();
  if (bleed) {
    const guide = bleedGuide(bleed, otherSide === "right" ? displayWidth : 0);
    guide.classList.add("spread-companion-bleed");
    stage.insertBefore(guide, box);
  }
}

// ---- helpers

function currentPageIndex() {
  const slide = project ? currentSlide() : null;
  return slide ? Math.max(0, project.slides.indexOf(slide)) : 0;
}

// Columns inside the given margins (not clamped to the page), each at least 0 wide.
function columnLayoutFor(margins) {
  const layout = project && ruleIsRecord(project.settings.layout) ? project.settings.layout : {};
  const count = ruleClamp(Math.round(ruleNumber(layout.columns, 1)), 1, 12);
  const width = pageWidth();
  const height = pageHeight();
  const innerWidth = Math.max(0, width - margins.left - margins.right);
  const gutter = count > 1 ? ruleClamp(ruleNumber(layout.gutter, 24), 0, innerWidth / (count - 1)) : 0;
  return {
    count, gutter, columnWidth: Math.max(0, (innerWidth - gutter * (count - 1)) / count),
    left: margins.left, right: margins.right, top: margins.top, bottom: margins.bottom,
    innerWidth, height: Math.max(0, height - margins.top - margins.bottom), pageWidth: width, pageHeight: height,
  };
}

function columnBoxes(layout) {
  return Array.from({ length: layout.count }, (_, index) => ({
    x: layout.left + index * (layout.columnWidth + layout.gutter), y: layout.top, width: layout.columnWidth, height: layout.height,
  }));
}

function pageGuideBox(className, title, box) {
  const node = document.createElement("div");
  node.className = className;
  node.title = title;
  Object.assign(node.style, { left: `${box.x}px`, top: `${box.y}px`, width: `${box.width}px`, height: `${box.height}px` });
  return node;
}

function bleedGuide(bleed, offsetX) {
  const node = document.createElement("div");
  node.className = "document-bleed-guide";
  node.title = "Bleed";
  Object.assign(node.style, {
    left: `${offsetX - bleed.left * zoom}px`, top: `${-bleed.top * zoom}px`,
    width: `${(pageWidth() + bleed.left + bleed.right) * zoom}px`, height: `${(pageHeight() + bleed.top + bleed.bottom) * zoom}px`,
  });
  return node;
}

// The other page of the spread, drawn like a thumbnail at the zoom, with its own guides; choosing it
// makes it the current page.
function companionFrame(slide, index, side) {
  const number = index + 1;
  const name = pageDisplayName(slide, number);
  const box = document.createElement("div");
  box.className = `spread-companion-frame spread-page-${side}`;
  box.tabIndex = 0;
  box.setAttribute("role", "button");
  box.dataset.slideId = slide.id;
  box.title = `${ruleText("page", "Slide")} ${number}: ${name}`;
  const page = document.createElement("div");
  page.className = "spread-companion-canvas";
  Object.assign(page.style, { width: `${pageWidth()}px`, height: `${pageHeight()}px`, transform: `scale(${zoom})`, transformOrigin: "0 0" });
  paintThumbnailBox(page, slide.background);
  page.style.aspectRatio = "";
  page.append(companionScene(slide, index));
  const guides = document.createElement("div");
  guides.className = "spread-companion-guides";
  appendDocumentGuidesToHost(guides, index);
  page.append(guides);
  const label = document.createElement("span");
  label.className = "spread-page-label";
  label.textContent = `${number} · ${name}`;
  box.append(page, label);
  const choose = () => chooseCompanionPage(slide.id);
  box.addEventListener("click", choose);
  box.addEventListener("keydown", (event) => {
    if (event.key !== "Enter" && event.key !== " ") return;
    event.preventDefault();
    choose();
  });
  return box;
}

function companionScene(slide, index) {
  const master = assignedMasterPage(slide);
  const key = pageSceneKey(slide, index, master);
  if (!sameItems(spreadCompanionCache.key, key) || !spreadCompanionCache.scene) {
    const scene = pageThumbnailScene(slide, index, master);
    scene.classList.add("spread-companion-scene");
    spreadCompanionCache = { key, scene };
  }
  return spreadCompanionCache.scene;
}

function chooseCompanionPage(slideId) {
  finishDirectObjectEditBeforeSelection();
  performEdit(() => {
    setCurrentSlide(slideId);
    resetPageSelection(slideId);
    enterScope("slide");
    clearSelection();
  }, { record: false });
}
