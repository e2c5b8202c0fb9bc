// The validation report: what is wrong with the open document before it is shared, exported or
// printed (duplicate ids, media, formulas, geometry and, for print, colour output, bleed, fonts,
// picture resolution and overset text). Read-only; the export dialog and the project status use it.

const VALIDATION_TRIM_TOLERANCE = 0.75;
const VALIDATION_LARGE_PROJECT_BYTES = 50 * 1024 * 1024;
const VALIDATION_BLEED_KINDS = Object.freeze(["image", "shape", "path", "video"]);
const VALIDATION_SIDES = Object.freeze([
  ["left", "snapLeft", "Left"], ["right", "snapRight", "Right"], ["top", "snapTop", "Top"], ["bottom", "snapBottom", "Bottom"],
]);

function projectValidationReport(options = {}) {
  const settings = options && typeof options === "object" ? options : {};
  const report = newValidationReport();
  if (!project) return report;
  const print = settings.print === true || (ruleIsRecord(project.settings) && project.settings.documentIntent === "print");
  const slices = print ? refreshedTextSlices() : new Map();
  const entries = validationObjectEntries();
  const bleed = documentBleed();

  const seen = new Set();
  const slides = Array.isArray(project.slides) ? project.slides : [];
  for (const slide of slides) noteRepeatedId(report, seen, slide.id, { slideId: slide.id, scope: "slide" });
  for (const entry of entries) noteRepeatedId(report, seen, entry.object.id, entry.location);

  for (const entry of entries) validateObject(report, entry, print ? bleed : null);
  if (print) validatePrint(report, settings, entries, slices, bleed);

  if (slides.length === 0) addIssue(report, "error", ruleText("validationNoSlides", "The project has no slides."));
  const startSlideId = ruleIsRecord(project.settings) ? documentText(project.settings.startSlideId) : "";
  if (startSlideId && !slides.some((slide) => slide.id === startSlideId)) {
    addIssue(report, "error", ruleText("validationStartSlideMissing", "The configured start slide does not exist."));
  }
  report.stats.slides = slides.length;
  report.stats.objects = entries.length;
  report.stats.projectBytes = serializedProjectBytes();
  if (report.stats.projectBytes > VALIDATION_LARGE_PROJECT_BYTES) {
    addIssue(report, "warning", ruleText("validationLargeProject", "The project file is large ({size}); saving and recovery may be slower.",
      { size: humanBytes(report.stats.projectBytes) }));
  }
  return report;
}

// Builds the report and sums it up in a toast.
function validateAndShow() {
  const report = projectValidationReport();
  showReportSummary(report);
  return report;
}

function showReportSummary(report) {
  const errorsText = `${report.errors} ${ruleText("errors", "Errors")}`;
  const warningsText = `${report.warnings} ${ruleText("warnings", "Warnings")}`;
  if (report.errors > 0) showToast(report.warnings > 0 ? `${errorsText} · ${warningsText}` : errorsText, "error");
  else if (report.warnings > 0) showToast(warningsText);
  else showToast(ruleText("noBlockingErrors", "No blocking errors were found."));
}

// Shown sizes: "812 B", "1.5 KB", "24 MB"; one decimal below ten.
function humanBytes(bytes) {
  const units = ["B", "KB", "MB", "GB"];
  let value = Math.max(0, ruleNumber(bytes, 0));
  let unit = 0;
  while (value >= 1024 && unit < units.length - 1) {
    value /= 1024;
    unit += 1;
  }
  const shown = unit === 0 ? String(Math.round(value)) : value < 10 ? value.toFixed(1) : String(Math.round(value));
  return `${shown} ${units[unit]}`;
}

// The decoded size of a Base64 data address; 0 for anything else.
function embeddedDataBytes(address) {
  const stored = mediumByteSize(address);
  if (stored !== null) return stored;
  const text = typeof address === "string" ? address : "";
  const match = /^data:[^,]*;base64,/i.exec(text);
  if (!match) return 0;
  const payload = text.slice(match[0].length).replace(/\s+/g, "");
  const padding = payload.endsWith("==") ? 2 : payload.endsWith("=") ? 1 : 0;
  return Math.max(0, Math.floor((payload.length * 3) / 4) - padding);
}

// ---- report

function newValidationReport(fields = {}) {
  const report = {
    ...fields,
    issues: [],
    errors: 0,
    warnings: 0,
    info: 0,
    stats: { slides: 0, objects: 0, projectBytes: 0, embeddedMediaBytes: 0, embeddedMediaCount: 0 },
  };
  // The places already reported, kept out of the report's own fields.
  Object.defineProperty(report, "seenIssues", { value: new Set() });
  return report;
}

// One issue per severity, message and place.
function addIssue(report, severity, message, location = {}) {
  const issue = {
    severity,
    message,
    slideId: location.slideId || "",
    scope: location.scope || "",
    masterPageId: location.masterPageId || "",
    objectId: location.objectId || "",
  };
  const key = JSON.stringify([issue.severity, issue.message, issue.slideId, issue.scope, issue.masterPageId, issue.objectId]);
  if (report.seenIssues.has(key)) return;
  report.seenIssues.add(key);
  report.issues.push(issue);
  if (severity === "error") report.errors += 1;
  else if (severity === "warning") report.warnings += 1;
  else report.info += 1;
}

// Every object layer by layer: each master page's objects and then its top layer, then each slide's.
function validationObjectEntries() {
  const entries = [];
  for (const page of masterPages()) {
    for (const [scope, key] of [["master", "objects"], ["masterTop", "topObjects"]]) {
      const list = Array.isArray(page[key]) ? page[key] : [];
      for (const object of list.filter(ruleIsRecord)) {
        entries.push({ object, list, page, location: { scope, masterPageId: page.id, objectId: object.id } });
      }
    }
  }
  for (const slide of Array.isArray(project.slides) ? project.slides : []) {
    const list = Array.isArray(slide.objects) ? slide.objects : [];
    for (const object of list.filter(ruleIsRecord)) {
      entries.push({ object, list, page: slide, location: { scope: "slide", slideId: slide.id, objectId: object.id } });
    }
  }
  return entries;
}

function noteRepeatedId(report, seen, value, location) {
  const text = documentText(value);
  if (!text) return;
  if (seen.has(text)) addIssue(report, "error", ruleText("validationDuplicateId", "Duplicate ID: {id}", { id: text }), location);
  seen.add(text);
}

function validationObjectName(object) {
  return documentText(object.name).trim() || documentText(object.type).trim() || ruleText("object", "Object");
}

// ---- object checks

function validateObject(report, entry, printBleed) {
  const { object, location } = entry;
  const content = ruleIsRecord(object.content) ? object.content : {};
  const name = validationObjectName(object);
  const source = documentText(content.src).trim();
  if (/^data:/i.test(mediumHead(source))) {
    report.stats.embeddedMediaBytes += embeddedDataBytes(source);
    report.stats.embeddedMediaCount += 1;
  } else if (source && !/^https?:\/\//i.test(source)) {
    addIssue(report, "warning", ruleText("validationLocalAsset", "“{name}” uses a non-embedded local asset reference and may not be portable.", { name }), location);
  }
  if (mediaSourceMissing(object)) {
    addIssue(report, "warning", ruleText("validationNoMediaSource", "“{name}” has no embedded media source.", { name }), location);
  }
  if (objectKinds.kindCan(object, "isPicture") && !documentText(content.alt).trim()) {
    addIssue(report, "warning", ruleText("validationNoAltText", "Image “{name}” has no alternative text.", { name }), location);
  }
  if (objectKinds.kindCan(object, "playsMedia")) {
    const end = ruleNumber(content.endTime, 0);
    if (end > 0 && end <= ruleNumber(content.startTime, 0)) {
      addIssue(report, "warning", ruleText("validationMediaEndTime", "“{name}” has an end time that is not greater than its start time.", { name }), location);
    }
    const poster = documentText(content.posterSrc);
    if (objectKinds.kindCan(object, "playsVideo") && /^data:/i.test(mediumHead(poster))) {
      report.stats.embeddedMediaBytes += embeddedDataBytes(poster);
      report.stats.embeddedMediaCount += 1;
    }
  }
  if (objectKinds.kindCan(object, "typesetsMath") && formulaInvalid(content)) {
    addIssue(report, "error", ruleText("validationFormulaInvalid", "Formula “{name}” contains invalid LaTeX.", { name }), location);
  }
  const rect = validationPageRect(entry);
  const area = validationPageArea(printBleed);
  if (rect.right < area.left || rect.left > area.right || rect.bottom < area.top || rect.top > area.bottom) {
    addIssue(report, "warning", ruleText("validationOutsideCanvas", "“{name}” is completely outside the canvas.", { name }), location);
  }
}

// Pictures and sounds without a source, and videos without a source, an embed address or a link.
function mediaSourceMissing(object) {
  const content = ruleIsRecord(object.content) ? object.content : {};
  const has = (key) => Boolean(documentText(content[key]).trim());
  if (!objectKinds.kindCan(object, "isMedium")) return false;
  if (objectKinds.kindCan(object, "playsVideo")) return !has("src") && !has("embedUrl") && !has("videoUrl");
  return !has("src");
}

function formulaInvalid(content) {
  const latex = documentText(content.latex).trim();
  const mathml = documentText(content.mathml);
  return (!latex && !mathml.includes("<math")) || Boolean(documentText(content.mathError).trim());
}

function validationPageRect(entry) {
  const position = absolutePosition(entry.object, entry.list);
  const width = Math.max(0, ruleNumber(entry.object.width, 0));
  const height = Math.max(0, ruleNumber(entry.object.height, 0));
  return { left: position.x, top: position.y, right: position.x + width, bottom: position.y + height };
}

function validationPageArea(bleed) {
  const grow = bleed || { left: 0, right: 0, top: 0, bottom: 0 };
  return { left: -grow.left, top: -grow.top, right: pageWidth() + grow.right, bottom: pageHeight() + grow.bottom };
}

// ---- print checks

function validatePrint(report, options, entries, slices, bleed) {
  validateColorOutput(report, options);
  if (!bleed) addIssue(report, "warning", ruleText("validationNoBleed", "Print document has no bleed defined."));
  for (const font of unavailableFonts()) {
    addIssue(report, "warning", ruleText("validationFontSubstituted",
      "Font “{font}” is not available in the bundled Slides font set and may be substituted during print export.", { font }));
  }
  const target = ruleClamp(Math.round(ruleNumber(options.minImagePpi, 300)), 72, 600);
  for (const entry of entries) {
    const { object, location } = entry;
    const name = validationObjectName(object);
    if (objectKinds.kindCan(object, "isPicture")) validateResolution(report, object, name, location, target);
    if (objectKinds.kindCan(object, "isTextFrame") && location.scope === "slide" && slices.get(object.id) && slices.get(object.id).overset) {
      addIssue(report, "error", ruleText("validationOverset", "Text frame “{name}” contains overset text that will not appear in the exported document.", { name }), location);
    }
    if (bleed && VALIDATION_BLEED_KINDS.includes(object.type)) {
      const missed = missedBleedSides(validationPageRect(entry), bleed);
      if (missed.length > 0) {
        addIssue(report, "warning", ruleText("validationBleedMissed", "Object “{name}” touches the trim edge but does not reach the full bleed on: {sides}.",
          { name, sides: missed.join(", ") }), location);
      }
    }
  }
}

function validateColorOutput(report, options) {
  if (options.colorMode !== "cmyk") return;
  if (options.colorEngineAvailable === false) {
    addIssue(report, "error", ruleText("validationCmykNoEngine", "CMYK output is selected, but Ghostscript is not available on this computer."));
  }
  const profile = documentText(options.iccProfilePath).trim();
  if (!profile) {
    addIssue(report, "error", ruleText("validationCmykNoProfile", "CMYK output is selected, but no valid ICC output profile is selected."));
  } else {
    const fileName = profile.slice(Math.max(profile.lastIndexOf("/"), profile.lastIndexOf("\\")) + 1);
    addIssue(report, "info", ruleText("validationCmykProfile", "CMYK output profile: {profile}.", { profile: fileName }));
  }
  if (options.pdfStandard !== "pdfx4") return;
  if (options.colorEngineSupportsPdfx4 === false) {
    addIssue(report, "error", ruleText("validationPdfx4Version",
      "PDF/X-4 requires Ghostscript 10.06 or newer; installed version is {version}. Use Standard PDF for CMYK output or update Ghostscript.",
      { version: documentText(options.colorEngineVersion).trim() || "unknown" }));
  } else {
    addIssue(report, "info", ruleText("validationPdfx4Intent", "PDF/X-4 output is selected; the ICC profile will be embedded as the Output Intent."));
  }
}

function validateResolution(report, object, name, location, target) {
  const content = ruleIsRecord(object.content) ? object.content : {};
  const naturalWidth = ruleNumber(content.naturalWidth, 0);
  const naturalHeight = ruleNumber(content.naturalHeight, 0);
  if (naturalWidth > 0 && naturalHeight > 0) {
    const width = Math.max(0.01, ruleNumber(object.width, 0));
    const height = Math.max(0.01, ruleNumber(object.height, 0));
    const ppi = Math.min((naturalWidth * 96) / width, (naturalHeight * 96) / height);
    if (ppi < target) {
      addIssue(report, "warning", ruleText("validationLowResolution", "Image “{name}” is approximately {ppi} PPI at its placed size (target: {target} PPI).",
        { name, ppi: Math.round(ppi), target }), location);
    }
  } else if (documentText(content.src).trim()) {
    addIssue(report, "info", ruleText("validationNoIntrinsicSize",
      "Image “{name}” has no stored intrinsic dimensions, so effective print resolution cannot be checked.", { name }), location);
  }
}

// The sides where an object touches the trim edge but stops short of the bleed edge.
function missedBleedSides(rect, bleed) {
  const width = pageWidth();
  const height = pageHeight();
  const tolerance = VALIDATION_TRIM_TOLERANCE;
  const misses = {
    left: rect.left <= tolerance && rect.left > tolerance - bleed.left,
    right: rect.right >= width - tolerance && rect.right < width + bleed.right - tolerance,
    top: rect.top <= tolerance && rect.top > tolerance - bleed.top,
    bottom: rect.bottom >= height - tolerance && rect.bottom < height + bleed.bottom - tolerance,
  };
  return VALIDATION_SIDES.filter(([side]) => bleed[side] > 0 && misses[side]).map(([, key, english]) => ruleText(key, english));
}

// Families the document uses that the font catalogue does not have (compared without case).
function unavailableFonts() {
  const families = new Set();
  const settings = ruleIsRecord(project.settings) ? project.settings : {};
  const typography = ruleIsRecord(settings.typographyDefaults) ? settings.typographyDefaults : {};
  if (documentText(typography.fontFamily).trim()) families.add(normalizeFontFamilyName(typography.fontFamily));
  for (const entry of validationObjectEntries()) collectObjectFonts(entry.object, families);
  for (const list of [project.paragraphStyles, project.characterStyles]) {
    for (const style of Array.isArray(list) ? list : []) {
      const family = ruleIsRecord(style) && ruleIsRecord(style.style) ? documentText(style.style.fontFamily).trim() : "";
      if (family) families.add(normalizeFontFamilyName(family));
    }
  }
  const known = new Set((Array.isArray(fontCatalog) ? fontCatalog : []).map((entry) => documentText(entry && entry.family).toLowerCase()));
  return [...families].filter((family) => family && !known.has(family.toLowerCase()));
}

// The text layout of every story, laid out again; a layout that fails leaves nothing overset.
function refreshedTextSlices() {
  const flow = typeof window !== "undefined" ? window.TarvoDtpTextFlow : null;
  try {
    return flow ? flow.layoutAll(project) : new Map();
  } catch {
    return new Map();
  }
}

// The serialised document's length in UTF-8, counted from its code units without an encoded copy; its
// media count as the data addresses they are written as.
function serializedProjectBytes() {
  const text = JSON.stringify(project) || "";
  let bytes = handedOutExtraLength(text);
  for (let index = 0; index < text.length; index += 1) {
    const code = text.charCodeAt(index);
    if (code < 0x80) bytes += 1;
    else if (code < 0x800) bytes += 2;
    else if (code >= 0xd800 && code <= 0xdbff && index + 1 < text.length && (text.charCodeAt(index + 1) & 0xfc00) === 0xdc00) {
      bytes += 4;
      index += 1;
    } else bytes += 3;
  }
  return bytes;
}
