// The inner element's effect filter: a blur and a drop shadow. A shadow value the style leaves out is
// taken from its preset; the runtime draws no glow, soft edges or reflection.

const SHADOW_PRESETS = Object.freeze({
  soft: Object.freeze({ distance: 3, blur: 6, opacity: 18 }),
  medium: Object.freeze({ distance: 7, blur: 12, opacity: 24 }),
  strong: Object.freeze({ distance: 12, blur: 20, opacity: 32 }),
});
const SHADOW_FALLBACK = Object.freeze({ distance: 6, blur: 12, opacity: 25 });

function objectEffectFilter(style) {
  const source = isRecord(style) ? style : {};
  const parts = [];
  const blur = numberIn(source.blur, 0, 0, 40);
  if (blur > 0) parts.push(`blur(${blur}px)`);
  if (source.effectShadow && source.effectShadow !== "none") parts.push(dropShadowFilter(source));
  return parts.length ? parts.join(" ") : "none";
}

function dropShadowFilter(style) {
  const preset = SHADOW_PRESETS[style.effectShadow] || SHADOW_FALLBACK;
  const valueOr = (value, fallback) => (value === undefined || value === null || value === "" ? fallback : numberIn(value, fallback, 0, 100));
  const distance = valueOr(style.shadowDistance, preset.distance);
  const blur = valueOr(style.shadowBlur, preset.blur);
  const opacity = valueOr(style.shadowOpacity, preset.opacity);
  const angle = core.num(style.shadowAngle, 90) * Math.PI / 180;
  const color = /^#[0-9a-f]{6}$/i.test(String(style.shadowColor)) ? style.shadowColor : "#101828";
  const hex = parseInt(color.slice(1), 16);
  const rgba = `rgba(${(hex >> 16) & 255},${(hex >> 8) & 255},${hex & 255},${core.round(opacity / 100, 3)})`;
  const x = core.round(Math.cos(angle) * distance, 2);
  const y = core.round(Math.sin(angle) * distance, 2);
  return `drop-shadow(${x}px ${y}px ${core.round(blur, 2)}px ${rgba})`;
}
