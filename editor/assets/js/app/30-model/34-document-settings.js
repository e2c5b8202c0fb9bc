// Document-wide records: metadata, settings (page, navigation, start-up, accessibility, palette,
// typography, media and shape defaults), the editor's view settings with guides, and the media
// asset library. Each is rebuilt from whatever was stored, within its limits.

const PAGE_SIZE_MIN = 72;
const PAGE_SIZE_MAX = 7680;
const GUIDE_LIMIT = 100;
const PAGE_BOX_SIDES = Object.freeze(["top", "right", "bottom", "left"]);
const MEDIA_ASSET_RE = /^data:(image|video|audio)\/[^,]*,/i;
const RETIRED_SETTINGS = Object.freeze(["viewerHideTitlebar", "viewerWindowShadow", "viewerWindowRadius", "buttonDefaults"]);

function defaultDocumentSettings(language = "en") {
  return normalizeDocumentSettings({ accessibility: { language } });
}

function defaultEditorViewSettings() {
  return normalizeEditorViewSettings({}, { width: 1280, height: 720 });
}

function normalizeDocumentMetadata(raw) {
  const now = new Date().toISOString();
  const metadata = ruleIsRecord(raw) ? raw : { id: ruleNewId("presentation"), title: ruleText("newPresentation", "New presentation") };
  for (const key of ["author", "subject", "description", "keywords", "category", "coverSrc", "coverFileName"]) {
    metadata[key] = documentText(metadata[key]);
  }
  const icon = documentText(metadata.iconSrc);
  metadata.iconSrc = /^data:image\/(?:png|jpeg);base64,/i.test(mediumHead(icon)) ? icon : "";
  metadata.iconFileName = metadata.iconSrc ? documentText(metadata.iconFileName) : "";
  metadata.createdAt = documentText(metadata.createdAt) || now;
  metadata.updatedAt = documentText(metadata.updatedAt) || metadata.createdAt;
  return metadata;
}

function normalizeDocumentSettings(raw) {
  const settings = ruleIsRecord(raw) ? raw : {};
  settings.width = pageSizeValue(settings.width, 1280);
  settings.height = pageSizeValue(settings.height, 720);
  settings.measurementUnit = ruleChoice(settings.measurementUnit, ["px", "mm", "inch"], "px");
  settings.documentIntent = ruleChoice(settings.documentIntent, ["screen", "print", "custom"], "screen");
  const pageLayout = ruleIsRecord(settings.pageLayout) ? settings.pageLayout : {};
  settings.pageLayout = { ...pageLayout, facingPages: pageLayout.facingPages === true, firstPageSide: ruleChoice(pageLayout.firstPageSide, ["left", "right"], "right") };
  settings.margins = normalizePageBox(settings.margins);
  settings.bleed = normalizePageBox(settings.bleed);
  const columns = ruleIsRecord(settings.layout) ? settings.layout : {};
  settings.layout = { ...columns, columns: ruleClamp(Math.round(ruleNumber(columns.columns, 1)), 1, 12), gutter: Math.max(0, ruleNumber(columns.gutter, 24)) };
  settings.projectColor = nonEmptyText(settings.projectColor, "#f5840b");
  settings.viewerBackground = nonEmptyText(settings.viewerBackground, "#0b0f14");
  settings.viewerDoNotScale = settings.viewerDoNotScale === true;
  const protection = ruleIsRecord(settings.protection) ? settings.protection : {};
  settings.protection = { ...protection, enabled: protection.enabled === true, passwordHash: documentText(protection.passwordHash) };
  for (const key of RETIRED_SETTINGS) delete settings[key];
  settings.startSlideId = documentText(settings.startSlideId);
  settings.loop = settings.loop === true;
  const navigation = ruleIsRecord(settings.navigation) ? settings.navigation : {};
  settings.navigation = {
    ...navigation, show: navigation.show !== false, showCounter: navigation.showCounter !== false,
    keyboard: true, clickAdvance: true, hideCursor: true, cursorIdleSeconds: 3,
  };
  const startup = ruleIsRecord(settings.startup) ? settings.startup : {};
  settings.startup = {
    ...startup,
    showLoading: startup.showLoading !== false,
    showStartScreen: startup.showStartScreen === true,
    startButtonText: startup.startButtonText === null || startup.startButtonText === undefined ? ruleText("start", "Start") : documentText(startup.startButtonText),
    autoFullscreen: startup.autoFullscreen === true,
    restartBehavior: startup.restartBehavior === "resume" ? "resume" : "beginning",
    endBehavior: ruleChoice(startup.endBehavior, ["stay", "restart"], "stay"),
  };
  const accessibility = ruleIsRecord(settings.accessibility) ? settings.accessibility : {};
  settings.accessibility = {
    ...accessibility,
    language: documentText(accessibility.language).trim() || "en",
    respectReducedMotion: accessibility.respectReducedMotion !== false,
    announcePageChanges: accessibility.announcePageChanges !== false,
  };
  const projectColor = normalizeHexColor(settings.projectColor, "#f5840b");
  settings.palette = normalizeProjectPalette(settings.palette, projectColor);
  settings.typographyDefaults = normalizeTypographyDefaults(settings.typographyDefaults);
  settings.hiddenFonts = normalizeHiddenFonts(settings.hiddenFonts, settings.typographyDefaults.fontFamily);
  settings.mediaControllerDefaults = normalizeMediaControllerDefaults(settings.mediaControllerDefaults, projectColor);
  settings.objectDefaults = normalizeObjectDefaultsSettings(settings.objectDefaults);
  return settings;
}

function normalizeEditorViewSettings(raw, page) {
  const editor = ruleIsRecord(raw) ? raw : {};
  const width = ruleNumber(page && page.width, 1280);
  const height = ruleNumber(page && page.height, 720);
  editor.showGrid = editor.showGrid === true;
  editor.gridSize = ruleClamp(Math.round(ruleNumber(editor.gridSize, 20)), 2, 200);
  editor.snapEnabled = editor.snapEnabled !== false;
  editor.snapToGrid = editor.snapToGrid === true;
  editor.snapToObjects = editor.snapToObjects !== false;
  editor.showObjectBounds = editor.showObjectBounds !== false;
  editor.showLinkedTextFrames = editor.showLinkedTextFrames !== false;
  const rulers = ruleIsRecord(editor.rulers) ? editor.rulers : {};
  editor.rulers = { ...rulers, show: rulers.show !== false };
  const guides = ruleIsRecord(editor.guides) ? editor.guides : {};
  const items = (Array.isArray(guides.items) ? guides.items : []).slice(0, GUIDE_LIMIT).map((entry, index) => {
    const guide = ruleIsRecord(entry) ? entry : {};
    const axis = guide.axis === "y" ? "y" : "x";
    return {
      id: documentText(guide.id) || `guide-${index + 1}`,
      axis,
      position: ruleClamp(ruleNumber(guide.position, 100), 0, axis === "y" ? height : width),
    };
  });
  editor.guides = { ...guides, show: guides.show !== false, snap: guides.snap !== false, items };
  return editor;
}

// Entries whose `dataUrl` is no image, video or audio data address are dropped.
function normalizeDocumentAssets(raw) {
  const now = new Date().toISOString();
  const assets = [];
  for (const entry of Array.isArray(raw) ? raw : []) {
    if (!ruleIsRecord(entry) || typeof entry.dataUrl !== "string") continue;
    const match = MEDIA_ASSET_RE.exec(mediumHead(entry.dataUrl));
    if (!match) continue;
    const dataUrl = documentMediaDataUrl(entry.dataUrl);
    const trimStart = Math.max(0, ruleNumber(entry.trimStart, 0));
    const trimEnd = ruleNumber(entry.trimEnd, 0);
    assets.push({
      id: documentText(entry.id) || documentAssetHash(dataUrl),
      kind: match[1].toLowerCase(),
      name: documentText(entry.name) || `${ruleText("mediaAsset", "Media asset")} ${assets.length + 1}`,
      dataUrl,
      size: Math.max(0, Math.round(ruleNumber(entry.size, 0))),
      createdAt: documentText(entry.createdAt) || now,
      source: documentText(entry.source) || "project",
      duration: Math.max(0, ruleNumber(entry.duration, 0)),
      trimStart,
      trimEnd: trimEnd > trimStart ? trimEnd : 0,
    });
  }
  return assets;
}

// "asset-", the 32-bit FNV-1a hash of sampled UTF-16 code units in base 36, "-" and the length.
function documentAssetHash(source) {
  const length = mediumTextLength(source);
  if (!length) return ruleNewId("asset");
  const codeAt = mediumCharCodes(source);
  const step = Math.max(1, Math.floor(length / 2048));
  let hash = 2166136261;
  for (let index = 0; index < length; index += step) {
    hash ^= codeAt(index);
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return `asset-${hash.toString(36)}-${length}`;
}

// ---- helpers

function pageSizeValue(value, fallback) {
  return ruleClamp(presentationCore().round(ruleNumber(value, fallback), 4), PAGE_SIZE_MIN, PAGE_SIZE_MAX);
}

function normalizePageBox(raw) {
  const source = ruleIsRecord(raw) ? raw : {};
  const box = {};
  for (const side of PAGE_BOX_SIDES) box[side] = Math.max(0, ruleNumber(source[side], 0));
  box.inside = Math.max(0, ruleNumber(source.inside, box.left));
  box.outside = Math.max(0, ruleNumber(source.outside, box.right));
  return box;
}

function nonEmptyText(value, fallback) {
  const text = documentText(value);
  return text || fallback;
}

function normalizeTypographyDefaults(raw) {
  const source = ruleIsRecord(raw) ? raw : {};
  return {
    fontFamily: normalizeFontFamilyName(source.fontFamily === undefined || source.fontFamily === null ? DEFAULT_TYPOGRAPHY.fontFamily : source.fontFamily),
    color: normalizeHexColor(source.color, DEFAULT_TYPOGRAPHY.color),
    fontSize: ruleClamp(ruleNumber(source.fontSize, DEFAULT_TYPOGRAPHY.fontSize), 8, 240),
    fontWeight: ruleClamp(Math.round(ruleNumber(source.fontWeight, DEFAULT_TYPOGRAPHY.fontWeight)), 100, 900),
    lineHeight: ruleClamp(ruleNumber(source.lineHeight, DEFAULT_TYPOGRAPHY.lineHeight), 0.7, 3),
  };
}

function normalizeHiddenFonts(raw, defaultFamily) {
  const known = new Set(fontFamilyNames());
  const fonts = [];
  for (const entry of Array.isArray(raw) ? raw : []) {
    if (typeof entry !== "string") continue;
    const family = normalizeFontFamilyName(entry);
    if (known.has(family) && family !== defaultFamily && !fonts.includes(family)) fonts.push(family);
  }
  return fonts;
}

function normalizeMediaControllerDefaults(raw, projectColor) {
  const source = ruleIsRecord(raw) ? raw : {};
  const result = { ...source };
  for (const kind of ["video", "audio"]) {
    const base = DEFAULT_MEDIA_CONTROLLERS[kind];
    const stored = ruleIsRecord(source[kind]) ? source[kind] : {};
    result[kind] = {
      width: ruleClamp(ruleNumber(stored.width, base.width), 10, 7680),
      height: ruleClamp(ruleNumber(stored.height, base.height), 10, 7680),
      controls: stored.controls !== false, showSeek: stored.showSeek !== false,
      showDuration: stored.showDuration !== false, showVolume: stored.showVolume !== false,
      background: normalizeHexColor(stored.background, base.background),
      color: normalizeHexColor(stored.color, base.color),
      fill: normalizeHexColor(stored.fill, projectColor),
      trackColor: normalizeHexColor(stored.trackColor, base.trackColor),
      controlColor: normalizeHexColor(stored.controlColor, "#ffffff"),
      radius: ruleClamp(ruleNumber(stored.radius, 8), 0, 100),
    };
  }
  return result;
}

function normalizeObjectDefaultsSettings(raw) {
  const source = ruleIsRecord(raw) ? raw : {};
  const shape = ruleIsRecord(source.shape) ? source.shape : {};
  return {
    ...source,
    shape: {
      fill: normalizeHexColor(shape.fill, "#e8eef2"),
      borderColor: normalizeHexColor(shape.borderColor, "#667085"),
      borderWidth: ruleClamp(ruleNumber(shape.borderWidth, 1), 0, 30),
      radius: ruleClamp(ruleNumber(shape.radius, 0), 0, 300),
      lineStyle: ruleChoice(shape.lineStyle, LINE_STYLES, "solid"),
    },
  };
}
