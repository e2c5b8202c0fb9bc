// The document normaliser: the one routine every document passes on its way into the editor (open,
// launch, recovery, templates, undo and redo). It refuses only what is not a presentation at all and
// repairs everything else: defaults, ranges, retired fields, dangling references, colliding ids.

function normalizeProject(raw) {
  if (!ruleIsRecord(raw) || raw.projectType !== DOCUMENT_PROJECT_TYPE || !Array.isArray(raw.slides)) {
    throw new Error(ruleText("invalidProject", "The file is not a valid Tarvo Slidora project."));
  }
  const source = documentCopy(raw);
  const settings = normalizeDocumentSettings(source.settings);
  const page = { width: settings.width, height: settings.height };
  const context = {
    typography: settings.typographyDefaults,
    projectColor: normalizeHexColor(settings.projectColor, "#f5840b"),
    language: settings.accessibility.language,
    owned: new Set(),
  };
  const documentData = {
    schema: DOCUMENT_SCHEMA,
    formatVersion: DOCUMENT_FORMAT_VERSION,
    projectType: DOCUMENT_PROJECT_TYPE,
    app: DOCUMENT_APP_NAME,
    metadata: normalizeDocumentMetadata(source.metadata),
    settings,
    editor: normalizeEditorViewSettings(source.editor, page),
    paragraphStyles: normalizeParagraphStyleList(source.paragraphStyles),
    characterStyles: normalizeCharacterStyleList(source.characterStyles),
    stylePresets: normalizeStylePresets(source.stylePresets),
    imageAdjustmentPresets: normalizeImageAdjustmentPresets(source.imageAdjustmentPresets),
    assets: normalizeDocumentAssets(source.assets),
    presentationLayouts: normalizeDocumentLayouts(source.presentationLayouts, context),
    pageSizeMm: pageSizeRecord(source.pageSizeMm, pxToMm(page.width), pxToMm(page.height)),
    pageReferencePx: pageSizeRecord(source.pageReferencePx, page.width, page.height),
    master: null,
    masterPages: [],
    slides: [],
  };
  normalizeDocumentMasters(documentData, source, context);
  documentData.slides = normalizeDocumentSlides(source.slides, context);
  for (const key of Object.keys(source)) {
    if (!(key in documentData) && key !== "variables" && key !== "components") documentData[key] = source[key];
  }
  applyAssetDurationHints(documentData);
  repairDocumentReferences(documentData);
  refreshDocumentTextStyles(documentData);
  return documentData;
}

function normalizeDocumentLayouts(raw, context) {
  const layouts = (Array.isArray(raw) ? raw : [])
    .filter((entry) => ruleIsRecord(entry) && documentText(entry.name) !== "")
    .slice(0, DOCUMENT_LIST_LIMIT)
    .map((entry) => ({
      name: documentText(entry.name),
      displayName: documentText(entry.displayName) || documentText(entry.name),
      placeholders: (Array.isArray(entry.placeholders) ? entry.placeholders : []).filter(ruleIsRecord)
        .slice(0, LAYOUT_PLACEHOLDER_LIMIT).map(normalizeLayoutPlaceholder),
      objects: normalizeObjectList(entry.objects, context, 1),
      masterPageId: documentText(entry.masterPageId),
    }));
  return layouts.length ? layouts : standardPresentationLayouts();
}

function normalizeLayoutPlaceholder(entry) {
  const placeholder = { object: documentText(entry.object) || "object" };
  for (const key of ["xMm", "yMm", "widthMm", "heightMm"]) placeholder[key] = Math.max(0, ruleNumber(entry[key], 0));
  for (const key of ["xPct", "yPct", "wPct", "hPct"]) {
    if (typeof entry[key] === "number" && Number.isFinite(entry[key])) placeholder[key] = entry[key];
  }
  if (typeof entry.placeholderIndex === "number" && Number.isFinite(entry.placeholderIndex)) placeholder.placeholderIndex = entry.placeholderIndex;
  placeholder.textStyle = ruleIsRecord(entry.textStyle) ? entry.textStyle : {};
  return placeholder;
}

// Objects of the fourteen types, each normalised; `zBase` 1 gives 1-based positions as fallback z.
// The entries belong to the normaliser's own copy, so they are rebuilt in place; an entry met twice
// (a copy that kept shared references) is copied before its second use.
function normalizeObjectList(raw, context, zBase) {
  const core = presentationCore();
  const seen = context.owned instanceof Set ? context.owned : new Set();
  return (Array.isArray(raw) ? raw : [])
    .filter((entry) => ruleIsRecord(entry) && core.isPresentationObjectType(entry.type))
    .map((entry, index) => {
      const owned = seen.has(entry) ? core.clone(entry) : entry;
      seen.add(owned);
      return normalizeOwnedObject(owned, index + zBase, context);
    });
}

// ---- helpers

function normalizeDocumentMasters(documentData, source, context) {
  const stored = ruleIsRecord(source.master) ? source.master : {};
  const masterName = documentText(stored.name).trim() ? documentText(stored.name) : "A-Master";
  documentData.master = {
    ...stored,
    id: documentText(stored.id) || ruleNewId("master-page"),
    name: masterName,
    objects: normalizeObjectList(stored.objects, context, 0),
    topObjects: normalizeObjectList(stored.topObjects, context, 0),
  };
  const used = new Set([documentData.master.id]);
  const pages = (Array.isArray(source.masterPages) ? source.masterPages : []).filter(ruleIsRecord);
  documentData.masterPages = pages.map((entry, index) => {
    let pageId = documentText(entry.id);
    if (!pageId || used.has(pageId)) pageId = ruleNewId("master-page");
    used.add(pageId);
    return {
      id: pageId,
      name: masterPageName(entry.name, index),
      objects: normalizeObjectList(entry.objects, context, 0),
      topObjects: normalizeObjectList(entry.topObjects, context, 0),
    };
  });
}

function masterPageName(value, index) {
  if (value === null || value === undefined) return `${String.fromCharCode(66 + Math.min(index, 24))}-Master`;
  const name = documentText(value);
  return name.trim() ? name : `Master ${index + 2}`;
}

function normalizeDocumentSlides(raw, context) {
  const stored = raw.length ? raw : [createSlide(1)];
  return stored.map((entry, index) => {
    const slide = ruleIsRecord(entry) ? entry : {};
    const storedIds = new Set((Array.isArray(slide.objects) ? slide.objects : [])
      .filter((object) => ruleIsRecord(object) && documentText(object.id)).map((object) => documentText(object.id)));
    const objects = normalizeObjectList(slide.objects, context, 1);
    const firstPass = normalizeAnimationSequence(slide.animationSequence, storedIds);
    const transition = ruleIsRecord(slide.transition) ? slide.transition : {};
    return {
      id: documentText(slide.id) || ruleNewId("slide"),
      name: documentText(slide.name) || slideDefaultName(index + 1),
      background: normalizeSlideBackground(slide.background),
      transition: {
        type: documentText(transition.type) || "none",
        duration: Math.max(0, ruleNumber(transition.duration, 0.35)),
      },
      autoAdvance: Math.max(0, ruleNumber(slide.autoAdvance, 0)),
      objects,
      masterPageId: documentText(slide.masterPageId),
      layoutName: documentText(slide.layoutName),
      notesText: documentText(slide.notesText),
      animationSequence: normalizeAnimationSequence(firstPass, new Set(objects.map((object) => object.id))),
    };
  });
}

function applyAssetDurationHints(documentData) {
  const durations = new Map();
  for (const asset of documentData.assets) {
    if ((asset.kind === "video" || asset.kind === "audio") && asset.duration > 0 && !durations.has(asset.dataUrl)) {
      durations.set(asset.dataUrl, asset.duration);
    }
  }
  if (!durations.size) return;
  for (const object of documentObjects(documentData)) {
    if (!objectKinds.kindCan(object, "playsMedia")) continue;
    const duration = durations.get(object.content.src);
    if (duration !== undefined && !(object.content.durationHint > 0)) object.content.durationHint = duration;
  }
}

function repairDocumentReferences(documentData) {
  const masterIds = new Set([documentData.master.id, ...documentData.masterPages.map((page) => page.id)]);
  for (const slide of documentData.slides) {
    if (slide.masterPageId !== "none" && !masterIds.has(slide.masterPageId)) slide.masterPageId = documentData.master.id;
  }
  const settings = documentData.settings;
  if (!documentData.slides.some((slide) => slide.id === settings.startSlideId)) settings.startSlideId = documentData.slides[0].id;
  for (const object of documentObjects(documentData)) object.parentId = "";
}

// Rewrites the story HTML that names paragraph or character styles with the styles' resolved values.
// Stories without a style reference are left as the object normaliser made them: the refresh would
// only sanitise them again.
function refreshDocumentTextStyles(documentData) {
  const done = new Set();
  eachProjectTextObject(documentData, (object) => {
    const root = textStoryRootObject(documentData, object);
    if (done.has(root) || !ruleIsRecord(root.content)) return;
    done.add(root);
    const html = documentText(root.content.html);
    if (!html.includes("data-tarvo-")) return;
    root.content.html = refreshTextStyleReferencesInHtml(html, documentData);
    root.content.text = parseInertHtml(root.content.html).content.textContent;
  });
}

// Every object of the master pages, their top layers and the slides.
function documentObjects(documentData) {
  const layers = [documentData.master, ...documentData.masterPages].flatMap((page) => [page.objects, page.topObjects]);
  for (const slide of documentData.slides) layers.push(slide.objects);
  return layers.flat();
}

// A document is JSON: the JSON copy shares nothing with the caller or within itself. Values JSON
// cannot copy (cycles) take the structured copy.
// The JSON round trip's value, made without the text: a document's media are long texts, shared by the
// copy rather than written and read again. A value the round trip refuses (a cycle) is cloned instead.
function documentCopy(raw) {
  try {
    return window.TarvoZundaSchema.jsonCopy(raw);
  } catch {
    return presentationCore().clone(raw);
  }
}

function pageSizeRecord(raw, width, height) {
  const source = ruleIsRecord(raw) ? raw : {};
  return { width: Math.max(1, ruleNumber(source.width, width)), height: Math.max(1, ruleNumber(source.height, height)) };
}
