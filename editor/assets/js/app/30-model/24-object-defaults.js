// Object defaults: the new, unattached object of each of the 14 object types with its size, content
// and style, centred on the page and stacked above the layer being edited. Insertion, selection and
// history belong to the editor; this only builds the record.

const DEFAULT_FORMULA_LATEX = "x = \\frac{-b \\pm \\sqrt{b^2 - 4ac}}{2a}";
const FLOWCHART_LABELS = Object.freeze({
  process: ["flowProcess", "Process"], decision: ["flowDecision", "Decision"], terminator: ["flowStartEnd", "Start / End"],
  data: ["flowData", "Input / Output"], document: ["flowDocument", "Document"], database: ["flowDatabase", "Database"],
});
// The object types whose content is a medium.
const MEDIA_TYPES = Object.freeze(["image", "video", "audio"]);
const DEFAULT_MEDIA_CONTROLLERS = Object.freeze({
  video: Object.freeze({ width: 520, height: 293, background: "#111820", color: "#ffffff", trackColor: "#65716d" }),
  audio: Object.freeze({ width: 460, height: 44, background: "#ffffff", color: "#344054", trackColor: "#dbe7e2" }),
});

function defaultObject(type) {
  const documentData = ruleOpenDocument();
  const settings = documentData && ruleIsRecord(documentData.settings) ? documentData.settings : {};
  const layer = ruleActiveLayerObjects();
  const typography = typographyDefaults();
  const objectId = ruleNewId("object");
  const typeName = ruleText(type, String(type).charAt(0).toUpperCase() + String(type).slice(1));
  const sameType = layer.filter((entry) => entry && entry.type === type).length;
  const highestZ = layer.reduce((top, entry) => Math.max(top, ruleNumber(entry && entry.z, 0)), 0);
  const object = {
    id: objectId, type,
    name: ruleText("objectDefault", "{type} {n}", { type: typeName, n: sameType + 1 }),
    x: 0, y: 0, width: 320, height: 100, z: highestZ + 1, rotation: 0, opacity: 1,
    visible: true, locked: false, lockAspectRatio: false, cursor: "", tooltip: "", tooltipPosition: "top",
    focusable: false, tabOrder: 0,
    accessibility: {
      label: "", description: "", decorative: false, role: "auto", transcript: "", captionsVtt: "", captionsFileName: "",
      captionsLanguage: (ruleIsRecord(settings.accessibility) && settings.accessibility.language) || "en",
      captionsLabel: "Captions", captionsDefault: true,
    },
    groupId: "", parentId: "", content: {}, style: { blendMode: "normal" },
    animation: {
      enter: { type: "none", duration: 0.5, delay: 0 },
      exit: { type: "none", duration: 0.35, delay: 0 },
      motionPath: { points: "", curve: "smooth", duration: 1, delay: 0 },
    },
  };
  const kind = objectKinds.kindOf(type);
  if (kind && kind.defaultSize) [object.width, object.height] = kind.defaultSize;
  fillTypeDefaults(object, settings, typography);
  if (type === "formula") {
    updateFormulaMathml(object);
    fitFormulaObjectToContent(object, { preserveCenter: false });
  }
  const pageWidth = ruleNumber(settings.width, 1280);
  const pageHeight = ruleNumber(settings.height, 720);
  object.x = Math.round((pageWidth - object.width) / 2);
  object.y = Math.round((pageHeight - object.height) / 2);
  return object;
}

function applyFlowchartKind(object, flowType = "process") {
  if (!ruleIsRecord(object) || !objectKinds.kindCan(object, "drawsFlowSymbol")) return object;
  const kind = FLOWCHART_TYPES.includes(flowType) ? flowType : "process";
  if (!ruleIsRecord(object.content)) object.content = {};
  object.content.flowType = kind;
  object.content.text = ruleText(...FLOWCHART_LABELS[kind]);
  return object;
}

// ---- helpers

function fillTypeDefaults(object, settings, typography) {
  const style = object.style;
  const plainFontWeight = String(typography.fontWeight);
  switch (object.type) {
    case "text":
      object.content = { text: "", html: "", storyRootId: object.id, prevFrameId: "", nextFrameId: "", textPathTargetId: "" };
      Object.assign(style, {
        effectShadow: "none", blur: 0, fontFamily: typography.fontFamily, fontSize: typography.fontSize,
        fontWeight: plainFontWeight, color: typography.color, lineHeight: typography.lineHeight, textAlign: "left",
        letterSpacing: 0, verticalAlign: "flex-start", textTransform: "none", fontStyle: "normal", textDecoration: "none",
        columns: 1, columnGap: 24, textPathStartOffset: 0, textPathBaseline: 0, textPathAlign: "start",
        wrapAroundObjects: false, wrapMargin: 10,
      });
      break;
    case "formula":
      object.content = { latex: DEFAULT_FORMULA_LATEX, mathml: "", mathError: "" };
      Object.assign(style, { effectShadow: "none", blur: 0, color: "#17202a", fontSize: 40, textAlign: "center", verticalAlign: "center" });
      break;
    case "chart":
      object.content = defaultChartContent();
      Object.assign(style, {
        background: "#ffffff", borderColor: "#cfd8d3", borderWidth: 1, color: typography.color, gridColor: "#d9dee5",
        fontFamily: typography.fontFamily, fontSize: 16, radius: 8, radiusTL: 8, radiusTR: 8, radiusBR: 8, radiusBL: 8,
        radiusLinked: true, lineStyle: "solid",
      });
      break;
    case "shape": {
      const shape = ruleIsRecord(settings.objectDefaults) && ruleIsRecord(settings.objectDefaults.shape) ? settings.objectDefaults.shape : {};
      object.content = { shapeType: "rectangle", text: "" };
      Object.assign(style, {
        fillType: "color", fill: shape.fill || "#e8eef2", borderColor: shape.borderColor || "#667085",
        borderWidth: ruleNumber(shape.borderWidth, 1), lineStyle: shape.lineStyle || "solid", radius: ruleNumber(shape.radius, 0),
        color: typography.color, fontFamily: typography.fontFamily, fontSize: typography.fontSize, fontWeight: plainFontWeight,
        textAlign: "center", verticalAlign: "center",
      });
      break;
    }
    case "path":
      object.content = {
        pathType: "bezier", closed: false, subpaths: [], booleanOperation: "",
        nodes: [[0, 50], [100, 50]].map(([x, y]) => ({ x, y, inX: 0, inY: 0, outX: 0, outY: 0, smooth: false })),
      };
      Object.assign(style, { fillType: "color", fill: "#e8eef2", borderColor: "#667085", borderWidth: 3, lineStyle: "solid" });
      break;
    case "line":
      Object.assign(style, { effectShadow: "none", blur: 0, color: "#667085", lineWidth: 3, lineStyle: "solid", startMarker: "none", endMarker: "none" });
      break;
    case "flowchart":
      object.content = { flowType: "process", text: ruleText(...FLOWCHART_LABELS.process) };
      Object.assign(style, {
        fillType: "color", fill: "#ffffff", borderColor: "#667085", borderWidth: 2, color: "#17202a",
        fontFamily: typography.fontFamily, fontSize: 22, fontWeight: "600", textAlign: "center",
      });
      break;
    case "comment":
      object.name = ruleText("comment", "Comment");
      object.content = { text: "" };
      Object.assign(style, { background: "#f5840b", color: "#ffffff", borderColor: "#d98324", borderWidth: 1, radius: 16, fontFamily: typography.fontFamily, fontSize: 14 });
      break;
    case "web":
      object.content = { url: "https://", title: "" };
      Object.assign(style, { background: "#ffffff", borderColor: "#cfd8d3", borderWidth: 1, radius: 6 });
      break;
    case "connector":
      object.content = { fromId: "", toId: "", fromAnchor: null, toAnchor: null, routing: "straight", startX: 3, startY: 50, endX: 97, endY: 50 };
      Object.assign(style, { color: "#667085", lineWidth: 3, lineStyle: "solid", startMarker: "none", endMarker: "arrow" });
      break;
    case "table":
      object.content = {
        rows: 4, columns: 4, headerRow: true,
        cells: [["Heading 1", "Heading 2", "Heading 3", "Heading 4"], ...Array.from({ length: 3 }, () => ["", "", "", ""])],
      };
      Object.assign(style, {
        fontFamily: typography.fontFamily, background: "#ffffff", headerBackground: "#eef4f1", color: typography.color,
        headerColor: typography.color, borderColor: "#cfd8d3", borderWidth: 1, fontSize: 18, lineHeight: 1.2,
        fontWeight: "400", textAlign: "left", cellPadding: 10, radius: 6,
      });
      break;
    case "image":
      object.lockAspectRatio = true;
      object.content = { src: "", alt: "", fileName: "", naturalWidth: 0, naturalHeight: 0, aspectRatio: 0 };
      Object.assign(style, defaultImageStyle());
      break;
    case "video":
    case "audio":
      fillMediaDefaults(object, settings);
      break;
    default:
      break;
  }
}

function defaultChartContent() {
  const raw = {
    chartType: "column", title: ruleText("chart", "Chart"), categories: ["Q1", "Q2", "Q3", "Q4"],
    series: [{ name: "Series 1", values: [12, 19, 14, 24] }, { name: "Series 2", values: [8, 13, 18, 16] }],
  };
  const core = typeof window !== "undefined" ? window.TarvoPresentationCore : null;
  if (core) return core.normalizeChartContent(raw);
  const charts = typeof window !== "undefined" ? window.TarvoCharts : null;
  if (charts) {
    return charts.normalizeEmbeddedChart(raw, { maxCategories: 50, maxSeries: 12, legendPosition: "bottom", defaultTitle: "Chart" });
  }
  return raw;
}

function defaultImageStyle() {
  const core = typeof window !== "undefined" ? window.TarvoPresentationCore : null;
  const sections = core ? core.normalizeImageAdjustmentSections({}) : {};
  const identity = () => [[0, 0], [1, 1]];
  const style = {
    effectShadow: "none", blur: 0, imageAdjustmentSections: sections, objectFit: "contain", cropZoom: 100, cropX: 50,
    cropY: 50, cropManual: false, cropImageX: 0, cropImageY: 0, cropImageWidth: 0, cropImageHeight: 0, imageMask: "none",
    maskRadius: 0, radius: 0, borderColor: "#667085", borderWidth: 0, imageBrightness: 100, imageContrast: 100,
    imageSaturation: 100, imageHue: 0, imageLevelsBlack: 0, imageLevelsMid: 1, imageLevelsWhite: 100,
    imageCurves: { rgb: identity(), red: identity(), green: identity(), blue: identity() }, imageHslMasterLightness: 0,
    imageExposure: 0, imageGamma: 1, imageRemoveColorEnabled: false, imageRemoveColorTarget: "#00ff00",
    imageRemoveColorTolerance: 20, imageRemoveColorSoftness: 10, imageReplaceColorEnabled: false,
    imageReplaceColorTarget: "#ff0000", imageReplaceColorWith: "#f5840b", imageReplaceColorTolerance: 20,
    imageReplaceColorSoftness: 10, imageDehaze: 0, imageUnsharpAmount: 0, imageUnsharpRadius: 1, imageUnsharpThreshold: 0,
    imageVignetteAmount: 0, imageVignetteMidpoint: 55, imageVignetteFeather: 55, imageFeatherEdges: 0,
  };
  for (const key of ["Highlights", "Shadows", "Clarity", "Temperature", "Tint", "Noise", "Posterize", "Pixelate", "Mosaic",
    "Grayscale", "Sepia", "Invert", "Threshold"]) style[`image${key}`] = 0;
  for (const key of [...objectKinds.IMAGE_HSL_KEYS, ...objectKinds.IMAGE_BALANCE_KEYS]) style[key] = 0;
  return style;
}

function fillMediaDefaults(object, settings) {
  const kind = object.type;
  const base = DEFAULT_MEDIA_CONTROLLERS[kind];
  const stored = ruleIsRecord(settings.mediaControllerDefaults) && ruleIsRecord(settings.mediaControllerDefaults[kind])
    ? settings.mediaControllerDefaults[kind] : {};
  const projectColor = normalizeHexColor(settings.projectColor, "#f5840b");
  object.width = ruleClamp(ruleNumber(stored.width, base.width), 10, 7680);
  object.height = ruleClamp(ruleNumber(stored.height, base.height), 10, 7680);
  const content = {
    src: "", fileName: "", controls: stored.controls !== false, showSeek: stored.showSeek !== false,
    showDuration: stored.showDuration !== false, showVolume: stored.showVolume !== false, autoplay: false, loop: false,
    volume: 100, startTime: 0, endTime: 0, durationHint: 0, playbackRate: 1, preload: "metadata",
  };
  if (kind === "video") Object.assign(content, { videoUrl: "", embedUrl: "", posterSrc: "", posterFileName: "", muted: false });
  object.content = content;
  Object.assign(object.style, {
    background: normalizeHexColor(stored.background, base.background), color: normalizeHexColor(stored.color, base.color),
    fill: normalizeHexColor(stored.fill, projectColor), trackColor: normalizeHexColor(stored.trackColor, base.trackColor),
    controlColor: normalizeHexColor(stored.controlColor, "#ffffff"), radius: ruleClamp(ruleNumber(stored.radius, 8), 0, 100),
  });
  if (kind === "video") Object.assign(object.style, { objectFit: "contain", borderColor: "#2f3a40", borderWidth: 0 });
  else Object.assign(object.style, { borderColor: "#c8d0d8", borderWidth: 1 });
}
