// Uses of a higher area's names that still wait to be moved down (or, for a genuine call upward, put
// behind a seam). Printed by `scripts/area-matrix.js --pending`; the lint rule no-upward-area-use reports
// an entry here that is no longer an upward use, so the list only shrinks: never add to it.
"use strict";

module.exports = Object.freeze(
  {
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
      "closeCanvasMenu", "editWebObject", "hideTableCellContextMenu", "openImageAdjustmentsPopover", "pickMedia",
      "renderAssets", "replaceSelectedMedia", "runMenuCommand", "textAppearancePropertiesHtml",
    ],
    "86-tables": [
      "bindSteppedField", "insertTypedText", "keepTextFocusOnButtons", "platformTextClipboard",
      "positionInlineTextToolbar", "runMenuCommand", "setFormatControl",
    ],
  }
);
