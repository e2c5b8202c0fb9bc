// Uses of a higher area's names that still wait to be moved down (or, for a genuine call upward, put
// behind a seam). Printed by `scripts/area-matrix.js --pending`; the lint rule no-upward-area-use reports
// an entry here that is no longer an upward use, so the list only shrinks: never add to it.
"use strict";

module.exports = Object.freeze(
  {
    "60-canvas": [
      "applyPresentationProtectionState", "applyTextWrapExclusions", "beginFlowchartTextEdit",
      "beginImageCropEdit", "beginInlineTextEdit", "beginPathEdit", "bindInlineTextPathPointer",
      "buildTableContent", "closeImageAdjustmentsPopover", "dtpTextPathTarget", "editBarcodeObject",
      "editQrCodeObject", "editWebObject", "editorViewSettings", "enforceTextPathLayerOrder",
      "finishFlowchartTextEdit", "finishImageCropEdit", "finishInlineTextEdit", "finishPathEdit",
      "finishShapeTextEdit", "finishTableCellEdit", "growPlainTextFrame", "imageVisualFlags",
      "linkedStoryLayerChain", "normalizeTripleClickParagraphSelection", "openChartEditor", "openCommentEditor",
      "openFormulaEditor", "openImageAdjustmentsPopover", "openStylePresetPopover",
      "refreshImageAdjustmentsPopover", "refreshInlineTextPathEditOverlay", "removeFloatingTableToolbar",
      "renderAssets", "renderDtpFlowLinks", "renderDtpFlowPorts", "renderImageCropToolbar",
      "renderInlineTextToolbar", "renderLayers", "renderLinkedStoryEditOverlay", "renderMotionPathEditOverlay",
      "renderObjectProperties", "renderPathDraftOverlay", "renderPathNodeEditor", "renderPathNodeMarquee",
      "renderProjectProperties", "renderProjectStatusBadge", "renderSelectedMotionPath", "renderSlideProperties",
      "renderSpeakerNotes", "renderTableCellToolbar", "saveInlineTextSelection", "showObjectContextMenu",
      "syncDtpFlowLinksLive", "syncDtpFlowPortsLive", "syncDtpTextPathGeometry", "syncInlineRichTextObject",
      "updateColorPickerProxies", "whileRibbonStateWaits",
    ],
    "65-drawing": [
      "activeInlineTextElement", "beginInlineTextEdit", "cssColorToHex", "finishInlineTextEdit",
      "openAnimationPane", "projectCloneForDtpExport", "renderAnimationPane",
    ],
    "70-shell": [
      "finishFlowchartTextEdit", "finishInlineTextEdit", "finishShapeTextEdit", "syncEditorAidInputs",
    ],
    "75-ribbon": [
      "applyInlineFontColor", "applyInlineFontFamily", "applyInlineFontSize", "inlineTextFormatSnapshot",
      "openInlineLinkEditor", "pickMedia", "refreshInlineTextFormatControls", "ribbonCommandFacets",
      "runRichTextCommand", "setInlineBaseTextStyle", "setSelectedTableCellFormat",
      "syncImageFrameAdjustmentControls",
    ],
    "80-panels": [
      "MEDIA_TYPES", "applyInlineTextAppearanceProperty", "attachTextToPath", "beginImageCropEdit",
      "closeCanvasMenu", "editWebObject", "enforceTextPathLayerOrder", "hideTableCellContextMenu",
      "openImageAdjustmentsPopover", "pickMedia", "renderAssets", "replaceSelectedMedia", "runMenuCommand",
      "textAppearancePropertiesHtml",
    ],
    "86-tables": [
      "bindSteppedField", "insertTypedText", "keepTextFocusOnButtons", "platformTextClipboard",
      "positionInlineTextToolbar", "runMenuCommand", "setFormatControl",
    ],
  }
);
