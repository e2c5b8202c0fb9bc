// The chart data editor on the editor page: the one shared dialog, opened for the selected chart, with
// its live preview wired to every control, and Apply storing the chart as one history step.

let chartEditorDialog = null;

function ensureChartEditorDialog() {
  if (chartEditorDialog && chartEditorDialog.isConnected) return chartEditorDialog;
  const charts = window.TarvoCharts;
  if (!charts || typeof charts.createChartEditorDialog !== "function") return null;
  const root = charts.createChartEditorDialog({ document, mode: "embedded", id: "chartEditorDialog", t, hydrateIcons });
  if (!root) return null;
  chartEditorDialog = root;
  wireChartEditorDialog(root, charts);
  return root;
}

function openChartDataEditor(target = selectedObject()) {
  const object = editableChartObject(target);
  if (!object) return false;
  if (!selectedObjectIds.has(object.id) || selectedObjectIds.size !== 1) {
    setSelection([object.id], object.id);
    renderAll();
  }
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

// The Format Chart panel is not on the page yet, so every way of editing a chart opens its data.
function openChartEditor(target = selectedObject()) {
  return openChartDataEditor(target);
}

// ---- helpers

// Callers hand over the chart object or its id.
function editableChartObject(target) {
  const object = typeof target === "string" ? activeObjects().find((entry) => entry.id === target) : target;
  return object && object.type === "chart" && object.locked !== true ? object : null;
}

function chartContentOf(object) {
  const core = window.TarvoPresentationCore;
  return core && typeof core.normalizeChartContent === "function" ? core.normalizeChartContent(object.content) : object.content;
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
  object.content = window.TarvoPresentationCore.normalizeChartContent(charts.readEmbeddedChartEditor(root));
  commitHistory();
  renderAll();
  notifyRibbonState();
  return true;
}

function repaintChartEditorPreview(root) {
  const nextFrame = typeof requestAnimationFrame === "function" ? requestAnimationFrame : (callback) => setTimeout(callback, 16);
  nextFrame(() => {
    if (!root.classList.contains("hidden")) window.TarvoCharts.refreshEmbeddedChartPreview(root);
  });
}

installEditorSeams({ openChartDataEditor: (object) => openChartDataEditor(object) });
