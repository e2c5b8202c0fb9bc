// The layers pane: the objects of the active layer from the top of the stack down, filtered by the
// pane's search, with selection from the rows (Shift/Ctrl adds or removes, Alt takes one member of a
// group), renaming in place, hiding, locking, isolating, restacking by drag and the blend mode of the
// one selected object. Names are set as text: projects come from other people.

const LAYER_TYPE_ICONS = Object.freeze({ text: "type", formula: "sigma", image: "image", shape: "square", path: "pencil-ruler",
  flowchart: "git-branch", connector: "route", table: "table-2", line: "minus", video: "video", audio: "audio-lines" });

function renderLayers() {
  const list = document.getElementById("layersList");
  if (!list || !project) return;
  renderIsolationBreadcrumb();
  for (const button of document.querySelectorAll("#scopeSwitch [data-scope]")) button.classList.toggle("active", button.dataset.scope === activeScope);
  const listed = listedLayerObjects();
  // Rows that would come out the same stay, so a double-click lands on the row its first click hit.
  const signature = JSON.stringify([layerFilter, listed.map((object) => [object.id, object.name, object.type, object.groupId,
    object.masterOverrideOf, object.visible, object.locked, canIsolateObject(object)])]);
  if (signature === list.dataset.rowsSignature) {
    refreshLayerSelectionUi();
    return;
  }
  list.dataset.rowsSignature = signature;
  const rows = listed.map(layerRow);
  if (rows.length) {
    list.replaceChildren(...rows);
    hydrateIcons(list);
  } else {
    const note = document.createElement("p");
    note.className = "muted-text layers-empty";
    note.textContent = layerFilter.trim()
      ? ruleText("noLayersMatch", "No layers match the search.")
      : ruleText("noLayers", "No layers on this slide.");
    list.replaceChildren(note);
  }
  refreshLayerBlendSelect();
}

// Only re-marks the selected rows and the blend-mode select.
function refreshLayerSelectionUi() {
  for (const row of document.querySelectorAll("#layersList [data-layer-id]")) {
    const active = selectedObjectIds.has(row.dataset.layerId);
    row.classList.toggle("active", active);
    row.setAttribute("aria-selected", active ? "true" : "false");
  }
  refreshLayerBlendSelect();
}

// single: only this object, not the rest of its group; additive: add, or remove when all are selected.
function selectObjectFromLayers(objectId, additive = false, single = false) {
  const object = objectByIdInScope(objectId);
  if (!object) return false;
  finishDirectObjectEditBeforeSelection(object.id);
  const ids = single ? [object.id] : getObjectGroupIds(object);
  let next = ids;
  if (additive) {
    next = ids.every((entry) => selectedObjectIds.has(entry))
      ? [...selectedObjectIds].filter((entry) => !ids.includes(entry))
      : [...new Set([...selectedObjectIds, ...ids])];
  }
  setSelection(next, next.includes(object.id) ? object.id : next[0] || "");
  renderSelectionState();
  refreshLayerSelectionUi();
  editorSeams.notifyRibbonState();
  return true;
}

// force true opens, false closes, nothing flips; answers whether the pane is open now.
function toggleSlidesLayersPane(force) {
  const open = typeof force === "boolean" ? force : !document.body.classList.contains("slides-layers-open");
  if (open) {
    closeAnimationPane();
    document.body.classList.add("slides-layers-open");
    activateRightTab("layers");
    renderLayers();
  } else {
    document.body.classList.remove("slides-layers-open");
  }
  editorSeams.notifyRibbonState();
  return open;
}

// A tab the workspace hides cannot be chosen.
function activateRightTab(name) {
  const tab = document.querySelector(`.inspector-panel [data-tab="${name}"]`);
  if (!tab || tab.classList.contains("hidden")) return false;
  activateSideTab(name);
  return true;
}

// Drops the dragged objects just above ("before") or below ("after") the target in the stack. The
// whole layer is numbered 1, 2, 3 … from the bottom and taken out of its containers, each object
// keeping its place on the page.
function reorderLayersByDrop(targetId, mode, draggedIds) {
  const objects = activeObjects();
  const dragged = new Set(draggedIds);
  if (!targetId || dragged.has(targetId)) return false;
  const rest = orderByZ(objects.filter((object) => !dragged.has(object.id)));
  const moving = orderByZ(objects.filter((object) => dragged.has(object.id)));
  const target = rest.findIndex((object) => object.id === targetId);
  if (target < 0 || !moving.length) return false;
  return performEdit(() => {
    rest.splice(mode === "after" ? target : target + 1, 0, ...moving);
    const pagePositions = new Map(rest.map((object) => [object.id, absolutePosition(object, objects)]));
    rest.forEach((object, index) => {
      object.z = index + 1;
      if (object.parentId) Object.assign(object, pagePositions.get(object.id));
      object.parentId = "";
    });
    enforceTextPathLayerOrder(objects);
    return true;
  });
}

// Renaming from a row or the object menu; a name of only spaces keeps the old one without a step.
function renameObjectFromLayer(objectId, text) {
  const object = objectByIdInScope(objectId);
  const name = documentText(text).trim();
  if (!object || !name || name === object.name) return false;
  return performEdit(() => {
    object.name = name;
    return true;
  }, { redraw: () => renderObjectProperties() });
}

function bindLayersPanel() {
  const list = document.getElementById("layersList");
  if (!list || list.dataset.layersBound === "1") return;
  list.dataset.layersBound = "1";
  list.addEventListener("click", onLayerRowClick);
  list.addEventListener("dblclick", onLayerRowDoubleClick);
  bindLayerRowDrag(list);
  const search = document.getElementById("layersSearchInput");
  if (search) {
    search.addEventListener("input", () => {
      setLayerFilter(search.value);
      renderLayers();
    });
  }
  const close = document.getElementById("closeSlidesLayersButton");
  if (close) close.addEventListener("click", () => toggleSlidesLayersPane(false));
  const blend = document.getElementById("layerBlendModeSelect");
  if (blend) {
    blend.replaceChildren(...BLEND_MODES.map((mode) => new Option(blendModeLabel(mode), mode)));
    blend.addEventListener("change", () => applyLayerBlendMode(blend.value));
  }
  const crumbs = document.getElementById("layersBreadcrumb");
  if (crumbs) {
    crumbs.addEventListener("click", (event) => {
      const item = event.target instanceof Element ? event.target.closest("[data-crumb-kind], [data-exit-isolation]") : null;
      if (!item) return;
      if (item.hasAttribute("data-exit-isolation")) exitIsolation();
      else setIsolationFromBreadcrumb(item.dataset.crumbKind, item.dataset.crumbId);
    });
  }
}

function blendModeLabel(mode) {
  return mode === "normal" ? ruleText("normal", "Normal") : humanizeKey(mode);
}

// ---- helpers

function redrawBlendedLayer() {
  renderCanvas();
  renderObjectProperties();
  renderLayers();
}

function listedLayerObjects() {
  const query = layerFilter.trim().toLowerCase();
  return orderByZ(activeObjects().filter(isolationAllowsObject))
    .reverse()
    .filter((object) => !query || `${documentText(object.name)} ${object.type}`.toLowerCase().includes(query));
}

function layerRow(object) {
  const row = document.createElement("div");
  row.className = "layer-row";
  row.dataset.layerId = object.id;
  row.setAttribute("role", "treeitem");
  const active = selectedObjectIds.has(object.id);
  row.classList.toggle("active", active);
  row.classList.toggle("grouped", Boolean(object.groupId));
  row.setAttribute("aria-selected", active ? "true" : "false");
  const handle = classedSpan("layer-type-icon");
  handle.dataset.layerDrag = "";
  handle.append(lucideIcon(LAYER_TYPE_ICONS[object.type] || "square"));
  const name = classedSpan("layer-name", historyObjectName(object));
  name.title = historyObjectName(object);
  row.append(handle, name);
  if (object.groupId) {
    const badge = classedSpan("layer-group-badge");
    badge.title = groupDisplayLabel(object.groupId);
    badge.append(lucideIcon("group"));
    row.append(badge);
  }
  if (object.masterOverrideOf) {
    const badge = classedSpan("layer-master-badge", "M");
    badge.title = ruleText("releaseMasterOverride", "Release Master Override");
    row.append(badge);
  }
  row.append(canIsolateObject(object) ? layerButton("isolate", "maximize", ruleText("isolate", "Isolate")) : classedSpan("layer-spacer"));
  const hidden = object.visible === false;
  row.append(layerButton("visibility", hidden ? "eye-off" : "eye", hidden ? ruleText("showObject", "Show object") : ruleText("hideObject", "Hide object")));
  row.append(layerButton("lock", object.locked ? "lock" : "lock-open", object.locked ? ruleText("unlockObject", "Unlock object") : ruleText("lockObject", "Lock object")));
  return row;
}

function layerButton(action, icon, label) {
  const button = document.createElement("button");
  button.type = "button";
  button.className = "icon-button layer-action";
  button.dataset.layerAction = action;
  button.title = label;
  button.setAttribute("aria-label", label);
  button.append(lucideIcon(icon));
  return button;
}

function layerRowOf(target) {
  return target instanceof Element ? target.closest("#layersList [data-layer-id]") : null;
}

function onLayerRowClick(event) {
  const row = layerRowOf(event.target);
  if (!row) return;
  const object = objectByIdInScope(row.dataset.layerId);
  const action = event.target.closest("[data-layer-action]");
  if (!object) return;
  if (action) {
    event.stopPropagation();
    if (action.dataset.layerAction === "isolate") enterIsolationForObject(object);
    else setLayerFlag(object, action.dataset.layerAction);
    return;
  }
  if (event.target.closest(".layer-name[contenteditable='true']")) return;
  selectObjectFromLayers(object.id, event.shiftKey || event.ctrlKey || event.metaKey, event.altKey);
}

function setLayerFlag(object, action) {
  if (action !== "visibility" && action !== "lock") return;
  performEdit(() => {
    if (action === "visibility") object.visible = object.visible === false;
    else object.locked = object.locked !== true;
  });
  editorSeams.notifyRibbonState();
}

function onLayerRowDoubleClick(event) {
  const row = layerRowOf(event.target);
  const name = row && event.target.closest(".layer-name");
  if (!name || name.isContentEditable) return;
  if (!selectedObjectIds.has(row.dataset.layerId)) selectObjectFromLayers(row.dataset.layerId, false, true);
  const objectId = row.dataset.layerId;
  const current = [...document.querySelectorAll("#layersList [data-layer-id]")].find((entry) => entry.dataset.layerId === objectId);
  if (current) beginLayerRename(current.querySelector(".layer-name"));
}

function beginLayerRename(name) {
  const row = name.closest("[data-layer-id]");
  const objectId = row.dataset.layerId;
  const original = name.textContent;
  let cancelled = false;
  name.contentEditable = "true";
  name.spellcheck = false;
  name.focus();
  const range = document.createRange();
  range.selectNodeContents(name);
  const selection = window.getSelection();
  selection.removeAllRanges();
  selection.addRange(range);
  name.addEventListener("keydown", (event) => {
    if (event.key === "Enter") {
      event.preventDefault();
      name.blur();
    } else if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      cancelled = true;
      name.textContent = original;
      name.blur();
    }
  });
  name.addEventListener("blur", () => {
    name.contentEditable = "false";
    if (!cancelled) renameObjectFromLayer(objectId, name.textContent);
    delete document.getElementById("layersList").dataset.rowsSignature;
    renderLayers();
  }, { once: true });
}

function renderIsolationBreadcrumb() {
  const nav = document.getElementById("layersBreadcrumb");
  if (!nav) return;
  nav.classList.toggle("hidden", !isolationContext);
  if (!isolationContext) {
    nav.replaceChildren();
    return;
  }
  const items = isolationBreadcrumbItems();
  const parts = [];
  items.forEach((item, index) => {
    if (index) parts.push(lucideIcon("chevron-right"));
    const button = document.createElement("button");
    button.type = "button";
    button.className = index === items.length - 1 ? "crumb current" : "crumb";
    button.dataset.crumbKind = item.kind;
    button.dataset.crumbId = item.id;
    button.textContent = item.label;
    parts.push(button);
  });
  const exit = document.createElement("button");
  exit.type = "button";
  exit.className = "crumb-exit";
  exit.dataset.exitIsolation = "";
  exit.textContent = ruleText("exitIsolation", "Exit isolation");
  parts.push(exit);
  nav.replaceChildren(...parts);
  hydrateIcons(nav);
}

function refreshLayerBlendSelect() {
  const select = document.getElementById("layerBlendModeSelect");
  if (!select) return;
  const objects = selectedObjects();
  const one = objects.length === 1 ? objects[0] : null;
  select.disabled = !one;
  select.value = one ? normalizeBlendMode(one.style && one.style.blendMode) : "normal";
  select.title = one
    ? `${ruleText("blendingMode", "Blending mode")}: ${historyObjectName(one)}`
    : ruleText("selectLayerForBlend", "Select a layer");
}

function applyLayerBlendMode(value) {
  const objects = selectedObjects();
  if (objects.length !== 1) return false;
  const object = objects[0];
  return performEdit(() => {
    object.style = object.style || {};
    object.style.blendMode = normalizeBlendMode(value);
    return true;
  }, { redraw: redrawBlendedLayer });
}
