// Cropping a picture on the canvas: its frame's edges dragged while the picture stays where it is on the
// page (manual framing), a toolbar to reset or finish, Escape to cancel. Finishing with Done is one undo
// step; cancelling leaves none.

// The crop's gesture controller and the picture's state before the crop began.
let imageCropInteractionController = null;
let imageCropOriginal = null;

const CROP_MIN_SIDE = 20;
const CROP_EDGES_BY_HANDLE = Object.freeze({ n: ["top"], s: ["bottom"], e: ["right"], w: ["left"],
  nw: ["top", "left"], ne: ["top", "right"], se: ["bottom", "right"], sw: ["bottom", "left"] });
const CROP_TOOLBAR_OFFSET = 48;

function beginImageCropEdit(objectId) {
  const image = activeObjects().find((object) => object.id === objectId);
  if (!objectKinds.kindCan(image, "canCrop") || image.locked === true) return false;
  if (imageCropEditId && imageCropEditId !== objectId) finishImageCropEdit(true);
  finishDirectObjectEditBeforeSelection(objectId);
  // The crop's step is made when it is done: its start records nothing.
  return performEdit(() => {
    setSelection([image.id], image.id);
    // Remembered before the switch to manual framing, so that cancelling leaves the document as it was.
    imageCropOriginal = { x: image.x, y: image.y, width: image.width, height: image.height, style: presentationCore().clone(image.style) };
    switchImageToManualFraming(image);
    setImageCropEditId(image.id);
    return true;
  }, { record: false });
}

function finishImageCropEdit(commit) {
  if (!imageCropEditId) return false;
  const image = activeObjects().find((object) => object.id === imageCropEditId);
  return performEdit(() => {
    if (imageCropInteractionController) imageCropInteractionController.finish(commit === true);
    if (image && commit !== true) restoreImageCropOriginal(image);
    if (image && commit === true) {
      image.content = { ...image.content, aspectRatio: Math.max(0.01, image.width / Math.max(1, image.height)) };
      setDirty(true);
    }
    setImageCropEditId("");
    imageCropOriginal = null;
    return true;
  }, { record: Boolean(image) && commit === true });
}

function resetImageCrop() {
  const image = imageCropEditId ? activeObjects().find((object) => object.id === imageCropEditId) : null;
  if (!image) return false;
  // Still cropping: the step waits for Done.
  return performEdit(() => {
    restoreImageCropOriginal(image);
    switchImageToManualFraming(image);
    setDirty(true);
    return true;
  }, { record: false });
}

// The automatic framing (fit, position, zoom) as the manual geometry that draws the picture alike.
function imageAutomaticFramingGeometry(image, natural) {
  const style = ruleIsRecord(image.style) ? image.style : {};
  const content = ruleIsRecord(image.content) ? image.content : {};
  const w = Math.max(1, ruleNumber(image.width, 1));
  const h = Math.max(1, ruleNumber(image.height, 1));
  const iw = ruleNumber(natural && natural.width, 0) || ruleNumber(content.naturalWidth, 0) || w;
  const ih = ruleNumber(natural && natural.height, 0) || ruleNumber(content.naturalHeight, 0) || h;
  const fit = style.objectFit === "fill" ? null : style.objectFit === "cover" ? Math.max(w / iw, h / ih) : Math.min(w / iw, h / ih);
  const baseWidth = fit === null ? w : iw * fit;
  const baseHeight = fit === null ? h : ih * fit;
  const left = ((w - baseWidth) * ruleClamp(ruleNumber(style.cropX, 50), 0, 100)) / 100;
  const top = ((h - baseHeight) * ruleClamp(ruleNumber(style.cropY, 50), 0, 100)) / 100;
  const zoom = ruleClamp(ruleNumber(style.cropZoom, 100), 10, 500) / 100;
  return {
    cropImageX: w / 2 + zoom * (left - w / 2),
    cropImageY: h / 2 + zoom * (top - h / 2),
    cropImageWidth: Math.max(1, baseWidth * zoom),
    cropImageHeight: Math.max(1, baseHeight * zoom),
  };
}

// One step of an edge drag: the frame narrows or widens along the picture's own axes, the picture keeps
// its place on the page and the opposite edge stays put.
function imageCropDragGeometry(start, edges, dx, dy) {
  const radians = (ruleNumber(start.rotation, 0) * Math.PI) / 180;
  const cos = Math.cos(radians);
  const sin = Math.sin(radians);
  const along = dx * cos + dy * sin;
  const across = -dx * sin + dy * cos;
  const still = (size) => ({ size, picture: 0, centre: 0 });
  const vertical = edges.includes("top") ? cropEdgeStep(across, start.height, true)
    : edges.includes("bottom") ? cropEdgeStep(across, start.height, false) : still(start.height);
  const horizontal = edges.includes("left") ? cropEdgeStep(along, start.width, true)
    : edges.includes("right") ? cropEdgeStep(along, start.width, false) : still(start.width);
  const centreX = start.x + start.width / 2 + horizontal.centre * cos - vertical.centre * sin;
  const centreY = start.y + start.height / 2 + horizontal.centre * sin + vertical.centre * cos;
  return { x: centreX - horizontal.size / 2, y: centreY - vertical.size / 2, width: horizontal.size, height: vertical.size,
    cropImageX: start.cropImageX + horizontal.picture, cropImageY: start.cropImageY + vertical.picture };
}

// A leading edge (left, top) moves the picture against the frame so that it stays on the page; either
// edge stops where the frame would become narrower than the minimum.
function cropEdgeStep(delta, size, leading) {
  const d = leading ? Math.min(delta, size - CROP_MIN_SIDE) : Math.max(delta, CROP_MIN_SIDE - size);
  return { size: leading ? size - d : size + d, picture: leading ? -d : 0, centre: d / 2 };
}

function renderImageCropToolbar() {
  const canvas = els.canvas || document.getElementById("canvas");
  if (!canvas) return;
  for (const node of canvas.querySelectorAll(".image-crop-toolbar")) node.remove();
  const image = imageCropEditId ? activeObjects().find((object) => object.id === imageCropEditId) : null;
  if (!image) return;
  const bar = document.createElement("div");
  bar.className = "image-crop-toolbar";
  bar.setAttribute("role", "toolbar");
  const label = document.createElement("span");
  label.textContent = ruleText("cropImage", "Crop Image");
  const reset = document.createElement("button");
  reset.type = "button";
  reset.dataset.cropAction = "reset";
  reset.textContent = ruleText("resetCrop", "Reset Crop");
  const done = document.createElement("button");
  done.type = "button";
  done.className = "primary";
  done.dataset.cropAction = "done";
  done.textContent = ruleText("done", "Done");
  bar.append(label, reset, done);
  const scale = 1 / Math.max(0.01, zoom);
  const top = Math.max(4 * scale, ruleNumber(image.y, 0) - CROP_TOOLBAR_OFFSET * scale);
  Object.assign(bar.style, { left: `${Math.max(0, ruleNumber(image.x, 0))}px`, top: `${top}px`, transform: `scale(${scale})` });
  bar.addEventListener("pointerdown", (event) => event.stopPropagation());
  bar.addEventListener("click", (event) => {
    const button = event.target instanceof Element ? event.target.closest("[data-crop-action]") : null;
    if (!button) return;
    if (button.dataset.cropAction === "reset") resetImageCrop();
    else finishImageCropEdit(true);
  });
  canvas.append(bar);
  // Kept inside the page once its width is known.
  const right = ruleNumber(image.x, 0) + bar.offsetWidth * scale;
  if (right > pageWidth()) bar.style.left = `${Math.max(0, pageWidth() - bar.offsetWidth * scale)}px`;
}

// ---- helpers

function handleImageCropPress(event) {
  if (!imageCropEditId || event.button !== 0) return false;
  const target = event.target instanceof Element ? event.target : null;
  const handle = target ? target.closest("[data-handle]") : null;
  const image = activeObjects().find((object) => object.id === imageCropEditId);
  if (!handle || !image || !CROP_EDGES_BY_HANDLE[handle.dataset.handle]) return false;
  event.preventDefault();
  event.stopPropagation();
  const controller = imageCropController();
  const start = { x: image.x, y: image.y, width: image.width, height: image.height, rotation: image.rotation,
    cropImageX: ruleNumber(image.style.cropImageX, 0), cropImageY: ruleNumber(image.style.cropImageY, 0) };
  if (!controller || !controller.begin(image, "left", pointerToCanvas(event), { meta: { start, edges: CROP_EDGES_BY_HANDLE[handle.dataset.handle] } })) return false;
  beginGesture(event, {
    mode: "image-crop",
    delegate: {
      move: (moveEvent) => controller.update(pointerToCanvas(moveEvent)),
      up: () => controller.finish(true),
    },
  });
  return true;
}

function imageCropController() {
  if (imageCropInteractionController) return imageCropInteractionController;
  const create = graphicsMember("createCropInteractionController");
  if (!create) return null;
  imageCropInteractionController = create({
    minDrag: 0.5,
    getCrop: (image) => ({ ...imageCropGeometryOf(image) }),
    normalizeCrop: (geometry) => geometry,
    compute: (gesture, current, { dx, dy }) => imageCropDragGeometry(gesture.meta.start, gesture.meta.edges, dx, dy),
    setCrop: (image, geometry) => {
      Object.assign(image, { x: geometry.x, y: geometry.y, width: geometry.width, height: geometry.height });
      Object.assign(image.style, { cropImageX: geometry.cropImageX, cropImageY: geometry.cropImageY, cropManual: true });
    },
    onChange: (image) => {
      setDirty(true);
      const view = canvasViewOf(image.id, activeScope);
      if (view) {
        Object.assign(view.style, { left: `${image.x}px`, top: `${image.y}px`, width: `${image.width}px`, height: `${image.height}px` });
        redrawSelectedImage();
      }
      syncBlendSelectionOverlayLive(image);
    },
  });
  return imageCropInteractionController;
}

function imageCropGeometryOf(image) {
  return { x: image.x, y: image.y, width: image.width, height: image.height,
    cropImageX: ruleNumber(image.style.cropImageX, 0), cropImageY: ruleNumber(image.style.cropImageY, 0) };
}

function switchImageToManualFraming(image) {
  const style = image.style;
  if (style.cropManual === true && ruleNumber(style.cropImageWidth, 0) > 0 && ruleNumber(style.cropImageHeight, 0) > 0) return;
  Object.assign(style, imageAutomaticFramingGeometry(image), { cropManual: true });
}

function restoreImageCropOriginal(image) {
  if (!imageCropOriginal) return;
  Object.assign(image, { x: imageCropOriginal.x, y: imageCropOriginal.y, width: imageCropOriginal.width, height: imageCropOriginal.height });
  image.style = presentationCore().clone(imageCropOriginal.style);
}

registerCanvasPressHandler(handleImageCropPress);
