"use strict";
// The object kinds' registry: every kind with its default box, capabilities and ribbon tab, the lists
// of names the editor's model, the player and the pictures' pipeline all read from it, and a registry
// that answers nothing for what is no kind.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

const page = loadScripts(["editor/assets/js/object-kinds.js"]);
const kinds = page.TarvoObjectKinds;
// Pictures are drawn through the document core's pipeline.
const pictured = loadScripts(["editor/assets/js/tarvo-office/tarvo-charts.js", "editor/assets/js/object-kinds.js", "editor/assets/js/presentation-core.js"]);

// kind: [default size, contextual tab, capabilities it has]
const KINDS = {
  text: [[520, 120], "object", ["holdsText", "editsOnCanvas", "isTextFrame"]],
  formula: [[520, 160], "", ["resizesByFont", "typesetsMath"]],
  chart: [[640, 380], "object", ["plotsData"]],
  image: [[420, 280], "image", ["canCrop", "keepsRatio", "isMedium", "isPicture"]],
  shape: [[300, 180], "object", ["holdsText", "editsOnCanvas", "editsNodes", "drawsNamedShape"]],
  path: [[300, 180], "object", ["editsOnCanvas", "editsNodes", "storesNodes"]],
  line: [[320, 3], "object", ["isLineLike", "heightIsStroke"]],
  flowchart: [[300, 160], "object", ["holdsText", "editsOnCanvas", "drawsFlowSymbol"]],
  connector: [[360, 50], "object", ["isLineLike", "gluesEnds"]],
  table: [[620, 300], "", ["holdsText", "editsOnCanvas", "holdsCells"]],
  video: [null, "media", ["isMedium", "playsMedia", "playsVideo"]],
  audio: [null, "media", ["isMedium", "playsMedia"]],
  web: [[640, 360], "", ["showsWebPage"]],
  comment: [[32, 32], "", ["isNote"]],
};
// The kinds every surface draws through the registry's one view.
const SHARED_VIEWS = ["text", "formula", "chart", "image", "shape", "path", "line", "flowchart", "connector", "table", "web", "video", "audio"];
const CAPABILITIES = ["canCrop", "holdsText", "editsOnCanvas", "keepsRatio", "isMedium", "playsMedia", "isLineLike", "isTextFrame", "editsNodes",
  "gluesEnds", "holdsCells", "isPicture", "resizesByFont", "isNote", "playsVideo", "heightIsStroke",
  "typesetsMath", "storesNodes", "drawsNamedShape", "drawsFlowSymbol", "plotsData", "showsWebPage"];

test("every kind, in the pickers' order, with its default box, tab and capabilities", () => {
  assert.deepEqual([...kinds.KINDS], Object.keys(KINDS));
  for (const [name, [size, tab, capabilities]] of Object.entries(KINDS)) {
    const entry = kinds.kindOf(name);
    assert.deepEqual(entry.defaultSize && [...entry.defaultSize], size, name);
    assert.equal(entry.contextualTab, tab, name);
    for (const capability of CAPABILITIES) {
      assert.equal(kinds.kindCan({ type: name }, capability), capabilities.includes(capability), `${name} ${capability}`);
    }
    assert.equal(kinds.kindView(name) !== null, SHARED_VIEWS.includes(name), `${name} has a shared view`);
  }
  for (const stranger of ["arrow", "", null, undefined, "toString", { type: "constructor" }]) {
    assert.equal(kinds.kindOf(stranger), null);
    assert.equal(kinds.isKind(stranger), false);
    assert.equal(kinds.kindCan(stranger, "holdsText"), false);
    assert.equal(kinds.kindView(stranger), null);
  }
  assert.ok(Object.isFrozen(kinds) && Object.isFrozen(kinds.KINDS) && Object.isFrozen(kinds.kindOf("image").capabilities));
});

test("the lists of names and the pictures' adjustment ranges", () => {
  assert.equal(kinds.BLEND_MODES.length, 16);
  assert.equal(kinds.BLEND_MODES[0], "normal");
  assert.deepEqual([...kinds.FLOWCHART_KINDS], ["process", "decision", "terminator", "data", "document", "database"]);
  assert.equal(kinds.ANIMATION_TYPES[0], "none");
  const ranges = kinds.IMAGE_ADJUSTMENT_RANGES;
  assert.deepEqual([...ranges.imageBrightness], [0, 200, 100, false]);
  assert.deepEqual([...ranges.imagePosterize], [0, 16, 0, true]);
  assert.deepEqual([...ranges.imageHslRedHue], [-180, 180, 0, false]);
  assert.deepEqual([...ranges.imageColorBalanceShadowsCyanRed], [-100, 100, 0, false]);
  assert.equal(kinds.IMAGE_HSL_KEYS.length, 18);
  // A preset names every ranged key, each once.
  const presetKeys = new Set(kinds.IMAGE_PRESET_KEYS);
  assert.equal(presetKeys.size, kinds.IMAGE_PRESET_KEYS.length);
  assert.deepEqual(Object.keys(ranges).filter((key) => !presetKeys.has(key)), []);
});

test("a connector's view draws its route in the box's pixels, with its dashes and arrow heads, and redraws in place", () => {
  const element = page.document.createElement("div");
  const draw = (content, style = {}) => {
    kinds.kindView("connector")(element, { id: "c 1", type: "connector", width: 200, height: 100, content, style });
    const line = element.querySelector(".connector-vector-path");
    const marker = element.querySelector("marker");
    return { d: line.getAttribute("d"), dashes: line.getAttribute("stroke-dasharray"), start: line.getAttribute("marker-start"),
      end: line.getAttribute("marker-end"), marker, drawings: element.querySelectorAll("svg").length };
  };
  // [content, the route]: an elbow turns halfway along its longer direction; ends stay within the box.
  const routes = [
    [{ startX: 0, startY: 0, endX: 100, endY: 30, routing: "elbow" }, "M 0 0 H 100 V 30 H 200"],
    [{ startX: 0, startY: 0, endX: 15, endY: 100, routing: "elbow" }, "M 0 0 V 50 H 30 V 100"],
    [{ startX: 0, startY: 0, endX: 15, endY: 100 }, "M 0 0 L 30 100"],
    [{}, "M 6 50 L 194 50"],
    [{ startX: -20, endX: 150 }, "M 0 50 L 200 50"],
  ];
  for (const [content, d] of routes) assert.equal(draw(content).d, d, JSON.stringify(content));
  const arrows = draw({}, { color: "#112233", startMarker: "arrow", lineStyle: "dashed", lineWidth: 2 });
  assert.match(arrows.marker.id, /^connector-arrow-c-1-\d+$/);
  assert.deepEqual([arrows.start, arrows.end, arrows.dashes, arrows.drawings], [`url(#${arrows.marker.id})`, `url(#${arrows.marker.id})`, "8 5", 1]);
  assert.equal(arrows.marker.querySelector("path").getAttribute("fill"), "#112233");
  const bare = draw({}, { endMarker: "none" });
  assert.deepEqual([bare.start, bare.end, bare.dashes], [null, null, null]);
});

test("a picture's view: an empty box without a source, else the picture clipped to its mask with the mask's border", () => {
  const draw = (content, style = {}) => {
    const element = pictured.document.createElement("div");
    pictured.TarvoObjectKinds.kindView("image")(element, { id: "p", type: "image", width: 200, height: 100, content, style },
      { mediumAddress: (source) => `${source}#stored`, pictureLook: () => ({ before: true }) });
    return element;
  };
  const empty = draw({}, { borderWidth: 3 });
  assert.deepEqual([empty.className, empty.children.length], ["image-content", 0]);
  const star = draw({ src: "data:image/png;base64,AA", alt: "Dot" }, { imageMask: "star", borderWidth: 3, borderColor: "#ff0000" });
  const picture = star.querySelector("img.image-picture");
  assert.deepEqual([picture.dataset.tarvoOriginalSrc, picture.alt], ["data:image/png;base64,AA#stored", "Dot"]);
  assert.match(star.style.clipPath, /^polygon\(50% 0%/);
  assert.equal(star.querySelector("svg.image-mask-border polygon").getAttribute("stroke"), "#ff0000");
  // [style, the corners, the border's line] of the boxes that draw their border as CSS
  const boxes = [
    [{ imageMask: "rounded", maskRadius: 12, borderWidth: 2, lineStyle: "dashed" }, "12px 12px 12px 12px", "2px dashed"],
    [{ imageMask: "rounded", maskRadius: 12, radiusTL: 30, borderWidth: 2 }, "30px 12px 12px 12px", "2px solid"],
    [{ imageMask: "ellipse", borderWidth: 4 }, "50%", "4px solid"],
  ];
  for (const [style, corners, line] of boxes) {
    const element = draw({ src: "data:image/png;base64,AA" }, style);
    const border = element.querySelector(".image-mask-border-box");
    assert.deepEqual([element.style.borderRadius, border.style.borderRadius, border.style.border.startsWith(line)], [corners, corners, true], JSON.stringify(style));
  }
  assert.equal(draw({ src: "data:image/png;base64,AA" }, { borderWidth: 0 }).querySelector(".image-mask-border"), null, "no border at a width of 0");
});

test("a film's and a sound's views: a framed page, a framed film or the bar, whose controls only a playing surface makes live", () => {
  const draw = (type, content, style = {}, context = {}) => {
    const element = page.document.createElement("div");
    kinds.kindView(type)(element, { id: "m", type, content, style }, context);
    return element;
  };
  assert.equal(draw("video", { embedUrl: "https://example.com/film" }).querySelector("iframe").src, "https://example.com/film");
  const film = page.document.createElement("video");
  const framed = draw("video", { embedUrl: "javascript:alert(1)", posterSrc: "poster.png" }, { borderWidth: 3, objectFit: "cover" },
    { mediaElement: () => film, mediumAddress: (source) => `${source}#stored` });
  assert.deepEqual([framed.querySelector("iframe"), framed.firstElementChild, film.getAttribute("poster"), film.style.objectFit, framed.style.borderWidth],
    [null, film, "poster.png#stored", "cover", "3px"]);
  assert.equal(draw("video", {}).childElementCount, 0, "a film without its element is its empty frame");
  const played = [];
  const barred = draw("video", { showVolume: false }, {}, { mediaElement: () => film, filmBar: true, playMedia: (media, object, bar) => played.push(media, bar.prefix, Object.keys(bar.controls)) });
  assert.deepEqual([barred.querySelector(".runtime-video-player > video"), barred.querySelector(".runtime-video-controls").hasAttribute("inert")], [film, false]);
  assert.deepEqual(played, [film, "video", ["toggle", "seek", "time"]]);

  // A sound's bar: the controls its switches leave, at the span's start and the stored volume, inert without a player.
  const bar = (content) => draw("audio", content).firstElementChild;
  const full = bar({ startTime: 5, durationHint: 80.9, volume: 0 });
  assert.deepEqual([...full.children].map((control) => control.className.replace("runtime-audio-", "")), ["toggle", "seek", "time", "mute", "volume"]);
  assert.deepEqual([full.hasAttribute("inert"), full.querySelector(".runtime-audio-toggle").getAttribute("aria-label"), full.querySelector(".runtime-audio-mute").getAttribute("aria-label")],
    [true, "Play", "Unmute"]);
  // [content, the time shown]
  const times = [[{ durationHint: 75.9 }, "0:00 / 1:15"], [{ durationHint: 3600 }, "0:00 / 60:00"], [{ startTime: 10, endTime: 69.99, durationHint: 600 }, "0:00 / 0:59"], [{}, "0:00 / 0:00"]];
  for (const [content, time] of times) assert.equal(bar(content).querySelector(".runtime-audio-time").textContent, time, JSON.stringify(content));
  assert.equal(bar({ controls: false, showSeek: false, showDuration: false, showVolume: false }).childElementCount, 0);
});

test("dash patterns of a stroke by its width", () => {
  const cases = [["dotted", 2, "0.12 4"], ["dashed", 2, "8 5"], ["dashed", 10, "30 16"], ["dotted", 0, "0.1 4"], ["solid", 4, ""]];
  for (const [style, width, expected] of cases) assert.equal(kinds.strokeDashArray(style, width), expected, `${style} ${width}`);
});
