// Option lists and grid galleries: arrow keys by columns, Home/End, activation, Escape and type-ahead for
// the pickers' lists, the swatch grids and the shapes menu.

const TYPE_AHEAD_RESET_MS = 700;

ui.bindOptionList = function bindOptionList(list, options = {}) {
  if (!list) return null;
  if (list.getAttribute("data-tarvo-ui-option-list-bound") === "1" && list.__tarvoUiOptionList) return list.__tarvoUiOptionList;
  const columns = Math.max(1, Math.floor(numberOption(options.columns, 1)));
  let buffer = "";
  let timer = null;

  const setActive = (option) => {
    for (const other of listOptions(list)) other.setAttribute("tabindex", other === option ? "0" : "-1");
  };
  const moveTo = (option, event) => {
    if (event) event.preventDefault();
    setActive(option);
    focusWithoutScroll(option);
    if (typeof options.onFocus === "function") options.onFocus(option);
  };

  const onKeyDown = (event) => {
    const all = listOptions(list);
    if (!all.length) return;
    let index = all.findIndex((option) => option === event.target || option.contains(event.target));
    if (index < 0) index = 0;
    const count = all.length;
    const wrap = (value) => ((value % count) + count) % count;
    switch (event.key) {
      case "ArrowDown": moveTo(all[wrap(index + columns)], event); return;
      case "ArrowUp": moveTo(all[wrap(index - columns)], event); return;
      case "ArrowRight": moveTo(all[wrap(index + 1)], event); return;
      case "ArrowLeft": moveTo(all[wrap(index - 1)], event); return;
      case "Home": moveTo(all[0], event); return;
      case "End": moveTo(all[count - 1], event); return;
      case "Enter":
      case " ":
        event.preventDefault();
        all[index].click();
        return;
      case "Escape":
        event.preventDefault();
        if (typeof options.onEscape === "function") options.onEscape(all[index], event);
        return;
      default: break;
    }
    if ([...event.key].length !== 1 || event.ctrlKey || event.metaKey || event.altKey) return;
    const character = lowerCaseForPage(event.key);
    buffer += character;
    clearTimeout(timer);
    timer = setTimeout(() => {
      buffer = "";
      timer = null;
    }, TYPE_AHEAD_RESET_MS);
    // From the option after the current one round to the current one.
    const order = all.slice(index + 1).concat(all.slice(0, index + 1));
    const target = order.find((option) => optionLabel(option).startsWith(buffer))
      || order.find((option) => optionLabel(option).startsWith(character));
    if (target) moveTo(target, event);
  };

  const sync = (option) => {
    const all = listOptions(list);
    const active = (option && all.includes(option) && option)
      || all.find((candidate) => candidate.getAttribute("aria-selected") === "true")
      || all.find((candidate) => candidate.getAttribute("tabindex") === "0")
      || all[0] || null;
    if (active) setActive(active);
    return active;
  };

  const handle = Object.freeze({
    sync,
    focus(option) {
      if (option && listOptions(list).includes(option)) moveTo(option, null);
    },
    destroy() {
      list.removeEventListener("keydown", onKeyDown);
      clearTimeout(timer);
      timer = null;
      buffer = "";
      list.removeAttribute("data-tarvo-ui-option-list-bound");
      if (list.__tarvoUiOptionList === handle) list.__tarvoUiOptionList = null;
    },
  });
  list.setAttribute("data-tarvo-ui-option-list-bound", "1");
  list.__tarvoUiOptionList = handle;
  list.addEventListener("keydown", onKeyDown);
  sync();
  return handle;
};

ui.bindGridGallery = function bindGridGallery(grid, options = {}) {
  if (!grid) return null;
  const selector = options.selector || "button";
  const columns = Math.max(1, Math.floor(numberOption(options.columns, 1)));
  grid.setAttribute("role", "grid");
  const cells = [...grid.querySelectorAll(selector)]
    .filter((cell) => !cell.disabled && cell.getAttribute("aria-hidden") !== "true");
  cells.forEach((cell, index) => {
    cell.setAttribute("role", "gridcell");
    if (!cell.hasAttribute("data-tarvo-grid-row")) cell.setAttribute("data-tarvo-grid-row", String(Math.floor(index / columns)));
    if (!cell.hasAttribute("data-tarvo-grid-col")) cell.setAttribute("data-tarvo-grid-col", String(index % columns));
  });
  const accessibility = accessibilityModule();
  if (accessibility) {
    return accessibility.bindGridNavigation(grid, { selector, columns, onEscape: options.onEscape });
  }
  return ui.bindOptionList(grid, { columns, onEscape: options.onEscape });
};

function listOptions(list) {
  return [...list.querySelectorAll("[role=\"option\"], [role=\"gridcell\"], button[data-tarvo-option]")].filter((option) => {
    if (option.disabled || option.getAttribute("aria-disabled") === "true") return false;
    return !hiddenWithin(option, list);
  });
}

function optionLabel(option) {
  const text = (option.textContent || "").trim() || (option.getAttribute("aria-label") || "").trim();
  return lowerCaseForPage(text);
}
