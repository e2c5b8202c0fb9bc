// Pictures, sounds and films from the user's files: picking one within the embedding limit, the data
// addresses media are stored as, and the first size of a new picture.

const MEDIA_DATA_KIND = /^data:(image|video|audio)\//i;
const IMAGE_INITIAL_BOX = Object.freeze({ width: 480, height: 360, pageShare: 0.55, shortestSide: 20 });

// The picked file as {dataUrl, name, size}, or null. A file above the limit is refused on the size the
// picker reports, before any data address of it is used.
async function pickMedia(kind) {
  try {
    const platform = typeof window !== "undefined" ? window.TarvoPlatform : null;
    let result;
    if (platform) {
      const answer = await platform.pickMedia(kind);
      if (!ruleIsRecord(answer) || answer.canceled === true) return null;
      if (answer.tooLarge === true || mediaAnswerSize(answer) > MAX_MEDIA_BYTES) {
        editorSeams.showToast(ruleText("mediaTooLarge", "The file is too large to embed in the project."), "error");
        return null;
      }
      if (!answer.dataUrl) return null;
      const dataUrl = normalizeEmbeddedMediaDataUrl(String(answer.dataUrl));
      result = { dataUrl, name: documentText(answer.name || answer.fileName), size: mediaAnswerSize(answer) };
    } else {
      result = await pickMediaFromFileInput(kind);
      if (!result) return null;
    }
    rememberRecentAsset(kind, result);
    return result;
  } catch (error) {
    warnQuietly("Media", error);
    editorSeams.showToast(ruleText("mediaLoadFailed", "The file could not be loaded."), "error");
    return null;
  }
}

// Any other value is returned as it is.
function normalizeEmbeddedMediaDataUrl(address) {
  return typeof address === "string" ? documentMediaDataUrl(address) : address;
}

function dataUrlKind(address) {
  const match = MEDIA_DATA_KIND.exec(mediumHead(normalizeEmbeddedMediaDataUrl(documentText(address))));
  return match ? match[1].toLowerCase() : "";
}

function blobToDataUrl(data, storageType) {
  return new Promise((resolve, reject) => {
    const blob = storageType && data instanceof Blob ? new Blob([data], { type: storageType }) : data;
    const reader = new FileReader();
    reader.onload = () => resolve(normalizeEmbeddedMediaDataUrl(String(reader.result)));
    reader.onerror = () => reject(reader.error || new Error("Recording could not be read."));
    reader.readAsDataURL(blob);
  });
}

function readImageIntrinsicSize(address) {
  if (!address) return Promise.resolve(null);
  return new Promise((resolve) => {
    const picture = new Image();
    picture.onload = () => {
      const width = picture.naturalWidth || 0;
      const height = picture.naturalHeight || 0;
      resolve(width > 0 && height > 0 ? { width, height } : null);
    };
    picture.onerror = () => resolve(null);
    picture.src = address;
  });
}

// Fitted into the initial box without enlarging, but the shorter side never below 20 px.
function fitImageInitialSize(width, height) {
  const boxWidth = Math.min(IMAGE_INITIAL_BOX.width, IMAGE_INITIAL_BOX.pageShare * pageWidth());
  const boxHeight = Math.min(IMAGE_INITIAL_BOX.height, IMAGE_INITIAL_BOX.pageShare * pageHeightForCreation());
  let scale = Math.min(1, boxWidth / width, boxHeight / height);
  scale = Math.max(scale, IMAGE_INITIAL_BOX.shortestSide / Math.min(width, height));
  return { width: Math.round(width * scale), height: Math.round(height * scale) };
}

function applyImageIntrinsicGeometry(object, natural, { keepWidth = false } = {}) {
  if (!natural || !(natural.width > 0) || !(natural.height > 0)) return object;
  const ratio = natural.width / natural.height;
  object.content = { ...(ruleIsRecord(object.content) ? object.content : {}), naturalWidth: natural.width, naturalHeight: natural.height, aspectRatio: ratio };
  if (keepWidth) {
    object.width = Math.max(IMAGE_INITIAL_BOX.shortestSide, ruleNumber(object.width, natural.width));
    object.height = Math.round(object.width / ratio);
    if (object.height < IMAGE_INITIAL_BOX.shortestSide) {
      object.height = IMAGE_INITIAL_BOX.shortestSide;
      object.width = Math.round(object.height * ratio);
    }
    return object;
  }
  const fitted = fitImageInitialSize(natural.width, natural.height);
  object.width = fitted.width;
  object.height = fitted.height;
  object.x = Math.round((pageWidth() - fitted.width) / 2);
  object.y = Math.round((pageHeightForCreation() - fitted.height) / 2);
  return object;
}

function formatMediaTime(milliseconds) {
  const seconds = Math.max(0, Math.round(ruleNumber(milliseconds, 0) / 1000));
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;
}

// ---- helpers

function mediaAnswerSize(answer) {
  const given = Number(answer.size);
  if (Number.isFinite(given) && given >= 0) return given;
  const text = String(answer.dataUrl || "");
  const comma = text.indexOf(",");
  return Math.floor(((text.length - comma - 1) * 3) / 4);
}

function pickMediaFromFileInput(kind) {
  return new Promise((resolve) => {
    const input = document.createElement("input");
    input.type = "file";
    input.accept = `${kind === "icon" ? "image" : kind}/*`;
    input.hidden = true;
    input.addEventListener("change", () => {
      const file = input.files && input.files[0];
      input.remove();
      if (!file || file.size > MAX_MEDIA_BYTES) {
        resolve(null);
        return;
      }
      blobToDataUrl(file).then((dataUrl) => resolve({ dataUrl, name: file.name, size: file.size }), () => resolve(null));
    }, { once: true });
    input.addEventListener("cancel", () => {
      input.remove();
      resolve(null);
    }, { once: true });
    document.body.append(input);
    input.click();
  });
}

// A picture's natural size stored on its object with the geometry that suits it; a picture that does
// not decode keeps the object as it is.
async function fitImageToPicture(object, dataUrl, options = {}) {
  const natural = await readImageIntrinsicSize(dataUrl);
  applyImageIntrinsicGeometry(object, natural, options);
  return natural;
}

installEditorSeams({ pickMedia });
