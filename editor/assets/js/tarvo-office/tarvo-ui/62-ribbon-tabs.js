// The ribbon's tab list (roles, relations, keys and focus repair) and the controller of contextual tabs
// that appear for a selection and fall back to the home tab when it goes.

const RIBBON_TAB_SELECTOR = ".ribbon-tab, .slides-ribbon-tab";
const RIBBON_PANEL_SELECTOR = ".ribbon-panel, .slides-ribbon-panel";
const RIBBON_CONTEXTUAL_SELECTOR = ".contextual-ribbon-tab, .contextual-tab, .contextual-ribbon-panel, .contextual-panel, [data-contextual]";

ui.bindRibbonTabs = function bindRibbonTabs(strip) {
  if (!kitHasDom() || !strip) return null;
  if (strip.getAttribute("data-tarvo-ui-tabs-bound") === "1" && strip.__tarvoUiTabs) return strip.__tarvoUiTabs;
  const tabs = () => [...strip.querySelectorAll(RIBBON_TAB_SELECTOR)];
  const list = ribbonTabListElement(strip, tabs());
  list.setAttribute("role", "tablist");
  if (!list.hasAttribute("aria-label")) list.setAttribute("aria-label", "Ribbon tabs");
  let lastFocused = null;
  const panels = () => (strip.parentElement ? [...strip.parentElement.querySelectorAll(RIBBON_PANEL_SELECTOR)] : []);
  const visibleTabs = () => tabs().filter(ribbonTabVisible);
  const activeTab = () => {
    const visible = visibleTabs();
    return visible.find((tab) => tab.classList.contains("active"))
      || visible.find((tab) => tab.getAttribute("aria-selected") === "true") || visible[0] || null;
  };

  const sync = () => {
    const allPanels = panels();
    const active = activeTab();
    tabs().forEach((tab, index) => {
      const key = ribbonTabKey(tab);
      const safe = ribbonSafeKey(key);
      tab.setAttribute("role", "tab");
      if (!tab.id) tab.id = `tarvo-ribbon-tab-${safe}-${index + 1}`;
      const panel = allPanels.find((candidate) => ribbonPanelKey(candidate) === key);
      if (panel) {
        if (!panel.id) panel.id = `tarvo-ribbon-panel-${safe}-${index + 1}`;
        panel.setAttribute("role", "tabpanel");
        panel.setAttribute("aria-labelledby", tab.id);
        panel.setAttribute("tabindex", "-1");
        tab.setAttribute("aria-controls", panel.id);
        const shown = tab === active && panel.classList.contains("active") && !panel.classList.contains("hidden")
          && !panel.classList.contains("contextual-hidden");
        panel.setAttribute("aria-hidden", String(!shown));
      }
      const visible = ribbonTabVisible(tab);
      tab.setAttribute("aria-hidden", String(!visible));
      tab.setAttribute("aria-selected", String(tab === active));
      tab.setAttribute("tabindex", tab === active ? "0" : "-1");
    });
    const focused = document.activeElement;
    if ((!focused || focused === document.body) && lastFocused && !ribbonTabVisible(lastFocused) && active) {
      focusWithoutScroll(active);
    } else if (focused && strip.contains(focused) && focused.matches(RIBBON_TAB_SELECTOR) && !ribbonTabVisible(focused)) {
      queueMicrotask(() => { if (active) focusWithoutScroll(activeTab() || active); });
    }
    return active;
  };
  const syncSoon = () => queueMicrotask(sync);

  const onClick = (event) => {
    const tab = event.target instanceof Element ? event.target.closest(RIBBON_TAB_SELECTOR) : null;
    if (tab && strip.contains(tab)) syncSoon();
  };
  const onFocusIn = (event) => {
    const tab = event.target instanceof Element ? event.target.closest(RIBBON_TAB_SELECTOR) : null;
    if (tab && strip.contains(tab)) lastFocused = tab;
  };
  const onKeyDown = (event) => {
    const tab = event.target instanceof Element ? event.target.closest(RIBBON_TAB_SELECTOR) : null;
    if (!tab || !strip.contains(tab)) return;
    const visible = visibleTabs();
    const index = Math.max(0, visible.indexOf(tab));
    let target = null;
    if (event.key === "ArrowRight" || (event.ctrlKey && event.key === "PageDown")) target = visible[(index + 1) % visible.length];
    else if (event.key === "ArrowLeft" || (event.ctrlKey && event.key === "PageUp")) target = visible[(index - 1 + visible.length) % visible.length];
    else if (event.key === "Home") target = visible[0];
    else if (event.key === "End") target = visible[visible.length - 1];
    else if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      tab.click();
      syncSoon();
      return;
    }
    if (!target) return;
    event.preventDefault();
    focusWithoutScroll(target);
    target.click();
    syncSoon();
  };
  strip.addEventListener("click", onClick);
  strip.addEventListener("focusin", onFocusIn);
  strip.addEventListener("keydown", onKeyDown);
  const handle = Object.freeze({
    sync,
    destroy() {
      strip.removeEventListener("click", onClick);
      strip.removeEventListener("focusin", onFocusIn);
      strip.removeEventListener("keydown", onKeyDown);
      strip.removeAttribute("data-tarvo-ui-tabs-bound");
      delete strip.__tarvoUiTabsSync;
      delete strip.__tarvoUiTabs;
    },
  });
  strip.setAttribute("data-tarvo-ui-tabs-bound", "1");
  strip.__tarvoUiTabsSync = sync;
  strip.__tarvoUiTabs = handle;
  sync();
  return handle;
};

// The element that is announced as the tab list: the strip itself, or, when the strip also holds other
// controls (the preview and Report a bug buttons) beside a box of its tabs, that box, so that a screen
// reader's tab list holds tabs only.
function ribbonTabListElement(strip, tabs) {
  const box = tabs.length ? tabs[0].parentElement : null;
  const ownBox = box && box !== strip && strip.contains(box) && tabs.every((tab) => tab.parentElement === box);
  return ownBox ? box : strip;
}

ui.createContextualRibbonController = function createContextualRibbonController(options = {}) {
  if (!kitHasDom()) return null;
  const root = options.rootNode || document;
  const tabSelector = options.tabSelector || ".ribbon-tab,.slides-ribbon-tab";
  const panelSelector = options.panelSelector || ".ribbon-panel,.slides-ribbon-panel";
  const fallback = options.fallbackTab || "home";
  const keyOf = (element, custom, names) => {
    const own = typeof custom === "function" ? custom(element) : "";
    if (own) return String(own);
    for (const name of names) {
      const value = element.getAttribute(name);
      if (value) return value;
    }
    return "";
  };
  const tabKey = (tab) => keyOf(tab, options.tabKey, ["data-contextual", "data-ribbon-tab", "data-tab"]);
  const panelKey = (panel) => keyOf(panel, options.panelKey, ["data-contextual", "data-ribbon-panel", "data-panel"]);
  const tabs = () => [...root.querySelectorAll(tabSelector)];
  const panels = () => [...root.querySelectorAll(panelSelector)];
  const contextual = (element) => element.matches(RIBBON_CONTEXTUAL_SELECTOR);
  const syncStrip = () => {
    for (const strip of root.querySelectorAll(".ribbon-tabs, .slides-ribbon-tabs")) {
      if (typeof strip.__tarvoUiTabsSync === "function") strip.__tarvoUiTabsSync();
    }
  };
  const activeKey = () => {
    const tab = tabs().find((candidate) => candidate.classList.contains("active"));
    return tab ? tabKey(tab) : "";
  };
  const setActive = (key) => {
    if (typeof options.activateTab === "function") {
      options.activateTab(key);
      return;
    }
    for (const tab of tabs()) tab.classList.toggle("active", tabKey(tab) === key);
    for (const panel of panels()) panel.classList.toggle("active", panelKey(panel) === key);
  };
  // `lists` lets one sync look the tabs and panels up once rather than once per contextual tab.
  const show = (key, visible, lists = { tabs: tabs(), panels: panels() }) => {
    for (const [element, keyFor] of [...lists.tabs.map((tab) => [tab, tabKey]), ...lists.panels.map((panel) => [panel, panelKey])]) {
      if (!contextual(element) || keyFor(element) !== key) continue;
      element.classList.toggle("contextual-hidden", !visible);
      element.classList.remove("hidden");
      element.setAttribute("aria-hidden", String(!visible));
    }
  };
  const setVisible = (key, visible) => {
    show(key, Boolean(visible));
    syncStrip();
  };
  const sync = (map = {}, syncOptions = {}) => {
    const flags = map && typeof map === "object" ? map : {};
    const focused = document.activeElement;
    const focusedKey = focused && focused.matches && focused.matches(tabSelector) && root.contains(focused) ? tabKey(focused) : "";
    const lists = { tabs: tabs(), panels: panels() };
    const tabKeys = new Set(lists.tabs.map(tabKey));
    for (const tab of lists.tabs.filter(contextual)) show(tabKey(tab), flags[tabKey(tab)] === true, lists);
    for (const panel of lists.panels.filter(contextual)) {
      if (!tabKeys.has(panelKey(panel))) show(panelKey(panel), flags[panelKey(panel)] === true, lists);
    }
    const activeTab = lists.tabs.find((tab) => tab.classList.contains("active"));
    let fellBack = false;
    if (activeTab && contextual(activeTab) && flags[tabKey(activeTab)] !== true) {
      setActive(syncOptions.fallbackTab || fallback);
      fellBack = true;
    }
    if (syncOptions.activate && flags[syncOptions.activate] === true) setActive(syncOptions.activate);
    syncStrip();
    if (fellBack && focusedKey && flags[focusedKey] !== true) {
      const now = tabs().find((tab) => tab.classList.contains("active"));
      if (now && ribbonTabVisible(now)) focusWithoutScroll(now);
    }
    return { active: activeKey(), visible: Object.keys(flags).filter((key) => flags[key] === true) };
  };
  return Object.freeze({ sync, setVisible, setActive, activeKey, hideAll: () => sync({}) });
};

function ribbonTabVisible(tab) {
  return !tab.classList.contains("hidden") && !tab.classList.contains("contextual-hidden") && !tab.disabled
    && tab.getAttribute("aria-hidden") !== "true";
}

function ribbonTabKey(tab) {
  return tab.getAttribute("data-ribbon-tab") || tab.getAttribute("data-tab") || tab.getAttribute("data-contextual")
    || (tab.textContent || "").trim() || "tab";
}

function ribbonPanelKey(panel) {
  return panel.getAttribute("data-ribbon-panel") || panel.getAttribute("data-panel") || panel.getAttribute("data-contextual") || "";
}

function ribbonSafeKey(key) {
  return String(key).toLowerCase().replace(/[^a-z0-9_-]+/g, "-").replace(/^-+|-+$/g, "") || "tab";
}
