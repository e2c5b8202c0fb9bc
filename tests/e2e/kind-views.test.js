"use strict";
// The oracle of the object kinds' views in Chromium: every kind, with its fields set and with none, is
// drawn by the editor's canvas at 100% (nothing selected, so no decoration is on it) and by the player
// mounted over the same page at the same size, from the same document; the pixels of each object's box
// match within a small colour distance. A chart that names its frame by the short field names is among
// them. Comments are the editor's notes and are never shown in a presentation, so they have no case.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");
const { openDeck } = require("./support/deck");
const { decodePng } = require("./support/png");

// A 4 x 4 picture of four colour quarters, as a data address.
const PICTURE = "data:image/svg+xml;base64," + Buffer.from('<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40">'
  + '<rect width="20" height="20" fill="#d92d20"/><rect x="20" width="20" height="20" fill="#12b76a"/>'
  + '<rect y="20" width="20" height="20" fill="#2e90fa"/><rect x="20" y="20" width="20" height="20" fill="#fdb022"/></svg>').toString("base64");

// A merged header, a filled bold italic cell with thick borders of its own, an empty row and no header row.
const TABLE_MERGED = { rows: 3, columns: 3, headerRow: false, columnWidths: [50, 25, 25], rowHeights: [40, 30, 30],
  cells: [["Merged", "", "C"], ["", "", "x"], ["1", "2", "3"]], mergedCells: [{ row: 0, column: 0, rowSpan: 2, columnSpan: 2 }],
  cellStyles: [[{ background: "#12b76a", color: "#ffffff", fontWeight: "700", fontStyle: "italic", textAlign: "center", verticalAlign: "bottom" }, {}, {}],
    [{}, {}, { borderTopWidth: 4, borderTopColor: "#d92d20", borderLeftStyle: "dotted", borderLeftWidth: 3 }],
    [{ textDecoration: "underline", fontFamily: "Georgia", fontSize: 20 }, { background: "#fdb022" }, { borderBottomWidth: 0 }]] };
// A closed square subpath from (at, at), `size` wide, in percent of the box.
const SQUARE = (at, size) => ({ closed: true, nodes: [{ x: at, y: at }, { x: at + size, y: at }, { x: at + size, y: at + size }, { x: at, y: at + size }] });

const CHART = { chartType: "bar", title: "Marks", categories: ["A", "B", "C"], series: [{ name: "Class", values: [3, 5, 2] }] };

const STORY = "<p>A story that runs on from its first frame into the next one, line after line of words.</p><p>Its second paragraph.</p>";

// [name, kind, content, style, id]: each case with its fields set; every kind also comes with none. A
// case names its id where another case links to it.
const SET = [
  ["text", "text", { html: "<p>Kind <b>views</b></p>" }, { fontSize: 28, color: "#1d2939", fontFamily: "Inter" }],
  ["text in columns", "text", { html: STORY }, { fontSize: 13, columns: 2, columnGap: 12, paddingLeft: 6, paddingTop: 4, verticalAlign: "center" }],
  ["text page number", "text", { pageNumberField: true, html: "<p><b>#</b> of n</p>" }, { fontSize: 24, textAlign: "center" }],
  ["text linked first", "text", { html: STORY, nextFrameId: "story-next" }, { fontSize: 18, color: "#12b76a" }, "story-first"],
  ["text linked next", "text", { html: "", prevFrameId: "story-first", storyRootId: "story-first" }, { fontSize: 18 }, "story-next"],
  ["text path target", "shape", { shapeType: "ellipse" }, { fill: "#ffffff", borderWidth: 0 }, "path-target"],
  ["text on a path", "text", { html: "<p>Along the curve of a ring</p>", textPathTargetId: "path-target" }, { fontSize: 20, color: "#d92d20" }],
  ["formula", "formula", { latex: "x^2 + y^2 = r^2" }, { color: "#1d2939" }],
  ["chart", "chart", CHART, { background: "#fafafa", borderColor: "#ff0000", borderWidth: 3, radius: 4, color: "#123456" }],
  ["chart short names", "chart", { ...CHART, background: "#eef4ff", borderColor: "#00aa00", borderWidth: 4, radius: 10 }, { background: "#fafafa", borderColor: "#ff0000" }],
  ["image", "image", { src: PICTURE, naturalWidth: 40, naturalHeight: 40 }, { objectFit: "cover", borderWidth: 2, borderColor: "#344054" }],
  ["image masked", "image", { src: PICTURE }, { imageMask: "star", borderWidth: 4, borderColor: "#101828", cropZoom: 150 }],
  ["image rounded", "image", { src: PICTURE }, { imageMask: "rounded", maskRadius: 12, radiusTL: 40, borderWidth: 4, borderColor: "#101828", lineStyle: "dashed" }],
  ["shape", "shape", { shapeType: "hexagon", text: "Hex" }, { fill: "#f5840b", borderColor: "#344054", borderWidth: 3, fontSize: 20 }],
  ["path", "path", { nodes: [{ x: 0, y: 0 }, { x: 100, y: 0 }, { x: 50, y: 100 }], closed: true }, { fill: "#12b76a", borderColor: "#101828", borderWidth: 2 }],
  ["path subtracted", "path", { pathType: "boolean", booleanOperation: "subtract", subpaths: [SQUARE(0, 100), SQUARE(25, 50)] }, { fill: "#2e90fa" }],
  ["shape gradient", "shape", { shapeType: "oval", text: "Round" }, { fillType: "gradient", gradientType: "radial", gradientStops: [{ color: "#d92d20", offset: 0 }, { color: "#fdb022", offset: 100 }], color: "#ffffff", verticalAlign: "flex-start" }],
  ["shape picture", "shape", { shapeType: "star" }, { fillType: "image", fillImageSrc: PICTURE, fillImageFit: "stretch", lineStyle: "dashed", borderWidth: 4 }],
  ["line", "line", {}, { color: "#d92d20", lineWidth: 6, lineStyle: "dashed", endMarker: "arrow" }],
  ["flowchart", "flowchart", { flowType: "decision", text: "Yes?" }, { fill: "#eef4ff", borderColor: "#2e90fa", borderWidth: 3, fontSize: 18 }],
  ["flowchart diamond gradient", "flowchart", { flowType: "database", text: "" }, { fillType: "gradient", gradientType: "diamond", gradientAngle: 30, lineStyle: "dotted", fontFamily: "Georgia" }],
  ["connector", "connector", { routing: "elbow", startX: 0, startY: 0, endX: 100, endY: 100 }, { color: "#101828", lineWidth: 3, endMarker: "arrow" }],
  ["table", "table", { rows: 2, columns: 2, cells: [["A", "B"], ["1", "2"]] }, { headerBackground: "#fdb022", borderColor: "#101828", fontSize: 16 }],
  ["table merged", "table", TABLE_MERGED, { background: "#eef4ff", borderColor: "#101828", borderWidth: 2, lineStyle: "dashed", radius: 12, fontSize: 14 }],
  ["web", "web", { url: "" }, { background: "#f2f4f7", borderColor: "#101828", borderWidth: 2 }],
  ["video", "video", { fileName: "clip.mp4", volume: 40, muted: true }, { background: "#1d2939", borderColor: "#f5840b", borderWidth: 4, radius: 16 }],
  ["audio", "audio", { fileName: "tone.mp3", volume: 30, durationHint: 75, startTime: 5 }, { background: "#eef4ff", color: "#101828", fill: "#12b76a", trackColor: "#98a2b3", borderColor: "#2e90fa", borderWidth: 2, radius: 12 }],
];
const KINDS = ["text", "formula", "chart", "image", "shape", "path", "line", "flowchart", "connector", "table", "web", "video", "audio"];
const CASES = [...SET, ...KINDS.map((kind) => [`${kind} without fields`, kind, {}, {}])];

// Laid out in cells of 158 x 118, eight to a row, so no two boxes meet and all are on the slide.
const COLUMNS = 8;
if (CASES.length > COLUMNS * 6) throw new Error(`the slide holds ${COLUMNS * 6} cases, not ${CASES.length}`);
function oracleDeck() {
  const objects = CASES.map(([name, type, content, style, id], index) => ({
    id: id || `case-${index}`, name, type, x: 15 + (index % COLUMNS) * 158, y: 15 + Math.floor(index / COLUMNS) * 118,
    width: 140, height: type === "line" ? 6 : 100,
    rotation: 0, z: index + 1, content, style,
  }));
  return { projectType: "presentation", metadata: { title: "Kind views" }, settings: { width: 1280, height: 720 },
    slides: [{ id: "s1", name: "Kinds", background: "#ffffff", objects }] };
}

const colourDistance = (a, b) => Math.max(Math.abs(a[0] - b[0]), Math.abs(a[1] - b[1]), Math.abs(a[2] - b[2]));

// The share of a box's pixels whose colours differ by more than `tolerance` in a channel.
function differingShare(left, right, box, tolerance = 48) {
  let differing = 0;
  let count = 0;
  for (let y = Math.max(0, box.y); y < Math.min(720, box.y + box.height); y += 1) {
    for (let x = Math.max(0, box.x); x < Math.min(1280, box.x + box.width); x += 1) {
      count += 1;
      if (colourDistance(left.at(x, y), right.at(x, y)) > tolerance) differing += 1;
    }
  }
  return count ? differing / count : 0;
}

test("every kind looks the same on the canvas and in the player", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await openDeck(browser, oracleDeck(), { objects: CASES.length });
  await page.setViewportSize({ width: 2200, height: 1300 });
  await page.evaluate(() => document.getElementById("actualSizeButton").click());
  // The canvas's own aid, the dashed outline of every box, is a decoration the slide does not have.
  await page.evaluate(() => document.getElementById("canvas").classList.remove("show-object-bounds"));
  await page.evaluate(() => window.TarvoPresentationCore.imagePipeline.whenRasterSettled());
  await page.evaluate(() => document.fonts.ready);
  const frame = await page.evaluate(() => {
    const box = document.getElementById("canvasFrame").getBoundingClientRect();
    return { x: box.left, y: box.top, width: 1280, height: 720 };
  });
  const canvas = decodePng(await page.screenshot({ clip: frame }));
  const boxes = await page.evaluate(() => window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects
    .map((object) => ({ name: object.name, x: Math.floor(object.x) - 2, y: Math.floor(object.y) - 2, width: Math.ceil(object.width) + 4, height: Math.ceil(object.height) + 4 })));

  await page.evaluate(() => {
    const host = document.createElement("div");
    host.style.cssText = "position: fixed; left: 0; top: 0; width: 1280px; height: 720px; z-index: 100000; background: #fff";
    document.body.appendChild(host);
    const played = window.TarvoSlidesEditor.getProjectSnapshot();
    played.settings = { ...played.settings, navigation: { showControls: false } };
    window.oracleRuntime = window.TarvoPresentationRuntime.mount(host, played);
  });
  await page.evaluate(() => window.TarvoPresentationCore.imagePipeline.whenRasterSettled());
  await page.evaluate(() => document.fonts.ready);
  const stage = await page.evaluate(() => {
    const box = document.querySelector(".tarvo-runtime-stage").getBoundingClientRect();
    return { x: box.left, y: box.top, width: 1280, height: 720, scale: box.width / 1280 };
  });
  assert.equal(stage.scale, 1);
  const player = decodePng(await page.screenshot({ clip: { x: stage.x, y: stage.y, width: 1280, height: 720 } }));

  for (const box of boxes) {
    await t.test(box.name, () => {
      const share = differingShare(canvas, player, box);
      assert.ok(share <= 0.02, `${Math.round(share * 1000) / 10}% of the box's pixels differ`);
    });
  }
});
