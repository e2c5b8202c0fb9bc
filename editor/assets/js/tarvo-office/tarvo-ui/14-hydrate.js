// Hydration and boot: enhances the kit's markup wherever it appears in the page (ribbon groups and tabs,
// context menus, shape galleries, dialog cards), at start and for every element added later.

const RIBBON_GROUP_SELECTOR = ".ribbon-group, .office-ribbon-group";
const CONTEXT_MENU_SELECTOR = ".context-menu, .doc-object-context-menu, .object-context-menu";
const SHAPE_BUTTON_SELECTOR = "button[data-shape-kind], button[data-shape-type]";
const TOOLBAR_ITEM_SELECTOR = "button:not([disabled]):not(.hidden):not([aria-hidden=\"true\"]), "
  + "[role=\"button\"]:not(.hidden):not([aria-hidden=\"true\"]):not([aria-disabled=\"true\"])";

ui.hydrate = function hydrate(scope) {
  if (!kitHasDom()) return;
  const root = scope || document;
  settlePendingAdditions(root);
  document.documentElement.setAttribute("data-tarvo-ui-runtime", KIT_VERSION);
  for (const group of selfAndDescendants(root, RIBBON_GROUP_SELECTOR)) hydrateRibbonGroup(group);
  if (kitMemberAvailable("bindRibbonTabs")) {
    for (const strip of selfAndDescendants(root, ".ribbon-tabs, .slides-ribbon-tabs")) ui.bindRibbonTabs(strip);
  }
  for (const button of selfAndDescendants(root, ".ribbon-button, .office-ribbon-button")) {
    button.classList.add("tarvo-ui-ribbon-command");
    if (button.tagName === "BUTTON" && !button.hasAttribute("type")) button.setAttribute("type", "button");
  }
  for (const menu of selfAndDescendants(root, CONTEXT_MENU_SELECTOR)) {
    if (!menu.classList.contains("tarvo-doc-shape-picker")) bindMenu(menu);
  }
  for (const picker of selfAndDescendants(root, ".tarvo-doc-shape-picker")) {
    if (picker.getAttribute("data-tarvo-ui-gallery-bound") === "1" || !picker.querySelector(SHAPE_BUTTON_SELECTOR)) continue;
    picker.setAttribute("data-tarvo-ui-gallery-bound", "1");
    ui.bindGridGallery(picker, { selector: SHAPE_BUTTON_SELECTOR, columns: 3 });
  }
  for (const name of ["canonicalizeRibbonGroups", "canonicalizeRibbonCommands", "canonicalizeRibbonDropdowns", "setupRibbonOverflow"]) {
    if (kitMemberAvailable(name)) ui[name](root);
  }
  for (const card of selfAndDescendants(root, ".dialog-card")) card.classList.add("tarvo-ui-dialog-card");
};

function hydrateRibbonGroup(group) {
  group.classList.add("tarvo-ui-ribbon-group");
  if (!group.hasAttribute("aria-label")) {
    const label = group.querySelector(".ribbon-group-label, .office-ribbon-group-label");
    const text = label ? label.textContent.trim() : "";
    if (text) group.setAttribute("aria-label", text);
  }
  const accessibility = accessibilityModule();
  if (accessibility) {
    accessibility.bindToolbarNavigation(group, { orientation: "horizontal", selector: TOOLBAR_ITEM_SELECTOR });
  }
  if (!group.hasAttribute("role")) group.setAttribute("role", "toolbar");
}

function bootKit() {
  if (!kitHasDom()) return;
  const root = document.documentElement;
  if (root.getAttribute("data-tarvo-native-context-menu-blocked") !== "1") {
    root.setAttribute("data-tarvo-native-context-menu-blocked", "1");
    // Capturing and without stopping the event: page handlers still open the kit's own menus.
    document.addEventListener("contextmenu", (event) => event.preventDefault(), true);
  }
  ui.hydrate(document);
  if (kitMemberAvailable("bindRibbonLiveInputs")) ui.bindRibbonLiveInputs(document);
  if (typeof kitHooks.installFontSizeCombos === "function") kitHooks.installFontSizeCombos(document);
  if (root.getAttribute("data-tarvo-ui-observer") !== "1" && typeof MutationObserver === "function") {
    root.setAttribute("data-tarvo-ui-observer", "1");
    const observer = new MutationObserver(hydrateAddedElements);
    observer.observe(document.body || root, { childList: true, subtree: true });
    window.__tarvoUiObserver = observer;
  }
}

// Additions the observer has not delivered yet that lie inside `root` are covered by hydrating `root`
// now: a ribbon built, inserted and then hydrated whole would otherwise be hydrated a second time when
// the observer reports its insertion. The records are still handed on as the observer would have.
const coveredAdditions = new WeakSet();

function settlePendingAdditions(root) {
  const observer = window.__tarvoUiObserver;
  if (!observer || typeof observer.takeRecords !== "function") return;
  const pending = observer.takeRecords();
  if (!pending.length) return;
  for (const mutation of pending) {
    for (const node of mutation.addedNodes) if (root === document || root.contains(node)) coveredAdditions.add(node);
  }
  queueMicrotask(() => hydrateAddedElements(pending));
}

function hydrateAddedElements(mutations) {
  for (const mutation of mutations) {
    for (const node of mutation.addedNodes) {
      if (node.nodeType !== 1 || !node.isConnected) continue;
      if (coveredAdditions.has(node)) coveredAdditions.delete(node);
      else ui.hydrate(node);
      if (typeof kitHooks.installFontSizeCombos === "function") kitHooks.installFontSizeCombos(node);
    }
  }
}
