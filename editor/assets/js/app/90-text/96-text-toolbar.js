// The floating text toolbar over the frame being edited and the refresh of every formatting control
// (toolbar and the "Selected text" fields of the properties panel) from the formatting under the caret.

const INLINE_CHARACTER_BUTTONS = Object.freeze([["bold", "B", "toolbarBold"], ["italic", "I", "toolbarItalic"],
  ["underline", "U", "toolbarUnderline"], ["strikeThrough", "S", "toolbarStrikethrough"], ["superscript", "x²", "toolbarSuperscript"],
  ["subscript", "x₂", "toolbarSubscript"]]);
const INLINE_ALIGN_BUTTONS = Object.freeze([["justifyLeft", "align-left", "toolbarAlignLeft", "left"],
  ["justifyCenter", "align-center", "toolbarAlignCenter", "center"], ["justifyRight", "align-right", "toolbarAlignRight", "right"],
  ["justifyFull", "align-justify", "toolbarJustify", "justify"]]);
const INLINE_LIST_BUTTONS = Object.freeze([["insertUnorderedList", "list", "toolbarBulletedList"],
  ["insertOrderedList", "list-ordered", "toolbarNumberedList"], ["outdent", "indent-decrease", "toolbarDecreaseIndent"],
  ["indent", "indent-increase", "toolbarIncreaseIndent"]]);
const INLINE_LIST_COMMANDS = Object.freeze(["insertUnorderedList", "insertOrderedList", "indent", "outdent"]);

let inlineToolbarViewportBound = false;

// The bars hang from the body itself; looking among its own children leaves out the slide cards' scenes,
// which a search of the page walks, and the bar is rebuilt after every redraw.
function inlineTextToolbars() {
  return [...document.body.children].filter((node) => node.classList.contains("inline-text-toolbar"));
}

// Rebuilt after every canvas redraw while a frame is edited; a shape label gets its own smaller bar,
// which keeps itself.
function renderInlineTextToolbar() {
  for (const old of inlineTextToolbars()) old.remove();
  renderShapeTextToolbar();
  if (!inlineTextEditId) return null;
  const object = inlineEditedObject();
  if (!object) return null;
  const toolbar = document.createElement("div");
  toolbar.className = "inline-text-toolbar rich-text-toolbar";
  toolbar.setAttribute("role", "toolbar");
  toolbar.innerHTML = inlineToolbarHtml(object);
  document.body.append(toolbar);
  hydrateIcons(toolbar);
  bindInlineToolbar(toolbar, object);
  bindInlineToolbarViewport();
  positionInlineTextToolbar(toolbar, object);
  updateInlineTextFormatUi();
  return toolbar;
}

// Sets every formatting control from the snapshot; the control being typed into is left alone.
function updateInlineTextFormatUi() {
  const object = inlineEditedObject();
  if (!object) return;
  const snapshot = inlineTextFormatSnapshot(object);
  if (!snapshot) return;
  const range = inlineTextHasRangeSelection();
  const toolbar = document.querySelector(".inline-text-toolbar");
  if (toolbar) {
    setFormatControl(toolbar.querySelector(".inline-font-family"), snapshot.fontFamily);
    setFormatControl(toolbar.querySelector(".inline-font-size"), snapshot.fontSize);
    setFormatControl(toolbar.querySelector(".inline-line-height"), snapshot.lineHeight === null ? null : roundTo(snapshot.lineHeight, 2));
    setFormatControl(toolbar.querySelector(".inline-font-color"), snapshot.color);
    setFormatControl(toolbar.querySelector(".inline-paragraph-style"), currentAppliedTextStyleId("paragraph", object));
    setFormatControl(toolbar.querySelector(".inline-character-style"), currentAppliedTextStyleId("character", object));
    toolbar.querySelector(".inline-character-style").disabled = !range;
    toolbar.querySelector("[data-clear-text-formatting]").disabled = !range;
    const inList = inlineTextSelectionInList();
    for (const command of ["indent", "outdent"]) toolbar.querySelector(`[data-rich-command="${command}"]`).disabled = !inList;
    const active = {
      bold: Number(snapshot.fontWeight) >= 600, italic: snapshot.fontStyle === "italic",
      underline: snapshot.textDecoration === "underline", strikeThrough: snapshot.textDecoration === "line-through",
    };
    for (const [command, , , align] of INLINE_ALIGN_BUTTONS) active[command] = snapshot.textAlign === align;
    for (const [command, on] of Object.entries(active)) {
      const button = toolbar.querySelector(`[data-rich-command="${command}"]`);
      button.classList.toggle("active", on);
      button.setAttribute("aria-pressed", on ? "true" : "false");
    }
  }
  const panel = document.querySelector(".selected-text-properties");
  if (panel) {
    for (const field of panel.querySelectorAll("[data-inline-rich-prop]")) setFormatControl(field, snapshot[field.dataset.inlineRichProp]);
    const badge = panel.querySelector(".selected-text-badge");
    if (badge) badge.textContent = range ? t("selectionStyle") : t("caretStyle");
  }
  for (const select of document.querySelectorAll(".inspector-panel [data-text-style-apply]")) {
    setFormatControl(select, currentAppliedTextStyleId(select.dataset.textStyleApply, object));
    if (select.dataset.textStyleApply === "character") select.disabled = !range;
  }
  updateColorPickerProxies();
}

// One refresh on the next frame however often the selection moves before it.
function scheduleInlineTextFormatUi() {
  if (inlineTextSelectionRefreshFrame) return;
  inlineTextSelectionRefreshFrame = requestAnimationFrame(() => {
    inlineTextSelectionRefreshFrame = 0;
    updateInlineTextFormatUi();
  });
}

// ---- helpers

function inlineToolbarHtml(object) {
  const button = (attributes, label, title) => `<button type="button" class="inline-toolbar-button" ${attributes} title="${esc(t(title))}" aria-label="${esc(t(title))}">${label}</button>`;
  const icon = (name) => `<span data-lucide="${name}" aria-hidden="true"></span>`;
  const styleOptions = (kind) => `<option value="">${esc(t("none"))}</option>${textStyleList(kind, project)
    .map((style) => `<option value="${esc(style.id)}">${esc(style.name)}</option>`).join("")}`;
  const base = objectBaseTextFormat(object);
  return `<div class="inline-toolbar-row">
    <select class="inline-font-family font-family-select" aria-label="${esc(t("fontFamily"))}">${fontOptionsHtml(base.fontFamily)}</select>
    <input class="inline-font-size" type="number" min="8" max="240" step="1" aria-label="${esc(t("fontSize"))}">
    <input class="inline-font-color" type="color" aria-label="${esc(t("textColor"))}">
    ${INLINE_CHARACTER_BUTTONS.map(([command, label, title]) => button(`data-rich-command="${command}"`, esc(label), title)).join("")}
    ${INLINE_ALIGN_BUTTONS.map(([command, glyph, title]) => button(`data-rich-command="${command}"`, icon(glyph), title)).join("")}
  </div>
  <div class="inline-toolbar-row">
    <select class="inline-paragraph-style" aria-label="${esc(t("paragraphStyle"))}">${styleOptions("paragraph")}</select>
    <select class="inline-character-style" aria-label="${esc(t("characterStyle"))}">${styleOptions("character")}</select>
    <input class="inline-line-height" type="number" min="0.6" max="5" step="0.05" aria-label="${esc(t("lineSpacing"))}">
    ${button("data-clear-text-formatting", icon("remove-formatting"), "toolbarClearFormatting")}
    ${INLINE_LIST_BUTTONS.map(([command, glyph, title]) => button(`data-rich-command="${command}"`, icon(glyph), title)).join("")}
    ${button('data-rich-link="create"', icon("link"), "toolbarInsertLink")}
    ${button('data-rich-command="unlink"', icon("unlink"), "toolbarRemoveLink")}
    ${button("data-open-symbol-picker", icon("omega"), "insertSymbol")}
  </div>
  <div class="inline-toolbar-row inline-link-editor" hidden>
    <input type="url" data-inline-link-url placeholder="https://" aria-label="${esc(t("toolbarLinkAddress"))}">
    ${button("data-inline-link-apply", esc(t("apply")), "apply")}
    ${button("data-inline-link-cancel", esc(t("cancel")), "cancel")}
  </div>`;
}

function bindInlineToolbar(toolbar, object) {
  toolbar.addEventListener("pointerdown", () => saveInlineTextSelection(), true);
  keepTextFocusOnButtons(toolbar);
  toolbar.addEventListener("click", (event) => onInlineToolbarClick(event, toolbar));
  const on = (selector, type, handler) => toolbar.querySelector(selector).addEventListener(type, handler);
  on(".inline-font-family", "change", (event) => recordedFormat("fontFamily", false, () => applyInlineFontFamily(event.target.value)));
  on(".inline-font-color", "change", (event) => recordedFormat("fontColor", false, () => applyInlineFontColor(event.target.value)));
  for (const kind of ["paragraph", "character"]) {
    on(`.inline-${kind}-style`, "change", (event) => applyNamedTextStyle(kind, event.target.value));
  }
  bindSteppedField(toolbar.querySelector(".inline-font-size"), {
    range: TEXT_SIZE_RANGE, step: 1, bigStep: 5, digits: 0,
    apply: (value) => recordedFormat("fontSize", true, () => applyInlineFontSize(value)),
  });
  bindSteppedField(toolbar.querySelector(".inline-line-height"), {
    range: TEXT_LINE_HEIGHT_RANGE, step: 0.05, bigStep: 0.1, digits: 2,
    apply: (value) => recordedFormat("lineHeight", true, () => (inlineTextHasRangeSelection()
      ? applyInlineLineHeightToSavedSelection(value) : setInlineBaseTextStyle(object, "lineHeight", value))),
  });
  const field = toolbar.querySelector("[data-inline-link-url]");
  field.addEventListener("keydown", (event) => {
    if (event.key === "Enter") {
      event.preventDefault();
      applyInlineLinkEditor();
    } else if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      closeInlineLinkEditor();
    }
  });
}

function onInlineToolbarClick(event, toolbar) {
  const target = event.target instanceof Element ? event.target.closest("button") : null;
  if (!target || !toolbar.contains(target) || target.disabled) return;
  if (target.dataset.richCommand) {
    const command = target.dataset.richCommand;
    recordedFormat(command, false, () => (INLINE_LIST_COMMANDS.includes(command) ? runRichTextListCommand(command) : runRichTextCommand(command)));
  } else if (target.hasAttribute("data-clear-text-formatting")) clearInlineTextFormatting();
  else if (target.dataset.richLink === "create") openInlineLinkEditor();
  else if (target.hasAttribute("data-inline-link-apply")) applyInlineLinkEditor();
  else if (target.hasAttribute("data-inline-link-cancel")) closeInlineLinkEditor();
  else if (target.hasAttribute("data-open-symbol-picker")) {
    restoreInlineTextSelection();
    openSymbolPicker(target);
  }
}

// Stamps the step with the caret, changes the text, and records the step under the key.
function recordedFormat(key, coalesce, change) {
  if (!inlineTextEditId) return false;
  stampInlineHistoryBase();
  const done = change();
  commitInlineFormatMutation(key, coalesce);
  refreshInlineTextFormatControls();
  return done;
}

function bindInlineToolbarViewport() {
  if (inlineToolbarViewportBound) return;
  inlineToolbarViewportBound = true;
  const reposition = () => {
    const toolbar = document.querySelector(".inline-text-toolbar, .shape-text-toolbar:not([inert])");
    const objectId = inlineTextEditId || shapeTextEditId;
    const object = objectId ? activeObjects().find((item) => item.id === objectId) : null;
    if (toolbar && object) positionInlineTextToolbar(toolbar, object);
  };
  const viewport = document.getElementById("canvasViewport");
  if (viewport) viewport.addEventListener("scroll", reposition, { passive: true });
  window.addEventListener("resize", reposition);
}
