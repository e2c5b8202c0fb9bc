// The assets panel: the media of the open document (stored assets, the cover and every medium an object
// shows, with where it is used) and the media the user picked recently, each inserted as a new object by
// a click or a drop on the canvas. The recent list is kept per user in the platform's store.

// The project's media by address, for the asset library.
let projectAssetIndex = new Map();

const RECENT_ASSETS_KEY = "tarvoSlidesRecentAssets";
const RECENT_ASSET_LIMIT = 24;
const RECENT_ASSET_BYTES = 40 * 1024 * 1024;
const INSERTABLE_ASSET_KINDS = Object.freeze(["image", "video", "audio"]);
const assetHash = documentAssetHash;

let recentAssetsLoading = null;
// The cards of the last drawing by scope and id, each with what it shows ({ card, shows }). The list is
// drawn on every pass, and a picture card made again loads its picture again (about half a second a pass
// for thirty photos in WebKitGTK).
let assetCards = new Map();
// slide -> its media (as `objectMedia` gives them), see `keptSlideValue`
const slideMediaMemo = new WeakMap();

function collectProjectAssets() {
  const assets = new Map();
  const add = (dataUrl, fields, use) => {
    const address = normalizeEmbeddedMediaDataUrl(documentText(dataUrl));
    const kind = dataUrlKind(address);
    if (!kind) return;
    const id = distinctAssetId(assets, assetHash(address), address);
    const entry = assets.get(id) || { id, kind, name: "", dataUrl: address, uses: [], stored: false, size: 0, duration: 0, trimStart: 0, trimEnd: 0 };
    if (use) entry.uses.push(use);
    if (fields.name) entry.name = fields.name;
    const payloadLength = mediumTextLength(address) - mediumHead(address).indexOf(",") - 1;
    entry.size = Math.max(entry.size, ruleNumber(fields.size, 0), Math.ceil(payloadLength * 0.75));
    if (fields.stored) Object.assign(entry, { stored: true, duration: fields.duration, trimStart: fields.trimStart, trimEnd: fields.trimEnd, storedId: fields.storedId });
    assets.set(id, entry);
  };
  for (const asset of Array.isArray(project.assets) ? project.assets : []) {
    add(asset.dataUrl, { name: asset.name, size: asset.size, stored: true, storedId: asset.id, duration: asset.duration, trimStart: asset.trimStart, trimEnd: asset.trimEnd });
  }
  const metadata = ruleIsRecord(project.metadata) ? project.metadata : {};
  if (metadata.coverSrc) {
    const coverName = ruleText("projectCover", "Project cover");
    add(metadata.coverSrc, { name: documentText(metadata.coverFileName) || coverName }, { name: coverName, where: coverName, objectId: "" });
  }
  const keepOnTop = ruleText("keepOnTop", "Keep on top");
  for (const page of masterPages()) {
    const name = documentText(page.name);
    addObjectMedia(objectMedia(page.objects), name, add);
    addObjectMedia(objectMedia(page.topObjects), `${name} · ${keepOnTop}`, add);
  }
  for (const slide of project.slides) addObjectMedia(keptSlideMedia(slide), documentText(slide.name) || ruleText("slide", "Slide"), add);
  const list = [...assets.values()];
  for (const entry of list) {
    if (!entry.name) entry.name = `${entry.kind}.${entry.kind === "image" ? "png" : "webm"}`;
  }
  projectAssetIndex = new Map(list.map((entry) => [entry.id, entry]));
  return list;
}

async function loadRecentAssets() {
  const store = recentAssetStore();
  let stored = store ? await store.get(RECENT_ASSETS_KEY) : null;
  if (stored === null || stored === undefined) stored = moveRecentAssetsOutOfLocalStorage(store);
  const loaded = (Array.isArray(stored) ? stored : [])
    .filter((entry) => ruleIsRecord(entry) && typeof entry.dataUrl === "string" && dataUrlKind(entry.dataUrl))
    .map((entry) => ({ ...entry, dataUrl: normalizeEmbeddedMediaDataUrl(entry.dataUrl) }));
  // Media picked while the list was being read stay in front of it.
  const picked = new Set(recentAssets.map((entry) => entry.id));
  setRecentAssets([...recentAssets, ...loaded.filter((entry) => !picked.has(entry.id))].slice(0, RECENT_ASSET_LIMIT));
  return recentAssets;
}

function persistRecentAssets() {
  const store = recentAssetStore();
  if (!store) return Promise.resolve(false);
  return Promise.resolve(store.set(RECENT_ASSETS_KEY, recentAssets.slice(0, RECENT_ASSET_LIMIT))).catch(() => false);
}

// Newest first; entries are kept in order while the total stays within the byte budget.
function rememberRecentAsset(kind, medium) {
  if (!ruleIsRecord(medium) || !medium.dataUrl) return false;
  // Kept in the settings, beyond the page's store.
  const dataUrl = mediumText(normalizeEmbeddedMediaDataUrl(String(medium.dataUrl)));
  const entry = { id: assetHash(dataUrl), kind: INSERTABLE_ASSET_KINDS.includes(kind) ? kind : dataUrlKind(dataUrl),
    name: documentText(medium.name), dataUrl, size: Math.max(0, ruleNumber(medium.size, 0)), lastUsedAt: Date.now() };
  const kept = [];
  let total = 0;
  for (const candidate of [entry, ...recentAssets.filter((item) => item.id !== entry.id)]) {
    const bytes = Math.ceil(candidate.dataUrl.length * 0.75);
    if (total + bytes > RECENT_ASSET_BYTES || kept.length >= RECENT_ASSET_LIMIT) continue;
    kept.push(candidate);
    total += bytes;
  }
  setRecentAssets(kept);
  persistRecentAssets();
  renderAssets();
  return true;
}

function renderAssets() {
  const list = document.getElementById("assetsList");
  if (!list || !project) return;
  if (!recentAssetsLoading) recentAssetsLoading = loadRecentAssets().then(() => renderAssets(), () => []);
  const scope = activeAssetScope === "recent" ? "recent" : "project";
  for (const button of document.getElementById("assetsTab")?.querySelectorAll("[data-asset-scope]") ?? []) {
    const on = button.dataset.assetScope === scope;
    button.classList.toggle("active", on);
    button.setAttribute("aria-pressed", String(on));
  }
  const filter = documentText(assetFilter).trim().toLowerCase();
  const assets = (scope === "recent" ? recentAssets : collectProjectAssets())
    .filter((asset) => !filter || documentText(asset.name).toLowerCase().includes(filter) || asset.kind.includes(filter));
  assetCards = new Map(assets.map((asset) => [scope + asset.id, keptAssetCard(asset, scope)]));
  const cards = [...assetCards.values()].map((entry) => entry.card);
  if (!sameItems([...list.children], cards)) list.replaceChildren(...cards);
  const empty = document.getElementById("assetsEmpty");
  if (empty) empty.hidden = assets.length > 0;
}

async function insertAsset(id, scope, { point = null } = {}) {
  const asset = scope === "recent" ? recentAssets.find((entry) => entry.id === id) : (projectAssetIndex.get(id) || collectProjectAssetById(id));
  if (!asset || !INSERTABLE_ASSET_KINDS.includes(asset.kind)) return false;
  finishDirectObjectEditBeforeSelection();
  const object = defaultObject(asset.kind);
  object.content = { ...object.content, src: normalizeEmbeddedMediaDataUrl(asset.dataUrl), fileName: documentText(asset.name) };
  if (asset.kind === "image") await fitImageToPicture(object, object.content.src);
  else Object.assign(object.content, { startTime: ruleNumber(asset.trimStart, 0), endTime: ruleNumber(asset.trimEnd, 0), durationHint: ruleNumber(asset.duration, 0) });
  if (point) placeAssetAtPoint(object, point);
  insertNewObject(object);
  editorSeams.showToast(ruleText("assetInserted", "Asset inserted."), "success");
  return true;
}

async function addAssetFromPicker(kind) {
  const medium = await pickMedia(kind);
  if (!medium) return false;
  activateSideTab("assets");
  return insertAsset(assetHash(normalizeEmbeddedMediaDataUrl(medium.dataUrl)), "recent");
}

function removeRecentAsset(id) {
  const before = recentAssets.length;
  setRecentAssets(recentAssets.filter((entry) => entry.id !== id));
  if (recentAssets.length === before) return false;
  persistRecentAssets();
  renderAssets();
  editorSeams.showToast(ruleText("assetRemovedFromRecent", "Asset removed from recent list."), "success");
  return true;
}

// Objects that show the medium keep it; only the document's list loses the entry.
function removeStoredProjectAsset(id) {
  const asset = projectAssetIndex.get(id);
  const stored = Array.isArray(project.assets) ? project.assets : [];
  const kept = stored.filter((entry) => entry.id !== id && !(asset && asset.storedId === entry.id)
    && !(asset && normalizeEmbeddedMediaDataUrl(entry.dataUrl) === asset.dataUrl));
  if (kept.length === stored.length) return false;
  performEdit(() => {
    setProjectMember("assets", kept);
  }, { redraw: () => renderAssets() });
  editorSeams.showToast(ruleText("assetRemovedFromProject", "Asset removed from Project Assets."), "success");
  return true;
}

// ---- helpers

// Equal ids stand for equal media only when the data addresses agree; another medium that samples to the
// same id takes a numbered suffix.
function distinctAssetId(assets, id, dataUrl) {
  let candidate = id;
  for (let suffix = 2; assets.has(candidate) && assets.get(candidate).dataUrl !== dataUrl; suffix += 1) candidate = `${id}-${suffix}`;
  return candidate;
}

// Every medium the objects' content shows (not inside text HTML): {object, value, siblingName (the name
// stored beside it)}.
function objectMedia(objects) {
  const found = [];
  for (const object of Array.isArray(objects) ? objects : []) {
    if (ruleIsRecord(object.content)) collectContentMedia(object, object.content, found);
  }
  return found;
}

// Only a string that starts with a "d" of either case can be a data address; any other medium is a
// reference into the page's store.
function collectContentMedia(object, holder, found) {
  for (const key of Object.keys(holder)) {
    const value = holder[key];
    if (key === "html") continue;
    if (typeof value === "string") {
      if (((value.charCodeAt(0) | 32) === 100 || isMediumReference(value)) && dataUrlKind(value)) {
        found.push({ object, value, siblingName: key === "src" ? holder.fileName : holder[`${key.slice(0, -3)}FileName`] });
      }
    } else if (Array.isArray(value) || ruleIsRecord(value)) {
      collectContentMedia(object, value, found);
    }
  }
}

// The panel is drawn on every pass and a walk over every value of every object is most of it: a slide's
// media are kept while the slide is unchanged. A changed slide's objects are walked rather than its text
// searched, which would copy a text that a step wrote as a chain of pieces.
function keptSlideMedia(slide) {
  return keptSlideValue(slideMediaMemo, slide, () => objectMedia(slide.objects));
}

function addObjectMedia(media, where, add) {
  for (const { object, value, siblingName } of media) {
    const useName = documentText(object.name) || readableObjectType(object.type);
    add(value, { name: documentText(siblingName) || useName }, { name: useName, where, objectId: object.id });
  }
}

function collectProjectAssetById(id) {
  collectProjectAssets();
  return projectAssetIndex.get(id) || null;
}

function readableObjectType(type) {
  return ruleText(`objectType_${type}`, documentText(type).replace(/^./, (first) => first.toUpperCase()));
}

// Centred on the drop point but kept inside the page, or inside the bleed box when there is one.
function placeAssetAtPoint(object, point) {
  const bounds = hasDocumentBleed() ? documentBleedBounds() : { x: 0, y: 0, width: pageWidth(), height: pageHeightForCreation() };
  const x = ruleNumber(point.x, 0) - object.width / 2;
  const y = ruleNumber(point.y, 0) - object.height / 2;
  object.x = Math.round(ruleClamp(x, bounds.x, Math.max(bounds.x, bounds.x + bounds.width - object.width)));
  object.y = Math.round(ruleClamp(y, bounds.y, Math.max(bounds.y, bounds.y + bounds.height - object.height)));
}

function keptAssetCard(asset, scope) {
  const shows = [asset.dataUrl, asset.kind, documentText(asset.name), assetMetaLine(asset, scope), asset.stored === true];
  const kept = assetCards.get(scope + asset.id);
  if (kept && sameItems(kept.shows, shows)) return kept;
  const card = assetCard(asset, scope);
  hydrateIcons(card);
  return { card, shows };
}

function assetCard(asset, scope) {
  const card = document.createElement("div");
  card.className = "asset-card";
  card.draggable = true;
  card.dataset.assetId = asset.id;
  card.dataset.assetSource = scope;
  const thumbnail = document.createElement("span");
  thumbnail.className = "asset-thumbnail";
  if (asset.kind === "image") {
    const picture = document.createElement("img");
    picture.src = mediumViewAddress(asset.dataUrl);
    picture.alt = "";
    thumbnail.append(picture);
  } else {
    thumbnail.append(lucideIcon(asset.kind === "video" ? "video" : "volume-2"));
  }
  const text = document.createElement("span");
  text.className = "asset-text";
  const name = document.createElement("strong");
  name.textContent = documentText(asset.name) || readableAssetKind(asset.kind);
  const meta = document.createElement("span");
  meta.className = "muted-text";
  meta.textContent = assetMetaLine(asset, scope);
  text.append(name, meta);
  const actions = document.createElement("span");
  actions.className = "asset-actions";
  actions.append(assetButton("insert", "plus", ruleText("insertAsset", "Insert asset")));
  if (scope === "recent") actions.append(assetButton("remove-recent", "x", ruleText("removeRecentAsset", "Remove from recent assets")));
  else if (asset.stored) actions.append(assetButton("remove-project", "trash-2", ruleText("removeProjectAsset", "Remove from Project Assets")));
  card.append(thumbnail, text, actions);
  return card;
}

function assetMetaLine(asset, scope) {
  const count = Array.isArray(asset.uses) ? asset.uses.length : 0;
  const uses = count === 1 ? ruleText("oneUse", "1 use") : ruleText("manyUses", "{n} uses", { n: count });
  let line;
  if (scope === "recent") line = readableAssetKind(asset.kind);
  else if (asset.stored) line = count ? `${ruleText("storedInProject", "Stored in project")} · ${uses}` : ruleText("storedInProject", "Stored in project");
  else line = uses;
  const trimmed = (asset.kind === "video" || asset.kind === "audio") && (ruleNumber(asset.trimStart, 0) > 0 || ruleNumber(asset.trimEnd, 0) > 0);
  if (trimmed) line += ` · Trim ${formatMediaTime(asset.trimStart)}–${formatMediaTime(asset.trimEnd || asset.duration)}`;
  return line;
}

function readableAssetKind(kind) {
  return ruleText(kind, documentText(kind).replace(/^./, (first) => first.toUpperCase()));
}

function assetButton(action, icon, title) {
  const button = document.createElement("button");
  button.type = "button";
  button.className = "icon-button";
  button.dataset.assetAction = action;
  button.title = title;
  button.setAttribute("aria-label", title);
  button.append(lucideIcon(icon));
  return button;
}

function recentAssetStore() {
  const platform = typeof window !== "undefined" ? window.TarvoPlatform : null;
  return platform ? platform.suiteStorage : null;
}

// An older list kept in the page's local storage moves to the store once; local storage is small and
// shared with the journal's drafts.
function moveRecentAssetsOutOfLocalStorage(store) {
  let list = null;
  try {
    const text = window.localStorage ? window.localStorage.getItem(RECENT_ASSETS_KEY) : null;
    list = text ? JSON.parse(text) : null;
    if (text && store) {
      Promise.resolve(store.set(RECENT_ASSETS_KEY, list)).then((saved) => {
        if (saved !== false) window.localStorage.removeItem(RECENT_ASSETS_KEY);
      }, () => {});
    }
  } catch {
    list = null;
  }
  return list;
}
