// Pictures of slides from the export dialog: the current slide as one PNG, JPG or WebP file, or
// every slide in one ZIP, through the desktop bridge. Each answers "success", "canceled" or "failed".

const SLIDE_IMAGE_EXTENSIONS = Object.freeze(["png", "jpg", "webp", "svg"]);

async function exportCurrentSlide(format = "png", options = {}) {
  const slide = currentSlide();
  if (!slide) {
    showToast(ruleText("noSlideToExport", "There is no current slide to export."), "error");
    return "failed";
  }
  const extension = slideImageExtension(format);
  const name = sanitizeFileName(`${slideImageDocumentTitle()} - ${documentText(slide.name).trim() || t("slide")}`);
  return finishSlideImageExport(
    () => callBridge("exportSlideImage", projectCloneForDtpExport(), slide.id, extension, name, slideImageOptions(options)),
    () => extension.toUpperCase(),
    "Slide export failed.",
  );
}

async function exportAllSlides(format = "png", options = {}) {
  const extension = slideImageExtension(format);
  const name = sanitizeFileName(slideImageDocumentTitle());
  const slideCount = project && Array.isArray(project.slides) ? project.slides.length : 0;
  return finishSlideImageExport(
    () => callBridge("exportAllSlideImages", projectCloneForDtpExport(), extension, name, slideImageOptions(options)),
    (result) => `${extension.toUpperCase()} · ${result.count ?? slideCount} slides`,
    "All-slides export failed.",
  );
}

// ---- helpers

// The format lower-cased, "jpeg" read as "jpg"; anything unknown becomes "png".
function slideImageExtension(format) {
  const lower = documentText(format).toLowerCase();
  const extension = lower === "jpeg" ? "jpg" : lower;
  return SLIDE_IMAGE_EXTENSIONS.includes(extension) ? extension : "png";
}

function slideImageOptions(options) {
  const source = ruleIsRecord(options) ? options : {};
  const whole = (value, fallback, low, high) => {
    const number = Number(value);
    return value === undefined || value === null || value === "" || !Number.isFinite(number) ? fallback : ruleClamp(Math.round(number), low, high);
  };
  return { percent: whole(source.percent, 100, 25, 300), quality: whole(source.quality, 92, 0, 100) };
}

function slideImageDocumentTitle() {
  const metadata = project && ruleIsRecord(project.metadata) ? project.metadata : {};
  return documentText(metadata.title).trim() || t("newPresentation");
}

// The bridge's answer read the same way for both exports; a failure leaves its message as the
// progress dialog's detail.
async function finishSlideImageExport(run, formatText, fallbackDetail) {
  try {
    const result = await run();
    if (!result) throw new Error("Desktop export API did not return a result.");
    if (result.canceled === true) return "canceled";
    if (!result.path) throw new Error("Export completed without a destination path.");
    showToast(ruleText("exportSavedTo", "{format} exported to {path}.", { format: formatText(result), path: result.path }), "", EXPORT_TOAST_MS);
    return "success";
  } catch (error) {
    console.error("[Tarvo Slidora] Slide export failed.", error);
    exportErrorText = exportMessageOf(error) || fallbackDetail;
    showToast(ruleText("slideExportFailed", "The slide could not be exported."), "error");
    return "failed";
  }
}
