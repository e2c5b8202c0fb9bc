"use strict";
// The picture adjustment pipeline: the CSS and SVG filter stages, the raster configuration, cache and
// pixel effects, the frame effects, and the player's picture builder on top of them.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadFragments } = require("../support/page-loader");
const { assemblyParts } = require("../../../scripts/build-web");
const { loadRuntime } = require("../support/runtime-loader");

const CHARTS = "editor/assets/js/tarvo-office/tarvo-charts.js";
const scope = loadFragments("editor/assets/js/presentation-core", assemblyParts("editor/assets/js/presentation-core"),
  ["imageElementFilter", "imageToneTable", "imageFilterPrimitives", "imageRasterConfig", "imageRasterSize", "noiseValue",
    "applyPixelEffects", "imageMaskLayers", "applyImageRasterEffects", "imageRasterCacheKey", "imageAdjustmentsActive", "IMAGE_PIPELINE"],
  { scripts: [CHARTS, "editor/assets/js/object-kinds.js"] });
const { window } = scope;

test("stage 1 and 2: CSS filters, the SVG chain when needed, and its primitives", () => {
  assert.equal(scope.imageElementFilter("a", { imageBrightness: 150, imageThreshold: 10 }),
    "brightness(150%) grayscale(100%) contrast(1000%)");
  assert.equal(scope.imageElementFilter("a", { imageBrightness: 100, imageBrightnessX: 1 }), "none");
  assert.equal(scope.imageElementFilter("a", { imageBrightness: 150, imageAdjustmentBypass: { imageBrightness: true } }), "none");
  assert.equal(scope.imageElementFilter("my pic!", { imageGamma: 2 }), "url(#tarvo-runtime-image-adjust-my-pic-)");
  assert.equal(scope.imageElementFilter("a", { imageGamma: 2 }, { before: true }), "none");
  const host = window.document.getElementById("tarvo-runtime-image-adjustment-filter-host");
  assert.equal(host.querySelectorAll("filter").length, 1);
  // The chain is rebuilt only when the values change.
  const filter = host.querySelector("filter");
  const first = filter.firstElementChild;
  scope.imageElementFilter("my pic!", { imageGamma: 2 });
  assert.equal(filter.firstElementChild, first);
  scope.imageElementFilter("my pic!", { imageGamma: 1.5 });
  assert.notEqual(filter.firstElementChild, first);
  // Levels black 50 and white 40: white is held at 0.51.
  const tone = scope.imageToneTable({ imageLevelsBlack: 50, imageLevelsWhite: 40 }).split(" ").map(Number);
  assert.deepEqual([tone[8], tone[9]], [0, 1]);
  assert.equal(scope.imageToneTable({}), null);
  const posterize = (levels) => [...scope.imageFilterPrimitives({ imagePosterize: levels })].map((node) => node.firstElementChild?.getAttribute("tableValues"));
  assert.deepEqual(posterize(1), []);
  assert.deepEqual(posterize(2), ["0 1"]);
  const unsharp = [...scope.imageFilterPrimitives({ imageUnsharpAmount: 50, imageUnsharpThreshold: 100 })];
  const mask = unsharp.find((node) => node.localName === "feComponentTransfer").firstElementChild.getAttribute("tableValues").split(" ");
  assert.deepEqual([mask[5], mask[6]], ["0", "1"]);
});

test("a CSS filter list becomes the SVG primitives that do the same", () => {
  const { cssFilterPrimitives, cssFilterHasFunctions } = scope.IMAGE_PIPELINE;
  const described = (text, options) => [...cssFilterPrimitives(text, options)].map((node) => [node.localName,
    ...[...node.attributes].map((attribute) => `${attribute.name}=${attribute.value}`),
    ...[...node.children].map((child) => [...child.attributes].map((attribute) => `${attribute.name}=${attribute.value}`).join(" "))]);
  assert.deepEqual(described("brightness(150%) contrast(1.7) invert(30%) opacity(40%) hue-rotate(120deg) bogus(3) blur(6px)", { scale: 0.5 }), [
    ["feComponentTransfer", "type=linear slope=1.5", "type=linear slope=1.5", "type=linear slope=1.5"],
    ["feComponentTransfer", "type=linear slope=1.7 intercept=-0.35", "type=linear slope=1.7 intercept=-0.35", "type=linear slope=1.7 intercept=-0.35"],
    ["feComponentTransfer", "type=table tableValues=0.3 0.7", "type=table tableValues=0.3 0.7", "type=table tableValues=0.3 0.7"],
    ["feComponentTransfer", "type=table tableValues=0 0.4"],
    ["feColorMatrix", "type=hueRotate", "values=120"],
    ["feGaussianBlur", "stdDeviation=3"],
  ]);
  // The colour matrices of the filter effects: full grayscale gives every channel the luminance, full
  // sepia its own rows, and saturation 20% moves a fifth of the way from grey.
  const rows = (text) => cssFilterPrimitives(text)[0].getAttribute("values").split(" ").map(Number);
  assert.deepEqual(rows("grayscale(100%)").slice(0, 15), [0.2126, 0.7152, 0.0722, 0, 0, 0.2126, 0.7152, 0.0722, 0, 0, 0.2126, 0.7152, 0.0722, 0, 0]);
  assert.deepEqual(rows("sepia(1)").slice(0, 3), [0.393, 0.769, 0.189]);
  assert.deepEqual(rows("saturate(20%)").slice(0, 3), [0.3704, 0.572, 0.0576]);
  assert.deepEqual(rows("grayscale(0%)").slice(0, 3), [1, 0, 0]);
  // A shadow with its colour first (as the engine writes it) or last; its blur is a radius.
  for (const text of ["drop-shadow(rgba(16, 24, 40, 0.18) 3px -4px 6px)", "drop-shadow(3px -4px 6px rgba(16,24,40,.18))"]) {
    assert.deepEqual(described(text), [["feDropShadow", "dx=3", "dy=-4", "stdDeviation=3", "flood-color=rgb(16, 24, 40)", "flood-opacity=0.18"]]);
  }
  assert.deepEqual(described("drop-shadow(2px 2px #101828)"), [["feDropShadow", "dx=2", "dy=2", "stdDeviation=0", "flood-color=#101828", "flood-opacity=1"]]);
  // A reference copies that filter's primitives; one to nothing adds none.
  scope.imageElementFilter("shared", { imageGamma: 2 });
  assert.deepEqual(described('url("#tarvo-runtime-image-adjust-shared") url(#missing)').map((node) => node[0]), ["feComponentTransfer"]);
  assert.equal(cssFilterHasFunctions("url(#a)"), false);
  assert.equal(cssFilterHasFunctions("url(#a) blur(2px)"), true);
});

test("stage 3: configuration, result sizes, cache key and pixel effects", () => {
  const config = (style, quality) => scope.imageRasterConfig(style, quality);
  assert.equal(config({ imageMosaic: 10, imagePixelate: 30 }).mode, "mosaic");
  assert.equal(config({ imageMosaic: 1, imagePixelate: 1 }).mode, "");
  const noisy = { imageNoise: 20, imageMosaic: 20 };
  assert.deepEqual({ ...scope.imageRasterSize(4000, 3000, config(noisy, "full")) }, { width: 1600, height: 1200, block: 8 });
  assert.deepEqual({ ...scope.imageRasterSize(4000, 3000, config(noisy, "live")) }, { width: 360, height: 270, block: 2 });
  assert.deepEqual({ ...scope.imageRasterSize(4000, 3000, config({ imagePixelate: 20 }, "full")) }, { width: 200, height: 150, block: 0 });
  assert.deepEqual([0, 1, 2, 1000].map((index) => Math.round(scope.noiseValue(index) * 1e6) / 1e6),
    [0.500954, 0.753043, 0.444461, 0.107339]);
  const key = scope.imageRasterCacheKey("data:abc", { mode: "" });
  assert.match(key, /^8:\d+:data:abc::\{"mode":""\}$/);
  const pixels = (rgba) => ({ data: new Uint8ClampedArray(rgba), width: rgba.length / 4, height: 1 });
  const removed = pixels([0, 255, 0, 255, 81, 255, 80, 255]);
  scope.applyPixelEffects(removed, config({ imageRemoveColorEnabled: true, imageRemoveColorTarget: "#00ff00", imageRemoveColorTolerance: 20, imageRemoveColorSoftness: 0 }), 0);
  // Pure green goes; a pixel at distance 0.21 from it stays as it was.
  assert.deepEqual([...removed.data], [0, 0, 0, 0, 81, 255, 80, 255]);
  const blocks = pixels([0, 0, 0, 255, 200, 100, 50, 255]);
  scope.applyPixelEffects(blocks, config({ imageMosaic: 2, imageNoise: 0.0001 }), 2);
  assert.deepEqual([...blocks.data.slice(0, 3)], [...blocks.data.slice(4, 7)]);
});

test("the raster cache holds sixty-four results and drops the oldest", async () => {
  let decodes = 0;
  window.Image = class {
    set src(value) {
      decodes += 1;
      this.naturalWidth = 2;
      this.naturalHeight = 2;
      setTimeout(() => this.onload(), 0);
    }
  };
  window.HTMLCanvasElement.prototype.getContext = () => ({
    drawImage() {}, getImageData: (x, y, w, h) => ({ data: new Uint8ClampedArray(w * h * 4), width: w, height: h }), putImageData() {},
  });
  window.HTMLCanvasElement.prototype.toDataURL = () => "data:image/png;base64,AAAA";
  const show = async (noise) => {
    const image = window.document.createElement("img");
    image.setAttribute("src", "data:image/png;base64,SOURCE");
    await scope.applyImageRasterEffects(image, { imageNoise: noise });
    return image.getAttribute("src");
  };
  for (let noise = 1; noise <= 65; noise += 1) assert.equal(await show(noise), "data:image/png;base64,AAAA");
  assert.equal(decodes, 65);
  await show(2);
  await show(65);
  assert.equal(decodes, 65, "a cached result is shown again without decoding");
  await show(1);
  assert.equal(decodes, 66, "the oldest result was dropped");
  // A picture seen in a frame: its result is made for the frame's step of device pixels. A zoom in
  // shows the smaller result while the larger one is made; a zoom back shows the larger one at once.
  window.Image = class {
    set src(value) {
      decodes += 1;
      [this.naturalWidth, this.naturalHeight] = [400, 200];
      setTimeout(() => this.onload(), 0);
    }
  };
  window.HTMLCanvasElement.prototype.toDataURL = function sizedResult() {
    return `data:image/png;base64,${this.width}x${this.height}`;
  };
  const framed = window.document.createElement("img");
  framed.setAttribute("src", "data:image/png;base64,PHOTO");
  const view = (scale) => scope.applyImageRasterEffects(framed, { imageNoise: 5, cropManual: true, cropImageWidth: 200, cropImageHeight: 100 },
    { view: { width: 100, height: 100, scale } }).then(() => framed.getAttribute("src"));
  assert.equal(await view(1), "data:image/png;base64,200x100");
  const zoomIn = view(3);
  assert.equal(framed.getAttribute("src"), "data:image/png;base64,200x100");
  assert.equal(await zoomIn, "data:image/png;base64,400x200");
  const before = decodes;
  assert.equal(await view(2), "data:image/png;base64,400x200");
  assert.equal(decodes, before);
  const plain = window.document.createElement("img");
  plain.setAttribute("src", "data:image/png;base64,ADJUSTED");
  plain.dataset.tarvoOriginalSrc = "data:image/png;base64,ORIGINAL";
  await scope.applyImageRasterEffects(plain, {});
  assert.equal(plain.getAttribute("src"), "data:image/png;base64,ORIGINAL");
});

test("an element's filter waits while its untouched photo stands in for the result, and comes back with it", async () => {
  // Decodes answer when the test says: a source named FAIL fails.
  const decodes = [];
  window.Image = class {
    set src(value) {
      [this.naturalWidth, this.naturalHeight] = [40, 30];
      decodes.push(() => (value.includes("FAIL") ? this.onerror() : this.onload()));
    }
  };
  window.HTMLCanvasElement.prototype.getContext = () => ({
    drawImage() {}, getImageData: (x, y, w, h) => ({ data: new Uint8ClampedArray(w * h * 4), width: w, height: h }), putImageData() {},
  });
  window.HTMLCanvasElement.prototype.toDataURL = () => "data:image/png;base64,RESULT";
  const photo = (source, filter) => {
    const image = window.document.createElement("img");
    image.dataset.tarvoOriginalSrc = source;
    image.style.filter = filter;
    return image;
  };
  const apply = (image, filter, noise) => {
    image.style.filter = filter;
    return scope.applyImageRasterEffects(image, { imageNoise: noise });
  };
  const cases = [
    ["the result arrives", "data:image/png;base64,PHOTO", [["url(\"#first\")", 3]], "url(\"#first\")", "data:image/png;base64,RESULT"],
    ["the picture is drawn again with another filter while waiting", "data:image/png;base64,OTHER", [["url(\"#first\")", 4], ["url(\"#second\")", 5]],
      "url(\"#second\")", "data:image/png;base64,RESULT"],
    ["the result fails", "data:image/png;base64,FAIL", [["url(\"#first\")", 6]], "url(\"#first\")", "data:image/png;base64,FAIL"],
  ];
  for (const [name, source, passes, filter, shown] of cases) {
    const image = photo(source, "");
    const done = passes.map(([given, noise]) => apply(image, given, noise));
    assert.equal(image.getAttribute("src"), source, name);
    assert.equal(image.style.filter, "none", `${name}: no filter over the untouched photo`);
    for (const decode of decodes.splice(0)) decode();
    await Promise.all(done);
    assert.deepEqual([image.style.filter, image.getAttribute("src")], [filter, shown], name);
  }
  const shownAtOnce = photo("data:image/png;base64,PHOTO", "");
  await apply(shownAtOnce, "url(\"#third\")", 3);
  assert.equal(shownAtOnce.style.filter, "url(\"#third\")", "a finished result is shown with its filter at once");
});

test("stage 4, activity and the pictures' one view in the player", () => {
  const [heart, feather] = scope.imageMaskLayers({ imageMask: "heart", imageFeatherEdges: 40 });
  assert.match(heart, /^url\("data:image\/svg\+xml,/);
  assert.equal(feather, "radial-gradient(ellipse farthest-corner at center, #000 0%, #000 71.2%, transparent 100%)");
  assert.equal(scope.imageMaskLayers({ imageFeatherEdges: 40, imageAdjustmentSections: { vignette: false } }).length, 0);
  assert.equal(scope.imageAdjustmentsActive({}), false);
  assert.equal(scope.imageAdjustmentsActive({ imageVignetteAmount: 10 }), true);
  assert.equal(scope.imageAdjustmentsActive({ imageCurves: { rgb: [[0, 0], [0.5, 0.7], [1, 1]] }, imageAdjustmentSections: { curves: false } }), false);
  assert.ok(Object.isFrozen(scope.IMAGE_PIPELINE));

  const loaded = loadRuntime();
  const host = loaded.window.document.createElement("div");
  loaded.window.document.body.appendChild(host);
  loaded.runtime.mount(host, { settings: { width: 1280, height: 720 }, slides: [{ objects: [
    { id: "round", type: "image", content: { src: "data:image/png;base64,AAAA", alt: "Tree" }, style: { imageMask: "rounded", maskRadius: 2000, borderWidth: 3, cropZoom: 200, blur: 4 } },
    { id: "star", type: "image", content: { src: "data:image/png;base64,AAAA" }, style: { imageMask: "star", borderWidth: 2, imageVignetteAmount: 50 } },
    { id: "crop", type: "image", content: { src: "x.png" }, style: { cropManual: true, cropImageX: -10, cropImageY: 5, cropImageWidth: 300, cropImageHeight: 200 } },
  ] }] });
  const inner = (id) => host.querySelector(`[data-object-id="${id}"] .runtime-inner`);
  const round = inner("round");
  assert.deepEqual([round.style.borderRadius, round.style.filter, round.querySelector("img").style.transform, round.querySelector("img").alt],
    ["1000px 1000px 1000px 1000px", "blur(4px)", "scale(2)", "Tree"]);
  assert.ok(round.querySelector(".image-mask-border.image-mask-border-box"));
  const star = inner("star");
  assert.match(star.style.clipPath, /^polygon\(50% 0%/);
  assert.ok(star.querySelector("svg.image-mask-border polygon"));
  assert.ok(star.querySelector(".image-vignette-overlay"));
  const crop = inner("crop").querySelector("img").style;
  assert.deepEqual([crop.position, crop.left, crop.width, crop.objectFit], ["absolute", "-10px", "300px", "fill"]);
});
