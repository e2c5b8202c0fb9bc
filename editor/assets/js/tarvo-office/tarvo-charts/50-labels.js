// Data labels on a finished scene: custom point labels from the chart, then a deterministic placement
// that moves labels off each other and off the data points, hiding those with no free spot. The SVG,
// canvas and clipboard pictures all run the same steps, so they show the same layout.

const LABEL_GRID_CELL = 32;

function applyPointLabelOverrides(scene, chart) {
  const overrides = normalizePointLabelOverrides(chart?.pointLabelOverrides);
  const lookup = (seriesIndex, categoryIndex) => overrides[`${seriesIndex}:${categoryIndex}`];
  if (!scene || !Object.keys(overrides).length) return scene;
  for (const slice of scene.pie?.slices ?? []) {
    const text = lookup(0, slice.index);
    if (text !== undefined) slice.label = text;
  }
  for (const item of scene.series ?? []) {
    if (item.trendlineOnly) continue;
    if ((item.kind === "column" || item.kind === "bar") && !item.points) {
      const text = lookup(item.seriesIndex, item.categoryIndex);
      if (text === undefined) continue;
      if (item.label) item.label.text = text;
      else item.label = { text, x: item.x + item.w / 2, y: item.y - 6, anchor: "middle", inside: false };
    } else if (item.kind === "column") {
      for (const point of item.points) {
        const text = lookup(item.seriesIndex, point.index);
        if (text === undefined) continue;
        if (point.label) point.label.text = text;
        else point.label = { text, x: point.x + point.w / 2, y: point.y - 7, anchor: "middle", inside: false };
      }
    } else if (Array.isArray(item.points)) {
      item.labels = item.labels ?? [];
      for (const point of item.points) {
        const text = lookup(item.seriesIndex, point.index);
        if (text === undefined) continue;
        const existing = item.labels.find((label) => Math.abs(label.x - point.x) <= 0.5);
        if (existing) existing.text = text;
        else item.labels.push({ text, x: point.x, y: point.y - 9, anchor: "middle" });
      }
    }
  }
  return scene;
}

function layoutChartDataLabels(scene, options = {}) {
  if (!scene?.frame) return scene;
  const size = clampNumber(Number(options?.fontSize) || 9, 7, 32);
  const { plot } = scene.frame;
  const titleLimit = scene.title ? scene.title.y + 8.5 : 2;
  const area = {
    left: plot.x + 2,
    right: plot.x + plot.w - 2,
    top: scene.frame.legend.position === "top" ? plot.y + 2 : Math.max(titleLimit, plot.y - 18),
    bottom: plot.y + plot.h - 2,
  };
  const gap = Math.max(2, 0.24 * size);
  const step = Math.max(12, size + 5);
  const height = size * 1.15;
  const occupied = occupiedGrid();
  const pointBox = (point) => ({ left: point.x - 3.4, top: point.y - 3.4, right: point.x + 3.4, bottom: point.y + 3.4 });
  for (const item of scene.series ?? []) {
    if (item.trendlineOnly || item.kind === "column" || item.kind === "bar") continue;
    for (const point of item.points ?? []) occupied.add(pointBox(point));
  }
  const fitsArea = (box) => box.left >= area.left && box.right <= area.right && box.top >= area.top && box.bottom <= area.bottom;
  const free = (box) => fitsArea(box) && !occupied.collides(box, gap);

  for (const slice of scene.pie?.slices ?? []) {
    if (!(slice.value > 0) || !String(slice.label ?? "").trim()) continue;
    const width = labelTextWidth(slice.label, size);
    const box = { left: slice.labelX - width / 2, right: slice.labelX + width / 2, top: slice.labelY - height / 2, bottom: slice.labelY + height / 2 };
    slice.labelHidden = !free(box);
    if (!slice.labelHidden) occupied.add(box);
  }

  const groups = (scene.series ?? []).map((item) => [
    { item, label: item.label },
    ...(item.points ?? []).map((point) => ({ item, label: point.label })),
    ...(item.labels ?? []).map((label) => ({ item, label })),
  ].filter((entry) => entry.label));
  const longest = groups.reduce((most, group) => Math.max(most, group.length), 0);
  for (let rank = 0; rank < longest; rank += 1) {
    for (const group of groups) {
      const entry = group[rank];
      if (!entry || !String(entry.label.text ?? "").trim()) continue;
      placeLabel(entry.label, entry.item, { size, step, height, free, occupied, area });
    }
  }
  return scene;
}

// ---- helpers

function labelTextWidth(text, size) {
  let width = 0;
  for (const character of String(text)) {
    if (WIDE_GLYPHS.has(character)) width += size * 0.85;
    else if (NARROW_GLYPHS.has(character)) width += size * 0.3;
    else if (character >= "0" && character <= "9") width += size * 0.58;
    else width += size * 0.62;
  }
  return width;
}

// The box of a label whose text sits on the baseline `y`, extended to the anchor's side.
function labelBox(x, y, anchor, width, height, size) {
  const left = anchor === "middle" ? x - width / 2 : anchor === "end" ? x - width : x;
  const top = y - size * 0.9;
  return { left, right: left + width, top, bottom: top + height };
}

function labelCandidates(label, item, step, size) {
  const { x, y, anchor } = label;
  if (label.inside) return [[x, y, anchor]];
  if (item.kind === "bar" && !item.points) {
    return [[x, y, anchor], [x - step, y, "end"], [x + step, y, "start"], [x, y - step, anchor], [x, y + step, anchor]];
  }
  return [[x, y, anchor], [x, y - 0.75 * size, anchor], [x, y - step, anchor], [x, y + step, anchor], [x - step, y, "end"],
    [x + step, y, "start"], [x - step, y - step, "end"], [x + step, y - step, "start"]];
}

function placeLabel(label, item, context) {
  const { size, step, height, free, occupied, area } = context;
  const width = labelTextWidth(label.text, size);
  label.hidden = true;
  if (width > area.right - area.left || height > area.bottom - area.top) return;
  for (const [x, y, anchor] of labelCandidates(label, item, step, size)) {
    const box = labelBox(x, y, anchor, width, height, size);
    if (!free(box)) continue;
    Object.assign(label, { x, y, anchor, hidden: false });
    occupied.add(box);
    return;
  }
}

// Occupied boxes indexed by grid cell: a collision test looks only at the boxes near the candidate, so
// thousands of labels stay fast, and the answer is the same as comparing with every box.
function occupiedGrid() {
  const cells = new Map();
  // Cells are numbered on a grid wide enough for any drawing; the offset keeps negative cells apart.
  const key = (column, row) => (column + 4096) * 8192 + (row + 4096);
  const cell = (value) => Math.floor(value / LABEL_GRID_CELL);
  return {
    add(box) {
      for (let column = cell(box.left); column <= cell(box.right); column += 1) {
        for (let row = cell(box.top); row <= cell(box.bottom); row += 1) {
          const boxes = cells.get(key(column, row));
          if (boxes) boxes.push(box);
          else cells.set(key(column, row), [box]);
        }
      }
    },
    collides(box, gap) {
      const right = cell(box.right + gap);
      const bottom = cell(box.bottom + gap);
      for (let column = cell(box.left - gap); column <= right; column += 1) {
        for (let row = cell(box.top - gap); row <= bottom; row += 1) {
          const boxes = cells.get(key(column, row));
          if (!boxes) continue;
          for (const other of boxes) {
            if (box.left < other.right + gap && other.left < box.right + gap && box.top < other.bottom + gap && other.top < box.bottom + gap) return true;
          }
        }
      }
      return false;
    },
  };
}
