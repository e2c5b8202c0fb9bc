// The selection aids drawn over the canvas objects: the box with the handles of a single selection
// (outside the object's node, so its blend mode leaves the handles alone), the box and handles of a
// multiple selection, the smart guides and labels of snapping, and the project guides.

const ROTATION_HANDLE_CLEARANCE = 42;

function renderBlendSelectionOverlay() {
  const canvas = els.canvas || document.getElementById("canvas");
  if (!canvas) return;
  const objects = activeObjects();
  const object = selectedObjectIds.size === 1 ? objects.find((entry) => selectedObjectIds.has(entry.id)) : null;
  keepCanvasAid(canvas, canvasAidsMatching(canvas, ".blend-selection-box"), object && !objectNodesBeingEdited(object) ? [blendSelectionBox(object, objects)] : [],
    { park: true });
}

function blendSelectionBox(object, objects) {
  const box = document.createElement("div");
  box.className = `blend-selection-box${imageCropEditId === object.id ? " image-crop-selection-box" : ""}`;
  box.dataset.objectId = object.id;
  box.dataset.scope = activeScope;
  placeBlendSelectionBox(box, object, objects);
  if (object.locked !== true) {
    if (objectKinds.kindCan(object, "isLineLike")) appendLineLikeEndpointHandles(box, object);
    else {
      const draw = graphicsMember("renderSelectionHandles");
      if (draw) {
        draw(box, { rotateTitle: ruleText("rotate", "Rotate"), rotationAtBottom: rotationHandleAtBottom(object), selectionBox: false });
      }
      appendGradientCanvasHandles(box, object);
    }
  }
  return box;
}

function syncBlendSelectionOverlayLive(object) {
  const canvas = els.canvas || document.getElementById("canvas");
  const box = canvas && canvasAidsMatching(canvas, ".blend-selection-box").find((node) => node.dataset.objectId === object.id && !isParkedCanvasAid(node));
  if (box) placeBlendSelectionBox(box, object, activeObjects());
}

function rotationHandleAtBottom(object) {
  const bounds = objectVisualBounds(object);
  return Boolean(bounds) && bounds.top < ROTATION_HANDLE_CLEARANCE / Math.max(0.01, zoom);
}

function renderMultiSelectionBox() {
  const canvas = els.canvas || document.getElementById("canvas");
  if (!canvas) return;
  const selected = selectedObjects();
  const union = graphicsMember("selectionBounds");
  keepCanvasAid(canvas, canvasAidsMatching(canvas, ".multi-selection-box"), selected.length < 2 || !union ? [] : [multiSelectionBox(selected, union)]);
}

function multiSelectionBox(selected, union) {
  const objects = activeObjects();
  const bounds = union(selected, { getPosition: (entry) => absolutePosition(entry, objects) });
  const box = document.createElement("div");
  box.className = "multi-selection-box";
  Object.assign(box.style, { left: `${bounds.left}px`, top: `${bounds.top}px`, width: `${bounds.width}px`, height: `${bounds.height}px` });
  const draw = graphicsMember("renderSelectionHandles");
  if (draw && !selected.some((object) => object.locked === true)) {
    draw(box, { rotation: false, resizeClass: "multi-resize-handle", resizeDataset: "multiHandle", selectionBox: false });
  }
  return box;
}

function renderSmartGuides() {
  const canvas = els.canvas || document.getElementById("canvas");
  if (!canvas) return;
  const fresh = [];
  const pageW = pageWidth();
  const pageH = ruleNumber(project.settings.height, 720);
  const add = (className, style, text) => {
    const node = document.createElement("div");
    node.className = className;
    Object.assign(node.style, style);
    if (text !== undefined) node.textContent = text;
    fresh.push(node);
    return node;
  };
  for (const x of smartGuides.x) add("smart-guide vertical", { left: `${x}px` });
  for (const y of smartGuides.y) add("smart-guide horizontal", { top: `${y}px` });
  for (const label of smartGuides.labels) {
    if (label.kind === "align-x" || label.kind === "align-y") {
      const text = label.text || ruleText("aligned", "Aligned");
      const vertical = label.kind === "align-x";
      const cross = ruleNumber(label.cross, 20);
      add(`smart-guide-label ${vertical ? "vertical" : "horizontal"}`, vertical
        ? { left: `${label.position}px`, top: `${ruleClamp(cross, 8, pageH - 8)}px` }
        : { top: `${label.position}px`, left: `${ruleClamp(cross, 8, pageW - 8)}px` }, text);
    } else if (label.kind === "distance-x" || label.kind === "distance-y") {
      const start = Math.min(label.a, label.b);
      const size = Math.abs(label.b - label.a);
      const horizontal = label.kind === "distance-x";
      const node = add(`smart-distance ${horizontal ? "horizontal" : "vertical"}`, horizontal
        ? { left: `${start}px`, width: `${size}px`, top: `${label.cross}px` }
        : { top: `${start}px`, height: `${size}px`, left: `${label.cross}px` });
      const caption = document.createElement("span");
      caption.className = "smart-distance-label";
      caption.textContent = label.text;
      node.append(caption);
    }
  }
  keepCanvasAid(canvas, canvasAidsMatching(canvas, ".smart-guide, .smart-guide-label, .smart-distance"), fresh);
}

// ---- helpers

function objectNodesBeingEdited(object) {
  return [inlineTextEditId, flowchartTextEditId, shapeTextEditId, pathEditId].includes(object.id)
    || Boolean(tableCellEdit && tableCellEdit.objectId === object.id);
}

function placeBlendSelectionBox(box, object, objects) {
  const position = absolutePosition(object, objects);
  Object.assign(box.style, {
    left: `${position.x}px`,
    top: `${position.y}px`,
    width: `${ruleNumber(object.width, 0)}px`,
    height: `${ruleNumber(object.height, 0)}px`,
    transform: `rotate(${ruleNumber(object.rotation, 0)}deg)`,
  });
}
