// The object format commands (fill, line, shadow, effects, corners, picture frames), pictures, charts,
// animation and media. Their entries' facets are described in `72-editor-commands.js`.

const OBJECT_COMMANDS = Object.freeze([
  { name: "object-fill", run: (payload) => (applyRibbonObjectColor("fill", payload.value), true) },
  { name: "object-gradient", run: () => openRibbonGradientEditor("object") },
  { name: "object-fill-image", run: () => chooseRibbonObjectFillImage() },
  { name: "object-fill-transparent", run: () => applyRibbonObjectTransparentFill() },
  { name: "object-line-color", run: (payload) => (applyRibbonObjectColor("line", payload.value), true) },
  { name: "object-line-width", run: (payload) => (applyRibbonObjectLineProperty("width", payload.value), true) },
  { name: "object-line-style", run: (payload) => (applyRibbonObjectLineProperty("style", payload.value), true) },
  { name: "object-shadow-preset", run: (payload) => applyRibbonObjectShadowPreset(payload.value) },
  ...["color", "angle", "distance", "blur", "opacity"].map((detail) => ({ name: `object-shadow-${detail}`,
    run: (payload) => applyRibbonObjectShadowDetail(detail, payload.value) })),
  { name: "object-effect-preset",
    run: (payload) => applyRibbonObjectEffectPreset(payload.family === "glow" ? "glow" : "reflection", payload.value) },
  ...["glow-color", "glow-radius", "glow-opacity", "soft-edges", "reflection-distance", "reflection-opacity", "reflection-blur",
    "reflection-size"].map((detail) => ({ name: `object-${detail}`, run: (payload) => applyRibbonObjectEffectDetail(detail, payload.value) })),
  { name: "object-corner-radius", run: (payload) => (applyRibbonObjectRadius(payload.value), true) },
  { name: "image-frame-mask", run: (payload) => updateImageFrameAdjustment("mask", payload.value) },
  { name: "image-frame-radius", run: (payload) => updateImageFrameAdjustment("radius", payload.value) },
  { name: "image", run: (payload) => (handleImageCommand(documentText(payload.action)), undefined), enabled: (state) => state.canImage === true },
  { name: "compress-all-pictures", run: () => compressAllPictures() },
  { name: "compress-selected-picture", run: () => compressSelectedPicture() },
  { name: "chart-edit", run: () => editSelectedChart() },
  ...["enter", "exit"].flatMap((phase) => ["type", "duration", "delay"].map((field) => ({ name: `animation-${phase}-${field}`,
    run: (payload) => applyRibbonObjectAnimation(phase, field, payload.value) === true }))),
  { name: "animation-preview", run: () => previewRibbonObjectAnimation() },
  { name: "animation-pane", run: () => toggleAnimationPane() },
  { name: "animation-motion-path-edit", run: () => startMotionPathCanvasEdit(), enabled: (state) => Number(state.selectionCount) === 1 },
  { name: "animation-motion-path-clear", run: () => clearSelectedMotionPath(), enabled: (state) => state.motionPathPresent === true },
  ...["curve", "duration", "delay"].map((field) => ({ name: `animation-motion-path-${field}`,
    run: (payload) => applyRibbonMotionPathField(field, payload.value) })),
  { name: "media-replace-selected", run: async () => (await replaceSelectedMedia(), notifiedTrue()) },
  ...["controls", "autoplay", "loop"].map((flag) => ({ name: `media-toggle-${flag}`, run: () => toggleSelectedMediaFlag(flag) })),
]);

// ---- helpers

function editSelectedChart() {
  const charts = ribbonSelectedObjects().filter((object) => editableChartObject(object));
  if (charts.length !== 1) return false;
  openChartEditor(charts[0]);
  return true;
}
