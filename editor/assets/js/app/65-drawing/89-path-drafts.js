// Drawing paths: the pen (Bézier nodes click by click), the freehand pencil and the ink pens, which
// collect a draft shown in an overlay until it becomes a path object, and the ink eraser. Long strokes
// are thinned so that a draft never holds more than 2048 nodes.

const INK_PEN_WIDTH = 4;
const INK_MARKER_WIDTH = 20;
const INK_MARKER_OPACITY = 0.32;
const FREEHAND_NODE_LIMIT = 2048;
const PEN_SECOND_CLICK_MS = 520;
const PEN_SECOND_CLICK_PX = 9;
const DOT_LENGTH = 0.02;
const DEFAULT_PATH_STROKE = 3;
const ERASER_PROBE_PX = 3;

function handlePathToolPress(event) {
  if (activeTool === "pen") return pressPen(event);
  if (activeTool === "freehand" || activeTool === "ink-pen" || activeTool === "ink-marker") return beginFreehandStroke(event);
  if (activeTool === "ink-eraser") return eraseInkStroke(event);
  return false;
}

function cancelPathDraft() {
  setPathDraft(null);
  renderPathDraftOverlay();
}

function finalizePathDraft() {
  const draft = pathDraft;
  if (!draft) return false;
  const nodes = draft.nodes.map((node) => ({ ...node }));
  if (draft.ink && nodes.length === 1) nodes.push(cornerNode(nodes[0].x + DOT_LENGTH, nodes[0].y));
  if (nodes.length < 2) {
    cancelPathDraft();
    return false;
  }
  const drawn = draft.mode === "freehand" ? smoothFreehandNodes(nodes) : nodes;
  const bounds = pathGeometryBounds([{ nodes: drawn, closed: draft.closed }]);
  if (!bounds) {
    cancelPathDraft();
    return false;
  }
  const stroke = draft.ink ? draft.ink.width : DEFAULT_PATH_STROKE;
  const pad = stroke / 2;
  const left = bounds.left - pad;
  const top = bounds.top - pad;
  const width = Math.max(1, bounds.right - left + pad);
  const height = Math.max(1, bounds.bottom - top + pad);
  const path = defaultObject("path");
  Object.assign(path, { x: left, y: top, width, height });
  path.content = {
    pathType: draft.mode === "freehand" ? "freehand" : "bezier",
    closed: draft.closed,
    nodes: drawn.map((node) => ({
      x: ((node.x - left) / width) * 100, y: ((node.y - top) / height) * 100,
      inX: (node.inX / width) * 100, inY: (node.inY / height) * 100,
      outX: (node.outX / width) * 100, outY: (node.outY / height) * 100,
      smooth: node.smooth === true,
    })),
    subpaths: [],
    booleanOperation: "",
  };
  path.style = {
    ...path.style, blendMode: "normal", fillType: "color", fill: "#e8eef2",
    borderColor: draft.ink ? draft.ink.color : "#667085", borderWidth: stroke, lineStyle: "solid",
  };
  if (draft.ink) {
    path.name = draft.ink.opacity < 1 ? ruleText("inkMarker", "Highlighter") : ruleText("inkPen", "Pen");
    path.opacity = draft.ink.opacity;
  }
  const objects = activeObjects();
  path.z = objects.reduce((highest, object) => Math.max(highest, ruleNumber(object.z, 0)), 0) + 1;
  return performEdit(() => {
    objects.push(path);
    setPathDraft(null);
    endCanvasInteraction();
    if (draft.ink) {
      clearSelection();
    } else {
      setSelection([path.id], path.id);
      setActiveTool("select");
      updateToolUi();
    }
    return true;
  });
}

function smoothFreehandNodes(points) {
  const simple = simplifyPolyline(points, Math.max(1.5, 2.5 / Math.max(0.25, zoom)));
  const last = simple.length - 1;
  return simple.map((point, index) => {
    const previous = simple[Math.max(0, index - 1)];
    const next = simple[Math.min(last, index + 1)];
    const dx = (next.x - previous.x) / 6;
    const dy = (next.y - previous.y) / 6;
    return {
      x: point.x, y: point.y,
      inX: index === 0 ? 0 : -dx, inY: index === 0 ? 0 : -dy,
      outX: index === last ? 0 : dx, outY: index === last ? 0 : dy,
      smooth: index > 0 && index < last,
    };
  });
}

// Ramer-Douglas-Peucker: the ends stay, and a point stays where leaving it out would move the line by
// more than the tolerance.
function simplifyPolyline(points, tolerance = 2) {
  const list = Array.isArray(points) ? points : [];
  if (list.length <= 2) return list.slice();
  const first = list[0];
  const last = list[list.length - 1];
  let farthest = 0;
  let distance = -1;
  for (let index = 1; index < list.length - 1; index += 1) {
    const gap = pointToSegmentDistance(list[index], first, last);
    if (gap > distance) {
      distance = gap;
      farthest = index;
    }
  }
  if (distance * distance <= tolerance * tolerance) return [first, last];
  const head = simplifyPolyline(list.slice(0, farthest + 1), tolerance);
  const tail = simplifyPolyline(list.slice(farthest), tolerance);
  return [...head, ...tail.slice(1)];
}

// The overlay and its node marks stay between pointer moves and only what changed is written: a long
// stroke grows by one node a move, and drawing every mark afresh made each move cost the whole stroke.
function renderPathDraftOverlay() {
  const canvas = typeof document !== "undefined" ? els.canvas || document.getElementById("canvas") : null;
  if (!canvas) return;
  const overlays = [...canvas.querySelectorAll(".path-draft-overlay")];
  const draft = pathDraft;
  if (!draft || !draft.nodes.length) {
    for (const old of overlays) old.remove();
    return;
  }
  for (const extra of overlays.slice(1)) extra.remove();
  const svg = overlays[0] || pathDraftOverlayNode(canvas);
  const scale = Math.max(0.25, zoom);
  const color = draft.ink ? draft.ink.color : documentText(project.settings && project.settings.projectColor) || "#f5840b";
  setSvgAttributes(svg, { viewBox: `0 0 ${pageWidth()} ${pageHeight()}` });
  setSvgAttributes(svg.firstChild, {
    d: presentationCore().pathSubpathD({ nodes: draft.nodes, closed: draft.closed }),
    fill: draft.closed ? "rgba(19,135,90,.10)" : "none",
    stroke: color,
    "stroke-width": draft.ink ? draft.ink.width : 2 / scale,
    "stroke-opacity": draft.ink ? draft.ink.opacity : 1,
  });
  const marks = svg.childNodes;
  const written = svg.pathDraftMarks;
  while (marks.length > draft.nodes.length + 1) svg.lastChild.remove();
  written.length = Math.min(written.length, draft.nodes.length);
  draft.nodes.forEach((node, index) => {
    const mark = marks[index + 1] || svg.appendChild(svgNode("circle"));
    const radius = (index === 0 ? 5 : 4) / scale;
    const last = written[index];
    if (last && last.x === node.x && last.y === node.y && last.radius === radius) return;
    setSvgAttributes(mark, { class: index === 0 ? "path-draft-start" : "path-draft-node", cx: node.x, cy: node.y, r: radius });
    written[index] = { x: node.x, y: node.y, radius };
  });
}

function pathDraftOverlayNode(canvas) {
  const svg = setSvgAttributes(svgNode("svg"), { class: "path-draft-overlay", preserveAspectRatio: "none", "aria-hidden": "true" });
  svg.pathDraftMarks = [];
  svg.append(setSvgAttributes(svgNode("path"), { "vector-effect": "non-scaling-stroke", "stroke-linecap": "round", "stroke-linejoin": "round" }));
  canvas.append(svg);
  return svg;
}

// Removes the topmost visible, unlocked freehand path whose stroke passes under the pointer.
function eraseInkStroke(event) {
  if (event.preventDefault) event.preventDefault();
  if (presentationProtected()) return true;
  const point = pointerToCanvas(event);
  const reach = ERASER_PROBE_PX / Math.max(0.01, zoom);
  const probes = [point, { x: point.x - reach, y: point.y }, { x: point.x + reach, y: point.y }, { x: point.x, y: point.y - reach }, { x: point.x, y: point.y + reach }];
  const objects = activeObjects();
  const candidates = orderByZ(objects).reverse().filter((object) => objectKinds.kindCan(object, "storesNodes") && object.visible !== false
    && object.locked !== true && ruleIsRecord(object.content) && object.content.pathType === "freehand");
  const hit = candidates.find((object) => {
    const half = Math.max(0.5, ruleNumber(object.style && object.style.borderWidth, DEFAULT_PATH_STROKE) / 2);
    return objectPathCanvasSubpaths(object, objects).some((part) => {
      const line = flattenSubpath(part);
      return probes.some((probe) => polylineDistance(probe, line, part.closed) <= half);
    });
  });
  if (!hit) return true;
  return performEdit(() => {
    objects.splice(objects.indexOf(hit), 1);
    clearSelection();
    return true;
  });
}

// ---- the pen

function pressPen(event) {
  const point = pointerToCanvas(event);
  const draft = pathDraft && pathDraft.mode === "bezier" ? pathDraft : null;
  if (draft && draft.nodes.length >= 2 && (ruleNumber(event.detail, 0) >= 2 || isPenSecondClick(draft.lastClick, event))) {
    finalizePathDraft();
    return true;
  }
  if (!draft) setPathDraft({ mode: "bezier", ink: null, closed: false, nodes: [], lastClick: null });
  const nodes = pathDraft.nodes;
  if (nodes.length >= 3 && distanceBetween(point, nodes[0]) <= 10 / Math.max(0.25, zoom)) {
    updatePathDraft({ closed: true });
    finalizePathDraft();
    return true;
  }
  const node = cornerNode(point.x, point.y);
  nodes.push(node);
  updatePathDraft({ lastClick: { time: Date.now(), clientX: event.clientX, clientY: event.clientY } });
  beginGesture(event, {
    mode: "path-pen-handle",
    delegate: {
      move(moveEvent) {
        const at = pointerToCanvas(moveEvent);
        let dx = at.x - point.x;
        let dy = at.y - point.y;
        if (moveEvent.shiftKey) {
          if (Math.abs(dx) >= Math.abs(dy)) dy = 0;
          else dx = 0;
        }
        Object.assign(node, { outX: dx, outY: dy, inX: -dx, inY: -dy, smooth: Math.hypot(dx, dy) > 1 });
        renderPathDraftOverlay();
      },
      up() {},
    },
  });
  renderPathDraftOverlay();
  return true;
}

function isPenSecondClick(lastClick, event) {
  return Boolean(lastClick) && Date.now() - lastClick.time <= PEN_SECOND_CLICK_MS
    && Math.hypot(event.clientX - lastClick.clientX, event.clientY - lastClick.clientY) <= PEN_SECOND_CLICK_PX;
}

// ---- freehand and ink

function beginFreehandStroke(event) {
  const ink = activeTool === "ink-pen" ? { color: inkColor, width: INK_PEN_WIDTH, opacity: 1 }
    : activeTool === "ink-marker" ? { color: inkColor, width: INK_MARKER_WIDTH, opacity: INK_MARKER_OPACITY } : null;
  if (ink && presentationProtected()) return true;
  const start = pointerToCanvas(event);
  setPathDraft({ mode: "freehand", ink, closed: false, nodes: [cornerNode(start.x, start.y)], lastClick: null });
  beginGesture(event, {
    mode: "path-freehand",
    delegate: {
      move(moveEvent) {
        addFreehandPoint(pointerToCanvas(moveEvent));
        renderPathDraftOverlay();
      },
      up(upEvent) {
        if (!pathDraft) return;
        if (pathDraft.ink && (upEvent.type === "pointercancel" || presentationProtected())) {
          cancelPathDraft();
          return;
        }
        const end = pointerToCanvas(upEvent);
        const last = pathDraft.nodes[pathDraft.nodes.length - 1];
        if (pathDraft.ink && distanceBetween(end, last) > DOT_LENGTH) pathDraft.nodes.push(cornerNode(end.x, end.y));
        finalizePathDraft();
      },
    },
  });
  renderPathDraftOverlay();
  return true;
}

function addFreehandPoint(point) {
  const nodes = pathDraft.nodes;
  const last = nodes[nodes.length - 1];
  if (distanceBetween(point, last) < Math.max(0.7, 2 / Math.max(0.25, zoom))) return;
  if (nodes.length >= FREEHAND_NODE_LIMIT) updatePathDraft({ nodes: nodes.filter((node, index) => index % 2 === 0) });
  pathDraft.nodes.push(cornerNode(point.x, point.y));
}

function cornerNode(x, y) {
  return { x, y, inX: 0, inY: 0, outX: 0, outY: 0, smooth: false };
}
