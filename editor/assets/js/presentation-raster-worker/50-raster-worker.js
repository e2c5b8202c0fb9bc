// The raster worker: takes one job at a time from the page, {id, name (what the page knows the picture
// by), type, bytes (the picture's) or held (what the host answered when they were handed to it), config,
// target, keep}, draws the picture at the target's size on a canvas of its own, runs the pixel effects
// and answers {id, result (a PNG Blob, or null for a reduced copy not worth making), held} or {id,
// error}; `unable` when this worker cannot draw at all, `wantsBytes` when the host has let go of a
// picture the job brought no bytes for. Results are kept in the
// page's storage under the SHA-256 of the picture's bytes and `keep` (the settings and size), so the
// same picture in a project opened again is not computed twice. In the desktop host the picture is
// decoded by the host, natively and on several cores at once, at the smallest size that covers the
// result, and its pixels come back as they are; elsewhere the engine decodes it here, and since that
// costs more than all the rest of a job, the last few pictures stay decoded, reduced to a working size
// that serves the slide cards and the canvas alike: the page sends a picture's next job here.

const RESULT_STORE = "results";
const RESULTS_KEPT = 240;
// A decoded picture is kept halved until its longer side is no more than this many pixels, unless a
// frame needs more (a frame seen larger than a kept picture decodes it again); so many are kept.
const WORKING_SIDE = 2048;
const PICTURES_KEPT = 2;
const DIGESTS_KEPT = 64;
// Where the host takes a picture's bytes and answers its digest and shown size, then its pixels at a
// size (see the host's picture road): "<digest> <width> <height>", and a head of four little-endian
// 32-bit numbers (the pixels' width and height, the picture's) before the pixels.
const HOST_PICTURES = "/host-pictures/";
const DECODE_HEAD_BYTES = 16;
// name -> {held (a promise of what the host answered for the picture, or null where it decodes none),
// digest (a promise of the picture's SHA-256), working (the kept decoded picture, or null)}
const knownPictures = new Map();
let resultsDatabase = null;
// The desktop host serves its pages from its own scheme; a page anywhere else has no such road.
const IN_DESKTOP_HOST = self.location.protocol === "tarvo:";

self.onmessage = ({ data }) => {
  adjustedPicture(data).then(({ result, held }) => self.postMessage({ id: data.id, result, held }), (error) => {
    if (error instanceof WantsBytes) self.postMessage({ id: data.id, wantsBytes: true });
    else self.postMessage({ id: data.id, error: String(error && error.message || error), unable: error instanceof CannotDraw });
  });
};

// Opened now, so the first picture does not wait for it.
resultStore();

class CannotDraw extends Error {}
class WantsBytes extends Error {}

// The storage is asked while the picture is decoded and drawn, and whichever answers first gives the
// result: on a busy machine the storage can take longer to answer than the drawing takes. A result found
// there before the picture is decoded spares the drawing; one drawn is kept there unless it was found.
async function adjustedPicture({ name, type, bytes, held, config, target, keep }) {
  const picture = bytes ? { type, bytes } : null;
  const known = knownPicture(name, picture, held);
  const storageKey = known.digest.then((digest) => `${digest}:${keep}`);
  const found = storageKey.then(keptResult).catch(() => null);
  let answered = false;
  const drawn = drawnPicture(known, picture, config, target, () => answered);
  const result = await new Promise((resolve, reject) => {
    found.then((kept) => kept && resolve(kept));
    drawn.then(resolve, (error) => found.then((kept) => (kept ? resolve(kept) : reject(error))));
  });
  answered = true;
  Promise.all([drawn, found, storageKey]).then(([made, kept, key]) => made && !kept && keepResult(key, made)).catch(() => {});
  return { result, held: await known.held.catch(() => null) };
}

// The result drawn at the target's size, a PNG Blob; null when `answered` says it is no longer needed
// by the time the picture is decoded, or when a reduced copy (no settings) would not be small enough
// to matter: the page then shows the picture itself.
async function drawnPicture(known, picture, config, target, answered) {
  const { source, size, natural } = await drawingSource(known, picture, config, target);
  const reduction = !config.mode && !rasterPixelWork(config);
  if (!source || answered() || (reduction && !rasterReductionWanted(natural.width, natural.height, target))) {
    releaseSource(known, source);
    return null;
  }
  const canvas = new OffscreenCanvas(size.width, size.height);
  const context = canvas.getContext("2d", { willReadFrequently: true });
  if (!context) throw new CannotDraw("This engine draws no canvas off the page.");
  drawRasterPicture(context, source, size, config);
  releaseSource(known, source);
  return canvas.convertToBlob({ type: "image/png" });
}

// The picture's entry, made the most recently used; past the limits the oldest entries let go of
// their decoded pictures, then of their digests. A picture the page knows the host holds comes with
// the host's answer instead of its bytes.
function knownPicture(name, picture, heldAnswer) {
  let known = knownPictures.get(name);
  if (!known) {
    const held = heldAnswer ? Promise.resolve(heldAnswer) : heldByHost(picture);
    known = { held, digest: held.then((answer) => (answer ? answer.digest : pictureDigest(picture))), working: null };
    // A hand-over that failed is tried again by the picture's next job.
    held.catch(() => knownPictures.get(name) === known && knownPictures.delete(name));
  }
  knownPictures.delete(name);
  knownPictures.set(name, known);
  while (knownPictures.size > DIGESTS_KEPT) knownPictures.delete(knownPictures.keys().next().value);
  return known;
}

function keepWorkingPicture(known, working) {
  if (known.working) known.working.picture.close();
  known.working = working;
  let decoded = 0;
  for (const entry of [...knownPictures.values()].reverse()) {
    if (entry.working && (decoded += 1) > PICTURES_KEPT) {
      entry.working.picture.close();
      entry.working = null;
    }
  }
}

function releaseSource(known, source) {
  if (source && (!known.working || source !== known.working.picture)) source.close();
}

async function pictureDigest(picture) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", picture.bytes));
  return [...digest].map((byte) => byte.toString(16).padStart(2, "0")).join("");
}

// What the result is drawn from, and its size: the kept working picture where it has the pixels the
// result needs; else the picture decoded again, halved to the working size where that still has them
// and kept for the next job.
async function drawingSource(known, picture, config, target) {
  if (typeof OffscreenCanvas === "undefined") throw new CannotDraw("This engine has no canvas off the page.");
  const held = await known.held;
  if (held) {
    const size = imageRasterSize(held.width, held.height, config, target);
    const natural = { width: held.width, height: held.height };
    const reduction = !config.mode && !rasterPixelWork(config);
    if (reduction && !rasterReductionWanted(natural.width, natural.height, target)) return { source: null, size, natural };
    return { source: await hostDecoded(known, picture, size), size, natural };
  }
  const kept = known.working;
  if (kept) {
    const size = imageRasterSize(kept.width, kept.height, config, target);
    if (size.width <= kept.picture.width && size.height <= kept.picture.height) return { source: kept.picture, size, natural: kept };
  }
  const decoded = await createImageBitmap(new Blob([picture.bytes], { type: picture.type }));
  const { width, height } = decoded;
  const size = imageRasterSize(width, height, config, target);
  let working = decoded;
  while (Math.max(working.width, working.height) > WORKING_SIDE && size.width <= working.width / 2 && size.height <= working.height / 2) {
    const half = halved(working);
    working.close();
    working = half;
  }
  if (working !== decoded || !known.working) keepWorkingPicture(known, { picture: working, width, height });
  return { source: working, size, natural: { width, height } };
}

// ---- pictures the host decodes

// What the host answered for the picture's bytes ({digest, width, height}), or null where it decodes
// none: a page outside the desktop host, or bytes the host cannot decode (a drawing), which the
// engine decodes here as before. In the host a road that fails is a fault the job reports, never a
// quiet fall back to the engine's decode of a whole photo.
async function heldByHost(picture) {
  if (!IN_DESKTOP_HOST) return null;
  // The bytes themselves: WebKitGTK ends the program when the host reads a posted Blob's body.
  const response = await fetch(HOST_PICTURES, { method: "POST", body: picture.bytes, cache: "no-store" });
  if (response.status === 415) return null;
  if (!response.ok) throw new Error(await response.text());
  const [digest, width, height] = (await response.text()).split(" ");
  return { digest, width: Number(width), height: Number(height) };
}

// The picture decoded by the host at the smallest size that covers `size`, as a bitmap; a picture
// the host has let go of since is handed to it again, once, or asked of the page where the job
// brought no bytes.
async function hostDecoded(known, picture, size, again = true) {
  const held = await known.held;
  const response = await fetch(`${HOST_PICTURES}${held.digest}/${size.width}x${size.height}`, { cache: "no-store" });
  if (response.status === 404 && !picture) throw new WantsBytes();
  if (response.status === 404 && again) {
    known.held = heldByHost(picture);
    if (await known.held) return hostDecoded(known, picture, size, false);
  }
  if (!response.ok) throw new Error(await response.text());
  const buffer = await response.arrayBuffer();
  const head = new DataView(buffer, 0, DECODE_HEAD_BYTES);
  const width = head.getUint32(0, true);
  const height = head.getUint32(4, true);
  return createImageBitmap(new ImageData(new Uint8ClampedArray(buffer, DECODE_HEAD_BYTES, width * height * 4), width, height));
}

// The picture at half its size, each pixel the mean of the four it covers (a draw at exactly half the
// size with plain bilinear smoothing), which is the first step of the smoothing a large reduction
// draws with anyway: a result drawn from it matches one drawn from the whole picture.
function halved(picture) {
  const canvas = new OffscreenCanvas(Math.max(1, Math.round(picture.width / 2)), Math.max(1, Math.round(picture.height / 2)));
  const context = canvas.getContext("2d");
  if (!context) throw new CannotDraw("This engine draws no canvas off the page.");
  context.imageSmoothingQuality = "low";
  context.drawImage(picture, 0, 0, canvas.width, canvas.height);
  return canvas.transferToImageBitmap();
}

// ---- results kept in the page's storage; storage that cannot be opened only keeps nothing

function resultStore() {
  if (!resultsDatabase) {
    resultsDatabase = new Promise((resolve) => {
      const request = indexedDB.open("tarvo-raster-results", 1);
      request.onupgradeneeded = () => request.result.createObjectStore(RESULT_STORE).createIndex("stored", "stored");
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => resolve(null);
    }).catch(() => null);
  }
  return resultsDatabase;
}

function storeRequest(database, mode, ask) {
  return new Promise((resolve) => {
    const request = ask(database.transaction(RESULT_STORE, mode).objectStore(RESULT_STORE));
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => resolve(undefined);
  });
}

async function keptResult(name) {
  const database = await resultStore();
  if (!database) return null;
  const record = await storeRequest(database, "readonly", (store) => store.get(name));
  return record && record.picture instanceof Blob ? record.picture : null;
}

// Keeps the newest results; once there are more, the oldest go.
async function keepResult(name, picture) {
  const database = await resultStore();
  if (!database) return;
  await storeRequest(database, "readwrite", (store) => store.put({ picture, stored: Date.now() }, name));
  const count = await storeRequest(database, "readonly", (store) => store.count());
  if (!(count > RESULTS_KEPT)) return;
  let surplus = count - RESULTS_KEPT;
  const cursor = database.transaction(RESULT_STORE, "readwrite").objectStore(RESULT_STORE).index("stored").openCursor();
  cursor.onsuccess = () => {
    if (!cursor.result || surplus <= 0) return;
    cursor.result.delete();
    surplus -= 1;
    cursor.result.continue();
  };
}
