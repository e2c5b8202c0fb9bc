// Groups that do not fit the window's width move, last first, into a "…" menu at the end of their
// panel and come back when there is room again. Only the active panel is measured, once per animation
// frame; a panel lays itself out when it becomes active. Large buttons' captions wrap between words.

const OVERFLOW_KEEP_OPEN_SELECTOR = ".tarvo-ribbon-overflow-button, .slidora-ribbon-overflow-menu, .tarvo-ui-popover, "
  + ".tarvo-ui-color-popover, .tarvo-ui-table-size-picker, .tarvo-ui-context-menu, .tarvo-shape-picker, .office-font-size-menu";

let overflowController = null;

// Sets up every panel of the ribbon and the triggers that lay out the active one.
function setUpRibbonOverflow(root) {
  for (const panel of root.querySelectorAll(".slides-ribbon-panel")) setUpPanelOverflow(panel);
  let frame = 0;
  let settingsChanged = false;
  // Only a change of the panel's width, or of the interface settings that size its groups, can move
  // groups in or out of the "…" menu; laying the panel out again for anything else (the ribbon's
  // height changing, a resize that kept the width) would close the menu a user just opened.
  const schedule = (event) => {
    if (event && event.type === "tarvo:office-settings-applied") settingsChanged = true;
    if (frame) cancelAnimationFrame(frame);
    frame = requestAnimationFrame(() => {
      frame = 0;
      const active = root.querySelector(".slides-ribbon-panel.active");
      if (active && (settingsChanged || active.clientWidth !== active.__slidoraOverflow.laidOutWidth)) layOutPanelOverflow(active);
      settingsChanged = false;
    });
  };
  const observer = typeof ResizeObserver === "function" ? new ResizeObserver(() => schedule()) : null;
  if (observer) observer.observe(root);
  const onPress = (event) => {
    const target = event.target instanceof Element ? event.target : null;
    if (target && target.closest(OVERFLOW_KEEP_OPEN_SELECTOR)) return;
    for (const panel of root.querySelectorAll(".slides-ribbon-panel")) closePanelOverflow(panel);
  };
  window.addEventListener("resize", schedule);
  window.addEventListener("tarvo:office-settings-applied", schedule);
  document.addEventListener("pointerdown", onPress, true);
  schedule();
  overflowController = {
    schedule,
    dispose() {
      if (observer) observer.disconnect();
      window.removeEventListener("resize", schedule);
      window.removeEventListener("tarvo:office-settings-applied", schedule);
      document.removeEventListener("pointerdown", onPress, true);
      if (frame) cancelAnimationFrame(frame);
      frame = 0;
    },
  };
  return overflowController;
}

function layOutPanelOverflow(panel) {
  const parts = panel.__slidoraOverflow;
  if (!parts || !panel.clientWidth) return;
  const { groups, button, menu } = parts;
  parts.laidOutWidth = panel.clientWidth;
  closePanelOverflow(panel);
  for (const group of groups) {
    panel.insertBefore(group, button);
    group.classList.remove("slidora-last-ribbon-group");
  }
  prepareCaptionWords(panel);
  const style = getComputedStyle(panel);
  const available = panel.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  const gap = parseFloat(style.columnGap) || 0;
  const visible = groups.filter((group) => group.offsetWidth > 0);
  const widths = new Map(visible.map((group) => [group, outerWidth(group)]));
  const total = visible.reduce((sum, group) => sum + widths.get(group), 0) + gap * Math.max(0, visible.length - 1);
  if (total <= available) {
    button.classList.add("hidden");
    markLastGroup(visible);
    return;
  }
  button.classList.remove("hidden");
  let used = outerWidth(button);
  let first = visible.length - 1;
  for (let index = 0; index < visible.length; index += 1) {
    used += widths.get(visible[index]) + gap;
    if (used > available) {
      first = index;
      break;
    }
  }
  const firstGroup = visible[Math.max(0, first)];
  menu.append(...groups.slice(groups.indexOf(firstGroup)));
  const panelRight = panel.getBoundingClientRect().right;
  let remaining = groups.filter((group) => group.parentElement === panel);
  while (button.getBoundingClientRect().right > panelRight && remaining.length) {
    menu.prepend(remaining.pop());
  }
  remaining = remaining.filter((group) => group.offsetWidth > 0);
  markLastGroup(remaining);
  markLastGroup([...menu.children].filter((group) => group.offsetWidth > 0));
}

function closePanelOverflow(panel) {
  const parts = panel.__slidoraOverflow;
  if (!parts || parts.menu.classList.contains("hidden")) return false;
  parts.menu.classList.add("hidden");
  parts.button.setAttribute("aria-expanded", "false");
  closeMenus();
  return true;
}

// Closes the open overflow menu, if any, and gives its button the focus.
function closeOpenOverflowMenu() {
  if (!ribbonRoot) return false;
  for (const panel of ribbonRoot.querySelectorAll(".slides-ribbon-panel")) {
    if (closePanelOverflow(panel)) {
      panel.__slidoraOverflow.button.focus();
      return true;
    }
  }
  return false;
}

// Captions of large buttons wrap between words only: each word becomes its own unbreakable span.
function prepareCaptionWords(panel) {
  for (const button of panel.querySelectorAll("button.ribbon-button, button.office-ribbon-button.large")) {
    if (button.closest("[data-office-popup]")) continue;
    const caption = button.children[1];
    if (!caption || caption.tagName !== "SPAN" || caption.matches(".tarvo-ribbon-caret, .ribbon-icon, .tarvo-office-glyph, [data-lucide]")) continue;
    const text = caption.textContent.trim();
    if (!text || caption.getAttribute("data-caption-text") === text) continue;
    caption.classList.add("slidora-ribbon-caption");
    caption.setAttribute("data-caption-text", text);
    if (!button.hasAttribute("title")) button.setAttribute("title", text);
    caption.replaceChildren(...text.split(/(\s+)/).filter(Boolean).map((part) => {
      if (/^\s+$/.test(part)) return document.createTextNode(part);
      const word = element("span", "slidora-caption-word");
      word.textContent = part;
      return word;
    }));
  }
}

// ---- helpers

function setUpPanelOverflow(panel) {
  const key = panel.getAttribute("data-ribbon-panel") || "";
  const groups = [...panel.children];
  const label = translate("more", "More...");
  const menuId = `slidora-ribbon-more-${key}`;
  const button = element("button", ["tarvo-ribbon-overflow-button", "hidden"], { type: "button", title: label, "aria-label": label,
    "aria-expanded": "false", "aria-controls": menuId });
  button.textContent = "…";
  const menu = element("div", ["slidora-ribbon-overflow-menu", "hidden"], { id: menuId, role: "group", "aria-label": label });
  panel.append(button, menu);
  panel.setAttribute("data-tarvo-overflow-ready", "1");
  panel.__slidoraOverflow = { groups, button, menu, layout: () => layOutPanelOverflow(panel), close: () => closePanelOverflow(panel) };
  button.addEventListener("click", (event) => {
    event.preventDefault();
    event.stopPropagation();
    if (closePanelOverflow(panel)) return;
    closeMenus();
    button.setAttribute("aria-expanded", "true");
    menu.classList.remove("hidden");
    placeRibbonPopup(menu, button);
    if (event.detail === 0) {
      const first = [...menu.querySelectorAll("button, input, select")].find((node) => !node.disabled && node.getClientRects().length > 0);
      if (first) first.focus();
    }
  });
}

function outerWidth(node) {
  const style = getComputedStyle(node);
  return node.offsetWidth + (parseFloat(style.marginLeft) || 0) + (parseFloat(style.marginRight) || 0);
}

function markLastGroup(groups) {
  const last = groups[groups.length - 1];
  if (last) last.classList.add("slidora-last-ribbon-group");
}
