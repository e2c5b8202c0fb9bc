// What the canvas draws around linked text frames: the out and in ports of the one selected frame
// (add a linked frame, break the story before this frame), the labels naming each frame's neighbours,
// and the lines joining them. Ports keep their screen size on the stage; labels live in the page and
// are scaled back by the zoom so they read the same at every zoom.

const DTP_PORT_SIZE = 20;
const DTP_PORT_OFFSET_X = 18;
const DTP_PORT_OFFSET_Y = 28;
const DTP_LABEL_GAP = 6;
const DTP_LABEL_INSET = 2;

// The selected frame of its own and whether its text was overset when its port last measured it.
let dtpFlowPortOverset = { id: "", overset: false };
// label -> { width, height }: a label's size, read once; each step of a drag places the labels, and
// reading it after the views moved laid the whole page out for every label.
const dtpLabelSizes = new WeakMap();

// Ports and labels live on the stage, which is searched for them rather than the whole page: the slide
// list of a large deck holds thousands of elements.
function renderDtpFlowPorts() {
  const stage = els.canvasStage || document.getElementById("canvasStage");
  if (!stage) return;
  for (const port of stage.querySelectorAll(".dtp-text-flow-overlay-port")) port.remove();
  const object = dtpFlowSelectedFrame();
  if (!object || object.locked === true) return;
  const content = object.content || {};
  if (!content.nextFrameId) {
    const overset = dtpFlowPortShowsOverset(object);
    stage.append(dtpFlowPort(object, "out", overset ? t("addFrameForOverset") : t("addLinkedTextFrame"), overset));
  }
  if (content.prevFrameId) stage.append(dtpFlowPort(object, "in", t("breakTextFlow"), false));
  syncDtpFlowPortsLive(object);
}

function syncDtpFlowPortsLive(object) {
  const stage = els.canvasStage || document.getElementById("canvasStage");
  if (!object || !stage) return;
  for (const port of stage.querySelectorAll(".dtp-text-flow-overlay-port")) {
    if (port.dataset.dtpFlowObject !== object.id) continue;
    const point = dtpFlowOverlayPoint(object, port.dataset.dtpFlowKind);
    Object.assign(port.style, { left: `${point.x - DTP_PORT_SIZE / 2}px`, top: `${point.y - DTP_PORT_SIZE / 2}px` });
  }
}

function renderDtpFlowLinks() {
  clearDtpFlowLinks();
  const object = dtpFlowSelectedFrame();
  const flow = dtpTextFlow();
  const canvas = els.canvas || document.getElementById("canvas");
  if (!object || !flow || !canvas) return;
  const frames = dtpStoryChain(flow, object);
  if (frames.length < 2) return;
  frames.forEach((frame, index) => {
    if (!dtpCanvasView(frame.id)) return;
    if (index > 0) canvas.append(dtpFlowFrameLabel(frame, frames[index - 1], "prev"));
    if (index < frames.length - 1) canvas.append(dtpFlowFrameLabel(frame, frames[index + 1], "next"));
  });
  syncDtpFlowLinksLive();
}

// Moves labels and lines in place while frames are dragged, and drops lines whose labels are gone.
function syncDtpFlowLinksLive() {
  const canvas = els.canvas || document.getElementById("canvas");
  if (!canvas) return;
  const objects = activeObjects();
  const labels = [...canvas.querySelectorAll(".dtp-text-flow-frame-label")];
  // Measured together before any is placed: one layout for all of them.
  for (const label of labels) dtpLabelSize(label);
  for (const label of labels) {
    const frame = objects.find((item) => item.id === label.dataset.dtpFlowFrame);
    if (frame) positionDtpFlowFrameLabel(label, frame, objects);
  }
  let overlay = canvas.querySelector(".dtp-text-flow-links-overlay");
  const find = (frameId, edge) => labels.find((label) => label.dataset.dtpFlowFrame === frameId && label.dataset.dtpFlowEdge === edge);
  const pairs = labels.filter((label) => label.dataset.dtpFlowEdge === "next")
    .map((from) => [from, find(from.dataset.dtpFlowRelatedFrame, "prev")]).filter(([, to]) => to);
  if (overlay) for (const line of overlay.querySelectorAll(".dtp-text-flow-link-line")) {
    if (!pairs.some(([from, to]) => line.dataset.dtpFlowFrom === from.dataset.dtpFlowFrame && line.dataset.dtpFlowTo === to.dataset.dtpFlowFrame)) line.remove();
  }
  if (!pairs.length) {
    if (overlay) overlay.remove();
    return;
  }
  if (!overlay) {
    overlay = document.createElementNS(SVG_NS, "svg");
    overlay.classList.add("dtp-text-flow-links-overlay");
    overlay.setAttribute("aria-hidden", "true");
    canvas.append(overlay);
  }
  overlay.setAttribute("viewBox", `0 0 ${ruleNumber(project.settings.width, 1280)} ${ruleNumber(project.settings.height, 720)}`);
  const scale = Math.max(0.01, zoom);
  const round = (value) => String(Math.round(value * 100) / 100);
  for (const [from, to] of pairs) {
    let line = [...overlay.querySelectorAll(".dtp-text-flow-link-line")]
      .find((item) => item.dataset.dtpFlowFrom === from.dataset.dtpFlowFrame && item.dataset.dtpFlowTo === to.dataset.dtpFlowFrame);
    if (!line) {
      line = document.createElementNS(SVG_NS, "line");
      line.classList.add("dtp-text-flow-link-line");
      line.dataset.dtpFlowFrom = from.dataset.dtpFlowFrame;
      line.dataset.dtpFlowTo = to.dataset.dtpFlowFrame;
      line.setAttribute("vector-effect", "non-scaling-stroke");
      overlay.append(line);
    }
    const start = dtpLabelBox(from);
    const end = dtpLabelBox(to);
    line.setAttribute("x1", round(start.left + start.width - DTP_LABEL_INSET / scale));
    line.setAttribute("y1", round(start.top + start.height / 2));
    line.setAttribute("x2", round(end.left + DTP_LABEL_INSET / scale));
    line.setAttribute("y2", round(end.top + end.height / 2));
    line.setAttribute("stroke-width", String(Math.max(0.8, 1.4 / scale)));
  }
}

function clearDtpFlowLinks() {
  const canvas = els.canvas || document.getElementById("canvas");
  if (!canvas) return;
  for (const element of canvas.querySelectorAll(".dtp-text-flow-frame-label, .dtp-text-flow-links-overlay")) element.remove();
}

// A label's place in screen pixels around its frame, kept inside the canvas, then written in page units.
function positionDtpFlowFrameLabel(label, frame, objects) {
  const scale = Math.max(0.01, zoom);
  const position = absolutePosition(frame, objects);
  const box = {
    left: position.x * scale, top: position.y * scale,
    right: (position.x + ruleNumber(frame.width, 0)) * scale, bottom: (position.y + ruleNumber(frame.height, 0)) * scale,
  };
  const { width, height } = dtpLabelSize(label);
  const canvasWidth = ruleNumber(project.settings.width, 1280) * scale;
  const canvasHeight = ruleNumber(project.settings.height, 720) * scale;
  const prev = label.dataset.dtpFlowEdge === "prev";
  let x = prev ? box.left : box.right - width;
  let y = prev ? box.top - DTP_LABEL_GAP - height : box.bottom + DTP_LABEL_GAP;
  x = ruleClamp(x, DTP_LABEL_INSET, Math.max(DTP_LABEL_INSET, canvasWidth - width - DTP_LABEL_INSET));
  if (y < 0) y = box.top + DTP_LABEL_GAP;
  else if (y + height > canvasHeight) y = box.bottom - DTP_LABEL_GAP - height;
  Object.assign(label.style, { left: `${x / scale}px`, top: `${y / scale}px`, transform: `scale(${1 / scale})`, transformOrigin: "0 0" });
}

// Where a port's centre lies on the stage: beside the frame's box, turned and mirrored with the frame.
function dtpFlowOverlayPoint(object, kind) {
  const scale = Math.max(0.01, zoom);
  const frame = els.canvasFrame || document.getElementById("canvasFrame");
  const offsetX = frame ? ruleNumber(parseFloat(frame.style.left), 0) : 0;
  const offsetY = frame ? ruleNumber(parseFloat(frame.style.top), 0) : 0;
  const position = absolutePosition(object, activeObjects());
  const left = offsetX + position.x * scale;
  const top = offsetY + position.y * scale;
  const width = ruleNumber(object.width, 0) * scale;
  const height = ruleNumber(object.height, 0) * scale;
  const center = { x: left + width / 2, y: top + height / 2 };
  let x = kind === "out" ? left + width + DTP_PORT_OFFSET_X : left - DTP_PORT_OFFSET_X;
  let y = kind === "out" ? top + height - DTP_PORT_OFFSET_Y : top + DTP_PORT_OFFSET_Y;
  const style = object.style || {};
  if (style.flipX === true) x = 2 * center.x - x;
  if (style.flipY === true) y = 2 * center.y - y;
  const angle = (ruleNumber(object.rotation, 0) * Math.PI) / 180;
  const dx = x - center.x;
  const dy = y - center.y;
  return { x: center.x + dx * Math.cos(angle) - dy * Math.sin(angle), y: center.y + dx * Math.sin(angle) + dy * Math.cos(angle) };
}

// ---- helpers

// A frame of its own that the layout does not hold yet is measured once the page is drawn. Until then
// its port shows what it showed before; it is drawn again if that changed.
function dtpFlowPortShowsOverset(object) {
  if (dtpTextLayoutCache.has(object.id) || !singleFrameStory(object)) {
    const info = dtpTextInfo(object);
    return Boolean(info && info.overset);
  }
  runAfterNextPaint(measureDtpFlowPort);
  return dtpFlowPortShownOverset(object);
}

function measureDtpFlowPort() {
  const object = dtpFlowSelectedFrame();
  if (!object || !project) return;
  const info = dtpTextInfo(object);
  const overset = Boolean(info && info.overset);
  const shown = dtpFlowPortShownOverset(object);
  dtpFlowPortOverset = { id: object.id, overset };
  if (overset !== shown) renderDtpFlowPorts();
}

function dtpFlowPortShownOverset(object) {
  return dtpFlowPortOverset.id === object.id && dtpFlowPortOverset.overset;
}

// The one selected text frame not on a path, while linked frames are shown.
function dtpFlowSelectedFrame() {
  const editor = ruleIsRecord(project && project.editor) ? project.editor : {};
  if (editor.showLinkedTextFrames === false) return null;
  const selection = selectedObjects();
  const object = selection.length === 1 ? selection[0] : null;
  return objectKinds.kindCan(object, "isTextFrame") && !(object.content && object.content.textPathTargetId) ? object : null;
}

function dtpCanvasView(objectId) {
  return [...document.querySelectorAll("#canvas .canvas-object[data-object-id]")].find((view) => view.dataset.objectId === objectId) || null;
}

function dtpFlowPort(object, kind, label, overset) {
  const port = document.createElement("button");
  port.type = "button";
  port.className = `dtp-text-flow-port dtp-text-flow-overlay-port dtp-text-flow-${kind}${overset ? " overset" : ""}`;
  port.dataset.dtpFlowKind = kind;
  port.dataset.dtpFlowObject = object.id;
  port.setAttribute(kind === "out" ? "data-dtp-canvas-add-frame" : "data-dtp-canvas-break-before", object.id);
  port.title = label;
  port.setAttribute("aria-label", label);
  port.textContent = kind === "out" ? (overset ? "+" : "›") : "‹";
  port.addEventListener("pointerdown", (event) => {
    if (event.button !== 0) return;
    event.preventDefault();
    event.stopPropagation();
    const target = activeObjects().find((item) => item.id === object.id);
    if (kind === "out") createLinkedTextFrameAfter(target);
    else breakTextFlowBefore(target);
  });
  return port;
}

function dtpFlowFrameLabel(frame, related, edge) {
  const label = document.createElement("div");
  label.className = `dtp-text-flow-frame-label dtp-text-flow-frame-label-${edge}`;
  label.dataset.dtpFlowFrame = frame.id;
  label.dataset.dtpFlowEdge = edge;
  label.dataset.dtpFlowRelatedFrame = related.id;
  const name = documentText(related.name).trim() || t("text");
  label.textContent = edge === "prev" ? `→ ${name}` : `${name} →`;
  return label;
}

// A label's box in page units.
function dtpLabelBox(label) {
  const scale = Math.max(0.01, zoom);
  const { width, height } = dtpLabelSize(label);
  return { left: ruleNumber(parseFloat(label.style.left), 0), top: ruleNumber(parseFloat(label.style.top), 0), width: width / scale, height: height / scale };
}

// A label not laid out yet (off the page, or hidden) is measured again next time.
function dtpLabelSize(label) {
  const kept = dtpLabelSizes.get(label);
  if (kept) return kept;
  const size = { width: label.offsetWidth, height: label.offsetHeight };
  if (size.width && size.height) dtpLabelSizes.set(label, size);
  return size;
}
