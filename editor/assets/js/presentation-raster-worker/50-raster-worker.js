// The raster worker: takes {id, picture (a Blob), config, target, keep} from the page, decodes the
// picture, draws it at the target's size on a canvas of its own, runs the pixel effects and answers
// {id, result (a PNG Blob)} or {id, error}; `unable` when this worker cannot draw at all. Results are
// kept in the page's storage under the SHA-256 of the picture's bytes and `keep` (the settings and
// size), so the same picture in a project opened again is not computed twice.

const RESULT_STORE = "results";
const RESULTS_KEPT = 240;
let resultsDatabase = null;

self.onmessage = ({ data }) => {
  adjustedPicture(data).then((result) => self.postMessage({ id: data.id, result }), (error) => {
    self.postMessage({ id: data.id, error: String(error && error.message || error), unable: error instanceof CannotDraw });
  });
};

class CannotDraw extends Error {}

async function adjustedPicture({ picture, config, target, keep }) {
  const name = `${await pictureDigest(picture)}:${keep}`;
  const kept = await keptResult(name).catch(() => null);
  if (kept) return kept;
  if (typeof OffscreenCanvas === "undefined") throw new CannotDraw("This engine has no canvas off the page.");
  const bitmap = await createImageBitmap(picture);
  const size = imageRasterSize(bitmap.width, bitmap.height, config, target);
  const canvas = new OffscreenCanvas(size.width, size.height);
  const context = canvas.getContext("2d", { willReadFrequently: true });
  if (!context) throw new CannotDraw("This engine draws no canvas off the page.");
  drawRasterPicture(context, bitmap, size, config);
  bitmap.close();
  const result = await canvas.convertToBlob({ type: "image/png" });
  keepResult(name, result).catch(() => {});
  return result;
}

async function pictureDigest(picture) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", await picture.arrayBuffer()));
  return [...digest].map((byte) => byte.toString(16).padStart(2, "0")).join("");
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
