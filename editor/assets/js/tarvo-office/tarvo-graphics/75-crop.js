// Image crop insets (per cent of the image box) and the edge-drag gesture of the crop editor. At least
// 5 % of the picture always stays visible on each axis.

const CROP_EDGES = freezeList(["top", "right", "bottom", "left"]);

function normalizeCropInsets(crop) {
  const source = isRecord(crop) ? crop : {};
  const insets = {
    left: clamp(num(source.left, 0), 0, 100), top: clamp(num(source.top, 0), 0, 100),
    right: clamp(num(source.right, 0), 0, 100), bottom: clamp(num(source.bottom, 0), 0, 100),
  };
  for (const [a, b] of [["left", "right"], ["top", "bottom"]]) {
    const sum = insets[a] + insets[b];
    if (sum > 95) {
      insets[a] *= 95 / sum;
      insets[b] *= 95 / sum;
    }
  }
  return insets;
}

function cropInsetsFromEdgeDrag(initial, edge, dx, dy, width, height, rotation) {
  const insets = normalizeCropInsets(initial);
  const local = localPointerDelta(dx, dy, rotation);
  const across = (local.dx / Math.max(1, num(width, 1))) * 100;
  const down = (local.dy / Math.max(1, num(height, 1))) * 100;
  if (edge === "left") insets.left = clamp(insets.left + across, 0, 95 - insets.right);
  else if (edge === "right") insets.right = clamp(insets.right - across, 0, 95 - insets.left);
  else if (edge === "top") insets.top = clamp(insets.top + down, 0, 95 - insets.bottom);
  else if (edge === "bottom") insets.bottom = clamp(insets.bottom - down, 0, 95 - insets.top);
  return normalizeCropInsets(insets);
}

function createCropInteractionController({ getCrop, setCrop, getSize, getRotation, normalizeCrop, compute, onChange, onCommit, onCancel, minDrag = 0 } = {}) {
  let gesture = null;
  const normalize = (value) => (typeof normalizeCrop === "function" ? normalizeCrop(value) : normalizeCropInsets(value));

  function store(target, insets) {
    if (typeof setCrop === "function") setCrop(target, { ...insets }, gesture);
    else if (isRecord(target.crop)) target.crop = { ...insets };
    else {
      if (!isRecord(target.content)) target.content = {};
      target.content.crop = { ...insets };
    }
  }

  function finish(commit = true) {
    if (!gesture) return null;
    const ended = gesture;
    ended.active = false;
    if (commit) {
      if (typeof onCommit === "function") onCommit(ended.target, ended.current, ended);
    } else {
      store(ended.target, ended.initial);
      if (typeof onCancel === "function") onCancel(ended.target, ended.initial, ended);
    }
    gesture = null;
    return ended;
  }

  return {
    begin(target, edge, pointer, { meta } = {}) {
      if (!target || !CROP_EDGES.includes(edge)) return null;
      const size = typeof getSize === "function" ? getSize(target) || {} : target;
      const stored = typeof getCrop === "function" ? getCrop(target)
        : isRecord(target.crop) ? target.crop : isRecord(target.content) ? target.content.crop : null;
      const initial = normalize(stored);
      gesture = {
        target,
        edge,
        start: point(pointer),
        size: { width: Math.max(1, num(size.width, 1)), height: Math.max(1, num(size.height, 1)) },
        rotation: num(typeof getRotation === "function" ? getRotation(target) : target.rotation, 0),
        initial,
        current: { ...initial },
        moved: false,
        active: true,
        meta: meta === undefined ? null : meta,
      };
      return gesture;
    },
    update(pointer) {
      if (!gesture) return null;
      const current = point(pointer);
      const dx = current.x - gesture.start.x;
      const dy = current.y - gesture.start.y;
      const next = typeof compute === "function" ? compute(gesture, current, { dx, dy })
        : cropInsetsFromEdgeDrag(gesture.initial, gesture.edge, dx, dy, gesture.size.width, gesture.size.height, gesture.rotation);
      gesture.current = normalize(next);
      if (Math.hypot(dx, dy) >= num(minDrag, 0)) gesture.moved = true;
      store(gesture.target, gesture.current);
      if (typeof onChange === "function") onChange(gesture.target, gesture.current, gesture);
      return gesture.current;
    },
    finish,
    cancel() {
      return finish(false);
    },
    get state() {
      return gesture;
    },
  };
}
