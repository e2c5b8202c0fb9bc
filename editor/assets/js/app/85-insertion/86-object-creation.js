// Inserting objects that are not drawn with the pointer: every type placed at its default, tables of a
// chosen size, pictures, video and sound picked from a file, web pages, comments and QR codes (barcodes,
// comments and formulas are edited in 86-object-dialogs.js and 86-formula-editor.js). Each
// insertion lands in the layer being edited, selects the new object alone, returns the tool to select
// and makes one history step.

const TABLE_LIMITS = Object.freeze({ rows: 30, columns: 12 });
const QR_CODE_SIZE = 260;

async function createObject(type, options = {}) {
  if (!objectKinds.isKind(type)) return false;
  const settings = ruleIsRecord(options) ? options : {};
  finishDirectObjectEditBeforeSelection();
  const object = defaultObject(type);
  if (type === "table" && (ruleNumber(settings.rows, 0) || ruleNumber(settings.columns, 0))) sizeNewTable(object, settings);
  if (type === "shape" && SHAPE_TYPES.includes(settings.shapeType)) object.content.shapeType = settings.shapeType;
  if (type === "flowchart" && settings.flowType) applyFlowchartKind(object, settings.flowType);
  if (MEDIA_TYPES.includes(type)) {
    const media = await pickMedia(type);
    if (!media) return false;
    object.content = { ...object.content, src: media.dataUrl, fileName: media.name };
    if (type === "image") await fitImageToPicture(object, media.dataUrl);
  }
  insertNewObject(object);
  if (MEDIA_TYPES.includes(type)) recordContentImport(type, object);
  if (type === "chart") openChartEditor(object);
  if (type === "formula") requestAnimationFrame(() => openFormulaEditor(object));
  return true;
}

function createComment() {
  finishDirectObjectEditBeforeSelection();
  const object = defaultObject("comment");
  object.x = Math.max(16, pageWidth() - 32 - 32);
  object.y = 32;
  insertNewObject(object);
  setTimeout(() => openCommentEditor(object), 0);
  return true;
}

async function createWebObject() {
  const url = await askWebAddress("https://", ruleText("insert", "Insert"));
  if (!url) return false;
  finishDirectObjectEditBeforeSelection();
  const object = defaultObject("web");
  object.content = { ...object.content, url };
  insertNewObject(object);
  return true;
}

async function editWebObject(object) {
  if (!objectKinds.kindCan(object, "showsWebPage") || object.locked === true) return false;
  const url = await askWebAddress(documentText(object.content && object.content.url) || "https://", ruleText("apply", "Apply"));
  if (!url) return false;
  return performEdit(() => {
    object.content = { ...object.content, url };
    return true;
  });
}

async function createQrCodeObject() {
  const text = await askQrCodeText("https://", ruleText("insert", "Insert"));
  if (!text) return false;
  try {
    const generated = await generateQrCodeImage(text);
    finishDirectObjectEditBeforeSelection();
    const object = defaultObject("image");
    Object.assign(object, {
      name: ruleText("qrCode", "QR Code"),
      width: QR_CODE_SIZE, height: QR_CODE_SIZE, lockAspectRatio: true,
      x: Math.round((pageWidth() - QR_CODE_SIZE) / 2),
      y: Math.round((pageHeightForCreation() - QR_CODE_SIZE) / 2),
    });
    object.content = { ...object.content, ...qrCodeContent(text, generated) };
    object.style = { ...object.style, objectFit: "contain" };
    insertNewObject(object);
    editorSeams.showToast(ruleText("qrCodeAdded", "QR code added."), "success");
    editorSeams.notifyRibbonState();
    return true;
  } catch (error) {
    warnQuietly("QR code", error);
    editorSeams.showToast(errorSentence(error, ruleText("qrCodeFailed", "Could not generate QR code.")), "error");
    return false;
  }
}

async function editQrCodeObject(object) {
  const code = object && object.content && object.content.generatedCode;
  if (!objectKinds.kindCan(object, "isPicture") || object.locked === true || !ruleIsRecord(code) || code.kind !== "qr") return false;
  const text = await askQrCodeText(documentText(code.text), ruleText("apply", "Apply"));
  if (!text) return false;
  try {
    const generated = await generateQrCodeImage(text);
    return performEdit(() => {
      object.content = { ...object.content, ...qrCodeContent(text, generated) };
      return true;
    });
  } catch (error) {
    warnQuietly("QR code", error);
    editorSeams.showToast(errorSentence(error, ruleText("qrCodeUpdateFailed", "Could not update QR code.")), "error");
    return false;
  }
}

// A picture for a layout placeholder, picked like any picture, with its natural size; null when none.
async function pickPlaceholderImage() {
  const media = await pickMedia("image");
  if (!media) return null;
  const natural = await readImageIntrinsicSize(media.dataUrl);
  return { dataUrl: media.dataUrl, fileName: media.name, naturalWidth: natural ? natural.width : 0, naturalHeight: natural ? natural.height : 0 };
}

// ---- helpers

function insertNewObject(object) {
  performEdit(() => {
    activeObjects().push(object);
    setSelection([object.id], object.id);
    setActiveTool("select");
    updateToolUi();
  });
}

function sizeNewTable(object, settings) {
  const rows = ruleClamp(Math.round(ruleNumber(settings.rows, 4)), 1, TABLE_LIMITS.rows);
  const columns = ruleClamp(Math.round(ruleNumber(settings.columns, 4)), 1, TABLE_LIMITS.columns);
  const heading = (index) => `Heading ${index + 1}`;
  const cells = Array.from({ length: rows }, (_, row) => Array.from({ length: columns }, (__, column) => (row === 0 ? heading(column) : "")));
  object.content = normalizeTableContent({ ...object.content, rows, columns, headerRow: true, cells });
}

function pageHeightForCreation() {
  return ruleNumber(project.settings.height, 720);
}

function recordContentImport(kind, object) {
  const journal = authorshipJournal();
  if (!journal) return;
  try {
    journal.record("content-import", { kind, slideId: currentSlide().id, objectId: object.id });
  } catch (error) {
    warnQuietly("Authorship journal", error);
  }
}

async function askWebAddress(value, confirmLabel) {
  const label = ruleText("webPage", "URL");
  const answer = await openTextInputDialog({ title: label, label, value, confirmLabel });
  if (answer === null || answer === undefined) return "";
  const url = normalizeWebUrl(answer);
  if (!url) editorSeams.showToast(ruleText("invalidUrl", "Enter a valid http or https URL."), "error");
  return url;
}

async function askQrCodeText(value, confirmLabel) {
  const answer = await openTextInputDialog({ title: ruleText("qrCode", "QR Code"), label: ruleText("content", "Content"), value, confirmLabel });
  return answer === null || answer === undefined ? "" : String(answer).trim();
}

async function generateQrCodeImage(text) {
  const generate = codeGeneratorFunction("generateQrCode");
  if (!generate) throw new Error(ruleText("qrCodeGeneratorUnavailable", "QR code generator is unavailable."));
  const result = await generate(text);
  if (!ruleIsRecord(result) || !result.dataUrl) throw new Error(ruleText("qrCodeNoImage", "QR code generation returned no image."));
  return result;
}

function qrCodeContent(text, generated) {
  return {
    src: String(generated.dataUrl),
    fileName: documentText(generated.fileName || generated.name) || "qr-code.png",
    alt: `QR code: ${text}`,
    generatedCode: { kind: "qr", text },
  };
}

// The host's generator first, then the page's own.
function codeGeneratorFunction(name) {
  const bridge = desktopBridge();
  if (bridge && typeof bridge[name] === "function") return (...args) => bridge[name](...args);
  const generator = typeof window !== "undefined" ? window.TarvoCodeGenerator : null;
  if (generator && typeof generator[name] === "function") return (...args) => generator[name](...args);
  return null;
}

function errorSentence(error, fallback) {
  return error && error.message ? String(error.message) : fallback;
}
