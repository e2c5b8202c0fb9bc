// Uses of a higher area's names that still wait to be moved down (or, for a genuine call upward, put
// behind a seam). Printed by `scripts/area-matrix.js --pending`; the lint rule no-upward-area-use reports
// an entry here that is no longer an upward use, so the list only shrinks: never add to it.
"use strict";

module.exports = Object.freeze(
  {
    "10-rules": [
      "activeObjects", "documentText", "fontCatalog", "project", "translations",
    ],
    "20-graphics": [
      "absolutePosition", "activeObjects", "activeScope", "canvasViewOf", "cornerRadiusCss",
      "objectVisualBounds", "presentationCore",
    ],
    "30-model": [
      "cornerRadiusCss", "fitFormulaObjectToContent",
    ],
    "40-session": [
      "noteCanvasStep",
    ],
    "50-slides": [
      "CANVAS_LAYER_BASES", "clearSelection", "createEditorObject", "dtpTextInfo", "hydrateIcons", "inViewPass",
      "joinConnectorEnds", "lucideIcon", "objectViewClasses", "objectViewKey", "orderByZ", "pageHeight",
      "pageSideForIndex", "pageWidth", "renderAll", "runAfterNextPaint", "trustedCanvasStep", "viewPassNumber",
      "writeObjectViewState",
    ],
    "60-canvas": [
      "applyPresentationProtectionState", "applyTextWrapExclusions", "beginFlowchartTextEdit",
      "beginImageCropEdit", "beginInlineTextEdit", "beginPathEdit", "bindInlineTextPathPointer",
      "buildTableContent", "closeImageAdjustmentsPopover", "dtpEffectiveTextStyle",
      "dtpTextInfo", "dtpTextPathTarget", "duplicateSelectedObject", "editBarcodeObject", "editQrCodeObject",
      "editWebObject", "editorViewSettings", "enforceTextPathLayerOrder", "finishFlowchartTextEdit",
      "finishImageCropEdit", "finishInlineTextEdit", "finishPathEdit", "finishShapeTextEdit",
      "finishTableCellEdit", "growPlainTextFrame", "imageVisualFlags", "linkedStoryLayerChain",
      "normalizeTripleClickParagraphSelection", "openChartEditor", "openCommentEditor", "openFormulaEditor",
      "openImageAdjustmentsPopover", "openStylePresetPopover", "refreshDtpTextLayout",
      "refreshImageAdjustmentsPopover", "refreshInlineTextPathEditOverlay", "removeFloatingTableToolbar",
      "renderAssets", "renderDtpFlowLinks", "renderDtpFlowPorts", "renderImageCropToolbar",
      "renderInlineTextToolbar", "renderLayers", "renderLinkedStoryEditOverlay", "renderMotionPathEditOverlay",
      "renderObjectProperties", "renderPathDraftOverlay", "renderPathNodeEditor", "renderPathNodeMarquee",
      "renderProjectProperties", "renderProjectStatusBadge", "renderSelectedMotionPath", "renderSlideProperties",
      "renderSpeakerNotes", "renderTableCellToolbar", "saveInlineTextSelection", "setElementText", "setStatus",
      "showObjectContextMenu", "syncDtpFlowLinksLive", "syncDtpFlowPortsLive", "syncDtpTextPathGeometry",
      "syncInlineRichTextObject", "t", "updateColorPickerProxies", "whileRibbonStateWaits",
    ],
    "65-drawing": [
      "activeInlineTextElement", "beginInlineTextEdit", "cssColorToHex", "finishInlineTextEdit", "inkColor",
      "openAnimationPane", "projectCloneForDtpExport", "renderAnimationPane",
    ],
    "70-shell": [
      "activeInlineTextElement", "addAssetFromPicker", "applyCurrentTransitionToAllSlides",
      "applyNamedTextStyle", "applyRibbonObjectAnimation", "applyRibbonObjectColor",
      "applyRibbonObjectEffectDetail", "applyRibbonObjectEffectPreset", "applyRibbonObjectLineProperty",
      "applyRibbonObjectRadius", "applyRibbonObjectShadowDetail", "applyRibbonObjectShadowPreset",
      "applyRibbonObjectTransparentFill", "applyRibbonSlideBackgroundColor", "applyRibbonSlideTransition",
      "applyRibbonTextCase", "applyRibbonTextHighlight", "applyRibbonTextProperty", "beginFlowchartTextEdit",
      "beginImageCropEdit", "beginInlineTextEdit", "beginShapeTextEdit", "beginTableCellEdit",
      "beginTableCellTyping", "bindAssetRecorderDialog", "bindImageAdjustmentSliders",
      "bindImageAdjustmentsPanel", "bindLayersPanel", "bindObjectMenus", "bindObjectProperties",
      "bindSlideProperties", "bindSpeakerNotes", "bindStylePresetViews", "changeRibbonFontSize",
      "chooseRibbonObjectFillImage", "chooseRibbonSlideBackgroundImage", "clearInlineTextFormatting",
      "clearRibbonSlideBackgroundImage", "clearSelectedTableCells", "closeAssetRecorder",
      "closeStylePresetPopover", "closeTextStylesDialog", "compressAllPictures", "compressSelectedPicture",
      "contextMenuObjectId", "contextMenuPoint", "copySelectedObjects", "copySelectedStyle",
      "createBarcodeObject", "createComment", "createObject", "createQrCodeObject", "createWebObject",
      "deleteSelectedObject", "deleteSelectedTableColumns", "deleteSelectedTableRows",
      "distributeSelectedTableColumns", "distributeSelectedTableRows", "duplicateSelectedInPlace",
      "duplicateSelectedObject", "editBarcodeObject", "editQrCodeObject", "editSelectedObjectLink",
      "editWebObject", "ensurePresentationSearchController", "findTextInProject", "finishFlowchartTextEdit",
      "finishImageCropEdit", "finishInlineTextEdit", "finishShapeTextEdit", "goToSlideDialog",
      "handleEditMenuCommand", "handleImageCommand", "handlePackagedEditableClipboard", "hideHistoryPopover",
      "hideMasterObjectMenu", "hideObjectContextMenu", "hideStackedObjectMenu", "hideTableCellContextMenu",
      "insertAsset", "insertTableColumn", "insertTableRow", "mergeSelectedTableCells", "notifyRibbonState",
      "openAssetRecorder", "openChartEditor", "openExportDialog", "openFormulaEditor",
      "openImageAdjustmentsPopover", "openPresentationSearchDialog", "openProjectStatusDialog",
      "openRibbonGradientEditor", "openRibbonLineHeightMore", "openStylePresetPopover", "openTextStylesDialog",
      "pasteObjects", "pasteObjectsInPlace", "pasteSelectedStyle", "pickPlaceholderImage",
      "presentationFindStep", "previewCurrentSlideTransition", "previewRibbonObjectAnimation",
      "printPresentationContent", "removeRecentAsset", "removeStoredProjectAsset",
      "renameSelectedObject", "renderAssets", "renderHistoryList", "replaceCurrentPresentationSearch",
      "replaceFontsInPresentation", "replaceSelectedMedia", "replaceTextOnCurrentSlide", "resetPageSearch",
      "resetPresentationSearch", "resetSelectedTransform", "ribbonSelectedObjects", "ribbonSelectionState",
      "runRibbonFormatPainter", "runRichTextCommand", "runRichTextListCommand", "selectTableCell",
      "showObjectContextMenu", "showStackedObjectMenu", "splitSelectedTableCells", "syncEditorAidInputs",
      "tableSelectionClipboardKey", "tableTabPress", "toggleAnimationPane", "toggleHistoryPopover",
      "toggleRibbonTextProperty", "toggleSelectedMediaFlag", "toggleSlidesLayersPane", "toggleSpeakerNotes",
      "typeAheadIntoTableCell", "updateImageFrameAdjustment", "whileRibbonStateWaits",
    ],
    "75-ribbon": [
      "applyInlineFontColor", "applyInlineFontFamily", "applyInlineFontSize", "inlineTextFormatSnapshot",
      "openInlineLinkEditor", "pickMedia", "refreshInlineTextFormatControls", "runRichTextCommand",
      "setInlineBaseTextStyle", "setSelectedTableCellFormat", "syncImageFrameAdjustmentControls",
    ],
    "80-panels": [
      "MEDIA_TYPES", "applyInlineTextAppearanceProperty", "attachTextToPath", "beginImageCropEdit",
      "closeCanvasMenu", "editWebObject", "enforceTextPathLayerOrder", "hideTableCellContextMenu",
      "openImageAdjustmentsPopover", "pickMedia", "renderAssets", "replaceSelectedMedia",
      "stripDtpStoryInlineStyle", "syncDtpStoryStyleProperty", "textAppearancePropertiesHtml",
    ],
    "85-insertion": [
      "deleteSelectedObject",
    ],
    "86-tables": [
      "bindSteppedField", "insertTypedText", "keepTextFocusOnButtons", "officeClipboard", "pasteObjects",
      "platformClipboard", "platformTextClipboard", "positionInlineTextToolbar", "setFormatControl",
    ],
  }
);
