// Files of the editor whose operations still record their history step or redraw by themselves, with
// how many such calls each has, until they hand their changes to performEdit. The lint rule
// no-direct-history reports a count above what a file has, so the list only shrinks: never add to it.
"use strict";

module.exports = Object.freeze({
    "50-slides/53-layouts.js": 14,
    "60-canvas/84-canvas-gradient-drag.js": 2,
    "60-canvas/84-canvas-pointer.js": 4,
    "60-canvas/85-quick-toolbar.js": 2,
    "60-canvas/86-layout-placeholders.js": 2,
    "60-canvas/87-arrange.js": 2,
    "60-canvas/87-slide-list.js": 1,
    "60-canvas/88-object-clipboard.js": 10,
    "60-canvas/89-page-spreads.js": 1,
    "60-canvas/89-project-guides.js": 1,
    "60-canvas/89-rulers.js": 2,
    "65-drawing/88-path-booleans.js": 2,
    "65-drawing/88-text-to-curves.js": 2,
    "65-drawing/89-drawing-tools.js": 5,
    "65-drawing/89-path-drafts.js": 4,
    "65-drawing/89-path-node-editing.js": 5,
    "70-shell/66-symbol-picker.js": 2,
    "70-shell/74-presentation-protection.js": 2,
    "70-shell/75-view-aids.js": 2,
    "75-ribbon/77-ribbon-object-format.js": 3,
    "75-ribbon/79-object-links.js": 2,
    "75-ribbon/79-style-presets.js": 1,
    "80-panels/88-motion-path-editing.js": 6,
    "90-text/77-ribbon-text-format.js": 2,
});
