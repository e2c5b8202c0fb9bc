// The current slide's layout placeholders on the canvas. Outside layout editing each free placeholder
// shows its kind, "Click to insert" and a button per object type it takes; a click inserts the object
// into it. In layout editing every placeholder shows, each dragged to move, resized by its corner and
// deleted by its button; a drag writes the layout and the release makes one history step.

const PLACEHOLDER_PROMPT_Z = CANVAS_LAYER_BASES.slide - 1;
const PLACEHOLDER_EDIT_Z = CANVAS_LAYER_BASES.masterTop + 9000;
const PLACEHOLDER_TYPE_ICONS = Object.freeze({ text: "type", image: "image", chart: "chart-column", table: "table-2" });
const PLACEHOLDER_KIND_NAMES = Object.freeze({
  title: ["placeholderKindTitle", "Title"], subtitle: ["placeholderKindSubtitle", "Subtitle"],
  outline: ["placeholderKindOutline", "Outline"], header: ["placeholderKindHeader", "Header"],
  footer: ["placeholderKindFooter", "Footer"], "date-time": ["placeholderKindDateTime", "Date and time"],
  "page-number": ["placeholderKindPageNumber", "Slide number"], chart: ["placeholderKindChart", "Chart"],
  table: ["placeholderKindTable", "Table"], image: ["placeholderKindImage", "Picture"],
  graphic: ["placeholderKindGraphic", "Graphic"], object: ["placeholderKindObject", "Content"],
  text: ["placeholderKindText", "Text"],
});

function renderSlideLayoutPlaceholders() {
  const canvas = els.canvas || document.getElementById("canvas");
  const layout = activeScope === "slide" ? currentPresentationLayout() : null;
  if (!canvas) return;
  const boxes = !layout ? []
    : layoutCanvasEditMode ? layout.placeholders.map((placeholder, index) => layoutPlaceholderEditBox(placeholder.object || "object", index, presentationPlaceholderRect(placeholder)))
      : layoutPlaceholderPrompts().map(layoutPlaceholderPromptBox);
  keepCanvasAid(canvas, canvas.querySelectorAll(":scope > .layout-placeholder-prompt, :scope > .layout-placeholder-edit"), boxes);
}

// Whether the prompts on the canvas are no longer those of the slide's free placeholders: an object
// moved onto or off a prompt's middle.
function placeholderPromptsChanged() {
  const canvas = els.canvas || document.getElementById("canvas");
  if (!canvas || layoutCanvasEditMode) return false;
  const drawn = canvasAidsMatching(canvas, ".layout-placeholder-prompt").map((box) => box.dataset.placeholderIndex);
  return !sameItems(drawn, layoutPlaceholderPrompts().map((prompt) => String(prompt.index)));
}

function placeholderKindName(kind) {
  const [key, english] = PLACEHOLDER_KIND_NAMES[kind] || PLACEHOLDER_KIND_NAMES.object;
  return ruleText(key, english);
}

// ---- helpers

function layoutPlaceholderPromptBox(prompt) {
  const box = layoutPlaceholderBox("layout-placeholder-prompt", prompt.index, prompt.rect, PLACEHOLDER_PROMPT_Z);
  box.dataset.placeholderType = prompt.types[0];
  const actions = document.createElement("span");
  actions.className = "layout-placeholder-actions";
  for (const type of prompt.types) {
    const button = document.createElement("button");
    button.type = "button";
    button.dataset.placeholderType = type;
    const label = ruleText("insertIntoPlaceholder", "Insert {type}", { type: placeholderKindName(type) });
    button.title = label;
    button.setAttribute("aria-label", label);
    button.append(lucideIcon(PLACEHOLDER_TYPE_ICONS[type] || "plus"));
    actions.append(button);
  }
  box.append(classedSpan("layout-placeholder-kind", placeholderKindName(prompt.kind)),
    classedSpan("layout-placeholder-hint", ruleText("clickToInsert", "Click to insert")), actions);
  hydrateIcons(box);
  return box;
}

function layoutPlaceholderEditBox(kind, index, rect) {
  const box = layoutPlaceholderBox("layout-placeholder-edit", index, rect, PLACEHOLDER_EDIT_Z);
  const remove = document.createElement("button");
  remove.type = "button";
  remove.className = "layout-placeholder-delete";
  remove.dataset.placeholderDelete = String(index);
  const removeLabel = ruleText("deletePlaceholder", "Delete placeholder");
  remove.title = removeLabel;
  remove.setAttribute("aria-label", removeLabel);
  remove.append(lucideIcon("x"));
  const handle = classedSpan("layout-placeholder-resize");
  handle.dataset.placeholderResize = String(index);
  handle.title = ruleText("resizePlaceholder", "Resize placeholder");
  box.append(classedSpan("layout-placeholder-kind", placeholderKindName(kind)),
    classedSpan("layout-placeholder-hint", ruleText("layoutPlaceholderDragHelp", "Drag to move · corner to resize")), remove, handle);
  hydrateIcons(box);
  return box;
}

function layoutPlaceholderBox(className, index, rect, zIndex) {
  const box = document.createElement("div");
  box.className = `layout-placeholder ${className}`;
  box.dataset.placeholderIndex = String(index);
  placeLayoutPlaceholderBox(box, rect);
  box.style.zIndex = String(zIndex);
  return box;
}

function placeLayoutPlaceholderBox(box, rect) {
  Object.assign(box.style, { left: `${rect.x}px`, top: `${rect.y}px`, width: `${rect.width}px`, height: `${rect.height}px` });
}

// A press on a placeholder belongs to it while the selection tool is on and no other edit holds the
// canvas. A prompt lies on the empty page: a drag from it draws a selection box, as from the page
// around it, and a click inserts the type of the button pressed, else the prompt's first type. An
// edited placeholder is deleted, resized or moved.
function handleLayoutPlaceholderPress(event) {
  const target = event.target instanceof Element ? event.target : null;
  const box = target ? target.closest(".layout-placeholder") : null;
  if (!box || event.button !== 0 || activeTool !== "select" || canvasEditOwnsPresses()) return false;
  event.preventDefault();
  const index = Number(box.dataset.placeholderIndex);
  if (!layoutCanvasEditMode) {
    const type = (target.closest("[data-placeholder-type]") || box).dataset.placeholderType;
    beginMarquee(event, event.ctrlKey || event.metaKey || event.shiftKey, () => createObjectFromLayoutPlaceholder(index, type));
    return true;
  }
  if (target.closest("[data-placeholder-delete]")) {
    removeLayoutCanvasPlaceholder(index);
    return true;
  }
  beginLayoutPlaceholderDrag(event, box, index, target.closest("[data-placeholder-resize]") ? "resize" : "move");
  return true;
}

// A motion path, path nodes, a path draft, a crop or table cells being edited take every press on the
// canvas, placeholders included.
function canvasEditOwnsPresses() {
  return Boolean(motionPathCanvasEdit || pathEditId || pathDraft || imageCropEditId || tableCellEdit);
}

function beginLayoutPlaceholderDrag(event, box, index, mode) {
  const layout = currentPresentationLayout();
  const start = presentationPlaceholderRect(layout.placeholders[index]);
  const origin = pointerToCanvas(event);
  setLayoutCanvasInteraction({ index, mode, start, moved: false });
  beginGesture(event, {
    mode: "layout-placeholder",
    delegate: {
      move(moveEvent) {
        const point = pointerToCanvas(moveEvent);
        const dx = point.x - origin.x;
        const dy = point.y - origin.y;
        const rect = mode === "resize"
          ? { x: start.x, y: start.y, width: start.width + dx, height: start.height + dy }
          : { x: start.x + dx, y: start.y + dy, width: start.width, height: start.height };
        const placed = moveLayoutCanvasPlaceholder(index, rect);
        if (!placed) return;
        markLayoutCanvasInteractionMoved();
        placeLayoutPlaceholderBox(box, placed);
        followPlaceholderBoundViews(layout, index);
        setDirty(true);
      },
      up() {
        const moved = layoutCanvasInteraction && layoutCanvasInteraction.moved;
        setLayoutCanvasInteraction(null);
        // Gesture step: the placeholder moved live on the canvas; its drag is one step, recorded at the release.
        if (moved) commitHistory();
        renderAll(); // Gesture step: the release redraws what the drag placed on the canvas alone.
      },
    },
  });
}

function followPlaceholderBoundViews(layout, index) {
  const slide = currentSlide();
  for (const object of slide ? slide.objects : []) {
    const binding = object.presentation;
    if (binding && binding.layoutName === layout.name && binding.placeholderIndex === index) placeObjectView(object);
  }
}

registerCanvasPressHandler(handleLayoutPlaceholderPress);
