// Building the ribbon once the page has loaded, and switching its tabs.

let ribbonRoot = null;
let contextualController = null;

ribbon.build = function build() {
  if (document.querySelector(".tarvo-slides-ribbon")) return null;
  document.body.classList.add("tarvo-slides-profile");
  const heading = document.querySelector(".slides-panel .panel-heading strong");
  if (heading) heading.textContent = translate("slides", "Slides");
  const root = element("section", ["tarvo-slides-ribbon", "editor-not-ready"], { "aria-label": translate("ribbon", "Ribbon"),
    "data-i18n-aria-label": "ribbon" });
  const tabRow = element("div", "slides-ribbon-tabs");
  const tabButtons = element("div", "slidora-ribbon-tab-buttons", { "aria-label": translate("ribbonTabs", "Ribbon tabs"),
    "data-i18n-aria-label": "ribbonTabs" });
  const panels = element("div", "slides-ribbon-panels");
  for (const tab of RIBBON_TABS) {
    const contextual = tab.contextual ? ["contextual-ribbon-tab", "contextual-hidden"] : [];
    const button = element("button", ["slides-ribbon-tab", ...contextual], { type: "button", "data-ribbon-tab": tab.key,
      "data-i18n": tab.caption });
    button.textContent = translate(tab.caption, tab.fallback || tab.caption);
    tabButtons.append(button);
    const panel = element("div", ["slides-ribbon-panel", ...(tab.contextual ? ["contextual-ribbon-panel", "contextual-hidden"] : [])],
      { "data-ribbon-panel": tab.key });
    if (tab.key !== "file") panel.append(historyGroup());
    for (const group of PANEL_BUILDERS[tab.key]()) panel.append(ribbonGroup(group));
    panels.append(panel);
  }
  tabRow.append(tabButtons, previewSplit());
  root.append(tabRow, panels);
  ribbonRoot = root;
  const ui = window.TarvoUI;
  contextualController = ui
    ? ui.createContextualRibbonController({ rootNode: root, tabSelector: ".slides-ribbon-tab", panelSelector: ".slides-ribbon-panel",
      tabKey: (tab) => tab.getAttribute("data-ribbon-tab"), panelKey: (panel) => panel.getAttribute("data-ribbon-panel"),
      activateTab: (key) => ribbon.setTab(key), fallbackTab: "home" })
    : null;
  const historyPopover = document.getElementById("historyPopover");
  if (historyPopover) root.append(historyPopover);
  const shell = document.querySelector(".app-shell") || document.body;
  const workspace = shell.querySelector(":scope > .workspace");
  if (workspace) shell.insertBefore(root, workspace);
  else shell.prepend(root);
  ribbon.setTab("home");
  setUpRibbonOverflow(root);
  syncProtectedPanels();
  if (ui) ui.hydrate(root);
  if (window.TarvoIcons) window.TarvoIcons.hydrate(root);
  holdTooltipsOfPressedButtons(root);
  root.addEventListener("mousedown", keepTextFieldFocus);
  root.addEventListener("click", onRibbonClick);
  root.addEventListener("keydown", onRibbonKeydown);
  root.addEventListener("tarvo:color-extra", onColorExtra);
  root.addEventListener("change", onFieldChange);
  root.addEventListener("input", onFieldInput);
  mirror(readState());
  setTimeout(mirrorAfterStartup, 0);
  return root;
};

ribbon.setTab = function setTab(name) {
  if (!ribbonRoot) return;
  const key = String(name || "");
  if (key !== "draw" && String(ribbonState.activeTool || "").startsWith("ink-")) runCommand("ink-tool", { value: "select" });
  for (const tab of ribbonRoot.querySelectorAll(".slides-ribbon-tab")) tab.classList.toggle("active", tab.getAttribute("data-ribbon-tab") === key);
  for (const panel of ribbonRoot.querySelectorAll(".slides-ribbon-panel")) {
    const active = panel.getAttribute("data-ribbon-panel") === key;
    if (!active && panel.classList.contains("active")) closePanelOverflow(panel);
    panel.classList.toggle("active", active);
    if (active && panel.__slidoraOverflow) panel.__slidoraOverflow.layout();
  }
  const strip = ribbonRoot.querySelector(".slides-ribbon-tabs");
  if (strip && typeof strip.__tarvoUiTabsSync === "function") strip.__tarvoUiTabsSync();
};

ribbon.activeTab = function activeTab() {
  const tab = ribbonRoot && ribbonRoot.querySelector(".slides-ribbon-tab.active");
  return tab ? tab.getAttribute("data-ribbon-tab") : "";
};

function mirrorAfterStartup() {
  const editor = editorApi();
  if (editor) {
    try {
      mirror({ ready: true, ...editor.refresh() });
      return;
    } catch {
      // The plain state read below still brings the ribbon in line.
    }
  }
  mirror(readState());
}
