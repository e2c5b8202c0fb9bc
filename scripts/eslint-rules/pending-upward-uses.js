// Uses of a higher area's names that still wait to be moved down (or, for a genuine call upward, put
// behind a seam). Printed by `scripts/area-matrix.js --pending`; the lint rule no-upward-area-use reports
// an entry here that is no longer an upward use, so the list only shrinks: never add to it.
"use strict";

module.exports = Object.freeze(
  {
    "65-drawing": [
      "openAnimationPane", "projectCloneForDtpExport", "renderAnimationPane",
    ],
    "75-ribbon": [
      "pickMedia", "syncImageFrameAdjustmentControls",
    ],
    "80-panels": [
      "MEDIA_TYPES", "applyInlineTextAppearanceProperty", "attachTextToPath", "beginImageCropEdit",
      "closeCanvasMenu", "editWebObject", "hideTableCellContextMenu", "openImageAdjustmentsPopover", "pickMedia",
      "renderAssets", "replaceSelectedMedia", "textAppearancePropertiesHtml",
    ],
    "86-tables": [
      "insertTypedText", "platformTextClipboard",
    ],
  }
);
