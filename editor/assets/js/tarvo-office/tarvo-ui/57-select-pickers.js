// Styled lists for `select` elements: the plain select picker and the font picker (used fonts first, then
// the families by category, each row drawn in its own family). Both are option-list popovers that set the
// select's value and close; the font picker also closes on outside presses, blur and resizes.

const FONT_CATEGORY_ORDER = ["sans-serif", "serif", "display", "handwriting", "monospace", "other"];
let openFontPickerHandle = null;

ui.openSelectPicker = function openSelectPicker(select, options = {}) {
  if (!kitHasDom() || !select) return null;
  const popover = listPopover(select, {
    className: options.className || "select-picker-popover",
    idPrefix: "tarvo-select-listbox-",
    label: select.getAttribute("aria-label") || select.getAttribute("name") || "Options",
    raised: insideModalLayer(select),
  });
  const current = String(select.value);
  for (const option of [...select.options].filter((entry) => !entry.disabled)) {
    const row = listRow(popover.node, option.value, option.textContent || option.value, option.value === current, options.iconCheck);
    row.setAttribute("data-tarvo-option", option.value);
  }
  const handle = popover.open({
    select, options, minWidth: 150, maxHeight: 320, maxHeightFloor: 120, placement: options.placement || "bottom-start",
    onChoose: (value, row) => {
      select.value = value;
      if (typeof options.onSelect === "function") options.onSelect(value, select, row);
      else select.dispatchEvent(new Event("change", { bubbles: true }));
    },
  });
  return Object.freeze({ node: popover.node, close: handle.close });
};

ui.buildFontMenuSections = function buildFontMenuSections(catalogue, usedFamilies, selectedFamily = "Inter") {
  const selected = cleanFontFamily(selectedFamily);
  const byFamily = new Map();
  for (const row of Array.isArray(catalogue) ? catalogue : []) {
    const isObject = row !== null && typeof row === "object";
    const family = cleanFontFamily(isObject ? row.family ?? row.name : row);
    const entry = isObject ? { ...row, family, category: String(row.category || "other") } : { family, category: "other" };
    byFamily.delete(family);
    byFamily.set(family, entry);
  }
  if (!byFamily.has(selected)) byFamily.set(selected, { family: selected, category: "other" });
  const entries = [...byFamily.values()].sort(compareFontEntries);
  const used = new Set((Array.isArray(usedFamilies) ? usedFamilies : []).map(cleanFontFamily));
  const usedEntries = entries.filter((entry) => used.has(entry.family));
  const all = entries.filter((entry) => !used.has(entry.family));
  const grouped = new Map();
  for (const entry of all) {
    const key = entry.category.toLowerCase();
    if (!grouped.has(key)) grouped.set(key, []);
    grouped.get(key).push(entry);
  }
  const rank = (key) => {
    const index = FONT_CATEGORY_ORDER.indexOf(key);
    return index < 0 ? FONT_CATEGORY_ORDER.length : index;
  };
  const groups = [...grouped.keys()]
    .sort((a, b) => rank(a) - rank(b) || a.localeCompare(b, "en"))
    .map((family) => ({ family, fonts: grouped.get(family) }));
  return { selected, used: usedEntries, all, groups };
};

ui.openFontPicker = function openFontPicker(select, options = {}) {
  if (!kitHasDom() || !select) return null;
  if (openFontPickerHandle) openFontPickerHandle.close(false);
  const labels = options.labels || {};
  const sections = options.sections || {};
  const selected = select.value || "Inter";
  const rowFamily = (row) => cleanFontFamily(row && typeof row === "object" ? row.family ?? row.name : row);
  const usedRows = sections.used || options.used || [];
  const groups = sections.groups || options.groups || [];
  const usedNames = new Set(usedRows.map((row) => rowFamily(row).toLowerCase()));
  const remaining = (sections.all || options.fonts || []).filter((row) => !usedNames.has(rowFamily(row).toLowerCase()));
  const raised = insideModalLayer(select) || Boolean(select.closest(".tarvo-chart-editor-dialog, .tarvo-chart-editor"));
  const popover = listPopover(select, {
    className: "font-picker-popover",
    idPrefix: "tarvo-font-listbox-",
    label: labels.fontFamily || select.getAttribute("aria-label") || "Font family",
    raised,
  });
  const node = popover.node;
  if (raised) node.style.zIndex = "2147483647";
  const addRow = (row, unused) => {
    const family = rowFamily(row);
    const button = listRow(node, family, family, family === selected, options.iconCheck);
    button.setAttribute("data-tarvo-font", family);
    // The family comes from the document: it reaches the page through the style object, never as markup.
    button.style.fontFamily = `${JSON.stringify(family)}, Inter, sans-serif`;
    if (unused) button.classList.add("font-picker-unused");
    if (row && typeof row === "object" && row.missing === true) {
      const tag = kitElement("span", "font-picker-missing");
      tag.textContent = labels.missing || "Missing";
      button.querySelector(".tarvo-picker-option-label").after(tag);
    }
  };
  const heading = (text) => {
    const element = kitElement("div", "font-picker-heading", { role: "presentation" });
    element.textContent = text;
    node.append(element);
  };
  if (usedRows.length) {
    heading(labels.used || "Used fonts");
    for (const row of usedRows) addRow(row, false);
  }
  const grouped = groups.filter((group) => group && Array.isArray(group.fonts) && group.fonts.length);
  if (usedRows.length && (grouped.length || remaining.length)) node.append(kitElement("div", "font-picker-separator", { role: "separator" }));
  if (grouped.length) {
    for (const group of grouped) {
      heading(String(group.label || group.family || ""));
      for (const row of group.fonts) addRow(row, true);
    }
  } else {
    for (const row of remaining) addRow(row, true);
  }
  if (!node.querySelector("[role=\"option\"]")) addRow(selected, true);

  const handle = popover.open({
    select, options, minWidth: 230, maxHeight: 440, maxHeightFloor: 140, placement: "bottom-start",
    onChoose: (value, row) => {
      // A family from the document that the select does not list yet would otherwise leave it empty.
      if (![...select.options].some((option) => option.value === value)) select.append(new Option(value, value));
      select.value = value;
      select.style.fontFamily = `${JSON.stringify(value)}, Inter, sans-serif`;
      if (typeof options.onSelect === "function") options.onSelect(value, select, row);
      else select.dispatchEvent(new Event("change", { bubbles: true }));
    },
    outside: true,
  });
  const fontHandle = Object.freeze({
    node,
    anchor: select,
    close: (restoreFocus = true) => {
      if (openFontPickerHandle === fontHandle) openFontPickerHandle = null;
      handle.close(restoreFocus);
    },
  });
  handle.onClosed(() => { if (openFontPickerHandle === fontHandle) openFontPickerHandle = null; });
  openFontPickerHandle = fontHandle;
  return fontHandle;
};

// ---- helpers

function insideModalLayer(element) {
  return Boolean(element.closest(".modal-backdrop, .tarvo-ui-dialog-layer"));
}

function cleanFontFamily(value) {
  const first = String(value ?? "").split(",")[0].trim().replace(/^(["'])(.*)\1$/, "$2").replace(/\s+/g, " ").trim();
  return first || "Inter";
}

function compareFontEntries(a, b) {
  return a.family.localeCompare(b.family, "en", { sensitivity: "base" });
}

function listRow(node, value, text, selected, checkMarkup) {
  const index = node.querySelectorAll("[role=\"option\"]").length + 1;
  const row = kitElement("button", "tarvo-picker-option", { type: "button", role: "option", id: `${node.id}-option-${index}`, tabindex: "-1" });
  const label = kitElement("span", "tarvo-picker-option-label");
  label.textContent = text;
  row.append(label);
  row.__tarvoValue = String(value);
  row.classList.toggle("selected", selected);
  row.setAttribute("aria-selected", String(selected));
  if (selected && checkMarkup) {
    const check = kitElement("span", "tarvo-picker-option-check", { "aria-hidden": "true" });
    check.innerHTML = String(checkMarkup);
    row.append(check);
  }
  node.append(row);
  return row;
}

// The listbox popover both pickers share: trigger relation, size, keys, choosing and closing once.
function listPopover(select, settings) {
  const node = kitElement("div", classTokens(settings.className), {
    role: "listbox", "aria-label": settings.label, id: `${settings.idPrefix}${Math.random().toString(36).slice(2, 10)}`,
  });
  if (settings.raised) node.classList.add("modal-owned-popover");
  return { node, open: (config) => openListPopover(node, config) };
}

function openListPopover(node, { select, options, minWidth, maxHeight, maxHeightFloor, placement, onChoose, outside }) {
  const closedCallbacks = [];
  let closed = false;
  const accessibility = accessibilityModule();
  const relation = accessibility
    ? accessibility.bindPopupTrigger(select, node, { popup: "listbox" }) : null;
  if (!relation) {
    select.setAttribute("aria-haspopup", "listbox");
    select.setAttribute("aria-controls", node.id);
  }
  select.setAttribute("aria-expanded", "true");
  const selectWidth = select.getBoundingClientRect().width;
  const width = Math.max(120, Math.min(Math.max(selectWidth, numberOption(options.minWidth, minWidth)), window.innerWidth - 12));
  node.style.minWidth = `${width}px`;
  node.style.maxHeight = `${Math.max(maxHeightFloor, Math.min(numberOption(options.maxHeight, maxHeight), window.innerHeight - 24))}px`;
  node.style.overflowY = "auto";
  node.addEventListener("pointerdown", (event) => event.preventDefault());
  node.addEventListener("mousedown", (event) => event.preventDefault());
  document.body.append(node);
  const undo = [];

  const resetRelation = () => {
    select.setAttribute("aria-expanded", "false");
    select.removeAttribute("aria-activedescendant");
  };
  const close = (restoreFocus = true) => {
    if (closed) return;
    closed = true;
    for (const step of undo.splice(0)) step();
    resetRelation();
    ui.closePopover(node, { remove: true, restoreFocus, dispatch: false });
    for (const callback of closedCallbacks) callback();
  };
  node.addEventListener("tarvo-ui-floating-dismiss", () => {
    resetRelation();
    if (!closed) close(false);
  });
  ui.bindOptionList(node, {
    onEscape: () => close(true),
    onFocus: (row) => select.setAttribute("aria-activedescendant", row.id),
  });
  node.addEventListener("click", (event) => {
    const row = event.target instanceof Element ? event.target.closest("[role=\"option\"]") : null;
    if (!row || !node.contains(row)) return;
    onChoose(row.__tarvoValue, row);
    close(true);
  });
  if (outside) {
    const press = (event) => {
      const target = event.target instanceof Node ? event.target : null;
      if (target && (node.contains(target) || select.contains(target))) return;
      close(false);
    };
    const away = () => close(false);
    document.addEventListener("pointerdown", press, true);
    window.addEventListener("blur", away);
    window.addEventListener("resize", away);
    undo.push(() => {
      document.removeEventListener("pointerdown", press, true);
      window.removeEventListener("blur", away);
      window.removeEventListener("resize", away);
    });
  }
  ui.openPopover(node, { anchor: select, placement, gap: 4, margin: 6, returnFocus: options.returnFocus || select });
  node.setAttribute("data-tarvo-ui-remove-on-close", "1");
  const start = node.querySelector("[role=\"option\"].selected") || node.querySelector("[role=\"option\"]");
  if (start && typeof start.scrollIntoView === "function") start.scrollIntoView({ block: "nearest" });
  queueMicrotask(() => {
    if (closed || !start) return;
    node.__tarvoUiOptionList.sync(start);
    focusWithoutScroll(start);
    select.setAttribute("aria-activedescendant", start.id);
  });
  return { close, onClosed: (callback) => closedCallbacks.push(callback) };
}
