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
const IMAGE_SLIDERS = Object.freeze([
  ["imageBrightnessRange", "imageBrightness", 0, 200, 100, PERCENT],
  ["imageContrastRange", "imageContrast", 0, 200, 100, PERCENT],
  ["imageSaturationRange", "imageSaturation", 0, 200, 100, PERCENT],
  ["imageHueRange", "imageHue", -180, 180, 0, (value) => `${Math.round(value)}\u00b0`],
  ["imageLevelsBlackRange", "imageLevelsBlack", 0, 95, 0, PERCENT],
  ["imageLevelsMidRange", "imageLevelsMid", 0.2, 3, 1, TWO_DECIMALS],
  ["imageLevelsWhiteRange", "imageLevelsWhite", 5, 100, 100, PERCENT],
  ["imageExposureRange", "imageExposure", -3, 3, 0, (value) => `${value > 0 ? "+" : ""}${value.toFixed(1)} EV`],
  ["imageGammaRange", "imageGamma", 0.2, 3, 1, TWO_DECIMALS],
  ["imageHighlightsRange", "imageHighlights", -100, 100, 0, SIGNED],
  ["imageShadowsRange", "imageShadows", -100, 100, 0, SIGNED],
  ["imageClarityRange", "imageClarity", -100, 100, 0, SIGNED],
  ["imageTemperatureRange", "imageTemperature", -100, 100, 0, SIGNED],
  ["imageTintRange", "imageTint", -100, 100, 0, SIGNED],
  ["imageDehazeRange", "imageDehaze", -100, 100, 0, SIGNED],
  ["imageLightnessRange", "imageHslMasterLightness", -100, 100, 0, SIGNED],
  ["imageNoiseRange", "imageNoise", 0, 100, 0, PERCENT],
  ["imagePosterizeRange", "imagePosterize", 0, 16, 0, LEVELS_OFF(() => ` ${ruleText("levels", "levels")}`)],
  ["imagePixelateRange", "imagePixelate", 0, 40, 0, LEVELS_OFF(() => " px")],
  ["imageMosaicRange", "imageMosaic", 0, 60, 0, LEVELS_OFF(() => " px")],
  ["imageUnsharpAmountRange", "imageUnsharpAmount", 0, 200, 0, PERCENT],
  ["imageUnsharpRadiusRange", "imageUnsharpRadius", 0.1, 10, 1, (value) => `${value.toFixed(1)} px`],
  ["imageUnsharpThresholdRange", "imageUnsharpThreshold", 0, 100, 0, PERCENT],
  ["imageVignetteAmountRange", "imageVignetteAmount", 0, 100, 0, PERCENT],
  ["imageVignetteMidpointRange", "imageVignetteMidpoint", 10, 90, 55, PERCENT],
  ["imageVignetteFeatherRange", "imageVignetteFeather", 5, 100, 55, PERCENT],
  ["imageFeatherEdgesRange", "imageFeatherEdges", 0, 100, 0, PERCENT],
  ["imageBlurRange", "blur", 0, 40, 0, (value) => `${Math.round(value)} px`],
].map(([id, key, min, max, reset, format]) => Object.freeze({ id, key, min, max, reset, format })));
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
