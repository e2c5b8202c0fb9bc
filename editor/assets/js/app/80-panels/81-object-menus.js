// The canvas's right-click menus: the object menu (its items shown and enabled for the selection, its
// separators only between visible items), the menu of objects stacked under the pointer, and the menu
// of a master object seen from a slide, whose one action copies the object onto the slide.

// The object and point the context menu was opened on, and the point a stacked selection cycles at.
let contextMenuObjectId = "";
let contextMenuPoint = { x: 0, y: 0 };

// Each item runs a command ([name, payload]) on the selection through the command dispatcher.
const OBJECT_MENU_COMMANDS = Object.freeze({
  cut: ["cut"],
  copy: ["copy"],
  paste: ["paste"],
  pasteInPlace: ["paste-in-place"],
  duplicate: ["duplicate"],
  duplicateInPlace: ["duplicate-in-place"],
  rename: ["rename"],
  selectSameType: ["select-same-type"],
  copyStyle: ["copy-style"],
  pasteStyle: ["paste-style"],
  resetTransform: ["reset-transform"],
  replaceMedia: ["media-replace-selected"],
  cropImage: ["image-crop"],
  pathBooleanUnion: ["boolean", { operation: "union" }],
  pathBooleanSubtract: ["boolean", { operation: "subtract" }],
  pathBooleanIntersect: ["boolean", { operation: "intersect" }],
  pathBooleanExclude: ["boolean", { operation: "exclude" }],
  front: ["layer", { action: "front" }],
  forward: ["layer", { action: "forward" }],
  backward: ["layer", { action: "backward" }],
  back: ["layer", { action: "back" }],
  group: ["group"],
  ungroup: ["ungroup"],
  delete: ["delete"],
  deleteTable: ["delete"],
  lock: ["object-lock"],
  visibility: ["object-visibility"],
  isolate: ["isolate"],
  selectBehind: ["select-behind"],
  releaseMasterOverride: ["release-master-override"],
  convertTextToCurves: ["text-to-curves"],
  imageAdjustments: ["image-adjustments"],
  editShapeText: ["shape-text-edit"],
  editPathNodes: ["path-nodes-edit"],
});
const ACTIONS_WITHOUT_SELECTION = Object.freeze(["paste", "pasteInPlace", "pasteStyle"]);
const STACKED_MENU_OFFSET = 10;
const MENU_MARGIN = 8;

function showObjectContextMenu(event, object) {
  const menu = document.getElementById("objectContextMenu");
  if (!menu) return false;
  editorSeams.hideCellMenu();
  hideStackedObjectMenu();
  if (event && typeof event.preventDefault === "function") event.preventDefault();
  contextMenuObjectId = object ? object.id : "";
  contextMenuPoint = { x: ruleNumber(event && event.clientX, 0), y: ruleNumber(event && event.clientY, 0) };
  const state = objectMenuState(selectedObjects(), contextMenuPoint);
  for (const item of menu.querySelectorAll("[data-context-action]")) {
    const entry = state[item.dataset.contextAction] || { shown: true, disabled: false };
    item.classList.toggle("hidden", !entry.shown);
    item.disabled = entry.disabled === true;
  }
  const lockLabel = menu.querySelector("[data-context-label='lock']");
  if (lockLabel) lockLabel.textContent = state.lock.label;
  const visibilityLabel = menu.querySelector("[data-context-label='visibility']");
  if (visibilityLabel) visibilityLabel.textContent = state.visibility.label;
  const booleanSeparator = menu.querySelector("[data-path-boolean-separator]");
  if (booleanSeparator) booleanSeparator.classList.toggle("hidden", !state.pathBooleanUnion.shown);
  settleMenuSeparators(menu);
  openMenuAt(menu, contextMenuPoint.x, contextMenuPoint.y, 0);
  return true;
}

function hideObjectContextMenu() {
  closeMenuById("objectContextMenu");
}

async function handleObjectContextAction(action) {
  const command = OBJECT_MENU_COMMANDS[action];
  hideObjectContextMenu();
  if (!command || (!selectedObjectIds.size && !ACTIONS_WITHOUT_SELECTION.includes(action))) return false;
  await editorSeams.runMenuCommand(command);
  editorSeams.notifyRibbonState();
  return true;
}

// The items of the object menu for a selection: {action: {shown, disabled}}, the lock and visibility
// entries with their label.
function objectMenuState(objects, point) {
  const one = objects.length === 1 ? objects[0] : null;
  const unlocked = one && one.locked !== true ? one : null;
  const entries = {};
  const set = (action, shown, disabled = false) => { entries[action] = { shown: Boolean(shown), disabled: Boolean(disabled) }; };
  for (const action of Object.keys(OBJECT_MENU_COMMANDS)) set(action, true);
  const graphics = window.TarvoGraphics;
  const commands = graphics ? graphics.objectCommandState(objects).commands : {};
  for (const action of ["group", "ungroup", "front", "forward", "backward", "back"]) set(action, true, commands[action] ? commands[action].disabled : false);
  set("rename", one);
  set("copyStyle", one);
  set("deleteTable", objectKinds.kindCan(one, "holdsCells"));
  set("convertTextToCurves", objectKinds.kindCan(unlocked, "isTextFrame"));
  set("releaseMasterOverride", one && one.masterOverrideOf);
  const booleans = canBooleanPathSelection(objects);
  for (const action of ["pathBooleanUnion", "pathBooleanSubtract", "pathBooleanIntersect", "pathBooleanExclude"]) set(action, booleans);
  set("cropImage", objectKinds.kindCan(one, "canCrop"));
  set("imageAdjustments", objectKinds.kindCan(unlocked, "isPicture"));
  set("replaceMedia", one && MEDIA_TYPES.includes(one.type));
  set("editShapeText", objectKinds.kindCan(unlocked, "drawsNamedShape"));
  set("editPathNodes", objectKinds.kindCan(unlocked, "editsNodes"));
  set("isolate", canIsolateObject(objectByIdInScope(contextMenuObjectId) || one));
  set("selectBehind", point && canvasObjectsAtClientPoint(point.x, point.y).length >= 2);
  set("pasteStyle", true, !objectStyleClipboard);
  set("paste", true, !objectClipboard.length);
  set("pasteInPlace", true, !objectClipboard.length);
  const allLocked = objects.length > 0 && objects.every((object) => object.locked === true);
  const allHidden = objects.length > 0 && objects.every((object) => object.visible === false);
  entries.lock.label = allLocked ? ruleText("unlockObject", "Unlock object") : ruleText("lockObject", "Lock object");
  entries.visibility.label = allHidden ? ruleText("showObject", "Show object") : ruleText("hideObject", "Hide object");
  return entries;
}

// Canvas objects of the active layer under a point, topmost first, each once; members dimmed by
// isolation and the isolated container itself are passed over.
function canvasObjectsAtClientPoint(x, y) {
  if (typeof document.elementsFromPoint !== "function") return [];
  const seen = new Set();
  const found = [];
  for (const element of document.elementsFromPoint(x, y)) {
    const node = element.closest ? element.closest(".canvas-object[data-object-id]") : null;
    if (!node || seen.has(node.dataset.objectId)) continue;
    seen.add(node.dataset.objectId);
    const object = objectByIdInScope(node.dataset.objectId);
    if (object && isolationAllowsObject(object)) found.push(object);
  }
  return found;
}

function showStackedObjectMenu(point) {
  const menu = document.getElementById("stackedObjectMenu");
  const at = point || contextMenuPoint;
  const objects = canvasObjectsAtClientPoint(at.x, at.y);
  if (!menu || objects.length < 2) return false;
  const title = classedSpan("stacked-object-menu-title", ruleText("selectObject", "Select object"));
  const items = objects.map((object, index) => {
    const item = document.createElement("button");
    item.type = "button";
    item.setAttribute("role", "menuitem");
    item.dataset.stackedObjectId = object.id;
    item.classList.toggle("active", selectedObjectIds.has(object.id));
    const group = object.groupId ? `${groupDisplayLabel(object.groupId)} \u00b7 ` : "";
    item.append(lucideIcon(LAYER_TYPE_ICONS[object.type] || "square"), classedSpan("stacked-object-name", historyObjectName(object)),
      classedSpan("stacked-object-detail", `${group}${objectTypeLabel(object.type)}`));
    if (index === 0) item.append(classedSpan("stacked-object-topmost", ruleText("topmost", "Topmost")));
    return item;
  });
  menu.replaceChildren(title, ...items);
  hydrateIcons(menu);
  openMenuAt(menu, at.x, at.y, STACKED_MENU_OFFSET);
  return true;
}

function hideStackedObjectMenu() {
  closeMenuById("stackedObjectMenu");
}

function hideMasterObjectMenu() {
  closeMenuById("masterOverrideContextMenu");
}

// The right-click on the canvas: an object of the layer being edited, or a master object seen from the
// slide.
function onCanvasContextMenu(event) {
  const target = event.target instanceof Element ? event.target : null;
  event.preventDefault();
  // A right-click on a table cell never gets here: the table cell menu takes it first.
  editorSeams.hideCellMenu();
  const node = target ? target.closest(".canvas-object[data-object-id]") : null;
  if (!node) {
    hideObjectContextMenu();
    return;
  }
  const object = objectByIdInScope(node.dataset.objectId);
  if (!object) {
    hideObjectContextMenu();
    if (activeScope === "slide") showMasterObjectMenu(event, node.dataset.objectId);
    return;
  }
  if (!selectedObjectIds.has(object.id)) {
    finishDirectObjectEditBeforeSelection(object.id);
    setSelection([object.id], object.id);
    renderSelectionState();
  }
  showObjectContextMenu(event, object);
}

function bindObjectMenus() {
  const canvas = document.getElementById("canvas");
  if (canvas && canvas.dataset.objectMenusBound !== "1") {
    canvas.dataset.objectMenusBound = "1";
    canvas.addEventListener("contextmenu", onCanvasContextMenu);
  }
  const menu = document.getElementById("objectContextMenu");
  if (menu) {
    menu.addEventListener("click", (event) => {
      const item = event.target instanceof Element ? event.target.closest("[data-context-action]") : null;
      if (item && !item.disabled) handleObjectContextAction(item.dataset.contextAction).catch((error) => warnQuietly("Object menu", error));
    });
  }
  const stacked = document.getElementById("stackedObjectMenu");
  if (stacked) {
    stacked.addEventListener("click", (event) => {
      const item = event.target instanceof Element ? event.target.closest("[data-stacked-object-id]") : null;
      if (!item) return;
      hideStackedObjectMenu();
      hideObjectContextMenu();
      setSelection([item.dataset.stackedObjectId], item.dataset.stackedObjectId);
      renderSelectionState();
      editorSeams.notifyRibbonState();
    });
  }
  const master = document.getElementById("masterOverrideContextMenu");
  if (master) {
    master.addEventListener("click", (event) => {
      if (!(event.target instanceof Element) || !event.target.closest("[data-master-override-action]")) return;
      hideMasterObjectMenu();
      const entry = masterObjectMenuTarget;
      masterObjectMenuTarget = null;
      if (entry && overrideMasterObjectOnPage(entry.id, entry.scope)) editorSeams.notifyRibbonState();
    });
  }
}

// ---- helpers

let masterObjectMenuTarget = null;

function showMasterObjectMenu(event, objectId) {
  const menu = document.getElementById("masterOverrideContextMenu");
  const master = assignedMasterPage(currentSlide());
  if (!menu || !master) return false;
  const scope = (master.topObjects || []).some((object) => object.id === objectId) ? "masterTop"
    : (master.objects || []).some((object) => object.id === objectId) ? "master" : "";
  if (!scope) return false;
  masterObjectMenuTarget = { id: objectId, scope };
  openMenuAt(menu, event.clientX, event.clientY, 0);
  return true;
}

// A separator stays only with a visible item somewhere before and after it.
function settleMenuSeparators(menu) {
  const children = [...menu.children];
  const visibleItem = (node) => node.matches("[data-context-action]") && !node.classList.contains("hidden");
  children.forEach((node, index) => {
    if (!node.classList.contains("context-separator") || node.hasAttribute("data-path-boolean-separator")) return;
    const before = children.slice(0, index).some(visibleItem);
    const after = children.slice(index + 1).some(visibleItem);
    node.classList.toggle("hidden", !(before && after));
  });
}

function openMenuAt(menu, x, y, offset) {
  menu.classList.remove("hidden");
  const ui = window.TarvoUI;
  if (ui) {
    ui.openContextMenu(menu, { x, y, offsetX: offset, offsetY: offset, margin: MENU_MARGIN });
    return;
  }
  const box = menu.getBoundingClientRect();
  menu.style.position = "fixed";
  menu.style.left = `${ruleClamp(x + offset, MENU_MARGIN, Math.max(MENU_MARGIN, window.innerWidth - box.width - MENU_MARGIN))}px`;
  menu.style.top = `${ruleClamp(y + offset, MENU_MARGIN, Math.max(MENU_MARGIN, window.innerHeight - box.height - MENU_MARGIN))}px`;
}

function closeMenuById(id) {
  const menu = document.getElementById(id);
  if (menu && !menu.classList.contains("hidden")) closeCanvasMenu(menu);
}
