// The editor session: the one set of page-wide variables that hold the open document, the selection,
// the layer being edited, the edit history, the libraries and the state of running interactions.
// Every editor fragment reads and changes this same state; there is no other copy. The start values
// are the ones the page has before start-up creates its first document.

const MAX_MEDIA_BYTES = 80 * 1024 * 1024;
const NEW_PROJECT_PREFS_KEY = "tarvoSlidesNewProjectPrefs";
const PDF_EXPORT_PREFS_KEY = "tarvoSlidesPdfExportPrefs";
const SYMBOL_TEXT_OBJECT_TYPES = Object.freeze(["text", "flowchart", "table"]);

// Document and navigation.
let project = null;
let currentSlideId = "";
let activeScope = "slide";
let activeMasterPageId = "";
let isolationContext = null;
let selectedSlideIds = new Set();
let pageSelectionAnchorId = "";
let recentProjects = [];

// Selection and pointer.
let selectedObjectId = "";
let selectedObjectIds = new Set();
let selectedGuideId = "";
let stackedSelectionPoint = null;
let suppressNextCanvasClick = false;
let contextMenuObjectId = "";
let contextMenuPoint = { x: 0, y: 0 };
let smartGuides = { x: [], y: [], labels: [] };

// Tools and view.
let activeTool = "select";
let activeShapeType = "rectangle";
let activeFlowchartType = "process";
let zoom = 0.75;
// Whether the zoom is the last fit of the canvas to its viewport, which it then follows.
let zoomFitsWindow = false;
let rulerRenderRaf = 0;
let layerFilter = "";
let pageFilter = "";
let speakerNotesOpen = false;
let desktopFullscreenActive = false;
let previewDesktopFullscreenAtOpen = null;
let activeSettingsTab = "general";
let translations = {};
let fontCatalog = [{ family: "Inter", category: "sans-serif" }];
let els = {};

// Edit history (the history fragments keep it).
let history = [];
let historyMeta = [];
let historyIndex = -1;
let savedHistoryIndex = 0;
let dirty = false;

// Running interactions.
let interaction = null;
let motionPathCanvasEdit = null;
let motionPathSelectedWaypoint = -1;
let runtimePreview = null;
let animationPaneDialog = null;
let animationPaneDragIndex = -1;
let animationPaneSelectedIndex = -1;
let animationPaneScrollToSelected = false;
let dragLayerId = "";
let dragLayerIds = [];
let dragSlideId = "";
let duplicateRepeatState = null;
let layoutCanvasEditMode = false;
let layoutCanvasInteraction = null;
let pathDraft = null;
let pathEditId = "";
let pathSelectedNode = { subpath: 0, index: -1 };
let pathSelectedNodes = new Set();

// Clipboards and presets.
let objectClipboard = [];
let objectStyleClipboard = null;
let ribbonFormatPainterSourceId = "";
let imageAdjustmentClipboard = null;
let stylePresetPopoverObjectId = "";
let activeStylePresetId = "";
let stylePresetNameDialogMode = "save";
let stylePresetNameDialogPresetId = "";

// Images.
let imageAdjustmentsPreviewOriginal = false;
let imageRasterEffectCache = new Map();
let imagePresetHoverSnapshot = null;
let imagePresetHoverObjectId = "";
let imageAdjustmentRenderRaf = 0;
let imageAdjustmentLivePreview = false;
let imageFlattenInProgress = false;
let imageCurveChannel = "rgb";
let imageColorBalanceTone = "midtones";
let imageCurveDrag = null;
let imageCropEditId = "";
let imageCropInteractionController = null;
let imageCropOriginal = null;

// Libraries and assets.
let pageTemplates = [];
let recentAssets = [];
let activeAssetScope = "project";
let assetFilter = "";
let projectAssetIndex = new Map();

// Recovery copy.
let recoveryInterval = null;
let recoveryWriteInFlight = false;
let recoveryFailureShown = false;

// Text editing.
let inlineTextEditId = "";
let flowchartTextEditId = "";
let shapeTextEditId = "";
let tableCellEdit = null;
let tableCellSelection = null;
let tableCellContext = null;
let lastTableCellPointerDown = null;
let inlineTextSelectionRange = null;
let inlineTextSelectionBookmark = null;
let inlineTextSelectionRefreshFrame = 0;
let dtpTextLayoutCache = new Map();
let inlineTextStoryContext = null;
let inlineTextStoryGlobalBookmark = null;
let inlineTextStoryReflowFrame = 0;
let inlineTextStoryCanonicalEditPending = false;
let inlineTextSelectionCaptureSuspended = 0;
let lastTextPointerDown = null;
let lastFlowchartPointerDown = null;
let lastPathPointerDown = null;
let lastObjectEditorPointerDown = null;
let textInputDialogResolve = null;
let textStyleDialogKind = "paragraph";
let textStyleDialogSelectedId = "";
let textStyleDialogDirty = false;
let textStyleDialogSeedStyles = { paragraph: null, character: null };
let textStyleDialogOriginalStyles = null;
let lastSymbolTextTarget = null;
let symbolPickerPopover = null;

// Colours and gradients.
let activeColorEyedropperInput = null;
let activeColorEyedropperButton = null;
let gradientPropertySelectionObjectId = "";
let gradientPropertyStopIndex = 0;
let gradientPropertyStopDrag = null;
let ribbonGradientDialog = null;
let ribbonGradientShell = null;
let ribbonGradientContext = null;
let ribbonGradientController = null;

// New-project dialog.
let newProjectTemplate = "blank";
let newProjectCategory = "screen";
let newProjectMarginsLinked = true;
let newProjectBleedLinked = true;
let newProjectDraft = defaultNewProjectDraft();
let recentProjectFilter = "";
let editingProjectSetup = false;

function defaultNewProjectDraft() {
  const box = () => ({ top: 0, right: 0, bottom: 0, left: 0, inside: 0, outside: 0 });
  return {
    width: 1280, height: 720, pages: 1,
    pageLayout: { facingPages: false, firstPageSide: "right" },
    margins: box(), bleed: box(), layout: { columns: 1, gutter: 24 },
  };
}
