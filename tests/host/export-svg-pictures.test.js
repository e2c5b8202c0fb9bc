// SVG pictures on paper in the real host: whatever their root's size attributes say (large sizes and no
// viewBox, a viewBox of another shape than their size, percent sizes, units, no size at all), each
// picture, covering its box, cropped, stretched over it and contained in it (as one stored without a
// fit is), shows in the exported PDF and the printed file what the slide picture (PNG) of the same slide
// shows, at a point inside each quarter of its box.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const { startEditorWithFolder } = require("./support/editor");
const { pageAverages, printedFile } = require("./support/pdf");
const { slidePicturePoints } = require("./support/png");

const WIDTH = 960;
const HEIGHT = 540;
const BOX = { x: 210, y: 0, width: 540, height: 540 };
// The middle of each quarter of the box, then a point inside each quarter of its middle.
const POINTS = [[0.25, 0.25], [0.75, 0.25], [0.25, 0.75], [0.75, 0.75], [0.375, 0.375], [0.625, 0.375], [0.375, 0.625], [0.625, 0.625]]
  .map(([x, y]) => [Math.round(BOX.x + x * BOX.width), Math.round(BOX.y + y * BOX.height)]);
const EVERY_POINT = POINTS.map((_, point) => point);
// A picture of half the box's height contained in it has its corners at the middles of the box's
// quarters, where paper and the slide picture differ only by the pixel an edge falls on.
const INNER_POINTS = [4, 5, 6, 7];
const RADIUS = 3;
const QUARTERS = ["#d02020", "#20a040", "#2040d0", "#e0c020"];

// An SVG whose four quarters of (width × height user units) are four colours, with `attributes` on its root.
function quarteredSvg(attributes, width, height) {
  const half = [width / 2, height / 2];
  const quarters = QUARTERS.map((colour, index) => `<rect x="${(index % 2) * half[0]}" y="${Math.floor(index / 2) * half[1]}" `
    + `width="${half[0]}" height="${half[1]}" fill="${colour}"/>`).join("");
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" ${attributes}>${quarters}</svg>`;
  return `data:image/svg+xml;base64,${Buffer.from(svg).toString("base64")}`;
}

const PICTURES = [
  ["large sizes, no viewBox", quarteredSvg('width="4096" height="4096"', 4096, 4096)],
  ["a viewBox of another shape than its size", quarteredSvg('width="2000" height="1000" viewBox="0 0 100 100"', 100, 100)],
  ["sizes in centimetres, no viewBox", quarteredSvg('width="10cm" height="10cm"', 378, 378)],
  ["percent sizes and a viewBox", quarteredSvg('width="100%" height="100%" viewBox="0 0 200 200"', 200, 200)],
  ["percent sizes, no viewBox", quarteredSvg('width="100%" height="100%"', 300, 150)],
  ["a viewBox, no sizes", quarteredSvg('viewBox="0 0 300 300"', 300, 300)],
  ["no sizes, no viewBox", quarteredSvg("", 300, 150)],
];
const FRAMINGS = [
  ["covering", { objectFit: "cover" }, EVERY_POINT],
  ["cropped", { objectFit: "cover", cropZoom: 200 }, EVERY_POINT],
  ["stretched", { objectFit: "fill" }, EVERY_POINT],
  ["stored without a fit", {}, INNER_POINTS],
];
const SLIDES = PICTURES.flatMap(([picture, src]) => FRAMINGS.map(([framing, style, compared]) => ({ name: `${picture}, ${framing}`, src, style, compared })));

const deck = {
  metadata: { id: "deck-svg-pictures", title: "SVG pictures" },
  settings: { width: WIDTH, height: HEIGHT },
  master: { objects: [], topObjects: [] },
  slides: SLIDES.map(({ name, src, style }, index) => ({ id: `slide-${index}`, name, background: { color: "#ffffff" },
    objects: [{ id: "svg", type: "image", ...BOX, content: { src }, style }] })),
};

const SLIDE_PICTURE_POINTS = slidePicturePoints(POINTS, RADIUS);

const hex = (rgb) => rgb.map((value) => value.toString(16).padStart(2, "0")).join("");
const distance = (a, b) => Math.max(...a.map((value, index) => Math.abs(value - b[index])));

function assertMatchesSlidePictures(where, file, expected) {
  const wrong = [];
  SLIDES.forEach(({ name, compared }, index) => {
    const seen = pageAverages(file, index + 1, 96, POINTS, RADIUS);
    for (const point of compared) {
      if (distance(seen[point], expected[index][point]) > 24) wrong.push(`${name} at ${POINTS[point]}: ${hex(seen[point])}, the slide picture shows ${hex(expected[index][point])}`);
    }
  });
  assert.deepEqual(wrong, [], `SVG pictures in the ${where}`);
}

test("SVG pictures of every kind of size show on paper as in the slide picture", async (t) => {
  const { host, folder } = await startEditorWithFolder(t, "tarvo-svg-pictures-",
    (folder) => ({ env: { TARVO_TEST_PRINT_FILE: path.join(folder, "printed.pdf") } }));
  const expected = await host.evaluate(`${SLIDE_PICTURE_POINTS} window.svgDeck = ${JSON.stringify(deck)};
    return slidePicturePoints(window.svgDeck);`, "main", { timeout: 120000 });
  // The large picture without a viewBox shows all four of its quarters on the slide.
  QUARTERS.forEach((colour, index) => {
    const rgb = colour.slice(1).match(/../g).map((pair) => parseInt(pair, 16));
    assert.ok(distance(expected[0][index], rgb) <= 24, `quarter ${index + 1} of the large picture on the slide: ${hex(expected[0][index])}`);
  });

  await t.test("in the exported PDF", async () => {
    const file = path.join(folder, "svg.pdf");
    await host.answerFileDialog(file);
    const result = await host.evaluate(`return tarvoDesktop.exportPdf(window.svgDeck, "SVG pictures", {});`, "main", { timeout: 120000 });
    assert.equal(result.path, file);
    assertMatchesSlidePictures("exported PDF", file, expected);
  });

  await t.test("in the printed file", async () => {
    const file = path.join(folder, "printed.pdf");
    await host.evaluate("return tarvoDesktop.printDocument(window.svgDeck);", "main", { timeout: 120000 });
    await printedFile(file, SLIDES.length, { timeout: 120000 });
    assertMatchesSlidePictures("printed file", file, expected);
  });
});
