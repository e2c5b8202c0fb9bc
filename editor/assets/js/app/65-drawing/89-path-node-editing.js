// Editing the nodes and Bézier handles of a path on the canvas: entering and leaving node editing (a
// shape is turned into a path first), the node layer drawn into the path's view, dragging nodes and
// handles in the object's per-cent frame, the node marquee, turning a node into a corner or a smooth
// node, and deleting nodes down to the least a subpath needs.

const VIRTUAL_HANDLE_PX = 18;
const NODE_MARQUEE_CLASS = "path-node-selection-marquee";

function beginPathEdit(objectId) {
  const object = activeObjects().find((entry) => entry.id === objectId);
  if (!objectKinds.kindCan(object, "editsNodes") || object.locked === true) return false;
  finishDirectObjectEditBeforeSelection(object.id);
  return performEdit((step) => {
    // Only a shape turned into a path changes the document; entering node editing alone changes the view.
    if (promoteShapeToPathForNodeEdit(object)) setDirty(true);
    else step.record = false;
    setSelection([object.id], object.id);
    setActiveTool("select");
    updateToolUi();
    setPathEditId(object.id);
    const parts = editedSubpaths(object);
    let primary = { subpath: 0, index: 0 };
    parts.some((part, subpath) => part.nodes.some((node, index) => {
      if (!nodeIsCurved(node)) return false;
      primary = { subpath, index };
      return true;
    }));
    setPrimaryPathNode(primary);
    setSelectedPathNodes([nodeKey(primary.subpath, primary.index)]);
    return true;
  });
}

function finishPathEdit() {
  if (!pathEditId) return false;
  endPathNodeEdit();
  renderSelectionAfterChange();
  return true;
}

// The shape's outline becomes the path's nodes; its kind is remembered.
function promoteShapeToPathForNodeEdit(object) {
  if (!objectKinds.kindCan(object, "drawsNamedShape")) return false;
  const kind = ruleIsRecord(object.content) ? documentText(object.content.shapeType) || "rectangle" : "rectangle";
  const outline = shapePathSubpath(kind, ruleIsRecord(object.style) ? object.style : {}, { width: object.width, height: object.height });
  object.type = "path";
  object.content = { pathType: "bezier", closed: true, nodes: outline.nodes, subpaths: [], booleanOperation: "", sourceShapeType: kind };
  return true;
}

function renderPathNodeEditor(view, object) {
  if (!view || !object || object.id !== pathEditId || object.locked === true) return;
  const layer = document.createElement("div");
  layer.className = "path-node-editor";
  const lines = setSvgAttributes(svgNode("svg"), { class: "path-handle-lines", viewBox: "0 0 100 100", preserveAspectRatio: "none" });
  layer.append(lines);
  const parts = editedSubpaths(object);
  const primary = pathSelectedNode;
  const primaryNode = parts[primary.subpath] && parts[primary.subpath].nodes[primary.index];
  if (primaryNode) {
    const virtualReach = Math.max(8, ((VIRTUAL_HANDLE_PX / Math.max(0.25, zoom)) / Math.max(1, ruleNumber(object.width, 1))) * 100);
    for (const side of ["in", "out"]) {
      const real = Math.abs(primaryNode[`${side}X`]) + Math.abs(primaryNode[`${side}Y`]) > 0.001;
      const x = primaryNode.x + (real ? primaryNode[`${side}X`] : side === "in" ? -virtualReach : virtualReach);
      const y = primaryNode.y + (real ? primaryNode[`${side}Y`] : 0);
      lines.append(setSvgAttributes(svgNode("line"), {
        x1: primaryNode.x, y1: primaryNode.y, x2: x, y2: y, class: real ? "" : "virtual", "vector-effect": "non-scaling-stroke",
      }));
      const handle = nodeControl(`path-control path-handle${real ? "" : " virtual"}`, x, y, ruleText("pathHandle", "Bézier handle"));
      Object.assign(handle.dataset, { pathHandle: side, pathNode: nodeKey(primary.subpath, primary.index), pathVirtual: real ? "0" : "1" });
      layer.append(handle);
    }
  }
  parts.forEach((part, subpath) => part.nodes.forEach((node, index) => {
    const key = nodeKey(subpath, index);
    const selected = pathSelectedNodes.has(key);
    const isPrimary = subpath === primary.subpath && index === primary.index;
    const anchor = nodeControl(`path-control path-anchor${selected ? " selected" : ""}${isPrimary ? " primary" : ""}`, node.x, node.y,
      ruleText("pathNodeNumber", "Node {n}", { n: index + 1 }));
    anchor.dataset.pathNode = key;
    layer.append(anchor);
  }));
  view.append(layer);
}

// A corner gets handles along its neighbours; a curved node becomes a corner.
function togglePathNodeCurve(object, subpath, index) {
  const parts = editedSubpaths(object);
  const part = parts[subpath];
  const node = part && part.nodes[index];
  if (!node) return false;
  if (nodeIsCurved(node)) {
    Object.assign(node, { inX: 0, inY: 0, outX: 0, outY: 0, smooth: false });
  } else {
    const count = part.nodes.length;
    const previous = part.nodes[(index - 1 + count) % count];
    const next = part.nodes[(index + 1) % count];
    const dx = (next.x - previous.x) / 6;
    const dy = (next.y - previous.y) / 6;
    Object.assign(node, { inX: -dx, inY: -dy, outX: dx, outY: dy, smooth: true });
  }
  return changePathNodes(object, () => writeEditedSubpaths(object, parts));
}

function deleteSelectedPathNode() {
  const object = activeObjects().find((entry) => entry.id === pathEditId);
  if (!object) return false;
  const parts = editedSubpaths(object);
  const keys = pathSelectedNodes.size ? [...pathSelectedNodes] : [nodeKey(pathSelectedNode.subpath, pathSelectedNode.index)];
  const bySubpath = new Map();
  for (const key of keys) {
    const [subpath, index] = parseNodeKey(key);
    if (!parts[subpath] || !parts[subpath].nodes[index]) continue;
    if (!bySubpath.has(subpath)) bySubpath.set(subpath, []);
    bySubpath.get(subpath).push(index);
  }
  let removed = 0;
  for (const [subpath, indices] of bySubpath) {
    const part = parts[subpath];
    const room = Math.max(0, part.nodes.length - (part.closed ? 3 : 2));
    for (const index of indices.sort((a, b) => b - a).slice(0, room)) {
      part.nodes.splice(index, 1);
      removed += 1;
    }
  }
  if (!removed) {
    editorSeams.showToast(ruleText("pathMinimumNodes", "This path needs more nodes."), "error");
    return false;
  }
  return changePathNodes(object, () => {
    writeEditedSubpaths(object, parts);
    const first = parts.findIndex((part) => part.nodes.length);
    setPrimaryPathNode({ subpath: Math.max(0, first), index: Math.min(pathSelectedNode.index, parts[Math.max(0, first)].nodes.length - 1) });
    setSelectedPathNodes([nodeKey(pathSelectedNode.subpath, pathSelectedNode.index)]);
  });
}

// ---- pressing and dragging

function handlePathNodePress(event) {
  if (!pathEditId || event.button !== 0) return false;
  const object = activeObjects().find((entry) => entry.id === pathEditId);
  if (!object || object.locked === true) return false;
  const target = event.target instanceof Element ? event.target : null;
  const control = target ? target.closest(".path-control") : null;
  if (!control) return beginNodeMarquee(event, object);
  event.preventDefault();
  const [subpath, index] = parseNodeKey(control.dataset.pathNode);
  const key = nodeKey(subpath, index);
  const anchor = !control.dataset.pathHandle;
  if (anchor && ruleNumber(event.detail, 0) >= 2) {
    togglePathNodeCurve(object, subpath, index);
    return true;
  }
  if (anchor && (event.ctrlKey || event.metaKey || (event.shiftKey && !pathSelectedNodes.has(key)))) {
    toggleNodeInSelection(key, subpath, index);
    renderCanvas();
    return true;
  }
  if (!anchor || !pathSelectedNodes.has(key)) setSelectedPathNodes([key]);
  setPrimaryPathNode({ subpath, index });
  const parts = editedSubpaths(object);
  if (!anchor && control.dataset.pathVirtual === "1") realiseVirtualHandle(object, parts, subpath, index);
  const start = canvasPointToObjectNorm(object, pointerToCanvas(event));
  const starts = new Map([...pathSelectedNodes].map((entry) => {
    const [s, i] = parseNodeKey(entry);
    const node = parts[s] && parts[s].nodes[i];
    return [entry, node ? { x: node.x, y: node.y } : null];
  }));
  const state = { moved: false };
  beginGesture(event, {
    mode: anchor ? "path-node" : "path-handle",
    delegate: {
      move(moveEvent) {
        const at = canvasPointToObjectNorm(object, pointerToCanvas(moveEvent));
        const delta = constrainedDelta(object, at.x - start.x, at.y - start.y, moveEvent.shiftKey);
        if (anchor) moveSelectedNodes(parts, starts, delta);
        else moveHandle(parts[subpath].nodes[index], control.dataset.pathHandle, at, moveEvent.shiftKey, object);
        writeEditedSubpaths(object, parts);
        state.moved = true;
        setDirty(true);
        renderCanvas();
      },
      up() {
        // Gesture step: the drag (or the press that made a handle real) wrote the nodes live; the release
        // records it as one step, and a press that changed nothing only redraws.
        if (state.moved || control.dataset.pathVirtual === "1") changePathNodes(object, () => {});
        else editorSeams.renderAll();
      },
    },
  });
  renderCanvas();
  return true;
}

function beginNodeMarquee(event, object) {
  const additive = event.shiftKey || event.ctrlKey || event.metaKey;
  if (!additive) setSelectedPathNodes([]);
  const start = pointerToCanvas(event);
  const state = { current: start };
  beginGesture(event, {
    mode: "path-node-marquee",
    delegate: {
      move(moveEvent) {
        state.current = pointerToCanvas(moveEvent);
        drawNodeMarquee(start, state.current);
      },
      up(upEvent) {
        drawNodeMarquee(null);
        selectNodesInBox(object, start, pointerToCanvas(upEvent));
      },
    },
  });
  return true;
}

function renderPathNodeMarquee() {
  if (!(interaction && interaction.mode === "path-node-marquee")) drawNodeMarquee(null);
}

// ---- helpers

function editedSubpaths(object) {
  const core = presentationCore();
  const content = core.normalizePathContent(core.clone(ruleIsRecord(object.content) ? object.content : {}));
  return core.pathSubpaths(content).map((part) => ({ ...part, nodes: part.nodes.map((node) => ({ ...node })) }));
}

function writeEditedSubpaths(object, parts) {
  const content = ruleIsRecord(object.content) ? object.content : (object.content = {});
  if (content.pathType === "boolean" || content.pathType === "compound") {
    content.subpaths = parts.map((part) => ({ closed: part.closed, hole: part.hole, polygonIndex: part.polygonIndex, nodes: part.nodes }));
  } else if (parts[0]) {
    content.nodes = parts[0].nodes;
    content.closed = parts[0].closed;
  }
}

// A change of the nodes is one step, in which the object's box is fitted to its new geometry.
function changePathNodes(object, change) {
  return performEdit(() => {
    change();
    fitPathObjectToGeometry(object);
    return true;
  });
}

function nodeIsCurved(node) {
  return Math.abs(ruleNumber(node.inX, 0)) + Math.abs(ruleNumber(node.inY, 0)) + Math.abs(ruleNumber(node.outX, 0)) + Math.abs(ruleNumber(node.outY, 0)) > 0.001;
}

function nodeKey(subpath, index) {
  return `${Math.max(0, Math.round(ruleNumber(subpath, 0)))}:${Math.max(0, Math.round(ruleNumber(index, 0)))}`;
}

function parseNodeKey(key) {
  const [subpath, index] = documentText(key).split(":").map((part) => Math.max(0, Math.round(ruleNumber(part, 0))));
  return [subpath || 0, index || 0];
}

function nodeControl(className, x, y, title) {
  const button = document.createElement("button");
  button.type = "button";
  button.className = className;
  button.title = title;
  button.style.left = `${x}%`;
  button.style.top = `${y}%`;
  return button;
}

function toggleNodeInSelection(key, subpath, index) {
  if (pathSelectedNodes.has(key)) removeSelectedPathNode(key);
  else addSelectedPathNode(key);
  if (pathSelectedNodes.has(key)) {
    setPrimaryPathNode({ subpath, index });
  } else if (!pathSelectedNodes.has(nodeKey(pathSelectedNode.subpath, pathSelectedNode.index))) {
    const [first] = [...pathSelectedNodes];
    const [s, i] = first ? parseNodeKey(first) : [0, -1];
    setPrimaryPathNode({ subpath: s, index: i });
  }
}

function realiseVirtualHandle(object, parts, subpath, index) {
  const reach = Math.max(8, ((VIRTUAL_HANDLE_PX / Math.max(0.25, zoom)) / Math.max(1, ruleNumber(object.width, 1))) * 100);
  Object.assign(parts[subpath].nodes[index], { inX: -reach, inY: 0, outX: reach, outY: 0, smooth: true });
  writeEditedSubpaths(object, parts);
}

// With Shift only the axis along which the pointer moved further on the page keeps its delta.
function constrainedDelta(object, dx, dy, shift) {
  if (!shift) return { dx, dy };
  const pageDx = (dx / 100) * ruleNumber(object.width, 1);
  const pageDy = (dy / 100) * ruleNumber(object.height, 1);
  return Math.abs(pageDx) >= Math.abs(pageDy) ? { dx, dy: 0 } : { dx: 0, dy };
}

function moveSelectedNodes(parts, starts, delta) {
  for (const [key, start] of starts) {
    const [subpath, index] = parseNodeKey(key);
    const node = parts[subpath] && parts[subpath].nodes[index];
    if (node && start) Object.assign(node, { x: start.x + delta.dx, y: start.y + delta.dy });
  }
}

function moveHandle(node, side, at, shift, object) {
  const vector = constrainedDelta(object, at.x - node.x, at.y - node.y, shift);
  const other = side === "in" ? "out" : "in";
  node[`${side}X`] = vector.dx;
  node[`${side}Y`] = vector.dy;
  if (!node.smooth) return;
  const length = Math.hypot(vector.dx, vector.dy) || 1;
  const otherLength = Math.hypot(node[`${other}X`], node[`${other}Y`]) || length;
  node[`${other}X`] = (-vector.dx / length) * otherLength;
  node[`${other}Y`] = (-vector.dy / length) * otherLength;
}

function drawNodeMarquee(start, current) {
  const canvas = els.canvas || document.getElementById("canvas");
  if (!canvas) return;
  let box = canvas.querySelector(`.${NODE_MARQUEE_CLASS}`);
  if (!start) {
    if (box) box.remove();
    return;
  }
  if (!box) {
    box = document.createElement("div");
    box.className = NODE_MARQUEE_CLASS;
    canvas.append(box);
  }
  Object.assign(box.style, {
    left: `${Math.min(start.x, current.x)}px`, top: `${Math.min(start.y, current.y)}px`,
    width: `${Math.abs(current.x - start.x)}px`, height: `${Math.abs(current.y - start.y)}px`,
  });
}

function selectNodesInBox(object, a, b) {
  const left = Math.min(a.x, b.x);
  const right = Math.max(a.x, b.x);
  const top = Math.min(a.y, b.y);
  const bottom = Math.max(a.y, b.y);
  objectPathCanvasSubpaths(object).forEach((part, subpath) => part.nodes.forEach((node, index) => {
    if (node.x < left || node.x > right || node.y < top || node.y > bottom) return;
    addSelectedPathNode(nodeKey(subpath, index));
    setPrimaryPathNode({ subpath, index });
  }));
  if (!pathSelectedNodes.size) {
    finishPathEdit();
    return;
  }
  renderCanvas();
}

registerCanvasPressHandler(handlePathNodePress);
installCanvasSeams({ renderPathNodeEditor });
