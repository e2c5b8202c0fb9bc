// The editor session: the page-wide variables that hold the open document, the slides shown, the
// layer being edited, the selection, the tool, the edit states, the edit history and the libraries.
// Every editor fragment reads this state; the other areas change it only through the session's named
// operations (40-session-operations.js). State that one area alone changes lives in that area. The
// start values are the ones the page has before start-up creates its first document.

const MAX_MEDIA_BYTES = 80 * 1024 * 1024;
const NEW_PROJECT_PREFS_KEY = "tarvoSlidesNewProjectPrefs";

// Document and navigation.
let project = null;
let currentSlideId = "";
let activeScope = "slide";
let activeMasterPageId = "";
let isolationContext = null;
let selectedSlideIds = new Set();
let pageSelectionAnchorId = "";

// Selection and pointer.
let selectedObjectId = "";
let selectedObjectIds = new Set();

// Tools and view.
let activeTool = "select";
let layerFilter = "";
let pageFilter = "";
let speakerNotesOpen = false;
let translations = {};
let fontCatalog = [{ family: "Inter", category: "sans-serif" }];
let els = {};

// Edit history (the history fragments keep it).
let history = [];
let historyMeta = [];
let historyIndex = -1;
let savedHistoryIndex = 0;
let dirty = false;

// Path and motion path edits, and the animation step chosen in the pane.
let motionPathCanvasEdit = null;
let animationPaneSelectedIndex = -1;
let animationPaneScrollToSelected = false;
let pathDraft = null;
let pathEditId = "";
let pathSelectedNode = { subpath: 0, index: -1 };
let pathSelectedNodes = new Set();

// Clipboards and presets.
let objectClipboard = [];
let imageAdjustmentClipboard = null;
let stylePresetPopoverObjectId = "";

// Images.
let imageCropEditId = "";

// Libraries and assets.
let recentAssets = [];
let activeAssetScope = "project";
let assetFilter = "";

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

// Colours and gradients.

// New-project dialog.
let newProjectCategory = "screen";
let newProjectDraft = defaultNewProjectDraft();
let editingProjectSetup = false;

function defaultNewProjectDraft() {
  const box = () => ({ top: 0, right: 0, bottom: 0, left: 0, inside: 0, outside: 0 });
  return {
    width: 1280, height: 720, pages: 1,
    pageLayout: { facingPages: false, firstPageSide: "right" },
    margins: box(), bleed: box(), layout: { columns: 1, gutter: 24 },
  };
}

// The document rules see the open document, the interface's catalogue, the layer being edited and the
// font catalogue through their context.
installRuleContext({
  openDocument: () => project,
  catalogue: () => translations,
  activeLayerObjects: () => activeObjects(),
  fontCatalog: () => fontCatalog,
});
