// Exporting and printing from the editor: the export copy of the open document, the export dialog
// (formats the host offers, the PDF scope, the picture size and quality), the progress dialog an
// export runs under, the PDF export and the Print command. Exports change only their copy.

const EXPORT_PERCENT_MIN = 25;
const EXPORT_PERCENT_MAX = 300;
const EXPORT_SIDE_LIMIT = 16383;
const EXPORT_AREA_LIMIT = 64000000;
const EXPORT_TOAST_MS = 6500;
const EXPORT_QUALITY_DEFAULT = 92;

let exportDialogFormat = "pdf";
let exportErrorText = "";
let exportControlsBound = false;

function projectCloneForDtpExport() {
  return handedOutDocument(project);
}

function openExportDialog() {
  const dialog = document.getElementById("exportDialog");
  const select = document.getElementById("exportFormatSelect");
  if (!dialog || !select || !project) return false;
  bindExportControls();
  const desktop = desktopShell();
  for (const option of select.options) {
    const enabled = option.value === "pdf" ? bridgeOffers("exportPdf") : bridgeOffers("exportSlideImage") && !(desktop && option.value === "svg");
    option.disabled = !enabled;
    option.hidden = !enabled;
  }
  const remembered = [...select.options].find((option) => option.value === exportDialogFormat);
  if (!remembered || remembered.disabled) {
    const first = [...select.options].find((option) => !option.disabled);
    exportDialogFormat = first ? first.value : "pdf";
  }
  select.value = exportDialogFormat;
  const allImages = document.querySelector('#exportImageScope option[value="all"]');
  if (allImages) allImages.textContent = ruleText("allPages", "All slides") + (desktop && project.slides.length > 1 ? " (.zip)" : "");
  const profileRow = document.getElementById("exportPdfProfileRow");
  const profile = document.getElementById("exportPdfProfile");
  if (profileRow) profileRow.classList.toggle("hidden", desktop);
  if (profile) profile.value = !desktop && project.settings.documentIntent === "print" ? "print" : "screen";
  renderExportDialog();
  dialog.classList.remove("hidden");
  select.focus();
  return true;
}

// The option group, size limit, output size and quality row of the chosen format.
function renderExportDialog() {
  const select = document.getElementById("exportFormatSelect");
  if (!select || !project) return;
  const format = select.value;
  for (const group of document.querySelectorAll("#exportDialog [data-export-options]")) {
    group.classList.toggle("hidden", group.dataset.exportOptions !== (format === "pdf" ? "pdf" : "image"));
  }
  const { width, height } = exportSlideSize();
  const maximum = exportPercentMaximum(width, height);
  const percentInput = document.getElementById("exportImagePercent");
  let percent = 100;
  if (percentInput) {
    percentInput.max = String(maximum);
    if (Number(percentInput.value) > maximum) percentInput.value = String(maximum);
    percent = exportPercentValue(percentInput.value, maximum);
  }
  const dimensions = document.getElementById("exportImageDimensions");
  if (dimensions) {
    dimensions.textContent = `${Math.max(1, Math.round((width * percent) / 100))} × ${Math.max(1, Math.round((height * percent) / 100))} px`;
  }
  const quality = document.getElementById("exportJpegQuality");
  const qualityRow = quality ? quality.closest("label") : null;
  if (qualityRow) {
    qualityRow.classList.toggle("hidden", format !== "jpg" && format !== "webp");
    const label = qualityRow.querySelector("span[data-i18n]");
    if (label) label.textContent = format === "webp" ? ruleText("exportWebpQuality", "WebP quality") : t("exportJpegQuality");
  }
  const qualityValue = document.getElementById("exportJpegQualityValue");
  if (qualityValue && quality) qualityValue.textContent = `${exportQualityValue(quality.value)}%`;
  const confirm = document.getElementById("confirmExportButton");
  const selected = select.selectedOptions[0];
  if (confirm) confirm.disabled = !selected || selected.disabled;
}

// The Export button: closes the dialog and runs the chosen export under the progress dialog.
async function runSelectedExport() {
  const select = document.getElementById("exportFormatSelect");
  const selected = select ? select.selectedOptions[0] : null;
  if (!selected || selected.disabled) return undefined;
  hideDialog("exportDialog");
  const format = select.value;
  exportDialogFormat = format;
  if (format === "pdf") return runExportWithProgress(() => exportProjectPdf(exportDialogPdfOptions()));
  const { width, height } = exportSlideSize();
  const options = {
    percent: exportPercentValue(exportFieldValue("exportImagePercent"), exportPercentMaximum(width, height)),
    quality: exportQualityValue(exportFieldValue("exportJpegQuality")),
  };
  const all = exportFieldValue("exportImageScope") === "all";
  return runExportWithProgress(() => {
    const run = all ? (exportAllSlides) : (exportCurrentSlide);
    return run ? run(format, options) : "failed";
  });
}

// The whole document, or the current slide, as a PDF through the desktop bridge. A document with
// validation errors is not exported: the status dialog lists them.
async function exportProjectPdf(options = {}) {
  const settings = ruleIsRecord(options) ? options : {};
  const profile = settings.profile === "print" ? "print" : "screen";
  const minImagePpi = ruleClamp(Math.round(ruleNumber(settings.minImagePpi, 300)), 72, 600);
  const colorMode = profile === "print" && settings.colorMode === "cmyk" ? "cmyk" : "rgb";
  const pdfStandard = documentText(settings.pdfStandard) || "standard";
  const report = projectValidationReport({
    print: profile === "print",
    minImagePpi,
    colorMode,
    pdfStandard,
    colorEngineAvailable: settings.colorEngineAvailable,
    iccProfilePath: settings.iccProfilePath,
    colorEngineSupportsPdfx4: settings.colorEngineSupportsPdfx4,
    colorEngineVersion: settings.colorEngineVersion,
  });
  if (report.errors > 0) {
    openProjectStatusDialog(report);
    showToast(ruleText("validationExportBlocked", "Export is blocked because the project has validation errors."), "error");
    return "blocked";
  }
  const copy = projectCloneForDtpExport();
  const title = documentText(ruleIsRecord(project.metadata) ? project.metadata.title : "").trim() || "presentation";
  let name = sanitizeFileName(title);
  if (settings.scope === "current") {
    const slide = currentSlide();
    if (!slide) return "failed";
    const own = (Array.isArray(copy.slides) ? copy.slides : []).find((entry) => entry && entry.id === slide.id) || slide;
    copy.slides = [presentationCore().clone(own)];
    copy.settings.startSlideId = slide.id;
    name = sanitizeFileName(`${title} - ${documentText(slide.name).trim() || t("slide")}`);
  }
  const spec = {
    profile,
    includeBleed: profile === "print" && settings.includeBleed !== false,
    cropMarks: profile === "print" && settings.cropMarks !== false,
    minImagePpi,
    colorMode,
    iccProfilePath: documentText(settings.iccProfilePath),
    renderingIntent: documentText(settings.renderingIntent) || "relative",
    blackPointCompensation: settings.blackPointCompensation !== false,
    pdfStandard,
  };
  try {
    const result = await callBridge("exportPdf", copy, name, spec);
    if (!result) throw new Error("Desktop export API did not return a result.");
    if (result.canceled === true) return "canceled";
    if (!result.path) throw new Error("Export completed without a destination path.");
    showToast(ruleText("exportSavedTo", "{format} exported to {path}.", { format: profile === "print" ? "Print PDF" : "PDF", path: result.path }),
      "", EXPORT_TOAST_MS);
    return "success";
  } catch (error) {
    console.error("[Tarvo Slidora] PDF export failed.", error);
    const message = exportMessageOf(error);
    exportErrorText = message || "PDF export failed.";
    const failed = ruleText("pdfExportFailed", "PDF export failed.");
    showToast(message ? `${failed} ${message}` : failed, "error");
    return "failed";
  }
}

// Runs an export under the progress dialog and answers its status.
async function runExportWithProgress(task) {
  bindExportControls();
  showExportProgress("running");
  exportErrorText = "";
  let status = "failed";
  try {
    status = (await task()) || "failed";
  } catch (error) {
    console.error("[Tarvo Slidora] Export failed.", error);
    exportErrorText = exportMessageOf(error) || "Unknown export error";
    status = "failed";
  }
  showExportProgress(status);
  return status;
}

// The Print command: in the desktop shell a print window of every slide, in a browser the page's own
// print of the current slide.
async function printPresentationContent() {
  try {
    if (!desktopShell()) {
      await window.TarvoPlatform.print();
      return "success";
    }
    const result = await callBridge("printDocument", projectCloneForDtpExport());
    return result && result.canceled === true ? "canceled" : "success";
  } catch (error) {
    console.error("[Tarvo Slidora] Print failed.", error);
    const message = exportMessageOf(error);
    showToast(message ? `${t("print")}: ${message}` : t("print"), "error");
    return "failed";
  }
}

// A print window whose page ended has closed before anything went out; the person is told as a
// failed print tells them.
function reportPrintStopped() {
  showToast(`${t("print")}: ${ruleText("printPreviewClosed", "The print preview was closed.")}`, "error");
}

// A file name from any text: runs of / : * ? < > | and the double quote become "-", white space one
// blank; "slide" when nothing is left.
function sanitizeFileName(value) {
  const text = documentText(value).replace(/[/:*?<>|"]+/g, "-").replace(/\s+/g, " ").trim();
  return text || "slide";
}

// The largest size percentage whose output stays within 16,383 px a side and 64,000,000 px.
function exportPercentMaximum(width, height) {
  const w = Math.max(1, width);
  const h = Math.max(1, height);
  const bySide = Math.floor(Math.min(EXPORT_SIDE_LIMIT / w, EXPORT_SIDE_LIMIT / h) * 100);
  const byArea = Math.floor(Math.sqrt(EXPORT_AREA_LIMIT / (w * h)) * 100);
  return Math.max(EXPORT_PERCENT_MIN, Math.min(EXPORT_PERCENT_MAX, bySide, byArea));
}

// ---- helpers

function exportSlideSize() {
  const settings = project && ruleIsRecord(project.settings) ? project.settings : {};
  return { width: Math.round(ruleNumber(settings.width, 1280)) || 1280, height: Math.round(ruleNumber(settings.height, 720)) || 720 };
}

function exportPercentValue(value, maximum) {
  const number = Number(value);
  return Number.isFinite(number) && String(value).trim() !== "" ? ruleClamp(Math.round(number), EXPORT_PERCENT_MIN, maximum) : 100;
}

function exportQualityValue(value) {
  const number = Number(value);
  return Number.isFinite(number) && String(value).trim() !== "" ? ruleClamp(Math.round(number), 0, 100) : EXPORT_QUALITY_DEFAULT;
}

function exportFieldValue(id) {
  const field = document.getElementById(id);
  return field ? field.value : "";
}

function exportDialogPdfOptions() {
  const checked = (id) => {
    const box = document.getElementById(id);
    return box ? box.checked : true;
  };
  return {
    scope: exportFieldValue("exportPdfScope") || "all",
    profile: exportFieldValue("exportPdfProfile") || "screen",
    includeBleed: checked("exportPdfIncludeBleed"),
    cropMarks: checked("exportPdfCropMarks"),
    minImagePpi: exportFieldValue("exportPdfMinImagePpi"),
    colorMode: exportFieldValue("exportPdfColorMode"),
    iccProfilePath: exportFieldValue("exportPdfIccSelect"),
    renderingIntent: exportFieldValue("exportPdfRenderingIntent"),
    blackPointCompensation: checked("exportPdfBlackPointComp"),
    pdfStandard: exportFieldValue("exportPdfStandard"),
  };
}

// The progress dialog in one of its states: "running", then the export's status.
function showExportProgress(status) {
  const dialog = document.getElementById("exportProgressDialog");
  if (!dialog) return;
  const line = document.getElementById("exportProgressStatus");
  const detail = document.getElementById("exportProgressDetail");
  const bar = document.getElementById("exportProgressBar");
  const close = document.getElementById("exportProgressCloseButton");
  const running = status === "running";
  const success = status === "success";
  dialog.classList.remove("complete", "failed");
  if (close) close.disabled = running;
  if (!running && (status === "canceled" || status === "blocked")) {
    dialog.classList.add("hidden");
    return;
  }
  if (!running) dialog.classList.add(success ? "complete" : "failed");
  if (line) {
    line.textContent = running ? ruleText("exportInProgress", "Exporting…")
      : success ? ruleText("exportComplete", "Export complete.") : ruleText("exportFailed", "Export failed.");
  }
  if (detail) {
    detail.textContent = !running && !success ? exportErrorText : "";
    detail.classList.toggle("hidden", !detail.textContent);
  }
  if (bar) {
    bar.classList.toggle("indeterminate", running);
    bar.classList.toggle("complete", success);
    if (running) bar.removeAttribute("aria-valuenow");
    else bar.setAttribute("aria-valuenow", "100");
  }
  dialog.classList.remove("hidden");
}

function bindExportControls() {
  if (exportControlsBound) return;
  exportControlsBound = true;
  const on = (id, type, handler) => {
    const element = document.getElementById(id);
    if (element) element.addEventListener(type, handler);
  };
  on("exportFormatSelect", "change", () => {
    exportDialogFormat = exportFieldValue("exportFormatSelect");
    renderExportDialog();
  });
  on("exportImagePercent", "input", renderExportDialog);
  on("exportJpegQuality", "input", renderExportDialog);
  on("confirmExportButton", "click", () => {
    runSelectedExport().catch((error) => warnQuietly("Export", error));
  });
  on("cancelExportDialogButton", "click", () => hideDialog("exportDialog"));
  on("closeExportDialogButton", "click", () => hideDialog("exportDialog"));
  on("exportProgressCloseButton", "click", () => hideDialog("exportProgressDialog"));
}

function bridgeOffers(name) {
  const bridge = desktopBridge();
  return Boolean(bridge) && typeof bridge[name] === "function";
}

function desktopShell() {
  const platform = typeof window !== "undefined" ? window.TarvoPlatform : null;
  return Boolean(platform) && platform.mode === "desktop";
}

function exportMessageOf(error) {
  const message = error && typeof error.message === "string" ? error.message : error === undefined || error === null ? "" : String(error);
  return message.trim();
}
