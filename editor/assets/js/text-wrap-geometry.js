// Text wrap geometry (TarvoTextWrapGeometry): how far a text that wraps around objects must stay away
// from its left and right edges, row by row, following the outlines of the pictures, shapes and closed
// paths that overlap it, and that profile as CSS float shapes. The player, the text flow measurement and
// the editor's canvas all place the same two floats, so wrapping looks the same wherever text is shown.
// Pure arithmetic on document objects: no page is needed.
(function () {
  "use strict";

  // Polygon outlines in a 0..100 box, shared with the text-on-a-path drawing.
  const OUTLINE_POINTS = Object.freeze({
    star: "50,0 61,35 98,35 68,57 79,94 50,72 21,94 32,57 2,35 39,35",
    triangle: "50,0 100,100 0,100",
    diamond: "50,0 100,50 50,100 0,50",
    hexagon: "25,0 75,0 100,50 75,100 25,100 0,50",
    "arrow-right": "0,20 62,20 62,0 100,50 62,100 62,80 0,80",
    cross: "35,0 65,0 65,35 100,35 100,65 65,65 65,100 35,100 35,65 0,65 0,35 35,35",
  });

  // The heart as a closed node outline (handles relative to their node).
  const HEART_NODES = Object.freeze([
    { x: 50, y: 91, inX: 7, inY: -9, outX: -7, outY: -9 },
    { x: 8, y: 35, inX: 0, inY: 26, outX: 0, outY: -15 },
    { x: 33, y: 9, inX: -14, inY: 0, outX: 8, outY: 0 },
    { x: 50, y: 20, inX: -3, inY: -7, outX: 3, outY: -7 },
    { x: 67, y: 9, inX: -8, inY: 0, outX: 14, outY: 0 },
    { x: 92, y: 35, inX: 0, inY: -15, outX: 0, outY: 26 },
  ]);

  const CURVE_SAMPLES = 16;
  const OVAL_POINTS = 48;
  const ARC_POINTS = 9;
  const MAX_ANCESTORS = 40;

  function computeProfile(text, objects, options) {
    if (!isRecord(text)) return null;
    const style = styleOf(text);
    if (style.wrapAroundObjects !== true || Math.abs(num(text.rotation, 0)) > 0.001) return null;
    const pad = paddings(style);
    const innerW = Math.max(1, num(text.width, 0) - pad.left - pad.right);
    const innerH = Math.max(1, num(text.height, 0) - pad.top - pad.bottom);
    const margin = clamp(num(style.wrapMargin, 10), 0, 100);
    const step = clamp(num(isRecord(options) ? options.step : undefined, 2), 1, 5);
    const rows = Math.ceil(innerH / step) + 1;
    const left = new Array(rows).fill(0);
    const right = new Array(rows).fill(0);
    const list = Array.isArray(objects) ? objects : [];
    const origin = objectPosition(text, list);
    const offsetX = origin.x + pad.left;
    const offsetY = origin.y + pad.top;

    for (const object of list) {
      if (!isObstacle(object, text)) continue;
      const outlines = worldContours(object, list)
        .map((outline) => outline.map((point) => ({ x: point.x - offsetX, y: point.y - offsetY })))
        .filter((outline) => outline.length >= 3);
      if (!outlines.length) continue;
      const box = boundsOf(outlines);
      if (box.maxX <= -margin || box.minX >= innerW + margin || box.maxY <= -margin || box.minY >= innerH + margin) continue;
      const side = (box.minX + box.maxX) / 2 <= innerW / 2 ? left : right;
      const raw = new Array(rows).fill(0);
      for (let row = 0; row < rows; row += 1) {
        const y = Math.min(innerH, row * step);
        raw[row] = rowWidth(outlines, y, side === left, innerW);
      }
      growInto(side, raw, margin, step, innerW);
    }

    const touched = left.some((width) => width > 0) || right.some((width) => width > 0);
    return {
      innerW, innerH, padL: pad.left, padR: pad.right, padT: pad.top, padB: pad.bottom, step,
      left: touched ? left : [], right: touched ? right : [],
    };
  }

  function cssShape(profile, side) {
    if (!isRecord(profile)) return null;
    const widths = side === "right" ? profile.right : side === "left" ? profile.left : null;
    if (!Array.isArray(widths) || !widths.some((width) => width > 0.5)) return null;
    const widest = Math.max(...widths);
    const boundary = widths.map((width, row) => {
      const share = (width / widest) * 100;
      const x = side === "left" ? share : 100 - share;
      const y = (Math.min(profile.innerH, row * profile.step) / profile.innerH) * 100;
      return `${round3(x)}% ${round3(y)}%`;
    }).reverse();
    const corners = side === "left" ? ["0% 0%", "0% 100%"] : ["100% 0%", "100% 100%"];
    return { width: widest, polygon: `polygon(${corners.concat(boundary).join(", ")})` };
  }

  function segmentAtY(profile, y, totalWidth) {
    if (!isRecord(profile)) return { left: 0, width: Math.max(1, num(totalWidth, 1)) };
    const local = num(y, 0) - profile.padT;
    const leftWidth = widthAt(profile.left, local / profile.step);
    const rightWidth = widthAt(profile.right, local / profile.step);
    const total = num(totalWidth, profile.innerW + profile.padL + profile.padR);
    const left = profile.padL + leftWidth;
    const right = Math.max(left + 1, total - profile.padR - rightWidth);
    return { left, width: Math.max(1, right - left) };
  }

  function worldContours(object, objects) {
    if (!isRecord(object)) return [];
    const { width, height } = boxOf(object);
    const style = styleOf(object);
    const position = objectPosition(object, Array.isArray(objects) ? objects : []);
    const angle = (num(object.rotation, 0) * Math.PI) / 180;
    const cos = Math.cos(angle);
    const sin = Math.sin(angle);
    const cx = width / 2;
    const cy = height / 2;
    return localContours(object).map((outline) => outline.map((point) => {
      const dx = (style.flipX === true ? width - point.x : point.x) - cx;
      const dy = (style.flipY === true ? height - point.y : point.y) - cy;
      return { x: position.x + cx + dx * cos - dy * sin, y: position.y + cy + dx * sin + dy * cos };
    }));
  }

  // The kinds a text wraps around: whether an object of the kind stands in the way, and the outlines
  // it stands in the way with, in its own box (box, style, content).
  const OBSTACLES_BY_KIND = new Map([
    ["image", { obstructs: () => true, outlines: pictureOutlines }],
    ["shape", { obstructs: () => true, outlines: shapeOutlines }],
    ["path", { obstructs: closedPathObstructs, outlines: pathOutlines }],
  ]);

  function localContours(object) {
    if (!isRecord(object)) return [];
    const obstacle = OBSTACLES_BY_KIND.get(object.type);
    return obstacle ? obstacle.outlines(boxOf(object), styleOf(object), isRecord(object.content) ? object.content : {}) : [];
  }

  function pictureOutlines(box, style) {
    const mask = style.imageMask;
    if (mask === "ellipse") return [ovalOutline(box)];
    if (mask === "hexagon" || mask === "star") return [polygonOutline(OUTLINE_POINTS[mask], box)];
    if (mask === "heart") return [heartOutline(box)];
    if (mask === "rounded") {
      const radius = Math.max(0, num(style.maskRadius, 24));
      return [roundedRectangleOutline(box, { radiusTL: radius, radiusTR: radius, radiusBR: radius, radiusBL: radius })];
    }
    return [boxOutline(box)];
  }

  function shapeOutlines(box, style, content) {
    const kind = content.shapeType;
    if (kind === "rectangle") return [roundedRectangleOutline(box, style)];
    if (kind === "oval") return [ovalOutline(box)];
    if (kind === "heart") return [heartOutline(box)];
    if (Object.prototype.hasOwnProperty.call(OUTLINE_POINTS, kind)) return [polygonOutline(OUTLINE_POINTS[kind], box)];
    return [boxOutline(box)];
  }

  function pathOutlines(box, style, content) {
    return pathParts(content)
      .filter((part) => part.closed !== false && part.hole !== true && part.nodes.length >= 2)
      .map((part) => flattenNodes(part.nodes, true, CURVE_SAMPLES).map((point) => scalePoint(point, box)))
      .filter((outline) => outline.length >= 3);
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

  function styleOf(object) {
    return isRecord(object.style) ? object.style : {};
  }

  function paddings(style) {
    const read = (key) => Math.max(0, num(style[key], 0));
    return { left: read("paddingLeft"), right: read("paddingRight"), top: read("paddingTop"), bottom: read("paddingBottom") };
  }

  function boxOf(object) {
    return { width: Math.max(1, num(object.width, 1)), height: Math.max(1, num(object.height, 1)) };
  }

  function objectPosition(object, objects) {
    let x = num(object.x, 0);
    let y = num(object.y, 0);
    const seen = new Set([object]);
    let current = object;
    for (let level = 0; level < MAX_ANCESTORS && current.parentId; level += 1) {
      const parent = objects.find((candidate) => isRecord(candidate) && candidate.id === current.parentId);
      if (!parent || seen.has(parent)) break;
      seen.add(parent);
      x += num(parent.x, 0);
      y += num(parent.y, 0);
      current = parent;
    }
    return { x, y };
  }

  function isObstacle(object, text) {
    if (!isRecord(object) || object === text || (text.id && object.id === text.id) || object.visible === false) return false;
    const obstacle = OBSTACLES_BY_KIND.get(object.type);
    return Boolean(obstacle && obstacle.obstructs(object));
  }

  function closedPathObstructs(object) {
    const content = isRecord(object.content) ? object.content : {};
    return content.closed === true || content.pathType === "boolean" || content.pathType === "compound";
  }

  function boundsOf(outlines) {
    const box = { minX: Infinity, minY: Infinity, maxX: -Infinity, maxY: -Infinity };
    for (const outline of outlines) {
      for (const point of outline) {
        box.minX = Math.min(box.minX, point.x);
        box.maxX = Math.max(box.maxX, point.x);
        box.minY = Math.min(box.minY, point.y);
        box.maxY = Math.max(box.maxY, point.y);
      }
    }
    return box;
  }

  // The width one row of the text must leave free at one side, from the outlines' crossings with the row.
  function rowWidth(outlines, y, leftSide, innerW) {
    let extreme = null;
    for (const outline of outlines) {
      const crossings = rowCrossings(outline, y);
      if (crossings.length < 2) continue;
      const value = leftSide ? Math.max(...crossings) : Math.min(...crossings);
      extreme = extreme === null ? value : leftSide ? Math.max(extreme, value) : Math.min(extreme, value);
    }
    if (extreme === null) return 0;
    return clamp(leftSide ? Math.max(0, extreme) : innerW - extreme, 0, innerW);
  }

  // An end exactly on the row counts as above it, so an edge touching the row at a vertex is counted once.
  function rowCrossings(outline, y) {
    const crossings = [];
    for (let index = 0; index < outline.length; index += 1) {
      const a = outline[index];
      const b = outline[(index + 1) % outline.length];
      if ((a.y > y) === (b.y > y)) continue;
      crossings.push(a.x + ((y - a.y) * (b.x - a.x)) / (b.y - a.y));
    }
    return crossings;
  }

  function growInto(side, raw, margin, step, innerW) {
    const reach = Math.ceil(margin / step);
    for (let row = 0; row < raw.length; row += 1) {
      let widest = 0;
      for (let near = Math.max(0, row - reach); near <= Math.min(raw.length - 1, row + reach); near += 1) {
        widest = Math.max(widest, raw[near]);
      }
      if (widest > 0) side[row] = Math.max(side[row], clamp(widest + margin, 0, innerW));
    }
  }

  function widthAt(widths, position) {
    if (!Array.isArray(widths) || !widths.length) return 0;
    const last = widths.length - 1;
    const at = clamp(position, 0, last);
    const lower = Math.floor(at);
    const upper = Math.min(last, lower + 1);
    return widths[lower] + (widths[upper] - widths[lower]) * (at - lower);
  }

  function boxOutline({ width, height }) {
    return [{ x: 0, y: 0 }, { x: width, y: 0 }, { x: width, y: height }, { x: 0, y: height }];
  }

  function ovalOutline({ width, height }) {
    const points = [];
    for (let index = 0; index < OVAL_POINTS; index += 1) {
      const angle = (index / OVAL_POINTS) * Math.PI * 2;
      points.push({ x: width / 2 + (width / 2) * Math.sin(angle), y: height / 2 - (height / 2) * Math.cos(angle) });
    }
    return points;
  }

  function polygonOutline(points, box) {
    return points.split(" ").map((pair) => {
      const [x, y] = pair.split(",").map(Number);
      return scalePoint({ x, y }, box);
    });
  }

  function heartOutline(box) {
    return flattenNodes(HEART_NODES, true, CURVE_SAMPLES).map((point) => scalePoint(point, box));
  }

  function scalePoint(point, { width, height }) {
    return { x: (point.x * width) / 100, y: (point.y * height) / 100 };
  }

  function roundedRectangleOutline({ width, height }, style) {
    const base = Math.max(0, num(style.radius, 0));
    const radius = (key) => Math.max(0, num(style[key], base));
    let tl = radius("radiusTL");
    let tr = radius("radiusTR");
    let br = radius("radiusBR");
    let bl = radius("radiusBL");
    const ratio = (length, sum) => (sum > 0 ? length / sum : 1);
    const scale = Math.min(1, ratio(width, tl + tr), ratio(width, bl + br), ratio(height, tl + bl), ratio(height, tr + br));
    [tl, tr, br, bl] = [tl * scale, tr * scale, br * scale, bl * scale];
    return [
      ...arc(tl, tl, tl, 180),
      ...arc(width - tr, tr, tr, 270),
      ...arc(width - br, height - br, br, 0),
      ...arc(bl, height - bl, bl, 90),
    ];
  }

  function arc(cx, cy, radius, fromDegrees) {
    if (radius <= 0) return [{ x: cx, y: cy }, { x: cx, y: cy }];
    const points = [];
    for (let index = 0; index < ARC_POINTS; index += 1) {
      const angle = ((fromDegrees + (90 * index) / (ARC_POINTS - 1)) * Math.PI) / 180;
      points.push({ x: cx + radius * Math.cos(angle), y: cy + radius * Math.sin(angle) });
    }
    return points;
  }

  function pathParts(content) {
    if ((content.pathType === "boolean" || content.pathType === "compound") && Array.isArray(content.subpaths)
      && content.subpaths.length) {
      return content.subpaths.filter(isRecord).map((part) => ({
        nodes: nodeList(part.nodes), closed: part.closed, hole: part.hole,
      }));
    }
    return [{ nodes: nodeList(content.nodes), closed: content.closed === true, hole: false }];
  }

  function nodeList(nodes) {
    return Array.isArray(nodes) ? nodes.filter(isRecord) : [];
  }

  // Points along a node outline: each segment's end, with evenly spaced samples on the curved ones.
  function flattenNodes(nodes, closed, samples) {
    if (!nodes.length) return [];
    const at = (node) => ({ x: num(node.x, 0), y: num(node.y, 0) });
    const points = [at(nodes[0])];
    const count = closed ? nodes.length : nodes.length - 1;
    for (let index = 0; index < count; index += 1) {
      const from = nodes[index];
      const to = nodes[(index + 1) % nodes.length];
      const p0 = at(from);
      const p3 = at(to);
      const handles = Math.hypot(num(from.outX, 0), num(from.outY, 0)) + Math.hypot(num(to.inX, 0), num(to.inY, 0));
      if (handles <= 0.001) {
        points.push(p3);
        continue;
      }
      const p1 = { x: p0.x + num(from.outX, 0), y: p0.y + num(from.outY, 0) };
      const p2 = { x: p3.x + num(to.inX, 0), y: p3.y + num(to.inY, 0) };
      for (let sample = 1; sample <= samples; sample += 1) points.push(cubicPoint(p0, p1, p2, p3, sample / samples));
    }
    return points;
  }

  function cubicPoint(p0, p1, p2, p3, t) {
    const u = 1 - t;
    const a = u * u * u;
    const b = 3 * u * u * t;
    const c = 3 * u * t * t;
    const d = t * t * t;
    return { x: a * p0.x + b * p1.x + c * p2.x + d * p3.x, y: a * p0.y + b * p1.y + c * p2.y + d * p3.y };
  }

  // Two invisible floats at the start of `container`, shaped like the room `profile` leaves on each side;
  // each goes in front, so the right one ends up first, as the text flow measures it. They carry their own
  // look, since a measuring copy may sit where the player's style sheet does not reach.
  function insertExclusions(container, profile) {
    for (const side of ["left", "right"]) {
      const shape = cssShape(profile, side);
      if (!shape) continue;
      const exclusion = container.ownerDocument.createElement("span");
      exclusion.className = `runtime-text-wrap-exclusion runtime-text-wrap-${side}`;
      exclusion.setAttribute("aria-hidden", "true");
      // Never a place for the caret, where the text is edited over the view.
      exclusion.contentEditable = "false";
      Object.assign(exclusion.style, {
        float: side, width: `${shape.width}px`, height: `${profile.innerH}px`, shapeOutside: shape.polygon,
        opacity: "0", pointerEvents: "none", userSelect: "none",
      });
      container.insertBefore(exclusion, container.firstChild);
    }
  }

  window.TarvoTextWrapGeometry = Object.freeze({
    VERSION: "1.0.0",
    OUTLINE_POINTS,
    computeProfile,
    cssShape,
    insertExclusions,
    segmentAtY,
    worldContours,
    localContours,
  });
})();
