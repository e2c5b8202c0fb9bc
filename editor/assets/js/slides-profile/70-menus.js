// The ribbon's drop-down menus and galleries: at most one open, placed as a fixed pop-up under its
// trigger (above it when there is no room below), closed by a press outside, Escape, a tab click or any
// command; the recent-files menu filled from the host; the language switch.

const POPUP_EDGE = 8;
const POPUP_GAP = 4;
const RECENT_FILES_LIMIT = 10;
// A press inside one of these keeps the ribbon's menus open.
const MENU_KEEP_OPEN_SELECTOR = "[data-office-popup], [data-office-menu], .office-new-object-wrap, .office-layout-menu-wrap, "
  + ".preview-split, .slidora-ribbon-overflow-menu, .tarvo-ui-popover";
const MENU_ANCHORS = Object.freeze({
  "home-more-styles": (root) => root.querySelector("[data-tarvo-ribbon-group=\"styles\"] .slidora-style-tile"),
  "slide-transition-list": (root) => root.querySelector(".slidora-transition-featured .slidora-transition-card"),
});

// Opens the trigger's pop-up, or closes it when it is open (a second click closes it).
function toggleRibbonMenu(trigger, event) {
  const key = trigger.getAttribute("data-office-menu") || "";
  const popup = ribbonPopup(key);
  const opening = Boolean(popup && popup.classList.contains("hidden"));
  closeMenus();
  if (!opening) return;
  popup.classList.remove("hidden");
  trigger.setAttribute("aria-expanded", "true");
  if (key === "recent-presentations") fillRecentFilesMenu(popup, trigger);
  if (key.startsWith("slide-layout-")) {
    const ids = Array.isArray(ribbonState.slideSelectionIds) ? ribbonState.slideSelectionIds : [];
    popup.setAttribute("data-slide-ids", JSON.stringify(ids));
  }
  placeMenuPopup(popup, trigger, key);
  if (event && event.detail === 0) focusFirstPopupItem(popup);
}

function closeMenus() {
  if (!ribbonRoot) return;
  for (const popup of ribbonRoot.querySelectorAll("[data-office-popup]")) popup.classList.add("hidden");
  for (const trigger of ribbonRoot.querySelectorAll("[data-office-menu][aria-expanded=\"true\"]")) trigger.setAttribute("aria-expanded", "false");
}

// Places a fixed pop-up under its anchor, lining the aligned item (when given) up with the anchor's
// left edge. The ribbon may be zoomed by the interface scale, so measured boxes are divided by it.
function placeRibbonPopup(popup, anchor, aligned = null) {
  const set = (name, value) => popup.style.setProperty(name, value, "important");
  set("visibility", "hidden");
  set("position", "fixed");
  set("left", "0px");
  set("top", "0px");
  set("right", "auto");
  set("bottom", "auto");
  const viewport = window.visualViewport;
  const width = viewport ? viewport.width : window.innerWidth;
  const height = viewport ? viewport.height : window.innerHeight;
  const anchorBox = anchor.getBoundingClientRect();
  const box = popup.getBoundingClientRect();
  const zoom = popup.offsetWidth ? box.width / Math.max(1, popup.offsetWidth) : 1;
  const inset = aligned ? aligned.getBoundingClientRect().left - box.left : 0;
  const left = Math.max(POPUP_EDGE, Math.min(anchorBox.left - inset, width - box.width - POPUP_EDGE));
  const below = anchorBox.bottom + POPUP_GAP;
  const top = below + box.height <= height - POPUP_EDGE ? below : Math.max(POPUP_EDGE, anchorBox.top - box.height - POPUP_GAP);
  set("left", `${(left - box.left) / zoom}px`);
  set("top", `${(top - box.top) / zoom}px`);
  popup.style.removeProperty("visibility");
}

// ---- helpers

function ribbonPopup(key) {
  if (!ribbonRoot || !key) return null;
  return [...ribbonRoot.querySelectorAll("[data-office-popup]")].find((popup) => popup.getAttribute("data-office-popup") === key) || null;
}

function placeMenuPopup(popup, trigger, key) {
  const anchor = (MENU_ANCHORS[key] && MENU_ANCHORS[key](ribbonRoot)) || trigger;
  const aligned = key === "slide-transition-list" ? popup.querySelector(".slidora-transition-card") : null;
  placeRibbonPopup(popup, anchor, aligned);
}

function focusFirstPopupItem(popup) {
  const visible = (node) => node.getClientRects().length > 0;
  const button = [...popup.querySelectorAll("button")].find((node) => !node.disabled && visible(node));
  const target = button || [...popup.querySelectorAll("[tabindex]")].find((node) => node.tabIndex >= 0 && visible(node));
  if (target) target.focus();
}

// Entries arriving after the menu closed are still written into it, so the next opening shows them.
async function fillRecentFilesMenu(popup, trigger) {
  popup.replaceChildren(menuNote("loading", "Loading…"));
  let entries;
  try {
    const bridge = window.tarvoDesktop;
    const list = bridge ? await bridge.getRecentProjects() : [];
    entries = (Array.isArray(list) ? list : []).filter((entry) => entry && typeof entry.path === "string" && entry.path
      && entry.format === "tslid").slice(0, RECENT_FILES_LIMIT);
  } catch {
    popup.replaceChildren(menuNote("recentFilesUnavailable", "Recent files are unavailable."));
    return;
  }
  if (!entries.length) popup.replaceChildren(menuNote("noRecentFiles", "No recently opened files."));
  else popup.replaceChildren(...entries.map(recentFileItem));
  if (!popup.classList.contains("hidden") && trigger.isConnected) placeMenuPopup(popup, trigger, "recent-presentations");
}

function recentFileItem(entry) {
  const item = element("button", ["office-menu-item", "slidora-recent-file"], { type: "button", role: "menuitem",
    "data-recent-presentation": entry.path, title: entry.path });
  item.textContent = typeof entry.name === "string" && entry.name ? entry.name : entry.path;
  return item;
}

function menuNote(key, fallback) {
  const note = element("p", "office-menu-note", { "data-i18n": key });
  note.textContent = translate(key, fallback);
  return note;
}

// The Open split of the File tab: Open over the recent-files trigger and its menu.
function openSplit(openSpec) {
  const wrap = element("div", "slidora-open-split");
  const label = translate("recentFiles", "Recent files");
  const trigger = element("button", ["slidora-recent-trigger", "office-menu-trigger"], { type: "button",
    "data-office-menu": "recent-presentations", "data-tarvo-no-caret": "1", "aria-haspopup": "menu", "aria-controls": "slidoraRecentMenu",
    "aria-expanded": "false", title: label, "aria-label": label, "data-i18n-title": "recentFiles", "data-i18n-aria-label": "recentFiles" });
  trigger.append(element("span", "slidora-recent-caret", { "aria-hidden": "true" }));
  const menu = element("div", ["office-popup-menu", "slidora-recent-menu", "hidden"], { id: "slidoraRecentMenu", role: "menu",
    "data-office-popup": "recent-presentations" });
  wrap.append(commandControl(openSpec), trigger, menu);
  return wrap;
}

function languageMenu() {
  return menuControl({ form: "file", key: "language", icon: "earth", menu: "ui-language" },
    [["en", "English"], ["hr", "Hrvatski"], ["sl", "Slovenščina"]].map(([locale, name]) =>
      ({ form: "item", text: name, attributes: { "data-ui-language": locale, lang: locale } })));
}

// A click on a language item anywhere in the page: store the setting, load the catalogue (which
// announces the change that rebuilds the ribbon), then close the menus.
async function onLanguageClick(event) {
  const item = event.target instanceof Element ? event.target.closest("[data-ui-language]") : null;
  if (!item) return;
  event.preventDefault();
  const locale = item.getAttribute("data-ui-language");
  try {
    const settings = window.TarvoSuite && window.TarvoSuite.settings;
    if (settings) await settings.set("ui.language", locale);
    const i18n = window.TarvoI18n;
    if (i18n) await i18n.load(locale);
  } catch (error) {
    console.error(`${RIBBON_LOG} Language switch failed:`, locale, error);
  }
  closeMenus();
}

function onMenuOutsidePress(event) {
  const target = event.target instanceof Element ? event.target : null;
  if (target && target.closest(MENU_KEEP_OPEN_SELECTOR)) return;
  closeMenus();
}

// Escape inside the ribbon: an open menu closes and its trigger takes the focus; else the overflow
// menu closes; else the focus goes to the active tab and the key goes on to the editor.
function onRibbonKeydown(event) {
  if (event.key !== "Escape") return;
  const expanded = ribbonRoot.querySelector("[data-office-menu][aria-expanded=\"true\"]");
  const open = ribbonRoot.querySelector("[data-office-popup]:not(.hidden)");
  if (open || expanded) {
    closeMenus();
    event.preventDefault();
    event.stopPropagation();
    (expanded || activeTabButton() || ribbonRoot).focus();
    return;
  }
  if (closeOpenOverflowMenu()) {
    event.preventDefault();
    event.stopPropagation();
    return;
  }
  const tab = activeTabButton();
  if (tab) tab.focus();
}

function activeTabButton() {
  return ribbonRoot ? ribbonRoot.querySelector(".slides-ribbon-tab.active") : null;
}

document.addEventListener("pointerdown", onMenuOutsidePress, true);
document.addEventListener("click", (event) => {
  onLanguageClick(event).catch((error) => console.error(`${RIBBON_LOG} Language switch failed:`, error));
});
