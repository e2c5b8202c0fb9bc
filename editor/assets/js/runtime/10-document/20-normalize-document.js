// The played copy of a document (RuntimeProject): a deep copy with defaults filled and ranges clamped
// for exactly the fields the player reads. It never fails on a malformed document; ids are defaulted by
// position, never generated, and the caller's object is never touched.

const BACKGROUND_FITS = Object.freeze(["cover", "contain", "fill"]);
const BACKGROUND_FILL_TYPES = Object.freeze(["color", "gradient", "image"]);
const DEFAULT_MASTER_ID = "master-page-a";

function normalizeProject(input) {
  const copied = copyDocument(input);
  const project = isRecord(copied) ? copied : {};
  project.schema = "tarvo.slidora.presentation";
  project.formatVersion = 1;
  project.projectType = "presentation";
  if (!isRecord(project.metadata)) project.metadata = {};
  if (!Array.isArray(project.assets)) project.assets = [];
  project.settings = normalizeSettings(project.settings);
  const context = objectContext(project.settings);

  const master = isRecord(project.master) ? project.master : { id: DEFAULT_MASTER_ID, name: "A-Master" };
  master.id = textOr(master.id, DEFAULT_MASTER_ID);
  master.name = textOr(master.name, "A-Master");
  master.objects = normalizeObjectList(master.objects, context);
  master.topObjects = normalizeObjectList(master.topObjects, context);
  project.master = master;

  project.masterPages = (Array.isArray(project.masterPages) ? project.masterPages : [])
    .filter(isRecord)
    .map((page, index) => ({
      id: textOr(page.id, `master-page-${index + 2}`),
      name: textOr(page.name, `Master ${index + 2}`),
      objects: normalizeObjectList(page.objects, context),
      topObjects: normalizeObjectList(page.topObjects, context),
    }));

  const masterIds = new Set([master.id, ...project.masterPages.map((page) => page.id)]);
  const slides = Array.isArray(project.slides) && project.slides.length ? project.slides : [{ background: { color: "#ffffff" } }];
  project.slides = slides.map((slide, index) => normalizeSlide(slide, index, master.id, masterIds, context));

  const startSlideId = project.settings.startSlideId;
  project.settings.startSlideId = project.slides.some((slide) => slide.id === startSlideId) ? startSlideId : project.slides[0].id;
  return project;
}

function copyDocument(input) {
  if (input === undefined || input === null) return {};
  if (typeof structuredClone === "function") return structuredClone(input);
  return JSON.parse(JSON.stringify(input));
}

function normalizeSettings(raw) {
  const settings = isRecord(raw) ? raw : {};
  const navigation = isRecord(settings.navigation) ? settings.navigation : {};
  const startup = isRecord(settings.startup) ? settings.startup : {};
  const accessibility = isRecord(settings.accessibility) ? settings.accessibility : {};
  const typography = isRecord(settings.typographyDefaults) ? settings.typographyDefaults : {};
  const objectDefaults = isRecord(settings.objectDefaults) ? settings.objectDefaults : {};
  const shape = isRecord(objectDefaults.shape) ? objectDefaults.shape : {};
  settings.width = roundedIn(settings.width, 1280, 72, 7680);
  settings.height = roundedIn(settings.height, 720, 72, 7680);
  settings.projectColor = textOr(settings.projectColor, "#f5840b");
  settings.viewerBackground = textOr(settings.viewerBackground, "#0b0f14");
  settings.viewerDoNotScale = settings.viewerDoNotScale === true;
  settings.loop = settings.loop === true;
  // Keys and clicks always navigate a played document; the stored switches only matter to the editor.
  settings.navigation = {
    show: navigation.show !== false,
    showCounter: navigation.showCounter !== false,
    keyboard: true,
    clickAdvance: true,
    hideCursor: true,
    cursorIdleSeconds: 3,
  };
  settings.startup = {
    showLoading: startup.showLoading !== false,
    showStartScreen: startup.showStartScreen === true,
    startButtonText: textOr(startup.startButtonText, translate("start", "Start")),
    autoFullscreen: startup.autoFullscreen === true,
    restartBehavior: startup.restartBehavior === "resume" ? "resume" : "beginning",
    endBehavior: startup.endBehavior === "restart" ? "restart" : "stay",
  };
  settings.accessibility = {
    language: typeof accessibility.language === "string" && accessibility.language.trim() ? accessibility.language.trim() : "en",
    respectReducedMotion: accessibility.respectReducedMotion !== false,
    announcePageChanges: accessibility.announcePageChanges !== false,
  };
  if (!Array.isArray(settings.palette)) settings.palette = [];
  settings.typographyDefaults = {
    fontFamily: textOr(typography.fontFamily, "Inter"),
    color: textOr(typography.color, "#000000"),
    fontSize: numberIn(typography.fontSize, 14, 8, 240),
    fontWeight: roundedIn(typography.fontWeight, 400, 100, 900),
    lineHeight: numberIn(typography.lineHeight, 1.2, 0.7, 3),
  };
  settings.objectDefaults = {
    shape: {
      fill: textOr(shape.fill, "#e8eef2"),
      borderColor: textOr(shape.borderColor, "#667085"),
      borderWidth: numberIn(shape.borderWidth, 1, 0, 30),
      lineStyle: choiceOr(shape.lineStyle, objectKinds.LINE_STYLES, "solid"),
      radius: numberIn(shape.radius, 0, 0, 300),
    },
  };
  return settings;
}

// The document values that object defaults depend on.
function objectContext(settings) {
  return {
    typography: settings.typographyDefaults,
    projectColor: settings.projectColor,
    language: settings.accessibility.language,
  };
}

function normalizeSlide(raw, index, masterId, masterIds, context) {
  const source = isRecord(raw) ? raw : {};
  const position = index + 1;
  const objects = normalizeObjectList(source.objects, context);
  const transition = isRecord(source.transition) ? source.transition : {};
  const requestedMaster = textOr(source.masterPageId, masterId);
  return {
    id: textOr(source.id, `slide-${position}`),
    name: textOr(source.name, pageNumberName(position)),
    background: normalizeBackground(source.background),
    objects,
    masterPageId: requestedMaster === "none" || masterIds.has(requestedMaster) ? requestedMaster : masterId,
    transition: { type: textOr(transition.type, "none"), duration: Math.max(0.05, core.num(transition.duration, 0.35)) },
    autoAdvance: Math.max(0, core.num(source.autoAdvance, 0)),
    animationSequence: normalizeAnimationSequence(source.animationSequence, objects),
  };
}

function normalizeBackground(raw) {
  const background = isRecord(raw) ? { ...raw } : {};
  background.color = textOr(background.color, "#ffffff");
  background.image = textOr(background.image, "");
  background.fit = choiceOr(background.fit, BACKGROUND_FITS, "cover");
  let fillType = background.fillType;
  if (fillType === undefined || fillType === null || fillType === "") {
    const gradientSet = [background.gradientStops, background.gradientColor1, background.gradientColor2]
      .some((value) => value !== undefined && value !== null && value !== "");
    fillType = background.image ? "image" : gradientSet ? "gradient" : "color";
  }
  background.fillType = choiceOr(fillType, BACKGROUND_FILL_TYPES, "color");
  if (background.fillType === "gradient") {
    background.gradientType = choiceOr(background.gradientType, GRADIENT_TYPES, "linear");
    background.gradientShape = choiceOr(background.gradientShape, ["ellipse", "circle"], "circle");
    background.gradientAngle = core.num(background.gradientAngle, background.gradientType === "linear" ? 90 : 0);
    background.gradientCenterX = numberIn(background.gradientCenterX, 50, 0, 100);
    background.gradientCenterY = numberIn(background.gradientCenterY, 50, 0, 100);
    background.gradientCustomSize = background.gradientCustomSize !== false;
    background.gradientRadiusX = numberIn(background.gradientRadiusX, 70, 2, 300);
    background.gradientRadiusY = numberIn(background.gradientRadiusY, background.gradientRadiusX, 2, 300);
    background.fill = background.color;
    background.gradientStops = gradientStopList(background, background.color);
  }
  return background;
}
