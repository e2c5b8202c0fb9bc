// Pictures embedded in the document are shown through blob addresses. WebKitGTK reads a data address
// given to an img element anew every time (tens of milliseconds for a photo of a megabyte on a busy
// machine), and the canvas, the thumbnails and the asset list set their pictures on every pass that
// draws them; a blob address is read at once. A picture is decoded once, when it is first shown. The
// addresses live until the history starts again (a document opened or made): until then an undo can
// show any picture again.

const PICTURE_VIEW_BLOB_MIN_CHARS = 64 * 1024;
const PICTURE_VIEW_DATA_RE = /^data:(image\/[a-z0-9.+-]+);base64,/i;

// sampled hash of a data address -> [{ source, address }]
let pictureViewAddresses = new Map();

function pictureViewAddress(source) {
  if (typeof source !== "string" || source.length < PICTURE_VIEW_BLOB_MIN_CHARS || typeof URL.createObjectURL !== "function") return source;
  const header = PICTURE_VIEW_DATA_RE.exec(source.slice(0, 80));
  if (!header) return source;
  // Keyed by a sampled hash: a map keyed by the text itself would read all of it to hash each new copy.
  const key = documentAssetHash(source);
  const entries = pictureViewAddresses.get(key) || [];
  let entry = entries.find((candidate) => candidate.source === source);
  if (!entry) {
    entry = { source, address: pictureBlobAddress(source, header) };
    entries.push(entry);
    pictureViewAddresses.set(key, entries);
  }
  return entry.address;
}

// A picture whose Base64 does not decode keeps its data address, as it would show without this.
function pictureBlobAddress(source, header) {
  let binary;
  try {
    binary = atob(source.slice(header[0].length));
  } catch {
    return source;
  }
  const bytes = new Uint8Array(binary.length);
  for (let index = 0; index < binary.length; index += 1) bytes[index] = binary.charCodeAt(index);
  return URL.createObjectURL(new Blob([bytes], { type: header[1].toLowerCase() }));
}

function releasePictureViewAddresses() {
  for (const entries of pictureViewAddresses.values()) {
    for (const entry of entries) if (entry.address !== entry.source) URL.revokeObjectURL(entry.address);
  }
  pictureViewAddresses = new Map();
}
