// The raster workers: sized results are decoded, drawn and adjusted off the page's main thread, so the
// page answers keys and clicks while a slide of photographs is computed. A few workers share the jobs
// (each takes the one with the fewest waiting); they keep results in the page's storage by the
// picture's bytes, so a project opened again finds them. Where the page has no worker, or a worker
// cannot draw, the result is computed on the page as the other qualities are.

const RASTER_WORKER_SCRIPT = rasterWorkerScript();
const RASTER_WORKER_LIMIT = 4;
const rasterWorkers = [];
const rasterJobs = new Map();
let rasterJobCount = 0;
let rasterWorkersFailed = false;

// The worker script sits beside this one; a page that did not load this script from a file has none.
function rasterWorkerScript() {
  const script = typeof document !== "undefined" ? document.currentScript : null;
  return script && script.src ? new URL("presentation-raster-worker.js", script.src).href : "";
}

// The sized result of `source`: an object address of a PNG (from a worker) or a PNG data address.
async function renderSizedRaster(source, config, target) {
  const worker = rasterWorkersFailed ? null : idlestRasterWorker();
  const picture = worker && pictureBlob(source);
  if (!picture) return renderRasterEffects(source, config, target);
  try {
    const result = await rasterJob(worker, { picture, config, target, keep: JSON.stringify([config, target]) });
    return URL.createObjectURL(result);
  } catch (error) {
    if (!(error instanceof RasterWorkerUnable)) throw error;
    rasterWorkersFailed = true;
    return renderRasterEffects(source, config, target);
  }
}

// A worker that cannot do the work at all (no canvas off the main thread) says so apart from a
// picture that fails; the page then stops asking the workers.
class RasterWorkerUnable extends Error {}

function idlestRasterWorker() {
  if (!RASTER_WORKER_SCRIPT || typeof Worker === "undefined") return null;
  const limit = Math.max(1, Math.min(RASTER_WORKER_LIMIT, (navigator.hardwareConcurrency || 2) - 1));
  const idle = rasterWorkers.find((entry) => entry.waiting === 0);
  if (idle || rasterWorkers.length >= limit) return idle || rasterWorkers.reduce((a, b) => (b.waiting < a.waiting ? b : a));
  const entry = { worker: new Worker(RASTER_WORKER_SCRIPT), waiting: 0 };
  entry.worker.onmessage = ({ data }) => settleRasterJob(data);
  entry.worker.onerror = (event) => {
    event.preventDefault();
    for (const [id, job] of rasterJobs) {
      if (job.entry === entry) settleRasterJob({ id, unable: true, error: event.message || "The raster worker stopped." });
    }
  };
  rasterWorkers.push(entry);
  return entry;
}

function rasterJob(entry, message) {
  rasterJobCount += 1;
  const id = rasterJobCount;
  entry.waiting += 1;
  return new Promise((resolve, reject) => {
    rasterJobs.set(id, { entry, resolve, reject });
    entry.worker.postMessage({ id, ...message });
  });
}

function settleRasterJob({ id, result, error, unable }) {
  const job = rasterJobs.get(id);
  if (!job) return;
  rasterJobs.delete(id);
  job.entry.waiting -= 1;
  if (result) job.resolve(result);
  else job.reject(unable ? new RasterWorkerUnable(error) : new Error(error || "The picture could not be adjusted."));
}

// The picture's bytes as a Blob, or null where the page cannot reach them: the page's policy lets it
// fetch neither object nor data addresses, so a data address is decoded here and an object address is
// asked of the page's media store, which holds the Blob behind each of its addresses.
function pictureBlob(source) {
  const data = /^data:([^;,]*)(;base64)?,/i.exec(source);
  if (data) {
    const text = source.slice(data[0].length);
    try {
      const bytes = data[2] ? Uint8Array.from(atob(text), (character) => character.charCodeAt(0)) : new TextEncoder().encode(decodeURIComponent(text));
      return new Blob([bytes], { type: data[1] });
    } catch {
      return null;
    }
  }
  const store = root.TarvoSlidoraMediaStore;
  return store && store.blobOf ? store.blobOf(source) || null : null;
}
