// The raster workers: sized results are decoded, drawn and adjusted off the page's main thread, so the
// page answers keys and clicks while a slide of photographs is computed. Each worker does one job at a
// time; the jobs wait here and the newest goes first (it is what the user just turned to: the slide
// clicked goes before the slide cards drawn when the project opened), to a worker that still holds its
// picture decoded where one is free. The workers keep results in the page's storage by the picture's
// bytes, so a project opened again finds them. Where the page has no worker, or a worker cannot draw,
// the result is computed on the page as the other qualities are.

const RASTER_WORKER_SCRIPT = rasterWorkerScript();
const RASTER_WORKER_LIMIT = 4;
// As many pictures as a worker keeps decoded (the worker's own limit): the page sends a picture's
// next job to the worker that holds it.
const RASTER_WORKER_PICTURES = 2;
const STILL_PICTURE_TYPES = /^image\/(jpeg|png|bmp)$/;
// A picture's first job carries its bytes, read without holding the page and handed over, never
// copied: WebKitGTK copies a Blob posted to a worker, and any bytes a message holds, on the posting
// thread (a 12-megapixel photo held the page 0.4–0.6 s on a loaded machine), and reading a Blob's
// bytes holds the page a third to a half as long. In the desktop host the picture's later jobs carry
// only what the host answered when it took the bytes, so a slide whose cards were drawn reads none.
const PICTURES_HELD_KEPT = 64;
// name -> the host's answer for the picture's bytes ({digest, width, height})
const picturesHeld = new Map();
// name -> a promise of the picture's bytes, read once for the jobs asked for it before the host's
// answer came (a result and the reduced copy that stands in for it), each of which takes a copy. The
// pictures are read one after another: reads that end together hold the page as one long task.
const PICTURES_READ_KEPT = 6;
const picturesRead = new Map();
let lastPictureRead = Promise.resolve();
const rasterWorkers = [];
const waitingRasterJobs = [];
let rasterJobCount = 0;
let rasterWorkersFailed = false;

// The worker script sits beside this one; a page that did not load this script from a file has none.
function rasterWorkerScript() {
  const script = typeof document !== "undefined" ? document.currentScript : null;
  return script && script.src ? new URL("presentation-raster-worker.js", script.src).href : "";
}

// Starts the workers ahead of the first picture, so the first slide of photographs does not wait for
// them to load; a page without workers starts none.
function startRasterWorkers() {
  if (!RASTER_WORKER_SCRIPT || typeof Worker === "undefined" || rasterWorkersFailed) return;
  const limit = Math.max(1, Math.min(RASTER_WORKER_LIMIT, (navigator.hardwareConcurrency || 2) - 1));
  while (rasterWorkers.length < limit) rasterWorkers.push(rasterWorker());
}

function rasterWorker() {
  const entry = { worker: new Worker(RASTER_WORKER_SCRIPT), job: null, pictures: [] };
  entry.worker.onmessage = ({ data }) => settleRasterJob(entry, data);
  // A worker that fails to load or stops says so only here: the page stops asking the workers.
  entry.worker.onerror = (event) => {
    event.preventDefault();
    const error = event.message || "The raster worker stopped.";
    if (entry.job) settleRasterJob(entry, { id: entry.job.id, unable: true, error });
    else abandonRasterWorkers(error);
  };
  return entry;
}

// The sized result of `source`: an object address of a PNG (from a worker) or a PNG data address; for
// a reduced copy, `source` itself where the worker finds the picture small enough as it is. A reduced
// copy is never drawn on the page (decoding the picture there costs more than painting it), and only
// of a still picture: an animation would stop at its first frame, and a drawing is sharp at any size.
async function renderSizedRaster(source, config, target) {
  startRasterWorkers();
  const onPage = () => (imageRasterActive(config) ? renderRasterEffects(source, config, target) : source);
  const picture = rasterWorkers.length && !rasterWorkersFailed ? pictureReach(source) : null;
  if (!picture || (!imageRasterActive(config) && !STILL_PICTURE_TYPES.test(picture.type))) return onPage();
  const name = pictureName(source);
  const job = { name, type: picture.type, config, target, keep: JSON.stringify([config, target]) };
  try {
    let answer = picturesHeld.has(name) ? await rasterJob({ ...job, held: picturesHeld.get(name) }) : null;
    if (!answer || answer.wantsBytes) {
      picturesHeld.delete(name);
      const bytes = await pictureBytesOnce(name, picture);
      if (!bytes) return onPage();
      answer = await rasterJob({ ...job, bytes });
    }
    if (answer.held) keepPictureHeld(name, answer.held);
    return answer.result ? URL.createObjectURL(answer.result) : source;
  } catch (error) {
    if (!(error instanceof RasterWorkerUnable)) throw error;
    rasterWorkersFailed = true;
    return onPage();
  }
}

// A worker that cannot do the work at all (no canvas off the main thread) says so apart from a
// picture that fails; the page then stops asking the workers.
class RasterWorkerUnable extends Error {}

function rasterJob(message) {
  rasterJobCount += 1;
  const id = rasterJobCount;
  return new Promise((resolve, reject) => {
    waitingRasterJobs.push({ id, message, resolve, reject });
    sendRasterJobs();
  });
}

// Gives each free worker the newest waiting job whose picture it holds, else the newest whose picture
// no busy worker holds (that worker will be free for it soon), else the newest.
function sendRasterJobs() {
  for (const entry of rasterWorkers) {
    if (entry.job || !waitingRasterJobs.length) continue;
    const heldByBusy = (job) => rasterWorkers.some((other) => other.job && other.pictures.includes(job.message.name));
    const index = newestJobIndex((job) => entry.pictures.includes(job.message.name))
      ?? newestJobIndex((job) => !heldByBusy(job)) ?? waitingRasterJobs.length - 1;
    const [job] = waitingRasterJobs.splice(index, 1);
    entry.job = job;
    entry.pictures = [job.message.name, ...entry.pictures.filter((name) => name !== job.message.name)].slice(0, RASTER_WORKER_PICTURES);
    entry.worker.postMessage({ id: job.id, ...job.message }, job.message.bytes ? [job.message.bytes] : []);
  }
}

function newestJobIndex(accepts) {
  for (let index = waitingRasterJobs.length - 1; index >= 0; index -= 1) {
    if (accepts(waitingRasterJobs[index])) return index;
  }
  return null;
}

function settleRasterJob(entry, { id, result, held, error, unable, wantsBytes }) {
  const job = entry.job;
  if (!job || job.id !== id) return;
  entry.job = null;
  if (unable) job.reject(new RasterWorkerUnable(error));
  else if (error) job.reject(new Error(error));
  else job.resolve({ result: result || null, held: held || null, wantsBytes: wantsBytes === true });
  if (unable) abandonRasterWorkers(error);
  else sendRasterJobs();
}

function abandonRasterWorkers(error) {
  rasterWorkersFailed = true;
  for (const waiting of waitingRasterJobs.splice(0)) waiting.reject(new RasterWorkerUnable(error));
}

// What the workers know a picture by: its object address, or a data address's length and hash (never
// its text, which would be copied to the worker with every job).
function pictureName(source) {
  return source.startsWith("data:") ? `data:${source.length}:${sourceHash(source)}` : source;
}

function pictureBytesOnce(name, picture) {
  if (!picturesRead.has(name)) {
    const reading = lastPictureRead.then(() => picture.bytes());
    lastPictureRead = reading;
    picturesRead.set(name, reading);
  }
  while (picturesRead.size > PICTURES_READ_KEPT) picturesRead.delete(picturesRead.keys().next().value);
  return picturesRead.get(name).then((bytes) => (bytes ? bytes.slice(0) : null));
}

function keepPictureHeld(name, held) {
  picturesRead.delete(name);
  picturesHeld.delete(name);
  picturesHeld.set(name, held);
  while (picturesHeld.size > PICTURES_HELD_KEPT) picturesHeld.delete(picturesHeld.keys().next().value);
}

// Pictures that a run of this page (an export) names by object addresses of its own, which the media
// store does not hold: address -> Blob, for as long as the run lends them.
const lentPictures = new Map();

function lendPictures(blobs) {
  for (const [address, blob] of blobs) lentPictures.set(address, blob);
  return () => {
    for (const [address] of blobs) lentPictures.delete(address);
  };
}

// {type, bytes() (a promise of an ArrayBuffer of its own, null where they cannot be read)} of the
// picture, or null where the page cannot reach its bytes. The page's policy lets it fetch neither
// object nor data addresses, so a data address is decoded here and an object address is read from the
// page's media store, which holds the Blob behind each of its addresses, or from the pictures lent.
function pictureReach(source) {
  const data = /^data:([^;,]*)(;base64)?,/i.exec(source);
  if (data) {
    const text = source.slice(data[0].length);
    const bytes = () => {
      try {
        return Promise.resolve((data[2] ? Uint8Array.from(atob(text), (character) => character.charCodeAt(0)) : new TextEncoder().encode(decodeURIComponent(text))).buffer);
      } catch {
        return Promise.resolve(null);
      }
    };
    return { type: data[1], bytes };
  }
  const store = root.TarvoSlidoraMediaStore;
  const blob = lentPictures.get(source) || (store && store.blobOf ? store.blobOf(source) : null);
  return blob ? { type: blob.type, bytes: () => blob.arrayBuffer().catch(() => null) } : null;
}
