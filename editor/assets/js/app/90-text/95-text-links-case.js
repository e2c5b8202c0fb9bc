// Links in the text being edited (the link row of the text toolbar), text highlight, change of case
// and the line spacing question of the ribbon.

const INLINE_LINK_SCHEMES = /^(?:https?:\/\/|mailto:|#)/i;
const INLINE_LINK_ATTRIBUTES = Object.freeze({ target: "_blank", rel: "noopener noreferrer" });
const HIGHLIGHT_DEFAULT_COLOR = "#fff200";
// Marks after which a letter starts a word; a straight single quote only when no letter precedes it.
const CASE_WORD_STARTS = /[\s\-\u2013\u2014/([{\u201C\u2018"]/u;

// Opens the link row: needs selected text or a caret inside a link.
function openInlineLinkEditor() {
  const toolbar = document.querySelector(".inline-text-toolbar");
  const row = toolbar ? toolbar.querySelector(".inline-link-editor") : null;
  if (!row) return false;
  const link = linkAtInlineCaret();
  if (!inlineTextHasRangeSelection() && !link) {
    editorSeams.showToast(t("selectTextForLink"), "error");
    return false;
  }
  const field = row.querySelector("[data-inline-link-url]");
  row.hidden = false;
  field.value = link ? link.getAttribute("href") || "https://" : "https://";
  field.focus();
  field.select();
  showInlineTextSavedHighlight();
  return true;
}

function closeInlineLinkEditor() {
  const row = document.querySelector(".inline-text-toolbar .inline-link-editor");
  if (row) row.hidden = true;
  restoreInlineTextSelection();
}

function applyInlineLinkEditor() {
  const field = document.querySelector(".inline-text-toolbar [data-inline-link-url]");
  const surface = activeInlineTextElement();
  if (!field || !surface) return false;
  const href = normalizeInlineLinkUrl(field.value);
  if (!href) {
    editorSeams.showToast(t("invalidLinkUrl"), "error");
    field.focus();
    return false;
  }
  stampInlineHistoryBase();
  const link = linkAtInlineCaret();
  if (link && !inlineTextHasRangeSelection()) setLinkAttributes(link, href);
  else if (!wrapSelectionInLink(surface, href)) {
    editorSeams.showToast(t("linkInsertFailed"), "error");
    return false;
  }
  syncInlineRichTextObject(inlineEditedObject(), surface);
  restoreInlineTextSelection();
  saveInlineTextSelection();
  commitInlineFormatMutation("link", false);
  closeInlineLinkEditor();
  refreshInlineTextFormatControls();
  return true;
}

// The address as stored, or "" when it is not one a link may carry.
function normalizeInlineLinkUrl(value) {
  let text = String(value === null || value === undefined ? "" : value).trim();
  if (/^www\./i.test(text)) text = `https://${text}`;
  return INLINE_LINK_SCHEMES.test(text) ? text : "";
}

function applyRibbonTextHighlight(color) {
  if (!inlineTextEditId || !inlineTextHasRangeSelection()) return false;
  const hex = /^#?[0-9a-f]{3}(?:[0-9a-f]{3})?$/i.test(String(color || "").trim())
    ? cssColorToHex(String(color).trim().replace(/^#?/, "#"), HIGHLIGHT_DEFAULT_COLOR) : HIGHLIGHT_DEFAULT_COLOR;
  stampInlineHistoryBase();
  if (!applyInlineStyleToSavedSelection("backgroundColor", hex)) return false;
  commitInlineFormatMutation("ribbon:highlight");
  refreshInlineTextFormatControls();
  return true;
}

// Changes the letters themselves (the look's transform is set back to none so what is stored shows).
function applyRibbonTextCase(mode) {
  const kind = ["uppercase", "lowercase", "capitalize", "none"].includes(mode) ? mode : "uppercase";
  if (kind === "none") return applyRibbonTextProperty("textTransform", "none") !== false;
  if (inlineTextEditId && inlineTextHasRangeSelection()) return changeCaseOfInlineSelection(kind);
  return changeCaseOfSelectedObjects(kind);
}

// uppercase and lowercase by the language's rules; capitalize raises the first letter of each word and
// lowers nothing. `before` is the character that precedes the text, when it continues other text.
function transformedCaseText(text, mode, before = "") {
  const value = String(text === null || text === undefined ? "" : text);
  const locale = typeof document !== "undefined" && document.documentElement.lang ? document.documentElement.lang : undefined;
  if (mode === "lowercase") return value.toLocaleLowerCase(locale);
  if (mode !== "capitalize") return value.toLocaleUpperCase(locale);
  let previous = String(before || "").slice(-1);
  let beforePrevious = String(before || "").slice(-2, -1);
  let result = "";
  for (const character of value) {
    const apostrophe = previous === "'" && /\p{L}/u.test(beforePrevious);
    const startsWord = previous === "" || CASE_WORD_STARTS.test(previous) || (previous === "'" && !apostrophe);
    result += startsWord ? character.toLocaleUpperCase(locale) : character;
    beforePrevious = previous;
    previous = character;
  }
  return result;
}

// The ribbon's "more" line spacing: a number with a decimal comma accepted, kept within 0.6 to 5.
async function openRibbonLineHeightMore() {
  const state = ribbonSelectionState();
  const current = ruleNumber(state && state.lineHeight, ruleNumber(typographyDefaults().lineHeight, 1.2)) || 1.2;
  const answer = await openTextInputDialog({
    title: t("lineSpacing"), label: t("lineSpacing"), value: String(Math.round(current * 100) / 100), confirmLabel: t("apply"),
  });
  if (answer === null || answer === undefined) return false;
  const value = Number(String(answer).trim().replace(",", "."));
  if (!Number.isFinite(value) || String(answer).trim() === "") return false;
  return applyRibbonTextProperty("lineHeight", ruleClamp(value, ...TEXT_LINE_HEIGHT_RANGE)) !== false;
}

// ---- helpers

function linkAtInlineCaret() {
  const surface = activeInlineTextElement();
  const range = surface ? rangeFromSelectionBookmark(surface, inlineTextSelectionBookmark) : null;
  const node = range ? range.startContainer : null;
  const element = node && (node.nodeType === 1 ? node : node.parentElement);
  const link = element ? element.closest("a") : null;
  return link && surface.contains(link) ? link : null;
}

function setLinkAttributes(link, href) {
  link.setAttribute("href", href);
  for (const [name, value] of Object.entries(INLINE_LINK_ATTRIBUTES)) link.setAttribute(name, value);
}

function wrapSelectionInLink(surface, href) {
  try {
    const range = rangeFromSelectionBookmark(surface, inlineTextSelectionBookmark);
    if (!range || range.collapsed) return false;
    const content = range.extractContents();
    for (const inner of content.querySelectorAll("a")) inner.replaceWith(...inner.childNodes);
    const link = document.createElement("a");
    setLinkAttributes(link, href);
    link.append(content);
    range.insertNode(link);
    return true;
  } catch {
    return false;
  }
}

function changeCaseOfInlineSelection(kind) {
  const surface = activeInlineTextElement();
  const object = inlineEditedObject();
  if (!restoreInlineTextSelection() || !object) return false;
  const bookmark = { ...inlineTextSelectionBookmark };
  stampInlineHistoryBase();
  const before = surface.textContent;
  let changed = false;
  for (const run of inlineTextRuns(surface, bookmark.start, bookmark.end).reverse()) {
    const data = run.node.data;
    const lead = before.slice(Math.max(0, run.at + run.from - 2), run.at + run.from);
    const next = transformedCaseText(data.slice(run.from, run.to), kind, lead);
    if (next === data.slice(run.from, run.to)) continue;
    run.node.data = data.slice(0, run.from) + next + data.slice(run.to);
    changed = true;
  }
  if (!changed) return false;
  syncInlineRichTextObject(object, surface);
  object.style = { ...(ruleIsRecord(object.style) ? object.style : {}), textTransform: "none" };
  commitInlineFormatMutation("ribbon:changeCase");
  renderCanvas();
  inlineTextSelectionBookmark = bookmark;
  restoreInlineTextSelection();
  refreshInlineTextFormatControls();
  return true;
}

function changeCaseOfSelectedObjects(kind) {
  const targets = activeObjects().filter((object) => selectedObjectIds.has(object.id) && object.locked !== true
    && (objectKinds.kindCan(object, "isTextFrame") || objectKinds.kindCan(object, "drawsNamedShape") || (object.content && (typeof object.content.text === "string" || typeof object.content.html === "string"))));
  return performEdit(() => {
    let changed = false;
    for (const object of targets) {
      const look = ruleIsRecord(object.style) ? object.style : {};
      if (look.textTransform && look.textTransform !== "none") changed = true;
      const content = object.content || {};
      if (typeof content.html === "string" && content.html) {
        const template = parseInertHtml(normalizeEditableRichHtml(content.html));
        const walker = document.createTreeWalker(template.content, NodeFilter.SHOW_TEXT);
        let previous = "";
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
          const next = transformedCaseText(node.data, kind, previous);
          previous = (previous + node.data).slice(-2);
          node.data = next;
        }
        const html = normalizeEditableRichHtml(template.innerHTML);
        if (html !== content.html) changed = true;
        object.content = { ...content, html, text: richTextPlainText(html) };
      } else if (typeof content.text === "string") {
        const text = transformedCaseText(content.text, kind);
        if (text !== content.text) changed = true;
        object.content = { ...content, text };
      }
      object.style = { ...(ruleIsRecord(object.style) ? object.style : {}), textTransform: "none" };
    }
    return changed;
  });
}
