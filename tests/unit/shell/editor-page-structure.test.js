// The editor page's static markup is the contract with its scripts: the head in its order, every element id
// exactly once, every dialog, pop-over and context menu hidden at load, the modal dialogs in their shared
// form, the context menus' entries, the captions' catalogue keys, and the 45 scripts in their load order.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { JSDOM } = require("jsdom");
const { loadScripts, pageScriptOrder, webRoot } = require("../support/page-loader");
const { version: PACKAGE_VERSION } = require("../../../package.json");

const PAGE = "editor/index-zunda.html";
const source = fs.readFileSync(path.resolve(__dirname, "../../..", PAGE), "utf8");
const { document } = new JSDOM(source, { url: `https://tarvo.localhost/${PAGE}` }).window;

// Every id the scripts rely on, by region.
const IDS = {
  findPanel: `presentationFindPanel presentationFindClose presentationFindInput presentationReplaceField
    presentationReplaceInput presentationFindMatchCase presentationFindWholeWords presentationFindStatus
    presentationFindPrevious presentationFindNext presentationReplaceActions presentationReplaceCurrent
    presentationReplaceAll`,
  slideList: "addSlideButton pagesSearchInput slidesList duplicateSlideButton deleteSlideButton",
  canvas: `canvasViewport canvasScroll canvasWrap canvasStage canvasFrame canvas motionPathCanvasToolbar
    motionPathDeleteWaypointButton motionPathCancelButton motionPathDoneButton rulerCorner horizontalRuler
    verticalRuler`,
  speakerNotes: "speakerNotesPanel speakerNotesSlideName speakerNotesEditor",
  statusBar: `currentPageName scopeLabel selectionCountLabel statusText projectStatusButton projectStatusLabel fitZoomButton actualSizeButton
    zoomOutButton zoomRange zoomInButton zoomLabel`,
  inspector: "propertiesTab layersTab assetsTab",
  slideProperties: "slideProperties slideNameInput slideBackgroundInput slideTransitionSelect slideAutoAdvanceInput",
  multiObject: `multiObjectProperties multiObjectSummary multiXInput multiYInput multiWidthInput multiHeightInput
    multiRotationInput multiOpacityInput matchWidthButton matchHeightButton matchSizeButton
    multiAppearanceProperties multiAppearanceEmpty multiFillRow multiFillInput multiFillMixed multiTextColorRow
    multiTextColorInput multiTextColorMixed multiBorderColorRow multiBorderColorInput multiBorderColorMixed
    multiBorderWidthRow multiBorderWidthInput multiBorderWidthMixed multiRadiusRow multiRadiusInput
    multiRadiusMixed multiStylePresetSelect multiApplyStylePresetButton`,
  objectProperties: `objectProperties deleteObjectButton objectNameInput coordinateSpaceHint objectXInput
    objectYInput objectWidthInput objectHeightInput objectAspectRatioRow objectAspectRatioInput
    objectRotationInput objectOpacityInput dynamicObjectProperties objectStylePresetSelect
    applyStylePresetButton saveStylePresetButton updateStylePresetButton renameStylePresetButton
    deleteStylePresetButton objectVisibleInput objectLockedInput enterAnimationSelect exitAnimationSelect
    enterDurationInput exitDurationInput enterDelayInput exitDelayInput`,
  layers: `closeSlidesLayersButton scopeSwitch layersBreadcrumb layersSearchInput duplicateObjectButton
    layersList layerBlendModeSelect`,
  assets: "recordAssetButton assetsSearchInput assetsList assetsEmpty",
  assetRecorder: `assetRecorderDialog assetRecorderTitle closeAssetRecorderButton assetRecorderPreview
    assetRecorderPreviewPlaceholder assetRecorderPreviewPlaceholderIcon assetRecorderPreviewPlaceholderText
    assetRecorderPreviewPlaceholderHint assetRecorderAudioPreview assetRecorderTimer assetRecorderReviewPlayer
    assetRecorderPlayButton assetRecorderSeekInput assetRecorderTimeLabel assetRecorderTrimSection
    assetRecorderTrimTimeline assetRecorderTimelineCanvas assetRecorderTrimSelection assetRecorderTrimPlayhead
    assetRecorderTrimStartInput assetRecorderTrimEndInput assetRecorderTrimTotalLabel
    assetRecorderTrimStartLabel assetRecorderTrimEndLabel assetRecorderTrimDurationLabel
    resetAssetRecorderTrimButton assetRecorderModeSelect assetRecorderScreenRow assetRecorderScreenSelect
    assetRecorderQualityRow assetRecorderQualitySelect assetRecorderCameraRow assetRecorderCameraSelect
    assetRecorderWebcamPositionRow assetRecorderWebcamPositionSelect assetRecorderMicrophoneRow
    assetRecorderMicrophoneSelect assetRecorderSystemAudioRow assetRecorderSystemAudioInput
    assetRecorderMicLevel assetRecorderNameRow assetRecorderNameInput assetRecorderStatus
    discardAssetRecordingButton cancelAssetRecorderButton pauseAssetRecordingButton stopAssetRecordingButton
    startAssetRecordingButton saveAssetRecordingButton`,
  newProject: `newProjectDialog newProjectDialogTitle closeNewProjectDialogButton newProjectTitleInput
    newProjectAspectLabel newProjectSizePresets newProjectWidthInput newProjectHeightInput
    newProjectAdvancedButton cancelNewProjectButton createNewProjectButton`,
  projectStatus: `projectStatusDialog projectStatusDialogTitle closeProjectStatusDialogButton projectStatusSummary
    missingAssetsList missingAssetsEmpty doneProjectStatusButton`,
  projectSettings: `projectSettingsDialog projectSettingsDialogTitle closeProjectSettingsButton
    presentationProtectionButton projectTitleInput projectAuthorInput projectDescriptionInput projectSizePreset
    projectMeasurementUnitSelect projectWidthInput projectHeightInput viewerBackgroundInput
    viewerDoNotScaleInput projectFontFamilyInput projectTextColorInput projectFontSizeInput
    projectFontWeightSelect projectLineHeightInput typographyDefaultPreview addPaletteColorButton paletteList
    showGridInput gridSizeInput snapGridInput snapObjectsInput showRulersInput addVerticalGuideButton
    addHorizontalGuideButton showGuidesInput snapGuidesInput guidesList doneProjectSettingsButton`,
  textStyles: `textStylesDialog textStylesDialogTitle closeTextStylesDialogButton textStylesList
    newTextStyleButton duplicateTextStyleButton deleteTextStyleButton textStyleEditorEmpty textStyleEditor
    resetTextStylesDialogButton cancelTextStylesDialogButton applyTextStylesDialogButton`,
  export: `exportDialog exportDialogTitle closeExportDialogButton exportFormatSelect exportImageScope
    exportImagePercent exportImageDimensions exportSvgTextMode exportJpegQuality exportJpegQualityValue
    exportPdfProfileRow exportPdfProfile exportPdfScope exportPdfPrintOptions exportPdfIncludeBleed
    exportPdfCropMarks exportPdfBlackPointRow exportPdfBlackPointComp exportPdfMinImagePpi exportPdfColorMode
    exportPdfIccRow exportPdfIccSelect exportPdfIccButton exportPdfIccClearButton exportPdfIccName
    exportPdfIntentRow exportPdfRenderingIntent exportPdfStandardRow exportPdfStandard exportPdfColorStatus
    exportPdfPreflightButton cancelExportDialogButton confirmExportButton`,
  exportProgress: `exportProgressDialog exportProgressTitle exportProgressStatus exportProgressDetail
    exportProgressBar exportProgressCloseButton`,
  textInput: `textInputDialog textInputDialogTitle closeTextInputDialogButton textInputDialogLabel
    textInputDialogInput cancelTextInputDialogButton confirmTextInputDialogButton`,
  stylePresetName: `stylePresetNameDialog stylePresetNameDialogTitle closeStylePresetNameButton
    stylePresetNameInput cancelStylePresetNameButton confirmStylePresetNameButton`,
  preview: "previewModal previewHost",
  stylePresetPopover: `stylePresetPopover stylePresetPopoverTitle stylePresetPopoverTarget
    closeStylePresetPopoverButton stylePresetQuickList quickSaveStylePresetButton`,
  imageAdjustments: `imageAdjustmentsPopover imageBeforeAfterButton imageResetAllButton imageFlattenButton
    imageAdjustmentMask imageAdjustmentBorderRadius
    imageBrightnessRange imageBrightnessValue imageContrastRange imageContrastValue imageSaturationRange
    imageSaturationValue imageExposureRange imageExposureValue imageGammaRange imageGammaValue
    imageLevelsBlackRange imageLevelsBlackValue imageLevelsMidRange imageLevelsMidValue imageLevelsWhiteRange
    imageLevelsWhiteValue imageHighlightsRange imageHighlightsValue imageShadowsRange imageShadowsValue
    imageClarityRange imageClarityValue imageCurveChannelSelect imageCurveResetButton imageCurveEditor
    imageHueRange imageHueValue imageLightnessRange imageLightnessValue imageTemperatureRange
    imageTemperatureValue imageTintRange imageTintValue imageColorBalanceToneSelect
    imageColorBalanceCyanRedRange imageColorBalanceCyanRedValue imageColorBalanceMagentaGreenRange
    imageColorBalanceMagentaGreenValue imageColorBalanceYellowBlueRange imageColorBalanceYellowBlueValue
    imageHslRangeSelect imageHslEyedropperButton imageHslHueRange imageHslHueValue imageHslSaturationRange
    imageHslSaturationValue imageHslLightnessRange imageHslLightnessValue imageRemoveColorTarget
    imageRemoveColorPickButton imageRemoveColorTolerance imageRemoveColorToleranceValue
    imageRemoveColorSoftness imageRemoveColorSoftnessValue imageReplaceColorTarget imageReplaceColorPickButton
    imageReplaceColorWith imageReplaceColorTolerance imageReplaceColorToleranceValue imageReplaceColorSoftness
    imageReplaceColorSoftnessValue imageNoiseRange imageNoiseValue imagePosterizeRange imagePosterizeValue
    imagePixelateRange imagePixelateValue imageMosaicRange imageMosaicValue imageBlurRange imageBlurValue
    imageDehazeRange imageDehazeValue imageFeatherEdgesRange imageFeatherEdgesValue imageUnsharpAmountRange
    imageUnsharpAmountValue imageUnsharpRadiusRange imageUnsharpRadiusValue imageUnsharpThresholdRange
    imageUnsharpThresholdValue imageVignetteAmountRange imageVignetteAmountValue imageVignetteMidpointRange
    imageVignetteMidpointValue imageVignetteFeatherRange imageVignetteFeatherValue`,
  contextMenus: "objectContextMenu masterOverrideContextMenu stackedObjectMenu tableCellContextMenu",
  history: "historyPopover historyCountLabel historyList",
  recordPresentation: `recordPresentationDialog recordPresentationTitle closeRecordPresentationButton
    recordCameraPreview recordCameraOff recordCameraSelect recordMicrophoneSelect recordMicLevel
    recordingSizeEstimate recordExistingNote recordSetupStatus cancelRecordPresentationButton
    startRecordPresentationButton`,
  notices: "toastRegion",
};
const words = (text) => text.trim().split(/\s+/);
const expectedIds = Object.values(IDS).flatMap(words);

// The surfaces after the app shell, in document order: [id, kind, primary action or null].
const SURFACES = [
  ["assetRecorderDialog", "modal", "startAssetRecordingButton"],
  ["newProjectDialog", "modal", "createNewProjectButton"],
  ["projectStatusDialog", "modal", "doneProjectStatusButton"],
  ["projectSettingsDialog", "modal", "doneProjectSettingsButton"],
  ["textStylesDialog", "modal", "applyTextStylesDialogButton"],
  ["exportDialog", "modal", "confirmExportButton"],
  ["exportProgressDialog", "modal", null],
  ["textInputDialog", "modal", "confirmTextInputDialogButton"],
  ["stylePresetNameDialog", "modal", "confirmStylePresetNameButton"],
  ["previewModal", "preview", null],
  ["stylePresetPopover", "popover", null],
  ["imageAdjustmentsPopover", "popover", "imageFlattenButton"],
  ["objectContextMenu", "menu", null],
  ["masterOverrideContextMenu", "menu", null],
  ["stackedObjectMenu", "menu", null],
  ["tableCellContextMenu", "menu", null],
  ["historyPopover", "menu", null],
  ["recordPresentationDialog", "modal", "startRecordPresentationButton"],
];

const SCRIPTS = `tarvo-office/tarvo-platform.js tarvo-office/tarvo-suite-services.js tarvo-office/tarvo-package-core.js
  tarvo-office/tarvo-student-owner.js tarvo-office/tarvo-student-owner-ui.js
  tarvo-office/tarvo-entry-stream.js tarvo-office/tarvo-zunda-package-browser.js tarvo-office/tarvo-zunda-schema.js
  tarvo-office/tarvo-code-generator.js slidora-platform-config.js slidora-recording-media.js slidora-capture-errors.js
  slidora-preview-media.js tarvo-slidora-host.js tarvo-web-platform.js tarvo-about.js tarvo-office/tarvo-i18n.js
  tarvo-office/tarvo-accessibility.js ../../../assets/i18n/i18n.js ../../assets/fonts/catalog.js icons.js
  tarvo-office/tarvo-colors.js tarvo-office/tarvo-ui.js tarvo-office/tarvo-authorship-journal.js
  tarvo-office/tarvo-zunda-evidence-ui.js tarvo-office/tarvo-graphics.js tarvo-office/tarvo-charts.js
  tarvo-office/tarvo-clipboard.js ../vendor/katex/katex.js text-wrap-geometry.js dtp-text-flow.js
  dtp-text-path.js object-kinds.js presentation-core.js tarvo-office/tarvo-fonts.js tarvo-office/tarvo-settings.js
  slidora-startup.js runtime.js ../vendor/pdf-lib/pdf-lib.min.js slidora-jpeg-stand-ins.js slidora-pdf-shared-images.js slidora-host-pictures.js slidora-printed-copy.js
  slidora-native-export.js
  slidora-alignment-icons.js tarvo-office/tarvo-arrange-icons.js slidora-chart-format-panel.js app.js
  slides-profile.js slidora-recording-controller.js slidora-splash-startup.js tarvo-office/tarvo-feedback.js`;
// Script paths are listed relative to "assets/js/" of the editor page; resolve them to served paths.
const expectedScripts = words(SCRIPTS).map((name) => new URL(name, "https://x/editor/assets/js/").pathname);

test("the head: language, icon, metadata, title and style sheets in their order", () => {
  assert.equal(document.documentElement.getAttribute("lang"), "en");
  const head = [...document.head.children].map((element) => {
    if (element.tagName === "TITLE") return `title ${element.textContent}`;
    if (element.tagName === "LINK") return `${element.rel} ${element.getAttribute("href")}`;
    if (element.hasAttribute("charset")) return `charset ${element.getAttribute("charset")}`;
    return `meta ${element.name} ${element.content}`;
  });
  assert.deepEqual(head, [
    "icon assets/images/tarvo-slidora-icon.png",
    "charset utf-8",
    "meta tarvo-feedback-endpoint /test/zunda/api/feedback",
    "meta viewport width=device-width, initial-scale=1",
    "title Tarvo Slidora",
    "stylesheet assets/fonts/google-fonts.css",
    "stylesheet assets/css/app.css",
    "stylesheet assets/css/slides-profile.css",
    "stylesheet assets/js/tarvo-office/tarvo-ui.css",
    "stylesheet assets/css/slidora-ribbon.css",
    "stylesheet assets/css/slidora-chart-format-panel.css",
    `meta tarvo-zunda-desktop-profile ${PACKAGE_VERSION}`,
    "stylesheet assets/css/tarvo-about.css",
  ]);
  for (const sheet of ["app.css", "slides-profile.css", "slidora-ribbon.css", "slidora-chart-format-panel.css"]) {
    assert.ok(fs.existsSync(path.join(webRoot, "editor/assets/css", sheet)), `${sheet} is served`);
  }
});

test("the inline configuration and then the listed scripts, in order, none deferred", () => {
  const order = pageScriptOrder(PAGE);
  assert.equal(typeof order[0], "object", "the inline configuration comes first");
  assert.match(order[0].inline, /^window\.TarvoWebPlatformConfig = \{/);
  assert.deepEqual(order.slice(1), expectedScripts);
  for (const script of document.querySelectorAll("script")) {
    assert.ok(!script.async && !script.defer && !script.type, `${script.src || "inline"} runs in order`);
  }
  assert.equal(document.body.lastElementChild, [...document.querySelectorAll("script")].pop(), "scripts end the body");
});

test("every id the scripts rely on exists exactly once, and no other", () => {
  const seen = new Map();
  for (const element of document.querySelectorAll("[id]")) seen.set(element.id, (seen.get(element.id) ?? 0) + 1);
  const twice = [...seen].filter(([, count]) => count > 1).map(([id]) => id);
  assert.deepEqual(twice, [], "ids used more than once");
  assert.equal(new Set(expectedIds).size, expectedIds.length, "the table itself lists each id once");
  assert.deepEqual(expectedIds.filter((id) => !seen.has(id)), [], "ids missing from the page");
  assert.deepEqual([...seen.keys()].filter((id) => !expectedIds.includes(id)), [], "ids the table does not know");
  assert.equal(expectedIds.length, 407);
});

test("the body: the app shell, then the surfaces in order, then the notices and the scripts", () => {
  const children = [...document.body.children].filter((element) => element.tagName !== "SCRIPT");
  assert.deepEqual(children.map((element) => element.id || element.className),
    ["app-shell", ...SURFACES.map(([id]) => id), "toastRegion"]);
  assert.equal(document.getElementById("toastRegion").getAttribute("aria-live"), "polite");

  const shell = document.querySelector(".app-shell");
  assert.deepEqual([...shell.children].map((element) => `${element.tagName.toLowerCase()}.${element.classList[0]}`),
    ["aside.find-replace-panel", "div.workspace"]);
  assert.deepEqual([...shell.querySelector(".workspace").children].map((element) => `${element.tagName.toLowerCase()}.${element.className}`),
    ["aside.slides-panel", "main.designer-area", "aside.inspector-panel"]);
  const chain = ["canvasViewport", "canvasScroll", "canvasWrap", "canvasStage", "canvasFrame", "canvas"];
  chain.slice(1).forEach((id, index) => assert.equal(document.getElementById(id).parentElement.id, chain[index], id));
  assert.equal(document.getElementById("canvasViewport").parentElement.className, "designer-area");
  assert.equal(document.getElementById("canvas").getAttribute("tabindex"), "0");
  assert.equal(document.querySelector(".slides-panel .panel-heading strong").textContent, "Slides");
});

test("at load every dialog, pop-over, menu and the find panel are hidden; the workspace and status bar are not", () => {
  for (const [id] of SURFACES) assert.ok(document.getElementById(id).classList.contains("hidden"), `${id} is hidden`);
  for (const id of ["presentationFindPanel", "motionPathCanvasToolbar", "speakerNotesPanel", "multiObjectProperties",
    "objectProperties", "scopeSwitch", "layersBreadcrumb", "presentationReplaceField", "presentationReplaceActions"]) {
    assert.ok(document.getElementById(id).classList.contains("hidden"), `${id} is hidden`);
  }
  const visibleChain = (element) => {
    for (let node = element; node && node !== document.body; node = node.parentElement) {
      if (node.classList.contains("hidden")) return false;
    }
    return true;
  };
  for (const selector of [".workspace", ".slides-panel", "#canvas", ".statusbar", "#zoomRange", "#statusText"]) {
    assert.ok(visibleChain(document.querySelector(selector)), `${selector} is not hidden`);
  }
});

test("modal dialogs share one form: backdrop, labelled card, header with close, body and footer", () => {
  for (const [id, kind, primary] of SURFACES) {
    const surface = document.getElementById(id);
    if (kind === "preview") {
      assert.ok(surface.matches("div.modal-backdrop.preview-modal"));
      assert.equal(document.getElementById("previewHost").parentElement.className, "preview-shell");
      continue;
    }
    if (kind !== "modal") continue;
    assert.ok(surface.matches("div.modal-backdrop"), `${id} is a backdrop`);
    const card = surface.firstElementChild;
    assert.ok(card.matches("section.dialog-card[role=dialog][aria-modal=true]"), `${id} card`);
    const title = card.querySelector(":scope > header > h2");
    assert.equal(card.getAttribute("aria-labelledby"), title.id, `${id} is labelled by its title`);
    const close = card.querySelector(":scope > header > button");
    if (id === "exportProgressDialog") assert.equal(close, null, "progress closes from its footer only");
    else assert.ok(close && close.querySelector('[data-lucide="x"]'), `${id} close button`);
    assert.ok(card.querySelector(":scope > .dialog-body"), `${id} body`);
    const primaries = [...card.querySelectorAll(":scope > footer .primary")].map((button) => button.id);
    assert.deepEqual(primaries, id === "assetRecorderDialog" ? [primary, "saveAssetRecordingButton"] : [primary].filter(Boolean), id);
  }
  assert.ok(document.getElementById("exportProgressCloseButton").disabled);
  assert.ok(document.getElementById("exportProgressBar").classList.contains("indeterminate"));
  for (const [id, extra] of [["assetRecorderDialog", "asset-recorder-dialog"], ["newProjectDialog", "start-project-dialog"],
    ["textStylesDialog", "tarvo-ui-dialog-layer"]]) {
    assert.ok(document.getElementById(id).classList.contains(extra), `${id} has ${extra}`);
  }
  const sidePanel = document.getElementById("imageAdjustmentsPopover");
  assert.ok(sidePanel.matches(".tarvo-ui-side-panel.tarvo-ui-side-panel-adopted[role=dialog]"));
  assert.ok(sidePanel.querySelector("[data-image-adjustments-close]"));
});

test("controls start with the values, ranges and options the editor expects", () => {
  const attrs = (id, names) => names.map((name) => document.getElementById(id).getAttribute(name)).join(" ");
  const cases = [
    ["zoomRange", ["type", "min", "max", "value"], "range 25 500 75"],
    ["slideAutoAdvanceInput", ["min", "max", "step"], "0 3600 0.5"],
    ["objectOpacityInput", ["type", "min", "max", "step"], "range 0 1 0.05"],
    ["newProjectWidthInput", ["min", "value"], "1 1280"],
    ["newProjectHeightInput", ["min", "value"], "1 720"],
    ["exportImagePercent", ["min", "max", "step", "value"], "25 300 5 100"],
    ["exportJpegQuality", ["type", "min", "max", "value"], "range 0 100 92"],
    ["textInputDialogInput", ["maxlength"], "120"],
    ["stylePresetNameInput", ["maxlength"], "80"],
    ["assetRecorderTrimEndInput", ["min", "max", "value"], "0 1 1"],
    ["imageVignetteMidpointRange", ["min", "max", "step", "value"], "10 90 1 55"],
    ["imageUnsharpRadiusRange", ["min", "max", "step", "value"], "0.1 10 0.1 1"],
    ["imageRemoveColorTarget", ["type", "value"], "color #00ff00"],
    ["imageReplaceColorWith", ["type", "value"], "color #f5840b"],
    ["imageCurveEditor", ["viewBox"], "0 0 256 160"],
  ];
  for (const [id, names, expected] of cases) assert.equal(attrs(id, names), expected, id);
  const options = (id) => [...document.getElementById(id).options].map((option) => option.value).join(" ");
  assert.equal(options("slideTransitionSelect"),
    "none fade slide-left slide-right slide-up slide-down zoom zoom-out blur flip-x flip-y wipe-left wipe-right");
  assert.equal(options("enterAnimationSelect"), "none fade slide-up slide-down slide-left slide-right zoom rotate");
  assert.equal(options("exportFormatSelect"), "pdf png jpg webp svg");
  assert.equal(options("assetRecorderModeSelect"), "camera-mic camera screen-mic screen audio");
  assert.equal(document.getElementById("assetRecorderQualitySelect").value, "1080");
  assert.equal(document.getElementById("exportPdfMinImagePpi").value, "300");
  assert.equal(document.getElementById("imageColorBalanceToneSelect").value, "midtones");
  assert.equal(options("projectSizePreset").split(" ").length, 21);
  assert.equal(document.getElementById("projectFontWeightSelect").options.length, 6);
  for (const id of ["recordCameraSelect", "recordMicrophoneSelect"]) assert.equal(options(id), "", `${id} starts with Off`);
  // Each range of the image adjustments shows its value in an output named after it.
  for (const range of document.querySelectorAll('#imageAdjustmentsPopover input[type="range"]')) {
    const output = document.getElementById(range.id.replace(/Range$/, "") + "Value");
    assert.ok(output && output.tagName === "OUTPUT", `${range.id} has its output`);
  }
  assert.equal(document.getElementById("imagePosterizeValue").textContent, "Off");
  assert.equal(document.querySelectorAll("#imageAdjustmentsPopover details[open]").length, 2, "the first two groups start open");
  const toggles = [...document.querySelectorAll("[data-image-section-toggle]")];
  assert.deepEqual(toggles.map((button) => button.dataset.imageSectionToggle),
    ["curves", "colorBalance", "selectiveHsl", "removeColor", "replaceColor", "unsharp", "vignette"]);
  assert.ok(toggles.every((button) => button.getAttribute("aria-pressed") === "true"), "section toggles start pressed");
  assert.deepEqual([...document.querySelectorAll("[data-property-group-key]")].map((group) => group.tagName + " " + group.dataset.propertyGroupKey),
    ["DETAILS multi.appearance", "DETAILS multi.stylePresets", "DETAILS object.positionSize", "DETAILS object.stylePresets",
      "DETAILS object.visibilityLock", "DETAILS object.animation"]);
});

// Context menu entries in order: action, icon, and "*" when hidden at load.
const OBJECT_MENU = `cut:scissors copy:copy paste:clipboard-paste pasteInPlace:clipboard-paste duplicate:copy
  duplicateInPlace:copy rename:pencil selectSameType:square-equal selectBehind:layers-2* isolate:maximize* |
  copyStyle:pipette pasteStyle:clipboard-paste resetTransform:rotate-ccw releaseMasterOverride:undo-2*
  convertTextToCurves:pen-tool* cropImage:crop* imageAdjustments:sliders-horizontal* replaceMedia:refresh-cw*
  editShapeText:type* editPathNodes:pencil-ruler* deleteTable:trash-2* |* pathBooleanUnion:squares-unite*
  pathBooleanSubtract:squares-subtract* pathBooleanIntersect:squares-intersect* pathBooleanExclude:squares-exclude* |
  front:layers-arrow-up forward:layer-arrow-up backward:layer-arrow-down back:layers-arrow-down | group:group
  ungroup:ungroup | delete:trash-2 | lock:lock visibility:eye-off`;
const TABLE_MENU = `insert-row-above:plus insert-row-below:plus distribute-rows:rows-3 delete-row:trash-2 |
  insert-column-left:plus insert-column-right:plus distribute-columns:columns-3 delete-column:trash-2 |
  merge-cells:table-cells-merge split-cells:table-cells-split | clear-cells:x | delete-table:trash-2`;

function menuEntries(menu, actionAttribute) {
  return [...menu.children].map((child) => {
    const hidden = child.classList.contains("hidden") ? "*" : "";
    if (child.matches("span.context-separator")) return `|${hidden}`;
    assert.equal(child.getAttribute("role"), "menuitem");
    return `${child.getAttribute(actionAttribute)}:${child.querySelector("[data-lucide]").dataset.lucide}${hidden}`;
  }).join(" ");
}

test("context menus: roles, labels and entries in order", () => {
  const menus = [["objectContextMenu", "Object menu"], ["masterOverrideContextMenu", "Master object menu"],
    ["stackedObjectMenu", "Select object"], ["tableCellContextMenu", "Table cell menu"], ["historyPopover", "Undo History"]];
  for (const [id, label] of menus) {
    const menu = document.getElementById(id);
    assert.equal(`${menu.getAttribute("role")} ${menu.getAttribute("aria-label")}`, `menu ${label}`, id);
  }
  const object = document.getElementById("objectContextMenu");
  assert.equal(menuEntries(object, "data-context-action"), words(OBJECT_MENU).join(" "));
  assert.ok(object.querySelector("[data-path-boolean-separator]").classList.contains("hidden"));
  assert.equal(object.querySelector('[data-context-action="paste"]').dataset.tarvoCommand, "paste");
  assert.deepEqual([...object.querySelectorAll("button.danger")].map((button) => button.dataset.contextAction), ["deleteTable", "delete"]);
  assert.equal(object.querySelector('[data-context-label="lock"]').textContent, "Lock object");
  assert.equal(object.querySelector('[data-context-label="visibility"]').textContent, "Hide object");

  const table = document.getElementById("tableCellContextMenu");
  assert.ok(table.matches(".object-context-menu.table-cell-context-menu"));
  assert.equal(menuEntries(table, "data-table-cell-action"), words(TABLE_MENU).join(" "));
  assert.deepEqual([...table.querySelectorAll("button.danger")].map((button) => button.dataset.tableCellAction),
    ["delete-row", "delete-column", "delete-table"]);
  assert.equal(document.querySelector('[data-master-override-action="override"] [data-i18n]').dataset.i18n, "overrideMasterObjectOnPage");
  assert.equal(document.getElementById("stackedObjectMenu").children.length, 0);
});

// The page's captions in English are the catalogue's English, and a language change re-captions them.
test("every caption key is in the catalogues, and loading Croatian re-captions the page in place", async () => {
  const catalogues = Object.fromEntries(["en", "hr"].map((locale) =>
    [locale, JSON.parse(fs.readFileSync(path.join(webRoot, "assets/i18n", `${locale}.json`), "utf8"))]));
  const window = loadScripts(["editor/assets/js/tarvo-office/tarvo-i18n.js", "assets/i18n/i18n.js"], {
    beforeScripts(w) {
      w.fetch = async (url) => {
        const name = new URL(url).pathname.split("/").pop().replace(/\?.*$/, "");
        return { ok: true, status: 200, json: async () => catalogues[name.replace(".json", "")] };
      };
    },
  });
  const marked = (attribute) => [...window.document.querySelectorAll(`[${attribute}]`)];
  const captionOf = (element, attribute) => attribute === "data-i18n" ? element.textContent
    : element.getAttribute(attribute.replace("data-i18n-", ""));
  const attributes = ["data-i18n", "data-i18n-title", "data-i18n-aria-label", "data-i18n-placeholder", "data-i18n-label"];
  const english = new Map(attributes.flatMap((attribute) => marked(attribute).map((element) => [element, captionOf(element, attribute)])));

  await window.TarvoI18n.load("en");
  const changed = attributes.flatMap((attribute) => marked(attribute)
    .filter((element) => captionOf(element, attribute) !== english.get(element))
    .map((element) => `${element.getAttribute(attribute)}: "${english.get(element)}" became "${captionOf(element, attribute)}"`));
  assert.deepEqual(changed, [], "the page's English captions are the catalogue's");
  const unknown = attributes.flatMap((attribute) => marked(attribute).map((element) => element.getAttribute(attribute)))
    .filter((key) => !Object.prototype.hasOwnProperty.call(window.TarvoI18n.english, key));
  assert.deepEqual(unknown, [], "caption keys without an English text");

  await window.TarvoI18n.load("hr");
  assert.equal(window.document.documentElement.lang, "hr");
  for (const attribute of attributes) {
    for (const element of marked(attribute)) {
      const key = element.getAttribute(attribute);
      assert.equal(captionOf(element, attribute), window.TarvoI18n.t(key), `${attribute} ${key}`);
    }
  }
  assert.equal(window.document.getElementById("pagesSearchInput").placeholder, "Pretraži slajdove");
  const shown = (selector) => {
    const element = window.document.querySelector(selector);
    return element.tagName === "OPTGROUP" ? element.label : element.textContent;
  };
  for (const [selector, croatian] of [
    ['#projectSizePreset optgroup[data-i18n-label="pageSizeGroupPrint"]', "Ispis"],
    ['#projectSizePreset option[value="preset:print:business-card-eu"]', "Posjetnica — 85 × 55 mm"],
    ['#projectSizePreset option[value="preset:print:letter"]', "Američki Letter — 8,5 × 11 in"],
    ['#projectMeasurementUnitSelect option[value="inch"]', "inč"],
    ["#exportProgressStatus", "Izvoz u tijeku…"],
    ["#recordingSizeEstimate", "Procijenjena veličina snimke: oko 2,4 MB/min s kamerom."],
  ]) assert.equal(shown(selector), croatian, selector);
  assert.equal(window.document.querySelector('[data-context-action="cut"] [data-i18n]').textContent, window.TarvoI18n.t("cut"));
});
