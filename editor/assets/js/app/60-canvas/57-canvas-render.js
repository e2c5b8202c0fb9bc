// The two render passes every change of the editor ends in: `renderAll` redraws the whole editor in a
// fixed order, and `renderCanvas` brings the canvas up to date with the document: size and scale, grid
// and background, the master and slide layers in their stacking order (views kept from the last pass
// where their objects did not change), the page decorations and the overlays (kept where their
// renderers hand them to a keeper).

const CANVAS_UI_SIZES = Object.freeze([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 18, 20, 22, 24, 34, 42]);
const CANVAS_GRID_LAYERS = Object.freeze([
  "linear-gradient(rgba(0,0,0,.055) 1px, transparent 1px)",
  "linear-gradient(90deg, rgba(0,0,0,.055) 1px, transparent 1px)",
]);
const CANVAS_LAYER_BASES = Object.freeze({ master: 0, slide: 10000, masterTop: 20000 });
// The view state the page decorations and guides were last drawn under.
let canvasAidsDrawnState = [];
// The canvas's CSS properties as last written, as one text.
let canvasCssWritten = "";

function renderAll() {
  if (!project) return;
  inViewPass(renderAllPanels);
}

function renderCanvas() {
  inViewPass(renderCanvasViews);
}

// ---- helpers

function renderAllPanels() {
  ensureIsolationValid();
  renderSlides();
  renderCanvas();
  canvasSeams.renderPanels();
}

function renderCanvasViews() {
  canvasSeams.clearCanvasToolbars();
  const slide = currentSlide();
  const canvas = els.canvas || document.getElementById("canvas");
  if (!canvas || !slide) return;
  const editor = ruleIsRecord(project.editor) ? project.editor : {};
  setCanvasCssProperties(true);
  placeCanvasStage();
  const viewport = els.canvasViewport || document.getElementById("canvasViewport");
  if (viewport) viewport.classList.toggle("rulers-hidden", Boolean(editor.rulers) && editor.rulers.show === false);
  paintCanvasBackground(canvas, slide, editor);
  const bleed = canvasHasBleed();
  canvas.classList.toggle("grid-on", editor.showGrid === true);
  canvas.classList.toggle("show-object-bounds", editor.showObjectBounds !== false);
  for (const element of [canvas, els.canvasFrame || document.getElementById("canvasFrame"), els.canvasStage || document.getElementById("canvasStage")]) {
    if (element) element.classList.toggle("bleed-editable", bleed);
  }
  // Aids no keeper holds are drawn anew; the kept ones are drawn again in place by their renderers.
  for (const child of [...canvas.children]) if (!child.classList.contains("canvas-object") && !isKeptCanvasAid(child)) child.remove();

  const pageIndex = Math.max(0, project.slides.indexOf(slide));
  const master = canvasMasterPage();
  const layers = canvasLayers(slide, master);
  if (master) syncDtpTextPathGeometry(layers.masterList);
  syncDtpTextPathGeometry(slide.objects);
  if (master) syncDtpTextPathGeometry(layers.masterTopList);
  refreshDtpTextLayout();
  // What the page decorations drew goes before the views and the overlays after them, each in the order
  // its renderer runs, as on a canvas drawn from nothing.
  const rests = canvasAidsRest();
  const decorations = drawCanvasAids(canvas, [renderDocumentPageGuides, renderSpreadCompanion, renderSlideLayoutPlaceholders, renderLayoutCanvasToolbar], rests);
  const views = keptCanvasObjectViews(layers, pageIndex);
  noteWholeCanvasPass();
  const overlaysBefore = [...canvas.children].filter((child) => !child.classList.contains("canvas-object") && !decorations.includes(child));
  arrangeChildren(canvas, [...decorations, ...views, ...overlaysBefore]);
  arrangeChildren(canvas, [...decorations, ...views, ...drawCanvasAids(canvas, canvasSeams.canvasOverlays(), rests)]);
  markFlatCanvasViews();
  fitCanvasPicturesToZoom(views);
  requestAnimationFrame(() => canvasSeams.afterCanvasPass());
  updateZoomControls();
}

// The CSS custom properties of the canvas for the current zoom; the inverse scale of the handle
// style sheet only on a full pass (a fast wheel zoom leaves it to the deferred rebuild).
function setCanvasCssProperties(includeInverseScale) {
  const root = document.documentElement.style;
  const width = ruleNumber(project.settings.width, 1280);
  const height = ruleNumber(project.settings.height, 720);
  const inverse = 1 / Math.max(0.01, zoom);
  const values = {
    "--canvas-w": `${width}px`,
    "--canvas-h": `${height}px`,
    "--canvas-scale": String(zoom),
    "--tarvo-ui-handle-size": `${9 * inverse}px`,
    "--tarvo-ui-handle-offset": `${-5 * inverse}px`,
    "--tarvo-ui-selection-stroke": `${1.5 * inverse}px`,
    "--tarvo-ui-rotation-margin": `${-4.5 * inverse}px`,
    "--tarvo-ui-rotation-top": `${-29 * inverse}px`,
    "--tarvo-ui-rotation-line-top": `${7 * inverse}px`,
    "--tarvo-ui-rotation-line-height": `${20 * inverse}px`,
    "--tarvo-ui-rotation-line-width": `${inverse}px`,
    "--canvas-display-w": `${width * zoom}px`,
    "--canvas-display-h": `${height * zoom}px`,
  };
  for (const size of CANVAS_UI_SIZES) values[`--canvas-ui-${size}`] = `${size * inverse}px`;
  if (includeInverseScale) values["--tarvo-ui-inverse-scale"] = String(inverse);
  // Reading three dozen properties back was a good part of a nudge's pass; only this writes them.
  const written = JSON.stringify(values);
  if (written === canvasCssWritten) return;
  canvasCssWritten = written;
  // Every view inherits these, so a write, even of the same value, would restyle the whole page.
  for (const [name, value] of Object.entries(values)) if (root.getPropertyValue(name) !== value) root.setProperty(name, value);
}

// Sizes the stage to the page or spread and places the active page's frame in it.
function placeCanvasStage() {
  const stage = els.canvasStage || document.getElementById("canvasStage");
  const frame = els.canvasFrame || document.getElementById("canvasFrame");
  const displayWidth = ruleNumber(project.settings.width, 1280) * zoom;
  const displayHeight = ruleNumber(project.settings.height, 720) * zoom;
  const spread = activeScope === "slide" && spreadDisplayExtent().width > ruleNumber(project.settings.width, 1280);
  const rightPage = spread && pageSideForIndex(project.slides.indexOf(currentSlide())) === "right";
  if (stage) Object.assign(stage.style, { width: `${displayWidth * (spread ? 2 : 1)}px`, height: `${displayHeight}px` });
  if (frame) Object.assign(frame.style, { left: `${rightPage ? displayWidth : 0}px`, top: "0px" });
}

function paintCanvasBackground(canvas, slide, editor) {
  const masterScope = activeScope !== "slide";
  const background = normalizeSlideBackground(slide.background);
  const layers = [];
  if (editor.showGrid === true) {
    const grid = `${ruleNumber(editor.gridSize, 20)}px ${ruleNumber(editor.gridSize, 20)}px`;
    for (const image of CANVAS_GRID_LAYERS) layers.push({ image, size: grid, position: "0 0", repeat: "repeat" });
  }
  if (!masterScope && background.fillType === "gradient") {
    const geometry = { width: ruleNumber(project.settings.width, 1280), height: ruleNumber(project.settings.height, 720) };
    layers.push({ image: slideBackgroundFillCss(background, geometry), size: "100% 100%", position: "center", repeat: "no-repeat" });
  } else if (!masterScope && background.fillType === "image" && background.image) {
    layers.push({ image: `url(${JSON.stringify(String(background.image))})`, size: background.fit || "cover", position: "center", repeat: "no-repeat" });
  }
  canvas.style.backgroundColor = masterScope ? "#fff" : background.color || "#fff";
  canvas.style.backgroundImage = layers.length ? layers.map((layer) => layer.image).join(", ") : "none";
  canvas.style.backgroundSize = layers.map((layer) => layer.size).join(", ");
  canvas.style.backgroundPosition = layers.map((layer) => layer.position).join(", ");
  canvas.style.backgroundRepeat = layers.map((layer) => layer.repeat).join(", ");
}

function canvasHasBleed() {
  const bleed = project.settings && ruleIsRecord(project.settings.bleed) ? project.settings.bleed : {};
  return ["top", "right", "bottom", "left"].some((side) => ruleNumber(bleed[side], 0) > 0);
}

// The five layers, bottom to top, each with the list its objects resolve against.
function canvasLayers(slide, master) {
  const editingMaster = activeScope === "master" || activeScope === "masterTop";
  const masterList = !master ? [] : editingMaster ? master.objects || [] : visibleMasterObjectsForSlide(master, slide, "master");
  const masterTopList = !master ? [] : editingMaster ? master.topObjects || [] : visibleMasterObjectsForSlide(master, slide, "masterTop");
  const order = [{ objects: masterList, list: masterList, scope: "master", base: CANVAS_LAYER_BASES.master }];
  if (!editingMaster) {
    order.push(
      { objects: slideObjectsForRender(slide, "master"), list: slide.objects, scope: "slide", base: CANVAS_LAYER_BASES.master },
      { objects: slideObjectsForRender(slide, "page"), list: slide.objects, scope: "slide", base: CANVAS_LAYER_BASES.slide },
      { objects: slideObjectsForRender(slide, "masterTop"), list: slide.objects, scope: "slide", base: CANVAS_LAYER_BASES.masterTop },
    );
  }
  order.push({ objects: masterTopList, list: masterTopList, scope: "masterTop", base: CANVAS_LAYER_BASES.masterTop });
  return { order, masterList, masterTopList };
}

// Ascending z; equal z keeps the list order (the sort is stable).
function orderByZ(objects) {
  return [...objects].sort((a, b) => ruleNumber(a.z, 0) - ruleNumber(b.z, 0));
}

// Which aid renderers may leave their aids as they are in this pass: after a step that only moved
// objects, those that show neither objects nor the selection (page guides, the spread, the layout
// toolbar, project guides), while the view state they read is unchanged. A placeholder's prompt goes
// where an object is moved over it.
function canvasAidsRest() {
  const state = [documentText(document.documentElement.lang), String(zoom), activeScope, currentSlideId, String(layoutCanvasEditMode), documentText(selectedGuideId)];
  const step = trustedCanvasStep();
  const unchanged = sameItems(canvasAidsDrawnState, state);
  canvasAidsDrawnState = state;
  if (!step || !step.placeOnly || !unchanged) return () => false;
  const resting = [renderDocumentPageGuides, renderSpreadCompanion, renderLayoutCanvasToolbar, renderProjectGuides];
  return (draw) => resting.includes(draw);
}

function renderCanvasOverlays() {
  for (const overlay of canvasSeams.canvasOverlays()) overlay();
}

// Keeps the selected views off layers of their own (app.css) while a view blends with what lies under
// it or a selected one is drawn through a mask.
function markFlatCanvasViews() {
  const canvas = els.canvas || document.getElementById("canvas");
  if (!canvas) return;
  const flat = [...canvas.querySelectorAll(".canvas-object")].some((view) => (view.style.mixBlendMode || "normal") !== "normal")
    || Boolean(canvas.querySelector(".canvas-object.selected [mask]"));
  canvas.classList.toggle("flat-views", flat);
}
