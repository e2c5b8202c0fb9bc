// Command menus: one keyboard and roving-focus model for the editor's context menus and the ribbon's
// drop-down menus, and opening a context menu at the pointer inside the visual viewport.

ui.openContextMenu = function openContextMenu(menu, options = {}) {
  if (!kitHasDom() || !menu) return null;
  ui.hydrate(menu);
  bindMenu(menu);
  menu.classList.add("tarvo-ui-floating");
  menu.setAttribute("data-tarvo-ui-remove-on-close", options.removeOnClose ? "1" : "0");
  menu.__tarvoUiReturnFocus = options.returnFocus || document.activeElement;
  const measured = measureSurface(menu);
  const box = fitIntoViewport(menu, measured, numberOption(options.x, 0), numberOption(options.y, 0), {
    offsetX: numberOption(options.offsetX, 0),
    offsetY: numberOption(options.offsetY, 0),
    margin: numberOption(options.margin, 8),
  });
  showSurface(menu);
  if (options.focusFirst) queueMicrotask(() => focusWithoutScroll(menuItems(menu)[0]));
  return box;
};

// Enabled buttons and menu items of a menu that the keyboard can reach, in document order.
function menuItems(menu) {
  return [...menu.querySelectorAll("button, [role=\"menuitem\"]")].filter((item) => {
    if (item.tagName === "BUTTON" ? item.disabled : item.getAttribute("aria-disabled") === "true") return false;
    return !hiddenWithin(item, menu);
  });
}

function bindMenu(menu) {
  if (menu.getAttribute("data-tarvo-ui-menu-bound") === "1") return;
  menu.setAttribute("data-tarvo-ui-menu-bound", "1");
  menu.classList.add("tarvo-ui-context-menu");
  if (!menu.hasAttribute("role")) menu.setAttribute("role", "menu");
  if (!menu.hasAttribute("tabindex")) menu.setAttribute("tabindex", "-1");
  menu.__tarvoUiMenuSync = () => refreshMenu(menu);
  refreshMenu(menu);
  menu.addEventListener("keydown", (event) => handleMenuKey(menu, event));
}

// Roles, disabled marks and the roving focus (back on the first item); returns the items.
function refreshMenu(menu) {
  for (const button of menu.querySelectorAll("button")) {
    if (!button.hasAttribute("role")) button.setAttribute("role", "menuitem");
    if (!button.hasAttribute("type")) button.setAttribute("type", "button");
    if (button.disabled) {
      button.setAttribute("aria-disabled", "true");
      button.setAttribute("tabindex", "-1");
    } else if (button.getAttribute("aria-disabled") === "true") {
      button.removeAttribute("aria-disabled");
    }
  }
  const items = menuItems(menu);
  items.forEach((item, index) => item.setAttribute("tabindex", index === 0 ? "0" : "-1"));
  return items;
}

function handleMenuKey(menu, event) {
  const items = refreshMenu(menu);
  if (event.key === "Escape") {
    event.preventDefault();
    closeSurfaceForEscape(menu);
    return;
  }
  if (!items.length) return;
  const current = items.findIndex((item) => item === event.target || item.contains(event.target));
  const last = items.length - 1;
  let target = -1;
  switch (event.key) {
    case "ArrowDown": target = current < 0 ? 0 : (current + 1) % items.length; break;
    case "ArrowUp": target = current <= 0 ? last : current - 1; break;
    case "Home": target = 0; break;
    case "End": target = last; break;
    case "Enter":
    case " ":
      if (current >= 0) {
        event.preventDefault();
        items[current].click();
      }
      return;
    default: return;
  }
  event.preventDefault();
  items.forEach((item, index) => item.setAttribute("tabindex", index === target ? "0" : "-1"));
  focusWithoutScroll(items[target]);
}
