// The image adjustment panel's sliders: each one's range, reset value and read-out, applied live while
// it moves, committed on change and reset by a double-click; and the screen-colour buttons, which need
// a colour sampler the host does not have.

// The curve channel and colour balance tone the sliders edit.
let imageCurveChannel = "rgb";
let imageColorBalanceTone = "midtones";

const PERCENT = (value) => `${Math.round(value)}%`;
const SIGNED = (value) => `${value > 0 ? "+" : ""}${Math.round(value)}`;
const TWO_DECIMALS = (value) => value.toFixed(2);
const LEVELS_OFF = (unit) => (value) => (value >= 2 ? `${Math.round(value)}${unit()}` : ruleText("off", "Off"));
// Each slider's range and reset value are its key's in the object kinds' adjustment ranges.
const IMAGE_SLIDERS = Object.freeze([
  ["imageBrightnessRange", "imageBrightness", PERCENT],
  ["imageContrastRange", "imageContrast", PERCENT],
  ["imageSaturationRange", "imageSaturation", PERCENT],
  ["imageHueRange", "imageHue", (value) => `${Math.round(value)}\u00b0`],
  ["imageLevelsBlackRange", "imageLevelsBlack", PERCENT],
  ["imageLevelsMidRange", "imageLevelsMid", TWO_DECIMALS],
  ["imageLevelsWhiteRange", "imageLevelsWhite", PERCENT],
  ["imageExposureRange", "imageExposure", (value) => `${value > 0 ? "+" : ""}${value.toFixed(1)} EV`],
  ["imageGammaRange", "imageGamma", TWO_DECIMALS],
  ["imageHighlightsRange", "imageHighlights", SIGNED],
  ["imageShadowsRange", "imageShadows", SIGNED],
  ["imageClarityRange", "imageClarity", SIGNED],
  ["imageTemperatureRange", "imageTemperature", SIGNED],
  ["imageTintRange", "imageTint", SIGNED],
  ["imageDehazeRange", "imageDehaze", SIGNED],
  ["imageLightnessRange", "imageHslMasterLightness", SIGNED],
  ["imageNoiseRange", "imageNoise", PERCENT],
  ["imagePosterizeRange", "imagePosterize", LEVELS_OFF(() => ` ${ruleText("levels", "levels")}`)],
  ["imagePixelateRange", "imagePixelate", LEVELS_OFF(() => " px")],
  ["imageMosaicRange", "imageMosaic", LEVELS_OFF(() => " px")],
  ["imageUnsharpAmountRange", "imageUnsharpAmount", PERCENT],
  ["imageUnsharpRadiusRange", "imageUnsharpRadius", (value) => `${value.toFixed(1)} px`],
  ["imageUnsharpThresholdRange", "imageUnsharpThreshold", PERCENT],
  ["imageVignetteAmountRange", "imageVignetteAmount", PERCENT],
  ["imageVignetteMidpointRange", "imageVignetteMidpoint", PERCENT],
  ["imageVignetteFeatherRange", "imageVignetteFeather", PERCENT],
  ["imageFeatherEdgesRange", "imageFeatherEdges", PERCENT],
  ["imageBlurRange", "blur", (value) => `${Math.round(value)} px`],
].map(([id, key, format]) => {
  const [min, max, reset] = IMAGE_ADJUSTMENT_RANGES[key];
  return Object.freeze({ id, key, min, max, reset, format });
}));
const IMAGE_GROUP_SLIDERS = Object.freeze([
  ...["CyanRed", "MagentaGreen", "YellowBlue"].map((axis) => ({ id: `imageColorBalance${axis}Range`, axis, kind: "balance", min: -100, max: 100 })),
  { id: "imageHslHueRange", axis: "hue", kind: "hsl", min: -180, max: 180, format: (value) => `${Math.round(value)}\u00b0` },
  { id: "imageHslSaturationRange", axis: "saturation", kind: "hsl", min: -100, max: 100 },
  { id: "imageHslLightnessRange", axis: "lightness", kind: "hsl", min: -100, max: 100 },
]);
const IMAGE_COLOR_TOOL_FIELDS = Object.freeze(["imageRemoveColorTarget", "imageRemoveColorTolerance", "imageRemoveColorSoftness",
  "imageReplaceColorTarget", "imageReplaceColorWith", "imageReplaceColorTolerance", "imageReplaceColorSoftness"]);
const SCREEN_COLOR_BUTTONS = Object.freeze(["imageHslEyedropperButton", "imageRemoveColorPickButton", "imageReplaceColorPickButton"]);

function bindImageAdjustmentSliders() {
  const tooltip = ruleText("doubleClickReset", "Double-click to reset");
  for (const slider of IMAGE_SLIDERS) {
    bindImageSlider(slider.id, tooltip, slider.reset, slider.format, (value, commit) => {
      updateImageAdjustment(slider.key, ruleClamp(value, slider.min, slider.max), { commit });
    }, slider);
  }
  for (const slider of IMAGE_GROUP_SLIDERS) {
    bindImageSlider(slider.id, tooltip, 0, slider.format || SIGNED, (value, commit) => {
      const clamped = ruleClamp(value, slider.min, slider.max);
      if (slider.kind === "balance") updateImageColorBalance(slider.axis, clamped, { commit });
      if (slider.kind === "hsl") updateSelectiveHsl(slider.axis, clamped, { commit });
    }, slider);
  }
  for (const id of IMAGE_COLOR_TOOL_FIELDS) {
    const field = document.getElementById(id);
    if (!field) continue;
    const apply = (commit) => {
      const value = field.type === "range" ? Number(field.value) : field.value;
      const output = document.getElementById(`${id}Value`);
      if (output) output.textContent = PERCENT(Number(field.value));
      updateImageColorTool(id, value, { commit });
    };
    field.addEventListener("input", () => apply(false));
    field.addEventListener("change", () => apply(true));
  }
  const tone = document.getElementById("imageColorBalanceToneSelect");
  if (tone) {
    tone.addEventListener("change", () => {
      imageColorBalanceTone = tone.value;
      syncImageColorBalanceControls();
    });
  }
  const range = document.getElementById("imageHslRangeSelect");
  if (range) {
    range.addEventListener("change", () => {
      syncSelectiveHslControls();
    });
  }
  const channel = document.getElementById("imageCurveChannelSelect");
  if (channel) {
    channel.addEventListener("change", () => {
      imageCurveChannel = ["rgb", "red", "green", "blue"].includes(channel.value) ? channel.value : "rgb";
      renderImageCurveEditor();
    });
  }
  for (const id of SCREEN_COLOR_BUTTONS) {
    const button = document.getElementById(id);
    if (button) button.addEventListener("click", () => pickScreenColorOrExplain());
  }
}

// The host offers no screen colour sampler.
function pickScreenColorOrExplain() {
  editorSeams.showToast(ruleText("eyedropperUnavailable", "Eyedropper is not available on this system."), "error");
  return false;
}

// ---- helpers

function bindImageSlider(id, tooltip, reset, format, apply, range) {
  const input = document.getElementById(id);
  if (!input) return;
  input.title = tooltip;
  const output = document.getElementById(id.replace(/Range$/, "Value"));
  const show = (value) => {
    if (output) output.textContent = format(value);
  };
  input.addEventListener("input", () => {
    const value = ruleClamp(Number(input.value), range.min, range.max);
    show(value);
    apply(value, false);
  });
  input.addEventListener("change", () => apply(ruleClamp(Number(input.value), range.min, range.max), true));
  input.addEventListener("dblclick", () => {
    input.value = String(reset);
    show(reset);
    apply(reset, true);
  });
}
