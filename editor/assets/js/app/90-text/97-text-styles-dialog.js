// The Text Styles dialog: lists the paragraph or character styles, edits the selected one with every
// value shown resolved through its parent, and creates, duplicates, resets and deletes styles. Changes
// reach the document at once so the canvas shows them; Apply keeps them as one history step, Cancel
// and Close put back the style lists and every text exactly as they were when the dialog opened.

// The text styles dialog: the kind and style shown, whether anything changed, and the styles it started from.
let textStyleDialogKind = "paragraph";
let textStyleDialogSelectedId = "";
let textStyleDialogDirty = false;
let textStyleDialogSeedStyles = { paragraph: null, character: null };
let textStyleDialogOriginalStyles = null;

const TEXT_STYLE_NAME_MAX = 80;
const TEXT_STYLE_DIALOG_NUMBERS = Object.freeze({
  fontSize: [8, 240, 1], letterSpacing: [-20, 100, 0.5], lineHeight: [0.6, 5, 0.05], spaceBefore: [0, 500, 1],
  spaceAfter: [0, 500, 1], leftIndent: [0, 500, 1], rightIndent: [0, 500, 1], firstLineIndent: [-500, 500, 1],
});
const TEXT_STYLE_DIALOG_LABELS = Object.freeze({ fontFamily: "fontFamily", fontSize: "fontSize", color: "textColor",
  fontWeight: "fontWeight", fontStyle: "fontStyleLabel", textDecoration: "textDecorationLabel", letterSpacing: "letterSpacing",
  textTransform: "textTransformLabel", backgroundColor: "backgroundColor", lineHeight: "lineSpacing", textAlign: "textAlignment",
  spaceBefore: "spaceBefore", spaceAfter: "spaceAfter", leftIndent: "leftIndent", rightIndent: "rightIndent",
  firstLineIndent: "firstLineIndent" });
const TEXT_STYLE_CHARACTER_FIELDS = Object.freeze(["fontFamily", "fontSize", "color", "fontWeight", "fontStyle", "textDecoration",
  "letterSpacing", "textTransform"]);
const TEXT_STYLE_PARAGRAPH_FIELDS = Object.freeze(["lineHeight", "textAlign", "spaceBefore", "spaceAfter", "leftIndent", "rightIndent",
  "firstLineIndent"]);
let textStyleDialogRefreshFrame = 0;

function openTextStylesDialog(kind = "paragraph") {
  const dialog = document.getElementById("textStylesDialog");
  if (!dialog || !project) return false;
  const chosen = TEXT_STYLE_KINDS[kind] ? kind : "paragraph";
  const selection = selectedObjects();
  const object = selection.length === 1 && objectKinds.kindCan(selection[0], "isTextFrame") ? selection[0] : null;
  // The caret's style is read before the edit ends, since ending it drops the caret.
  const applied = object ? currentAppliedTextStyleId(chosen, object) : "";
  textStyleDialogSeedStyles = { paragraph: currentTextStyleSeed("paragraph", object), character: currentTextStyleSeed("character", object) };
  if (inlineTextEditId) finishInlineTextEdit(true);
  textStyleDialogOriginalStyles = {
    paragraph: textStyleList("paragraph", project).map(cloneTextStyle),
    character: textStyleList("character", project).map(cloneTextStyle),
    texts: textStyleDialogTextCopies(),
    dirty,
  };
  textStyleDialogKind = chosen;
  const list = textStyleList(chosen, project);
  textStyleDialogSelectedId = list.some((entry) => entry.id === applied) ? applied : list[0] ? list[0].id : "";
  textStyleDialogDirty = false;
  renderTextStylesDialog();
  dialog.classList.remove("hidden");
  return true;
}

// A built-in paragraph style still under its built-in name is shown in the interface's language.
function textStyleShownName(kind, entry) {
  return kind === "paragraph" ? paragraphStyleDisplayName(entry) : entry.name;
}

function renderTextStylesDialog() {
  const dialog = document.getElementById("textStylesDialog");
  if (!dialog) return;
  const kind = textStyleDialogKind;
  for (const toggle of dialog.querySelectorAll("[data-text-style-kind]")) {
    const active = toggle.dataset.textStyleKind === kind;
    toggle.classList.toggle("active", active);
    toggle.setAttribute("aria-pressed", String(active));
  }
  const list = textStyleList(kind, project);
  const listElement = document.getElementById("textStylesList");
  if (listElement) {
    listElement.setAttribute("aria-label", t(kind === "paragraph" ? "paragraphStyles" : "characterStyles"));
    const rows = list.map((entry) => {
      const selected = entry.id === textStyleDialogSelectedId;
      return `<button type="button" role="option" class="text-style-row${selected ? " active" : ""}" aria-selected="${selected}" data-text-style-id="${esc(entry.id)}">
        <span class="text-style-row-name">${esc(textStyleShownName(kind, entry))}</span><span class="text-style-row-summary muted-text">${esc(textStyleSummary(kind, entry))}</span></button>`;
    });
    listElement.innerHTML = rows.length ? rows.join("") : `<p class="muted-text">${esc(t(kind === "paragraph" ? "noParagraphStyles" : "noCharacterStyles"))}</p>`;
  }
  const selected = textStyleDialogSelected();
  const disable = (id, off) => {
    const button = document.getElementById(id);
    if (button) button.disabled = off;
  };
  disable("duplicateTextStyleButton", !selected);
  disable("deleteTextStyleButton", !selected || selected.builtin === true);
  disable("resetTextStylesDialogButton", !(selected && selected.builtin === true));
  renderTextStyleEditor();
}

function renderTextStyleEditor() {
  const editor = document.getElementById("textStyleEditor");
  const empty = document.getElementById("textStyleEditorEmpty");
  const entry = textStyleDialogSelected();
  if (empty) empty.classList.toggle("hidden", Boolean(entry));
  if (!editor) return;
  editor.classList.toggle("hidden", !entry);
  if (!entry) {
    editor.innerHTML = "";
    return;
  }
  const kind = textStyleDialogKind;
  const values = resolvedTextStyle(kind, entry.id, project) || entry.style;
  const parents = textStyleList(kind, project).filter((other) => other.id !== entry.id && !textStyleDependsOn(kind, other.id, entry.id));
  const parentOptions = [`<option value="">${esc(t("none"))}</option>`]
    .concat(parents.map((other) => `<option value="${esc(other.id)}"${other.id === entry.basedOn ? " selected" : ""}>${esc(textStyleShownName(kind, other))}</option>`));
  const characterFields = TEXT_STYLE_CHARACTER_FIELDS.concat(kind === "character" ? ["backgroundColor"] : []);
  const paragraph = kind === "paragraph"
    ? `<h3>${esc(t("paragraphFormatting"))}</h3>${TEXT_STYLE_PARAGRAPH_FIELDS.map((key) => textStyleFieldHtml(key, values[key])).join("")}` : "";
  editor.innerHTML = `<label class="field"><span>${esc(t("styleName"))}</span><input type="text" maxlength="${TEXT_STYLE_NAME_MAX}" data-text-style-field="name" value="${esc(textStyleShownName(kind, entry))}"></label>
    <h3>${esc(t("characterFormatting"))}</h3>
    <label class="field"><span>${esc(t("basedOn"))}</span><select data-text-style-field="basedOn">${parentOptions.join("")}</select></label>
    <div class="button-row"><button type="button" data-text-style-use-parent${entry.basedOn ? "" : " disabled"}><span>${esc(t("useParentFormatting"))}</span></button></div>
    ${characterFields.map((key) => textStyleFieldHtml(key, values[key])).join("")}${paragraph}
    <div class="text-style-preview-box"><p class="text-style-preview"></p></div>`;
  renderTextStylePreview();
  requestAnimationFrame(() => {
    setupColorPickerProxies(editor);
  });
}

function renderTextStylePreview() {
  const preview = document.querySelector("#textStyleEditor .text-style-preview");
  const entry = textStyleDialogSelected();
  if (!preview || !entry) return;
  const kind = textStyleDialogKind;
  preview.textContent = t(kind === "paragraph" ? "paragraphStylePreview" : "characterStylePreview");
  preview.removeAttribute("style");
  if (kind === "character") applyTextStyleDefinitionToElement(preview, "paragraph", typographyDefaults());
  applyTextStyleDefinitionToElement(preview, kind, resolvedTextStyle(kind, entry.id, project) || entry.style);
}

// Cancel and Close: the dialog leaves the document as it found it.
function closeTextStylesDialog() {
  return finalizeTextStylesDialog(false);
}

function applyTextStylesDialog() {
  return finalizeTextStylesDialog(true);
}

function finalizeTextStylesDialog(apply) {
  const original = textStyleDialogOriginalStyles;
  if (!original) return false;
  if (textStyleDialogRefreshFrame) cancelAnimationFrame(textStyleDialogRefreshFrame);
  textStyleDialogRefreshFrame = 0;
  if (apply && textStyleDialogDirty) {
    performEdit(() => {
      refreshTextStyleDialogDocument();
    }, {
      label: ruleText("historyTextStyles", "Text styles"),
      // Changes that cancel each other out leave nothing to record and nothing unsaved.
      redraw: (recorded) => {
        if (!recorded) setDirty(original.dirty);
      },
    });
  }
  // Cancelled, the styles and texts go back as they were: no step.
  return performEdit(() => {
    if (!apply) {
      setProjectMember("paragraphStyles", original.paragraph);
      setProjectMember("characterStyles", original.character);
      for (const copy of original.texts) copy.object.content = copy.content;
      setDirty(original.dirty);
    }
    hideDialog("textStylesDialog");
    textStyleDialogOriginalStyles = null;
    textStyleDialogSelectedId = "";
    textStyleDialogDirty = false;
    textStyleDialogSeedStyles = { paragraph: null, character: null };
    return true;
  }, { record: false });
}

// Reset puts a built-in paragraph style back to its shipped values.
function resetTextStylesDialog() {
  const entry = textStyleDialogSelected();
  const builtin = entry && entry.builtin === true ? SLIDORA_BUILTIN_PARAGRAPH_STYLES.find((style) => style.id === entry.id) : null;
  if (!builtin) return false;
  Object.assign(entry, cloneTextStyle(builtin));
  textStyleDialogChanged();
  renderTextStylesDialog();
  return true;
}

function createTextStyle() {
  const kind = textStyleDialogKind;
  const spec = TEXT_STYLE_KINDS[kind];
  const list = textStyleDialogList(kind);
  const seed = textStyleDialogSeedStyles[kind] || currentTextStyleSeed(kind, null);
  const entry = normalizeTextStyleEntry(kind, { name: ruleText(spec.nameKey, spec.name, { n: list.length + 1 }), style: seed, _explicit: [...spec.keys] }, list.length);
  entry.id = ruleNewId(spec.idPrefix);
  list.push(entry);
  textStyleDialogSelectedId = entry.id;
  textStyleDialogChanged();
  renderTextStylesDialog();
  return entry;
}

function duplicateTextStyle() {
  const source = textStyleDialogSelected();
  if (!source) return null;
  const kind = textStyleDialogKind;
  const copy = { ...cloneTextStyle(source), id: ruleNewId(TEXT_STYLE_KINDS[kind].idPrefix), builtin: false,
    name: ruleText("copyOfStyle", "Copy of {name}", { name: textStyleShownName(kind, source) }).slice(0, TEXT_STYLE_NAME_MAX) };
  textStyleDialogList(kind).push(copy);
  textStyleDialogSelectedId = copy.id;
  textStyleDialogChanged();
  renderTextStylesDialog();
  return copy;
}

async function deleteTextStyle() {
  const entry = textStyleDialogSelected();
  if (!entry || entry.builtin === true) return false;
  const question = ruleText("deleteTextStyleConfirm", "Delete style “{name}”? Existing text will keep its current formatting but will no longer be linked to the style.", { name: entry.name });
  if (!(await editorSeams.confirm(question))) return false;
  const kind = textStyleDialogKind;
  const list = textStyleDialogList(kind);
  const index = list.indexOf(entry);
  if (index < 0) return false;
  removeTextStyleReferenceEverywhere(kind, entry.id, project);
  list.splice(index, 1);
  textStyleDialogSelectedId = list.length ? list[Math.min(index, list.length - 1)].id : "";
  textStyleDialogChanged();
  renderTextStylesDialog();
  return true;
}

// The style takes its parent's values and keeps none of its own, so it follows the parent from now on.
function useParentFormattingInTextStyleEditor() {
  const entry = textStyleDialogSelected();
  const kind = textStyleDialogKind;
  const parent = entry && entry.basedOn ? resolvedTextStyle(kind, entry.basedOn, project) : null;
  if (!parent) return false;
  entry.style = { ...entry.style, ...parent };
  entry._explicit = [];
  textStyleDialogChanged();
  renderTextStyleEditor();
  return true;
}

// `commit` is false while a field is being typed into and true when its change is complete.
function updateTextStyleField(field, commit) {
  const entry = textStyleDialogSelected();
  const key = field && field.dataset ? field.dataset.textStyleField : "";
  if (!entry || !key) return false;
  const kind = textStyleDialogKind;
  const raw = field.type === "color" && field.dataset.colorValue === "transparent" ? "transparent" : field.value;
  if (TEXT_STYLE_DIALOG_NUMBERS[key] && String(raw).trim() === "") return false;
  if (key === "name") {
    const name = String(raw).trim().slice(0, TEXT_STYLE_NAME_MAX);
    // A built-in's name left as shown stays the English name the document keeps.
    if (name && name !== textStyleShownName(kind, entry)) entry.name = name;
  } else if (key === "basedOn") {
    const parentId = String(raw);
    if (parentId === entry.id || (parentId && textStyleDependsOn(kind, parentId, entry.id))) {
      renderTextStyleEditor();
      return false;
    }
    entry.basedOn = parentId;
  } else if (TEXT_STYLE_KINDS[kind].keys.includes(key)) {
    entry.style = { ...entry.style, [key]: TEXT_STYLE_DIALOG_NUMBERS[key] ? Number(raw) : raw };
    if (!entry._explicit.includes(key)) entry._explicit.push(key);
  } else {
    return false;
  }
  const list = textStyleDialogList(kind);
  Object.assign(entry, normalizeTextStyleEntry(kind, entry, list.indexOf(entry)));
  textStyleDialogChanged();
  if (key === "name" && commit) renderTextStylesDialog();
  else if (key === "basedOn") renderTextStyleEditor();
  else {
    renderTextStylePreview();
    if (field.type === "color") updateColorPickerProxies();
  }
  return true;
}

// Whether `styleId` reaches `ancestorId` through its parents.
function textStyleDependsOn(kind, styleId, ancestorId) {
  const seen = new Set();
  let current = textStyleById(kind, styleId, project);
  while (current && current.basedOn && !seen.has(current.id)) {
    if (current.basedOn === ancestorId) return true;
    seen.add(current.id);
    current = textStyleById(kind, current.basedOn, project);
  }
  return false;
}

// Values for a new style: the selected text's formatting, else the typography defaults.
function currentTextStyleSeed(kind, object) {
  const typography = typographyDefaults();
  const format = object ? inlineTextFormatSnapshot(object) || objectBaseTextFormat(object) : null;
  const source = { ...typography };
  if (format) for (const [key, value] of Object.entries(format)) if (value !== null && value !== undefined) source[key] = value;
  const values = normalizeTextStyleEntry(kind, { style: source }, 0).style;
  if (kind === "paragraph") Object.assign(values, { spaceBefore: 0, spaceAfter: 0, firstLineIndent: 0, leftIndent: 0, rightIndent: 0 });
  return values;
}

// The document follows the dialog live: references rewritten, stories laid out, views redrawn, at
// most once per animation frame however fast a field changes.
function refreshTextStyleDialogDocument() {
  refreshAllTextStyleReferences(project);
  refreshDtpTextLayout();
  renderCanvas();
  editorSeams.renderProperties();
  editorSeams.notifyRibbonState();
}

function bindTextStylesDialog() {
  const dialog = document.getElementById("textStylesDialog");
  if (!dialog || dialog.dataset.textStylesBound === "1") return;
  dialog.dataset.textStylesBound = "1";
  const actions = {
    newTextStyleButton: createTextStyle,
    duplicateTextStyleButton: duplicateTextStyle,
    deleteTextStyleButton: deleteTextStyle,
    resetTextStylesDialogButton: resetTextStylesDialog,
    applyTextStylesDialogButton: applyTextStylesDialog,
    cancelTextStylesDialogButton: closeTextStylesDialog,
    closeTextStylesDialogButton: closeTextStylesDialog,
  };
  dialog.addEventListener("click", (event) => {
    const target = event.target instanceof Element ? event.target : null;
    if (!target) return;
    const button = target.closest("button");
    if (button && actions[button.id]) {
      try {
        Promise.resolve(actions[button.id]()).catch((error) => warnQuietly("Text styles", error));
      } catch (error) {
        warnQuietly("Text styles", error);
      }
    } else if (target.closest("[data-text-style-kind]")) {
      textStyleDialogKind = target.closest("[data-text-style-kind]").dataset.textStyleKind === "character" ? "character" : "paragraph";
      const first = textStyleList(textStyleDialogKind, project)[0];
      textStyleDialogSelectedId = first ? first.id : "";
      renderTextStylesDialog();
    } else if (target.closest("[data-text-style-id]")) {
      textStyleDialogSelectedId = target.closest("[data-text-style-id]").dataset.textStyleId;
      renderTextStylesDialog();
    } else if (target.closest("[data-text-style-use-parent]")) {
      useParentFormattingInTextStyleEditor();
    }
  });
  dialog.addEventListener("input", (event) => {
    if (event.target instanceof Element && event.target.matches("[data-text-style-field]")) updateTextStyleField(event.target, false);
  });
  dialog.addEventListener("change", (event) => {
    if (event.target instanceof Element && event.target.matches("[data-text-style-field]")) updateTextStyleField(event.target, true);
  });
  dialog.addEventListener("keydown", (event) => {
    if (event.key === "Escape") closeTextStylesDialog();
  });
  // The properties panel's Text Styles button is drawn again with every redraw of the panel.
  document.addEventListener("click", (event) => {
    if (event.target instanceof Element && event.target.closest("[data-manage-text-styles]")) openTextStylesDialog("paragraph");
  });
}

// ---- helpers

function textStyleDialogSelected() {
  return textStyleById(textStyleDialogKind, textStyleDialogSelectedId, project);
}

function textStyleDialogList(kind) {
  const name = TEXT_STYLE_KINDS[kind].list;
  if (!Array.isArray(project[name])) setProjectMember(name, []);
  return project[name];
}

// Deleting a style rewrites the html of every text that used it, so Cancel needs their contents too.
function textStyleDialogTextCopies() {
  const copies = [];
  eachProjectTextObject(project, (object) => copies.push({ object, content: JSON.parse(JSON.stringify(object.content || {})) }));
  return copies;
}

function textStyleDialogChanged() {
  textStyleDialogDirty = true;
  setDirty(true);
  if (textStyleDialogRefreshFrame) return;
  textStyleDialogRefreshFrame = requestAnimationFrame(() => {
    textStyleDialogRefreshFrame = 0;
    if (textStyleDialogOriginalStyles) refreshTextStyleDialogDocument();
  });
}

function textStyleSummary(kind, entry) {
  const values = resolvedTextStyle(kind, entry.id, project) || entry.style;
  const round = (value) => String(Math.round(ruleNumber(value, 0) * 100) / 100);
  const parts = [normalizeFontFamilyName(values.fontFamily), `${round(values.fontSize)} px`];
  if (kind === "paragraph") parts.push(`${round(values.lineHeight)}×`);
  return parts.join(" · ");
}

function textStyleFieldHtml(key, value) {
  const label = `<span>${esc(t(TEXT_STYLE_DIALOG_LABELS[key]))}</span>`;
  const binding = `data-text-style-field="${key}"`;
  if (key === "fontFamily") return `<label class="field">${label}<select class="font-family-select" ${binding}>${fontOptionsHtml(value)}</select></label>`;
  if (key === "color") return `<label class="field">${label}<input type="color" ${binding} value="${esc(cssColorToHex(value))}"></label>`;
  if (key === "backgroundColor") {
    const transparent = value === "transparent";
    return `<label class="field">${label}<input type="color" data-allow-transparent ${binding}${transparent ? ' data-color-value="transparent"' : ""} value="${esc(transparent ? "#ffffff" : cssColorToHex(value, "#ffffff"))}"></label>`;
  }
  const choices = key === "fontWeight" ? [300, 400, 500, 600, 700, 800].map((weight) => [String(weight), ""]) : TEXT_PROPERTY_SELECTS[key];
  if (choices) {
    const options = choices.map(([option, name]) => `<option value="${esc(option)}"${String(value) === option ? " selected" : ""}>${esc(name ? t(name) : option)}</option>`);
    return `<label class="field">${label}<select ${binding}>${options.join("")}</select></label>`;
  }
  const [min, max, step] = TEXT_STYLE_DIALOG_NUMBERS[key];
  return `<label class="field">${label}<input type="number" min="${min}" max="${max}" step="${step}" ${binding} value="${esc(ruleNumber(value, 0))}"></label>`;
}

if (typeof document !== "undefined") {
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", bindTextStylesDialog, { once: true });
  else bindTextStylesDialog();
}
