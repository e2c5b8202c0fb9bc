// The chart editors on the editor page: the Format Chart side panel, which every way of editing a chart
// opens, and the shared data dialog it opens in turn, with its live preview wired to every control and
// Apply storing the chart as one history step.

let chartEditorDialog = null;
let chartFormatPanel = null;
// The content object the panel last drew from: undo and redo bring back other objects, so a new one
// means the panel shows a stale chart.
let chartFormatDrawnContent = null;
// The kit side panel showing the format panel's element, while it is open: { handle, element, chartId }.
let chartFormatShell = null;

function ensureChartEditorDialog() {
  if (chartEditorDialog && chartEditorDialog.isConnected) return chartEditorDialog;
  const charts = window.TarvoCharts;
  if (!charts) return null;
  const root = charts.createChartEditorDialog({ document, mode: "embedded", id: "chartEditorDialog", t, hydrateIcons });
  if (!root) return null;
  chartEditorDialog = root;
  wireChartEditorDialog(root, charts);
  return root;
}

// The data dialog is built in the language of its first opening: one built in another language is dropped
// while closed, and built again when next opened.
function forgetChartEditorDialog() {
  if (!chartEditorDialog || !chartEditorDialog.classList.contains("hidden")) return;
  chartEditorDialog.remove();
  chartEditorDialog = null;
}

function openChartDataEditor(target = selectedObject()) {
  const object = selectChartAlone(target);
  if (!object) return false;
  const root = ensureChartEditorDialog();
  if (!root) return false;
  const charts = window.TarvoCharts;
  charts.setChartEditorPage(root, "basic");
  root.__tarvoChartEditorDraft = null;
  charts.writeEmbeddedChartEditor(root, chartContentOf(object), { setupColors: setupColorPickerProxies });
  root.classList.remove("hidden");
  root.querySelector("[data-chart-data-editor]").hidden = false;
  repaintChartEditorPreview(root);
  setTimeout(() => {
    const title = charts.chartEditorField(root, "title");
    if (title && !root.classList.contains("hidden")) title.focus();
  }, 0);
  return true;
}

function openChartEditor(target = selectedObject()) {
  const object = selectChartAlone(target);
  if (!object) return false;
  const panel = ensureChartFormatPanel();
  if (!panel) return false;
  panel.open(object);
  if (chartFormatShell) chartFormatShell.chartId = object.id;
  return true;
}

function ensureChartFormatPanel() {
  if (chartFormatPanel) return chartFormatPanel;
  const module = window.TarvoDocumentChartFormatPanel;
  if (!module) return null;
  chartFormatPanel = module.create({
    read: (object) => {
      chartFormatDrawnContent = object.content;
      return chartContentOf(object);
    },
    resolve: (id) => {
      const object = activeObjects().find((entry) => entry.id === id);
      return object && selectedObjectIds.has(id) ? editableChartObject(object) : null;
    },
    fonts: () => projectFontMenuNames(),
    editData: (object) => openChartDataEditor(object),
    setupColors: (root) => setupColorPickerProxies(root),
    write: (object, chart) => {
      performEdit(() => {
        object.content = window.TarvoPresentationCore.normalizeChartContent(chart);
      });
      notifyRibbonState();
    },
    right: chartFormatSideHolder,
  });
  return chartFormatPanel;
}

// ---- helpers

// Callers hand over the chart object or its id.
function editableChartObject(target) {
  const object = typeof target === "string" ? activeObjects().find((entry) => entry.id === target) : target;
  return objectKinds.kindCan(object, "plotsData") && object.locked !== true ? object : null;
}

// The chart the editors open for, selected alone; null unless it is an unlocked chart.
function selectChartAlone(target) {
  const object = editableChartObject(target);
  if (object && (!selectedObjectIds.has(object.id) || selectedObjectIds.size !== 1)) {
    performEdit(() => {
      setSelection([object.id], object.id);
    }, { record: false });
  }
  return object;
}

function chartContentOf(object) {
  const core = window.TarvoPresentationCore;
  return core ? core.normalizeChartContent(object.content) : object.content;
}

function wireChartEditorDialog(root, charts) {
  const hide = () => root.classList.add("hidden");
  const overlay = root.querySelector("[data-chart-data-editor]");
  const rebuildRows = () => {
    const draft = charts.readEmbeddedChartEditor(root);
    charts.renderEmbeddedSeriesEditor(root, draft.series, { setupColors: setupColorPickerProxies });
    charts.syncEmbeddedChartEditorCapabilities(root);
    repaintChartEditorPreview(root);
  };
  const controls = [...root.querySelectorAll("[data-chart-field]")];
  for (const control of controls) {
    const field = control.dataset.chartField;
    if (field === "series") control.addEventListener("input", rebuildRows);
    else if (field === "type" || field === "chartStyleId") control.addEventListener("change", rebuildRows);
    else {
      const typing = control.tagName === "TEXTAREA" || ["text", "number"].includes(control.type);
      control.addEventListener(typing ? "input" : "change", () => repaintChartEditorPreview(root));
    }
  }
  for (const tab of root.querySelectorAll("[data-chart-tab]")) {
    tab.addEventListener("click", () => {
      charts.setChartEditorPage(root, tab.dataset.chartTab);
      if (tab.dataset.chartTab === "basic") repaintChartEditorPreview(root);
    });
  }
  root.querySelector("[data-chart-data-button]").addEventListener("click", () => {
    overlay.hidden = false;
  });
  for (const button of root.querySelectorAll("[data-chart-data-close]")) button.addEventListener("click", () => {
    overlay.hidden = true;
  });
  root.querySelector("[data-chart-data-apply]").addEventListener("click", () => {
    overlay.hidden = true;
    rebuildRows();
  });
  root.querySelector("[data-chart-switch]").addEventListener("click", () => {
    const swapped = charts.transposeEmbeddedChartData(charts.readEmbeddedChartEditor(root));
    charts.writeEmbeddedChartEditor(root, swapped, { setupColors: setupColorPickerProxies });
    repaintChartEditorPreview(root);
  });
  root.querySelector("[data-chart-close]").addEventListener("click", hide);
  root.querySelector("[data-chart-cancel]").addEventListener("click", hide);
  root.addEventListener("click", (event) => {
    if (event.target === root) hide();
  });
  root.querySelector("[data-chart-save]").addEventListener("click", () => {
    applyChartEditorDialog(root, charts);
    hide();
  });
}

// The selection may have moved on while the dialog was open: only a still-selected, unlocked chart takes it.
function applyChartEditorDialog(root, charts) {
  const object = editableChartObject(selectedObjects().length === 1 ? selectedObject() : null);
  if (!object) return false;
  performEdit(() => {
    object.content = window.TarvoPresentationCore.normalizeChartContent(charts.readEmbeddedChartEditor(root));
  });
  notifyRibbonState();
  if (chartFormatPanel) chartFormatPanel.refresh();
  return true;
}

// The side-panel holder the format panel shows its element in: one kit side panel at a time, forgotten
// when the user closes it (or another side panel takes its place).
function chartFormatSideHolder() {
  return {
    active: chartFormatShell ? chartFormatShell.element : null,
    openElement(element, { title = "" } = {}) {
      if (chartFormatShell && chartFormatShell.element === element && chartFormatShell.handle.panel.isConnected) {
        chartFormatShell.handle.setTitle(title);
        return;
      }
      const ui = window.TarvoUI;
      if (!ui) return;
      const shell = { element, handle: null, chartId: "" };
      shell.handle = ui.createSidePanel({
        title,
        panelClass: "ribbon-gradient-side-panel slidora-chart-format-shell",
        bodyClass: "slidora-chart-format-body",
        showFooter: false,
        top: workspaceTopEdge(),
        bottom: statusBarHeightBelow(),
        closeLabel: t("close"),
        onClose: () => {
          if (chartFormatShell === shell) chartFormatShell = null;
        },
      });
      shell.handle.body.append(element);
      chartFormatShell = shell;
    },
    closeElement(element) {
      if (chartFormatShell && chartFormatShell.element === element) chartFormatShell.handle.destroy("close");
    },
  };
}

// The panel belongs to the one selected chart: any other selection closes it, selecting another chart
// shows that one instead, and a chart changed elsewhere (undo, the data editor) is drawn again.
function followChartSelection(state) {
  if (!chartFormatShell || !chartFormatPanel) return;
  if (!state || state.selectionType !== "chart") {
    chartFormatPanel.close();
    return;
  }
  const object = editableChartObject(selectedObject());
  if (!object) chartFormatPanel.close();
  else if (object.id !== chartFormatShell.chartId) openChartEditor(object);
  else if (object.content !== chartFormatDrawnContent) chartFormatPanel.refresh();
}

// The panel speaks the page's language: shown again, it takes the new title and texts.
function relabelChartFormatPanel() {
  if (chartFormatShell) openChartEditor(selectedObject());
}

function repaintChartEditorPreview(root) {
  const nextFrame = typeof requestAnimationFrame === "function" ? requestAnimationFrame : (callback) => setTimeout(callback, 16);
  nextFrame(() => {
    if (!root.classList.contains("hidden")) window.TarvoCharts.refreshEmbeddedChartPreview(root);
  });
}

installEditorSeams({
  openChartDataEditor: (object) => openChartDataEditor(object),
  openChartEditor: (object) => openChartEditor(object),
});
if (typeof window !== "undefined") {
  window.addEventListener("tarvo:slides-state", (event) => followChartSelection(event.detail));
  // The page takes the new language in its own listener of the same event, so the panel reads it after.
  window.addEventListener("tarvo:locale-changed", () => queueMicrotask(relabelChartFormatPanel));
  window.addEventListener("tarvo:locale-changed", forgetChartEditorDialog);
}
