// Text on a path (TarvoDtpTextPath): a text object set along the outline of a shape, a path or a line on
// the same slide. Describes outlines as SVG path data in a 0..100 box, decides which targets may carry a
// text, copies the target's geometry onto the text, turns rich HTML into styled runs and draws them along
// the outline; for editing it maps a pointer to a character offset and draws the caret or selection.
(function () {
  "use strict";

  const SVG_NS = "http://www.w3.org/2000/svg";
  const XLINK_NS = "http://www.w3.org/1999/xlink";
  const VIEW_BOX = "0 0 100 100";
  const LINE_D = "M 0 50 L 100 50";
  const OVAL_D = "M 50 0 C 77.614 0 100 22.386 100 50 C 100 77.614 77.614 100 50 100 C 22.386 100 0 77.614 0 50 C 0 22.386 22.386 0 50 0 Z";
  const HEART_D = "M50 100 C41.6667 89.0244 0 63.4146 0 31.7073 C0 13.4146 13.0952 0 29.7619 0 C39.2857 0 46.4286 4.878 50 13.4146 C53.5714 4.878 60.7143 0 70.2381 0 C86.9048 0 100 13.4146 100 31.7073 C100 63.4146 58.3333 89.0244 50 100 Z";
  const BEZIER_CIRCLE = 0.5522847498307936;
  // The kinds a text may be set along: kind -> its outline (target, content) as SVG path data in the 0..100 box.
  const OUTLINE_BY_KIND = new Map([
    ["shape", shapeOutlineD],
    ["path", (target, content) => pathDescriptorD(content)],
    ["line", () => LINE_D],
  ]);
  const DEFAULT_STYLE = Object.freeze({ fontFamily: "Inter", fontSize: 32, fontWeight: "400", fontStyle: "normal", color: "#17202a" });
  const PATH_ID_PREFIX = "tarvo-text-path-";
  let pathSerial = 0;

  function descriptor(target) {
    if (!isRecord(target)) return null;
    const outline = OUTLINE_BY_KIND.get(target.type);
    const d = outline ? outline(target, isRecord(target.content) ? target.content : {}) : "";
    return d ? { d, viewBox: VIEW_BOX } : null;
  }

  function shapeOutlineD(target, content) {
    const kind = content.shapeType;
    if (kind === "rectangle") {
      return roundedRectangleD(isRecord(target.style) ? target.style : {}, { width: num(target.width, 300), height: num(target.height, 180) });
    }
    if (kind === "oval") return OVAL_D;
    if (kind === "heart") return HEART_D;
    return polygonD(kind);
  }

  function eligibleTarget(text, target) {
    if (!isRecord(text) || !isRecord(target) || text === target || (text.id && text.id === target.id)) return false;
    return OUTLINE_BY_KIND.has(target.type) && (text.parentId || "") === (target.parentId || "");
  }

  function syncGeometry(text, target) {
    if (!eligibleTarget(text, target)) return false;
    text.x = num(target.x, 0);
    text.y = num(target.y, 0);
    text.rotation = num(target.rotation, 0);
    text.parentId = target.parentId || "";
    text.width = Math.max(1, num(target.width, 100));
    text.height = Math.max(1, num(target.height, 100));
    const targetStyle = isRecord(target.style) ? target.style : {};
    if (!isRecord(text.style)) text.style = {};
    text.style.flipX = targetStyle.flipX === true;
    text.style.flipY = targetStyle.flipY === true;
    return true;
  }

  function richRuns(html, baseStyle) {
    const base = runStyleFrom(isRecord(baseStyle) ? baseStyle : {});
    const source = html === undefined || html === null ? "" : String(html);
    if (!hasPage()) {
      const plain = source.replace(/<[^>]*>/g, "");
      return plain ? [{ text: plain, style: base }] : [];
    }
    const template = document.createElement("template");
    template.innerHTML = source;
    const runs = [];
    collectRuns(template.content, base, runs);
    return runs.filter((run) => run.text !== "");
  }

  function renderInto(element, text, target, html, baseStyle) {
    if (!hasPage() || !element || !isRecord(text)) return false;
    const outline = descriptor(target);
    if (!outline) return false;
    const textStyle = isRecord(text.style) ? text.style : {};
    const base = isRecord(baseStyle) ? baseStyle : textStyle;
    const pick = (key) => presentOr(base[key], presentOr(textStyle[key], DEFAULT_STYLE[key]));
    const width = Math.max(1, num(target.width, num(text.width, 100)));
    const height = Math.max(1, num(target.height, num(text.height, 100)));

    element.replaceChildren();
    element.classList.add("dtp-text-path-content");
    element.style.padding = "0";
    element.style.overflow = "visible";
    element.style.alignItems = "normal";
    element.style.justifyContent = "normal";

    const svg = svgElement("svg", { class: "dtp-text-path-svg", viewBox: `0 0 ${width} ${height}`, preserveAspectRatio: "none", overflow: "visible" });
    const defs = svgElement("defs");
    const id = uniquePathId(text.id);
    defs.appendChild(svgElement("path", { id, d: scalePathData(outline.d, width / 100, height / 100) }));
    svg.appendChild(defs);

    const drawing = {
      fontFamily: String(pick("fontFamily")),
      fontSize: num(pick("fontSize"), DEFAULT_STYLE.fontSize),
      fontWeight: String(pick("fontWeight")),
      fontStyle: String(pick("fontStyle")),
      color: String(pick("color")),
      textDecoration: String(presentOr(textStyle.textDecoration, "none")),
      letterSpacing: typeof textStyle.letterSpacing === "number" ? textStyle.letterSpacing : 0,
    };
    const textElement = svgElement("text", {
      class: "dtp-text-path-rendered-text",
      "font-family": drawing.fontFamily,
      "font-size": drawing.fontSize,
      "font-weight": drawing.fontWeight,
      "font-style": drawing.fontStyle,
      fill: drawing.color,
      "text-anchor": ["start", "middle", "end"].includes(textStyle.textPathAlign) ? textStyle.textPathAlign : "start",
    });
    textElement.style.whiteSpace = "pre";
    if (typeof textStyle.letterSpacing === "number") textElement.setAttribute("letter-spacing", String(textStyle.letterSpacing));
    const shift = num(textStyle.textPathBaseline, 0);
    if (shift !== 0) textElement.setAttribute("dy", String(shift));

    const textPath = svgElement("textPath", { href: `#${id}`, startOffset: `${clamp(num(textStyle.textPathStartOffset, 0), 0, 100)}%` });
    textPath.setAttributeNS(XLINK_NS, "xlink:href", `#${id}`);
    for (const run of richRuns(html, drawing)) textPath.appendChild(runSpan(run, drawing));
    textElement.appendChild(textPath);
    svg.appendChild(textElement);
    element.appendChild(svg);
    return true;
  }

  function roundedRectangleD(style, box) {
    const source = isRecord(style) ? style : {};
    const size = isRecord(box) ? box : {};
    const width = Math.max(1, num(size.width, 300));
    const height = Math.max(1, num(size.height, 180));
    const base = Math.max(0, num(source.radius, 0));
    const radius = (key) => Math.max(0, num(source[key], base));
    let [tl, tr, br, bl] = [radius("radiusTL"), radius("radiusTR"), radius("radiusBR"), radius("radiusBL")];
    const ratio = (length, sum) => (sum > 0 ? length / sum : 1);
    const scale = Math.min(1, ratio(width, tl + tr), ratio(width, bl + br), ratio(height, tl + bl), ratio(height, tr + br));
    [tl, tr, br, bl] = [tl, tr, br, bl].map((value) => value * scale);
    const corner = (value) => ({ x: (value / width) * 100, y: (value / height) * 100 });
    const [a, b, c, d] = [corner(tl), corner(tr), corner(br), corner(bl)];
    if ([a, b, c, d].every((value) => value.x < 0.001 && value.y < 0.001)) return "M 0 0 L 100 0 L 100 100 L 0 100 Z";
    const k = BEZIER_CIRCLE;
    const p = (x, y) => `${round3(x)} ${round3(y)}`;
    return [
      `M ${p(a.x, 0)}`,
      `L ${p(100 - b.x, 0)}`, `C ${p(100 - b.x + k * b.x, 0)} ${p(100, b.y - k * b.y)} ${p(100, b.y)}`,
      `L ${p(100, 100 - c.y)}`, `C ${p(100, 100 - c.y + k * c.y)} ${p(100 - c.x + k * c.x, 100)} ${p(100 - c.x, 100)}`,
      `L ${p(d.x, 100)}`, `C ${p(d.x - k * d.x, 100)} ${p(0, 100 - d.y + k * d.y)} ${p(0, 100 - d.y)}`,
      `L ${p(0, a.y)}`, `C ${p(0, a.y - k * a.y)} ${p(a.x - k * a.x, 0)} ${p(a.x, 0)}`,
      "Z",
    ].join(" ");
  }

  function subpathD(subpath) {
    const nodes = isRecord(subpath) && Array.isArray(subpath.nodes) ? subpath.nodes.filter(isRecord) : [];
    if (!nodes.length) return "";
    const at = (node) => `${round3(num(node.x, 0))} ${round3(num(node.y, 0))}`;
    const segment = (from, to) => {
      const handles = Math.hypot(num(from.outX, 0), num(from.outY, 0)) + Math.hypot(num(to.inX, 0), num(to.inY, 0));
      if (handles <= 0.001) return `L ${at(to)}`;
      const first = { x: num(from.x, 0) + num(from.outX, 0), y: num(from.y, 0) + num(from.outY, 0) };
      const second = { x: num(to.x, 0) + num(to.inX, 0), y: num(to.y, 0) + num(to.inY, 0) };
      return `C ${at(first)} ${at(second)} ${at(to)}`;
    };
    const parts = [`M ${at(nodes[0])}`];
    for (let index = 1; index < nodes.length; index += 1) parts.push(segment(nodes[index - 1], nodes[index]));
    if (subpath.closed === true && nodes.length > 1) parts.push(segment(nodes[nodes.length - 1], nodes[0]), "Z");
    return parts.join(" ");
  }

  function caretOffsetFromClientPoint(element, x, y) {
    const drawn = drawnText(element);
    const count = drawn ? characterCount(drawn) : 0;
    if (!count) return 0;
    const pointer = { x: num(x, 0), y: num(y, 0) };
    let best = 0;
    let bestDistance = Infinity;
    for (let index = 0; index < count; index += 1) {
      const start = toPage(drawn, drawn.getStartPositionOfChar(index));
      const end = toPage(drawn, drawn.getEndPositionOfChar(index));
      const { distance, t } = segmentDistance(pointer, start, end);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = index + (t >= 0.5 ? 1 : 0);
      }
    }
    return clamp(best, 0, count);
  }

  function updateEditOverlay(element, bookmark) {
    clearEditOverlay(element);
    const drawn = drawnText(element);
    if (!drawn) return false;
    const count = characterCount(drawn);
    const mark = isRecord(bookmark) ? bookmark : {};
    const start = clamp(Math.round(num(mark.start, 0)), 0, count);
    const end = clamp(Math.round(num(mark.end, start)), 0, count);
    const group = svgElement("g", { class: "dtp-text-path-edit-overlay" });
    group.style.pointerEvents = "none";
    if (end > start) {
      for (let index = start; index < end; index += 1) {
        const from = drawn.getStartPositionOfChar(index);
        const to = drawn.getEndPositionOfChar(index);
        group.appendChild(svgElement("line", {
          class: "dtp-text-path-selection-segment", x1: from.x, y1: from.y, x2: to.x, y2: to.y,
          "stroke-width": Math.max(5, 0.82 * characterHeight(drawn, index, 12)),
        }));
      }
    } else {
      group.appendChild(caretLine(drawn, start, count));
    }
    drawn.parentNode.insertBefore(group, drawn);
    return true;
  }

  function clearEditOverlay(element) {
    if (!element || typeof element.querySelectorAll !== "function") return;
    element.querySelectorAll(".dtp-text-path-edit-overlay").forEach((overlay) => overlay.remove());
  }

  // ---- helpers

  function isRecord(value) {
    return Boolean(value) && typeof value === "object" && !Array.isArray(value);
  }

  function num(value, fallback) {
    const number = typeof value === "string" && value.trim() !== "" ? Number(value) : value;
    return typeof number === "number" && Number.isFinite(number) ? number : fallback;
  }

  function clamp(value, min, max) {
    return Math.min(max, Math.max(min, value));
  }

  function round3(value) {
    const rounded = Math.round(value * 1000) / 1000;
    return Object.is(rounded, -0) ? 0 : rounded;
  }

  function presentOr(value, fallback) {
    return value === undefined || value === null || value === "" ? fallback : value;
  }

  function hasPage() {
    return typeof document !== "undefined" && Boolean(document) && typeof document.createElementNS === "function";
  }

  function pathDescriptorD(content) {
    const subpaths = (content.pathType === "boolean" || content.pathType === "compound") && Array.isArray(content.subpaths)
      && content.subpaths.length ? content.subpaths.filter(isRecord) : null;
    const parts = subpaths || [{ nodes: content.nodes, closed: content.closed === true, hole: false }];
    const used = parts.find((part) => part.hole !== true && Array.isArray(part.nodes) && part.nodes.length >= 2) || parts[0];
    return used ? subpathD(used) : "";
  }

  function polygonD(kind) {
    const geometry = window.TarvoTextWrapGeometry;
    const table = geometry && isRecord(geometry.OUTLINE_POINTS) ? geometry.OUTLINE_POINTS : {};
    if (typeof kind !== "string" || !Object.prototype.hasOwnProperty.call(table, kind)) return "";
    const points = table[kind].split(" ").map((pair) => pair.split(",").join(" "));
    return `M ${points[0]} ${points.slice(1).map((point) => `L ${point}`).join(" ")} Z`;
  }

  // Scales absolute path data from the 0..100 box: numbers alternate between x and y within a command.
  function scalePathData(d, scaleX, scaleY) {
    let axis = 0;
    return String(d).match(/[A-Za-z]|-?\d*\.?\d+(?:e[-+]?\d+)?/g).map((token) => {
      if (/[A-Za-z]/.test(token)) {
        axis = 0;
        return token;
      }
      const value = Number(token) * (axis % 2 === 0 ? scaleX : scaleY);
      axis += 1;
      return String(round3(value));
    }).join(" ");
  }

  function uniquePathId(textId) {
    const base = PATH_ID_PREFIX + String(textId === undefined || textId === null ? "" : textId).replace(/[^A-Za-z0-9_-]/g, "-");
    let id;
    do {
      pathSerial += 1;
      id = `${base}-${pathSerial}`;
    } while (document.getElementById(id));
    return id;
  }

  function svgElement(name, attributes = {}) {
    const element = document.createElementNS(SVG_NS, name);
    for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, String(value));
    return element;
  }

  function runStyleFrom(source) {
    return {
      fontFamily: source.fontFamily, fontSize: source.fontSize, fontWeight: source.fontWeight, fontStyle: source.fontStyle,
      textDecoration: source.textDecoration, color: source.color, letterSpacing: source.letterSpacing, baselineShift: source.baselineShift,
    };
  }

  function collectRuns(parent, style, runs) {
    for (const node of parent.childNodes) {
      if (node.nodeType === 3) {
        runs.push({ text: node.data, style });
        continue;
      }
      if (node.nodeType !== 1) continue;
      const tag = node.nodeName.toUpperCase();
      if (tag === "BR") {
        runs.push({ text: " ", style });
        continue;
      }
      collectRuns(node, elementRunStyle(node, tag, style), runs);
      if ((tag === "P" || tag === "DIV" || tag === "LI") && runs.length && !/\s$/.test(runs[runs.length - 1].text)) {
        runs.push({ text: " ", style });
      }
    }
  }

  function elementRunStyle(element, tag, inherited) {
    const style = { ...inherited };
    if (tag === "B" || tag === "STRONG") style.fontWeight = "700";
    if (tag === "I" || tag === "EM") style.fontStyle = "italic";
    if (tag === "U") style.textDecoration = "underline";
    if (tag === "S" || tag === "STRIKE" || tag === "DEL") style.textDecoration = "line-through";
    if (tag === "SUP") style.baselineShift = "super";
    if (tag === "SUB") style.baselineShift = "sub";
    const inline = element.style;
    if (!inline) return style;
    if (inline.fontFamily) style.fontFamily = inline.fontFamily.replace(/^["']|["']$/g, "");
    if (inline.fontSize && Number.isFinite(parseFloat(inline.fontSize))) style.fontSize = parseFloat(inline.fontSize);
    if (inline.fontWeight) style.fontWeight = inline.fontWeight;
    if (inline.fontStyle) style.fontStyle = inline.fontStyle;
    if (inline.textDecoration) style.textDecoration = inline.textDecoration;
    if (inline.color) style.color = inline.color;
    if (inline.letterSpacing && Number.isFinite(parseFloat(inline.letterSpacing))) style.letterSpacing = parseFloat(inline.letterSpacing);
    return style;
  }

  // A run differs from the drawing only where its own formatting says so.
  function runSpan(run, drawing) {
    const span = svgElement("tspan");
    span.textContent = run.text.replace(/\s+/g, " ");
    const style = run.style;
    const differs = (key) => style[key] !== undefined && style[key] !== null && style[key] !== "" && String(style[key]) !== String(drawing[key]);
    if (differs("fontFamily")) span.setAttribute("font-family", style.fontFamily);
    if (differs("fontSize")) span.setAttribute("font-size", String(style.fontSize));
    if (differs("fontWeight")) span.setAttribute("font-weight", String(style.fontWeight));
    if (differs("fontStyle")) span.setAttribute("font-style", style.fontStyle);
    if (differs("textDecoration") && style.textDecoration !== "none") span.setAttribute("text-decoration", style.textDecoration);
    if (differs("color")) span.setAttribute("fill", style.color);
    if (differs("letterSpacing")) span.setAttribute("letter-spacing", String(style.letterSpacing));
    if (style.baselineShift) span.setAttribute("baseline-shift", style.baselineShift);
    return span;
  }

  function drawnText(element) {
    return element && typeof element.querySelector === "function" ? element.querySelector(".dtp-text-path-rendered-text") : null;
  }

  function characterCount(drawn) {
    try {
      return drawn.getNumberOfChars();
    } catch {
      return 0;
    }
  }

  function characterHeight(drawn, index, fallback) {
    try {
      const height = drawn.getExtentOfChar(index).height;
      return Number.isFinite(height) && height > 0 ? height : fallback;
    } catch {
      return fallback;
    }
  }

  function toPage(drawn, point) {
    const matrix = drawn.getScreenCTM();
    if (!matrix) return { x: point.x, y: point.y };
    return { x: matrix.a * point.x + matrix.c * point.y + matrix.e, y: matrix.b * point.x + matrix.d * point.y + matrix.f };
  }

  function segmentDistance(point, start, end) {
    const dx = end.x - start.x;
    const dy = end.y - start.y;
    const lengthSquared = dx * dx + dy * dy;
    const t = lengthSquared > 0 ? clamp(((point.x - start.x) * dx + (point.y - start.y) * dy) / lengthSquared, 0, 1) : 0;
    return { t, distance: Math.hypot(point.x - (start.x + t * dx), point.y - (start.y + t * dy)) };
  }

  function caretLine(drawn, offset, count) {
    let point = { x: 0, y: 0 };
    let angle = 0;
    let height = Math.max(10, num(parseFloat(drawn.getAttribute("font-size")), 10));
    if (count > 0) {
      const index = offset < count ? offset : count - 1;
      point = offset < count ? drawn.getStartPositionOfChar(index) : drawn.getEndPositionOfChar(index);
      angle = (num(drawn.getRotationOfChar(index), 0) * Math.PI) / 180;
      height = Math.max(8, characterHeight(drawn, index, height));
    }
    const up = { x: Math.sin(angle), y: -Math.cos(angle) };
    return svgElement("line", {
      class: "dtp-text-path-caret",
      x1: point.x + 0.82 * height * up.x, y1: point.y + 0.82 * height * up.y,
      x2: point.x - 0.18 * height * up.x, y2: point.y - 0.18 * height * up.y,
    });
  }

  window.TarvoDtpTextPath = Object.freeze({
    VERSION: "1.0.0",
    descriptor,
    eligibleTarget,
    syncGeometry,
    richRuns,
    renderInto,
    roundedRectangleD,
    subpathD,
    caretOffsetFromClientPoint,
    updateEditOverlay,
    clearEditOverlay,
  });
})();
