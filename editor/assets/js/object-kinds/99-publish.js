// Publishes the registry, frozen.

root.TarvoObjectKinds = Object.freeze({
  KINDS: Object.freeze([...kindEntries.keys()]),
  BLEND_MODES,
  SHADOW_MODES,
  ANIMATION_TYPES,
  FLOWCHART_KINDS,
  LINE_MARKERS,
  IMAGE_HSL_RANGES,
  IMAGE_HSL_KEYS,
  IMAGE_ADJUSTMENT_RANGES,
  IMAGE_PRESET_KEYS,
  kindOf,
  isKind,
  kindCan,
  kindView,
  styleImageView,
  strokeDashArray,
  connectorLocalPoints,
});
