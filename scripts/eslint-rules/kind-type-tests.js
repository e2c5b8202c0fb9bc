// The comparisons of an object's type with a kind's name that were written before the object kinds'
// registry, by source file: the no-kind-type-test rule lets a file keep no more than its count here. A
// file whose comparisons give way to the kinds' capabilities lowers its count; a file reaching none
// leaves the list.
"use strict";

module.exports = {
  "app/10-rules/12-formulas.js": 1,
  "app/20-graphics/28-path-geometry.js": 1,
  "app/20-graphics/29-formula-visual.js": 1,
  "app/30-model/24-object-defaults.js": 1,
  "app/60-canvas/55-object-views.js": 4,
  "app/60-canvas/56-text-path-layout.js": 2,
  "app/60-canvas/57-canvas-kept-views.js": 4,
  "app/65-drawing/89-path-drafts.js": 1,
  "app/65-drawing/89-path-node-editing.js": 1,
  "app/75-ribbon/71-ribbon-state.js": 2,
  "app/75-ribbon/77-ribbon-object-format.js": 1,
  "app/80-panels/81-object-menus.js": 1,
  "app/80-panels/81-project-validation.js": 1,
  "app/85-insertion/86-formula-editor.js": 1,
  "app/85-insertion/86-object-creation.js": 1,
  "app/85-insertion/89-chart-editor.js": 1,
  "app/90-text/91-inline-editing.js": 1,
  "app/90-text/95-text-links-case.js": 2,
  "app/90-text/97-linked-frames.js": 2,
  "app/90-text/97-linked-text-overlays.js": 1,
  "app/90-text/97-text-flow-properties.js": 4,
  "app/90-text/97-text-styles-apply.js": 1,
  "app/90-text/97-text-styles-dialog.js": 1,
  "dtp-text-flow/10-stories.js": 2,
  "dtp-text-path.js": 3,
  "tarvo-office/tarvo-clipboard.js": 1,
  "tarvo-office/tarvo-graphics/60-draw.js": 3,
  "tarvo-office/tarvo-graphics/70-transform.js": 1,
  "tarvo-office/tarvo-graphics/80-connectors.js": 3,
};
