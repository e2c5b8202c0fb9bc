// Stacking order and groups of object lists. Stacking always ends renumbered 1, 2, 3 ... so that z
// values stay small and distinct however often objects are moved.

function zValue(object, zKey = "z") {
  if (!isRecord(object)) return 0;
  for (const key of [zKey, otherZKey(zKey) || "z", "zIndex"]) {
    const value = num(object[key], null);
    if (value !== null) return value;
  }
  return 0;
}

function applyZ(object, value, zKey = "z") {
  if (!isRecord(object)) return;
  object[zKey] = value;
  const other = otherZKey(zKey);
  if (other && Object.prototype.hasOwnProperty.call(object, other)) object[other] = value;
}

function arrangeZ(items, selectedIds, command = "forward", { zKey = "z" } = {}) {
  const order = (Array.isArray(items) ? items : []).filter(isRecord)
    .map((item, index) => ({ item, index, z: zValue(item, zKey) }))
    .sort((a, b) => a.z - b.z || a.index - b.index)
    .map((entry) => entry.item);
  const selected = new Set(idList(selectedIds).map(String));
  if (!selected.size) return order;
  const isSelected = (item) => selected.has(String(item.id));
  let arranged = order;
  if (command === "front") arranged = [...order.filter((item) => !isSelected(item)), ...order.filter(isSelected)];
  else if (command === "back") arranged = [...order.filter(isSelected), ...order.filter((item) => !isSelected(item))];
  else if (command === "forward") {
    for (let index = order.length - 2; index >= 0; index -= 1) {
      if (isSelected(order[index]) && !isSelected(order[index + 1])) swap(order, index, index + 1);
    }
  } else if (command === "backward") {
    for (let index = 1; index < order.length; index += 1) {
      if (isSelected(order[index]) && !isSelected(order[index - 1])) swap(order, index, index - 1);
    }
  }
  arranged.forEach((item, index) => applyZ(item, index + 1, zKey));
  return arranged;
}

function groupObjects(items, selectedIds, groupId) {
  const ids = new Set(idList(selectedIds).map(String));
  if (ids.size < 2) return "";
  const id = groupId ? String(groupId) : `group-${Date.now().toString(36)}`;
  for (const item of Array.isArray(items) ? items : []) {
    if (isRecord(item) && ids.has(String(item.id))) item.groupId = id;
  }
  return id;
}

function ungroupObjects(items, selectedIds) {
  const ids = new Set(idList(selectedIds).map(String));
  let cleared = 0;
  for (const item of Array.isArray(items) ? items : []) {
    if (!isRecord(item) || !ids.has(String(item.id)) || !item.groupId) continue;
    item.groupId = "";
    cleared += 1;
  }
  return cleared;
}

function otherZKey(zKey) {
  if (zKey === "z") return "zIndex";
  return zKey === "zIndex" ? "z" : null;
}

function swap(list, a, b) {
  [list[a], list[b]] = [list[b], list[a]];
}
