// Picture compression: embedded PNG, JPEG and WebP pictures scaled down to what their use shows (twice
// the object or page size, at least 256 px a side) and encoded again in their own type. A result replaces
// its source only when it is smaller and of the same type, and only if the holder still has that source.

const COMPRESS_DEFAULT_BOX = Object.freeze({ width: 1920, height: 1080 });
const COMPRESS_UNKNOWN_OBJECT = Object.freeze({ width: 960, height: 540 });
const COMPRESS_MIN_SIDE = 256;
const COMPRESS_QUALITY = 0.84;
const COMPRESSIBLE_TYPE = /^data:(image\/(?:png|jpeg|webp));base64,/i;

async function compressPictureSource(source, maxWidth = COMPRESS_DEFAULT_BOX.width, maxHeight = COMPRESS_DEFAULT_BOX.height) {
  const match = COMPRESSIBLE_TYPE.exec(documentText(mediumHead(source)));
  if (!match) return source;
  const type = match[1].toLowerCase();
  let picture;
  try {
    picture = await decodePicture(source);
  } catch {
    return source;
  }
  const boxWidth = Math.max(1, Number.isFinite(Number(maxWidth)) ? Number(maxWidth) : COMPRESS_DEFAULT_BOX.width);
  const boxHeight = Math.max(1, Number.isFinite(Number(maxHeight)) ? Number(maxHeight) : COMPRESS_DEFAULT_BOX.height);
  const scale = Math.min(1, boxWidth / picture.naturalWidth, boxHeight / picture.naturalHeight);
  // A picture that needs no scaling is left alone: encoding it again would only lose quality.
  if (scale >= 0.999) return source;
  const canvas = pictureCanvas(Math.max(1, Math.round(picture.naturalWidth * scale)), Math.max(1, Math.round(picture.naturalHeight * scale)));
  const context = canvas.getContext("2d");
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = "high";
  context.drawImage(picture, 0, 0, canvas.width, canvas.height);
  const encoded = type === "image/png" ? canvas.toDataURL(type) : canvas.toDataURL(type, COMPRESS_QUALITY);
  return encoded.startsWith(`data:${type};`) && encoded.length < mediumTextLength(source) ? encoded : source;
}

async function compressAllPictures() {
  const targets = collectCompressiblePictures();
  if (!targets.length) {
    editorSeams.showToast(ruleText("noPicturesToCompress", "There are no pictures to compress."), "info");
    return false;
  }
  const results = [];
  for (const target of targets) results.push(await compressPictureSource(target.source, target.maxWidth, target.maxHeight));
  return applyCompression(() => {
    let changed = 0;
    targets.forEach((target, index) => {
      if (results[index] === target.source || target.read() !== target.source) return;
      target.write(results[index]);
      changed += 1;
    });
    return changed;
  });
}

async function compressSelectedPicture() {
  const selection = selectedObjects();
  const image = selection.length === 1 && objectKinds.kindCan(selection[0], "isPicture") && selection[0].locked !== true ? selection[0] : null;
  if (!image) return false;
  const source = documentText(image.content && image.content.src);
  if (!source) {
    editorSeams.showToast(ruleText("noPicturesToCompress", "There are no pictures to compress."), "info");
    return false;
  }
  const box = compressionBox(image.width, image.height, COMPRESS_UNKNOWN_OBJECT);
  const result = await compressPictureSource(source, box.width, box.height);
  return applyCompression(() => {
    if (result === source || image.content.src !== source) return 0;
    image.content = { ...image.content, src: result };
    return 1;
  });
}

// ---- helpers

// `write` puts the smaller pictures in place and answers how many; any is one step.
function applyCompression(write) {
  const changed = performEdit(() => write() || false);
  if (!changed) {
    editorSeams.showToast(ruleText("picturesAlreadyOptimized", "Pictures are already optimized."), "info");
    return false;
  }
  editorSeams.showToast(ruleText("picturesCompressed", "Compressed {n} picture(s).", { n: changed }), "success");
  return true;
}

// Every picture of the slides and master pages with the box it is shown in and how to read and write it.
function collectCompressiblePictures() {
  const targets = [];
  const pageBox = compressionBox(pageWidth(), pageHeightForCreation(), COMPRESS_UNKNOWN_OBJECT);
  const objectLists = [...masterPages().flatMap((page) => [page.objects, page.topObjects]), ...project.slides.map((slide) => slide.objects)];
  for (const list of objectLists) {
    for (const object of Array.isArray(list) ? list : []) {
      const { width: maxWidth, height: maxHeight } = compressionBox(object.width, object.height, COMPRESS_UNKNOWN_OBJECT);
      if (objectKinds.kindCan(object, "isPicture") && ruleIsRecord(object.content) && object.content.src) {
        targets.push({ source: object.content.src, maxWidth, maxHeight, read: () => object.content.src, write: (value) => { object.content = { ...object.content, src: value }; } });
      }
      if (ruleIsRecord(object.style) && object.style.fillImageSrc) {
        targets.push({ source: object.style.fillImageSrc, maxWidth, maxHeight, read: () => object.style.fillImageSrc, write: (value) => { object.style.fillImageSrc = value; } });
      }
    }
  }
  for (const slide of project.slides) {
    const background = slide.background;
    if (ruleIsRecord(background) && background.image) {
      targets.push({ source: background.image, maxWidth: pageBox.width, maxHeight: pageBox.height, read: () => background.image, write: (value) => { background.image = value; } });
    }
  }
  return targets;
}

function compressionBox(width, height, fallback) {
  const w = ruleNumber(width, 0) > 0 ? ruleNumber(width, 0) : fallback.width;
  const h = ruleNumber(height, 0) > 0 ? ruleNumber(height, 0) : fallback.height;
  return { width: Math.max(COMPRESS_MIN_SIDE, 2 * w), height: Math.max(COMPRESS_MIN_SIDE, 2 * h) };
}
