// The layout editing toolbar: while the current slide's layout is edited on the canvas, a bar centred
// at the top of the canvas view names the layout and offers rename, duplicate, a placeholder of each
// kind the canvas adds, and Done. It hangs from the page body, placed in window coordinates.

const LAYOUT_TOOLBAR_EDGE = 8;
const LAYOUT_TOOLBAR_KIND_ICONS = Object.freeze({
  title: "type", outline: "list", object: "layout-template", image: "image", chart: "chart-column", table: "table-2",
});

function renderLayoutCanvasToolbar() {
  for (const node of document.querySelectorAll("body > .layout-canvas-toolbar")) node.remove();
  const layout = layoutCanvasEditMode && activeScope === "slide" ? currentPresentationLayout() : null;
  if (!layout) return;
  const bar = document.createElement("div");
  bar.className = "layout-canvas-toolbar";
  bar.setAttribute("role", "toolbar");
  bar.setAttribute("aria-label", ruleText("layoutEditingMode", "Layout editing mode"));
  const add = classedSpan("layout-canvas-toolbar-add");
  add.setAttribute("role", "group");
  add.setAttribute("aria-label", ruleText("addPlaceholder", "Add placeholder"));
  add.append(classedSpan("layout-canvas-toolbar-label", ruleText("addPlaceholder", "Add placeholder")));
  for (const kind of LAYOUT_CANVAS_KINDS) {
    const button = layoutToolbarButton("add", placeholderKindName(kind), LAYOUT_TOOLBAR_KIND_ICONS[kind]);
    button.dataset.layoutKind = kind;
    add.append(button);
  }
  const done = layoutToolbarButton("done", ruleText("done", "Done"));
  done.classList.add("primary");
  bar.append(classedSpan("layout-canvas-toolbar-name", layoutDisplayName(layout)),
    layoutToolbarButton("rename", ruleText("rename", "Rename"), "pencil"),
    layoutToolbarButton("duplicate", ruleText("duplicate", "Duplicate"), "copy"), add, done);
  hydrateIcons(bar);
  bar.addEventListener("click", onLayoutToolbarClick);
  document.body.append(bar);
  placeLayoutCanvasToolbar(bar);
}

// ---- helpers

function layoutToolbarButton(action, label, iconName = "") {
  const button = document.createElement("button");
  button.type = "button";
  button.dataset.layoutAction = action;
  button.title = label;
  if (iconName) button.append(lucideIcon(iconName));
  button.append(classedSpan("", label));
  return button;
}

function onLayoutToolbarClick(event) {
  const target = event.target instanceof Element ? event.target : null;
  const button = target ? target.closest("[data-layout-action]") : null;
  if (!button) return;
  const action = button.dataset.layoutAction;
  if (action === "rename") renameCurrentSlideLayout();
  else if (action === "duplicate") duplicateCurrentSlideLayout();
  else if (action === "add") addLayoutCanvasPlaceholder(button.dataset.layoutKind);
  else setLayoutCanvasEditMode(false);
}

// Centred over the canvas view's top edge, kept LAYOUT_TOOLBAR_EDGE px inside the window.
function placeLayoutCanvasToolbar(bar) {
  const view = els.canvasViewport || document.getElementById("canvasViewport");
  const area = view ? view.getBoundingClientRect() : { left: 0, top: 0, width: window.innerWidth };
  const width = bar.offsetWidth;
  const left = ruleClamp(area.left + (area.width - width) / 2, LAYOUT_TOOLBAR_EDGE, Math.max(LAYOUT_TOOLBAR_EDGE, window.innerWidth - width - LAYOUT_TOOLBAR_EDGE));
  Object.assign(bar.style, { left: `${left}px`, top: `${Math.max(LAYOUT_TOOLBAR_EDGE, area.top + LAYOUT_TOOLBAR_EDGE)}px` });
}
