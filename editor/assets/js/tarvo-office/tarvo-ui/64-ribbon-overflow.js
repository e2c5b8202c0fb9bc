// The ribbon's overflow: groups that do not fit a panel's width move, from the right, into a "…" menu
// whose rows run the hidden commands (and open their drop-downs next to the row).

const RIBBON_OVERFLOW_PANEL_SELECTOR = ".ribbon-panel, .slides-ribbon-panel, .sheets-ribbon";
const RIBBON_POPUP_SELECTOR = ".file-popup, .office-popup-menu, .tool-group-menu, .shape-fill-menu, .list-gallery, .color-menu, "
  + ".office-color-menu, .tarvo-ui-popover, [role=\"menu\"]";
const RIBBON_OVERFLOW_DEPTH = 3;
let ribbonOverflowTabListener = false;

ui.setupRibbonOverflow = function setupRibbonOverflow(scope) {
  if (!kitHasDom()) return 0;
  let equipped = 0;
  for (const panel of selfAndDescendants(scope || document, RIBBON_OVERFLOW_PANEL_SELECTOR)) {
    if (panel.getAttribute("data-tarvo-overflow-ready") === "1") continue;
    equipRibbonOverflow(panel);
    equipped += 1;
  }
  if (equipped && !ribbonOverflowTabListener) {
    ribbonOverflowTabListener = true;
    document.addEventListener("click", (event) => {
      if (!(event.target instanceof Element) || !event.target.closest(".ribbon-tab, .slides-ribbon-tab, [data-ribbon-tab]")) return;
      requestAnimationFrame(() => {
        for (const panel of document.querySelectorAll("[data-tarvo-overflow-ready=\"1\"]")) {
          if (typeof panel.__tarvoOverflowLayout === "function") panel.__tarvoOverflowLayout();
        }
      });
    });
  }
  return equipped;
};

function equipRibbonOverflow(panel) {
  panel.setAttribute("data-tarvo-overflow-ready", "1");
  const button = kitButton(["tarvo-ribbon-overflow-button", "hidden"], "\u2026", {
    title: "More", "aria-label": "More ribbon commands", "aria-haspopup": "menu", "aria-expanded": "false",
  });
  const menu = kitElement("div", ["tarvo-ribbon-overflow-menu", "hidden"], { role: "menu" });
  panel.append(button);
  document.body.append(menu);
  const groups = () => [...panel.children].filter((child) => child.matches(RIBBON_GROUP_SELECTOR));
  const closeMenu = () => {
    menu.classList.add("hidden");
    button.setAttribute("aria-expanded", "false");
  };

  const layout = () => {
    const all = groups();
    for (const group of all) group.classList.remove("tarvo-ribbon-overflow-hidden");
    button.classList.add("hidden");
    closeMenu();
    if (!all.length || panel.getBoundingClientRect().width < 1) return;
    const candidates = all.filter((group) => {
      const style = window.getComputedStyle(group);
      return style.display !== "none" && style.visibility !== "hidden" && !group.classList.contains("hidden");
    });
    if (!candidates.length) return;
    const style = window.getComputedStyle(panel);
    const gap = parseFloat(style.columnGap) || parseFloat(style.gap) || 0;
    const available = panel.clientWidth - (parseFloat(style.paddingLeft) || 0) - (parseFloat(style.paddingRight) || 0);
    const widths = candidates.map((group) => Math.max(1, group.offsetWidth));
    const total = widths.reduce((sum, width) => sum + width, 0) + gap * (widths.length - 1);
    if (total <= available + 1) {
      menu.replaceChildren();
      return;
    }
    button.classList.remove("hidden");
    const more = Math.max(34, button.offsetWidth);
    const usable = Math.max(0, available - more - gap);
    let keep = 0;
    let running = 0;
    for (const width of widths) {
      const next = keep === 0 ? width : running + gap + width;
      if (keep > 0 && next > usable + 1) break;
      running = next;
      keep += 1;
    }
    keep = Math.min(Math.max(keep, 1), candidates.length - 1);
    const hidden = candidates.slice(keep);
    for (const group of hidden) group.classList.add("tarvo-ribbon-overflow-hidden");
    buildOverflowMenu(menu, hidden, closeMenu);
  };

  button.addEventListener("click", (event) => {
    event.preventDefault();
    event.stopPropagation();
    if (!menu.classList.contains("hidden")) {
      closeMenu();
      return;
    }
    menu.classList.remove("hidden");
    button.setAttribute("aria-expanded", "true");
    ui.positionFloating(menu, button, { gap: 4 });
    menu.__tarvoUiMenuSync();
  });
  document.addEventListener("pointerdown", (event) => {
    const target = event.target instanceof Node ? event.target : null;
    if (menu.classList.contains("hidden") || (target && (menu.contains(target) || button.contains(target)))) return;
    closeMenu();
  }, true);
  menu.addEventListener("tarvo-ui-menu-dismiss", closeMenu);
  bindMenu(menu);
  panel.__tarvoOverflowLayout = layout;
  if (typeof ResizeObserver === "function") new ResizeObserver(() => layout()).observe(panel);
  requestAnimationFrame(layout);
}

function buildOverflowMenu(menu, hiddenGroups, closeMenu) {
  menu.replaceChildren();
  for (const group of hiddenGroups) {
    const commands = popupButtons(group, null).filter((button) => nearestGroup(button) === group);
    if (!commands.length) continue;
    const section = kitElement("div", "tarvo-ribbon-overflow-section", { role: "group" });
    const title = kitElement("div", "tarvo-ribbon-overflow-title");
    const label = group.querySelector(".group-label, .ribbon-group-label, .office-ribbon-group-label");
    title.textContent = (label && label.textContent.trim()) || group.getAttribute("aria-label") || "";
    section.append(title);
    for (const command of commands) section.append(overflowRow(command, 0, closeMenu));
    menu.append(section);
  }
}

// Rows for a command: plain, or with a submenu made of its popup's own buttons.
function overflowRow(command, depth, closeMenu) {
  const row = kitButton("tarvo-ribbon-overflow-item", commandText(command), { role: "menuitem" });
  const popup = depth < RIBBON_OVERFLOW_DEPTH ? ownedPopup(command) : null;
  const inner = popup ? popupButtons(popup, popup) : [];
  if (!inner.length) {
    row.addEventListener("click", () => runHiddenCommand(command, row, closeMenu));
    return row;
  }
  row.classList.add("has-submenu");
  row.setAttribute("aria-haspopup", "menu");
  row.setAttribute("aria-expanded", "false");
  const wrap = kitElement("div", "tarvo-ribbon-overflow-subwrap");
  const submenu = kitElement("div", ["tarvo-ribbon-overflow-submenu", "hidden"], { role: "menu" });
  for (const button of inner) submenu.append(overflowRow(button, depth + 1, closeMenu));
  const toggle = (open) => {
    if (open) {
      for (const sibling of wrap.parentElement ? wrap.parentElement.querySelectorAll(":scope > .tarvo-ribbon-overflow-subwrap > .tarvo-ribbon-overflow-submenu") : []) {
        if (sibling !== submenu) {
          sibling.classList.add("hidden");
          sibling.previousElementSibling.setAttribute("aria-expanded", "false");
        }
      }
    }
    submenu.classList.toggle("hidden", !open);
    row.setAttribute("aria-expanded", String(open));
  };
  row.addEventListener("click", (event) => {
    event.stopPropagation();
    toggle(submenu.classList.contains("hidden"));
  });
  row.addEventListener("pointerenter", () => toggle(true));
  wrap.append(row, submenu);
  return wrap;
}

// The command is clicked while its measuring reports the overflow row, so a drop-down it opens shows there.
function runHiddenCommand(command, row, closeMenu) {
  const box = row.getBoundingClientRect();
  closeMenu();
  command.getBoundingClientRect = () => box;
  command.click();
  setTimeout(() => { delete command.getBoundingClientRect; }, 0);
}

function popupButtons(container, popup) {
  return [...container.querySelectorAll("button")].filter((button) => !button.classList.contains("hidden") && !button.disabled
    && !button.classList.contains("tarvo-ribbon-overflow-button") && nearestPopup(button, container) === popup);
}

function nearestPopup(element, container) {
  for (let node = element.parentElement; node && node !== container.parentElement; node = node.parentElement) {
    if (node.matches(RIBBON_POPUP_SELECTOR)) return node;
    if (node === container) return null;
  }
  return null;
}

function nearestGroup(element) {
  return element.parentElement ? element.parentElement.closest(RIBBON_GROUP_SELECTOR) : null;
}

function ownedPopup(command) {
  const controls = command.getAttribute("aria-controls");
  if (controls && document.getElementById(controls)) return document.getElementById(controls);
  const name = command.getAttribute("data-office-menu");
  if (name) {
    const named = document.querySelector(`[data-office-popup="${CSS.escape(name)}"]`);
    if (named) return named;
  }
  return [...(command.parentElement ? command.parentElement.children : [])].find((sibling) => sibling !== command && sibling.matches(RIBBON_POPUP_SELECTOR)) || null;
}

function commandText(command) {
  const copy = command.cloneNode(true);
  for (const part of copy.querySelectorAll("svg, [data-lucide], .tarvo-ribbon-caret, .office-menu-caret, i")) part.remove();
  const text = copy.textContent.replace(/\s+/g, " ").trim();
  return text || command.getAttribute("aria-label") || command.getAttribute("title") || "Command";
}
