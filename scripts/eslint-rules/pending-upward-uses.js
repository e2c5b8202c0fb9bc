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
      "objectVisualBounds", "presentationCore", "zoom",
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
      "buildTableContent", "canBooleanPathSelection", "closeImageAdjustmentsPopover", "dtpEffectiveTextStyle",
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
      "syncInlineRichTextObject", "t", "textFieldOf", "updateColorPickerProxies", "whileRibbonStateWaits",
    ],
    "65-drawing": [
      "activeInlineTextElement", "beginInlineTextEdit", "cssColorToHex", "finishInlineTextEdit",
      "openAnimationPane", "projectCloneForDtpExport", "renderAnimationPane",
    ],
    "70-shell": [
      "finishFlowchartTextEdit", "finishInlineTextEdit", "finishShapeTextEdit", "relativeLuminance",
      "syncEditorAidInputs",
    ],
    "75-ribbon": [
      "applyInlineFontColor", "applyInlineFontFamily", "applyInlineFontSize", "inlineTextFormatSnapshot",
      "openInlineLinkEditor", "pickMedia", "refreshInlineTextFormatControls", "runRichTextCommand",
      "setInlineBaseTextStyle", "setSelectedTableCellFormat", "syncImageFrameAdjustmentControls",
    ],
    "80-panels": [
      "MEDIA_TYPES", "applyInlineTextAppearanceProperty", "attachTextToPath", "beginImageCropEdit",
      "beginShapeTextEdit", "closeCanvasMenu", "copySelectedObjects", "cutSelectedObjects",
      "deleteSelectedObject", "duplicateSelectedInPlace", "duplicateSelectedObject", "editWebObject",
      "enforceTextPathLayerOrder", "hideTableCellContextMenu", "openImageAdjustmentsPopover", "pasteObjects",
      "pasteObjectsInPlace", "pickMedia", "renameSelectedObject", "renderAssets", "replaceSelectedMedia",
      "resetSelectedTransform", "stripDtpStoryInlineStyle", "syncDtpStoryStyleProperty",
      "textAppearancePropertiesHtml",
    ],
    "85-insertion": [
      "deleteSelectedObject",
    ],
    "86-tables": [
      "bindSteppedField", "deleteSelectedObject", "insertTypedText", "keepTextFocusOnButtons", "officeClipboard",
      "pasteObjects", "platformClipboard", "platformTextClipboard", "positionInlineTextToolbar",
      "setFormatControl",
    ],
  }
);
