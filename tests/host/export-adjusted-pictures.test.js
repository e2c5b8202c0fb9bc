// Pictures on paper in the real host: one photo under every kind of adjustment, exported to PDF and
// printed to a file, shows at its centre what the slide picture (PNG) of the same slide shows; a
// table keeps its four borders; a blur softens past the picture's edge as on the slide; a plain JPEG
// reaches the PDF and the printed file as its own JPEG bytes; a moving GIF shows its first frame.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { startEditorWithFolder } = require("./support/editor");
const { describePdfFile, pagePixels, printedFile } = require("./support/pdf");
const { PNG_PIXELS } = require("./support/png");

const WIDTH = 960;
const HEIGHT = 540;
// The picture sits in the middle of its slide, so the slide's centre is the picture's.
const PICTURE = { x: 240, y: 135, width: 480, height: 270 };
const TABLE = { x: 180, y: 120, width: 600, height: 300 };
const TABLE_RED = [208, 0, 0];
const WHITE = [255, 255, 255];
const CENTRE = [WIDTH / 2, HEIGHT / 2];
// Just past the picture's left edge, where a blur of 6 px still reaches on screen.
const PAST_EDGE = [PICTURE.x - 3, HEIGHT / 2];

const ADJUSTMENTS = [
  ["brightness", { imageBrightness: 150 }],
  ["contrast", { imageContrast: 170 }],
  ["saturation", { imageSaturation: 20 }],
  ["hue", { imageHue: 120 }],
  ["sepia", { imageSepia: 100 }],
  ["grayscale", { imageGrayscale: 100 }],
  ["blur", { blur: 6 }],
  ["curves", { imageCurves: { red: [[0, 1], [1, 1]] } }],
  ["vignette", { imageVignetteAmount: 90, imageVignetteMidpoint: 10, imageVignetteFeather: 5 }],
  ["pixelate", { imagePixelate: 12 }],
  ["mask", { imageMask: "heart", imageBrightness: 130 }],
];

// Page code: a 480 × 270 "photo" as JPEG, smooth around its centre (a diagonal colour ramp).
const PHOTO = `
  function photo() {
    const canvas = document.createElement("canvas");
    canvas.width = 480;
    canvas.height = 270;
    const context = canvas.getContext("2d");
    const ramp = context.createLinearGradient(0, 0, 480, 270);
    ramp.addColorStop(0, "#d23c1e");
    ramp.addColorStop(0.5, "#c88c3c");
    ramp.addColorStop(1, "#3c64b4");
    context.fillStyle = ramp;
    context.fillRect(0, 0, 480, 270);
    return canvas.toDataURL("image/jpeg", 0.95);
  }`;

function deck(slides) {
  return {
    metadata: { id: "deck-pictures", title: "Pictures" },
    settings: { width: WIDTH, height: HEIGHT },
    master: { objects: [], topObjects: [] },
    slides: slides.map(([name, objects]) => ({ id: `slide-${name}`, name, background: { color: "#ffffff" }, objects })),
  };
}

const picture = (style) => [{ id: "photo", type: "image", ...PICTURE, content: { src: "PHOTO" }, style }];
const table = [{ id: "grid", type: "table", ...TABLE, content: { rows: 3, columns: 3, headerRow: false,
  cells: [["a", "b", "c"], ["d", "e", "f"], ["g", "h", "i"]] }, style: { borderWidth: 4, borderColor: "#d00000", radius: 12 } }];

// Page code: the deck with the photo put in, as `deck`.
const withPhoto = (document) => `${PHOTO}
  const deck = ${JSON.stringify(document)};
  const source = photo();
  for (const slide of deck.slides) for (const object of slide.objects) if (object.content.src === "PHOTO") object.content.src = source;`;

// Page code: every slide's picture from the host as PNG, answered as the colour at each of `points`
// ([x, y] in CSS pixels of the slide).
const SLIDE_PICTURE_POINTS = `${PNG_PIXELS}
  async function slidePicturePoints(deck, points) {
    const colours = [];
    for await (const slide of TarvoSlidoraNativeExport.renderSlides(deck)) {
      const encoded = await TarvoHostInterface.invoke("export_slide_image", { html: slide.html, width: slide.width,
        height: slide.height, percent: 100, format: "png", quality: 92 });
      const { width, data } = await pngPixels(encoded);
      colours.push(points.map(([x, y]) => [...data.subarray((y * width + x) * 4, (y * width + x) * 4 + 3)]));
    }
    return colours;
  }
  async function slidePictureCentres(deck) {
    return (await slidePicturePoints(deck, [[${WIDTH / 2}, ${HEIGHT / 2}]])).map(([centre]) => centre);
  }`;

const hex = (rgb) => rgb.map((value) => value.toString(16).padStart(2, "0")).join("");
const rgbOf = (text) => text.match(/../g).map((pair) => parseInt(pair, 16));
const distance = (a, b) => Math.max(...a.map((value, index) => Math.abs(value - b[index])));

// The blurred picture on paper softens past its edge as its slide picture does.
function assertBlurPastEdge(where, file, slidePicture) {
  const page = ADJUSTMENTS.findIndex(([name]) => name === "blur") + 1;
  const [seen] = pagePixels(file, page, 96, [PAST_EDGE]);
  assert.ok(distance(seen, slidePicture) <= 20, `the blur past the picture's edge in the ${where}: ${hex(seen)}, the slide picture shows ${hex(slidePicture)}`);
}

// Viewers that ignore a soft mask's transfer function would draw the heart's whole picture.
function assertNoTransferFunction(where, file) {
  const expanded = execFileSync("qpdf", ["--qdf", "--object-streams=disable", file, "-"], { maxBuffer: 512 * 1024 * 1024 }).toString("latin1");
  assert.ok(!/\/TR\s/.test(expanded), `no soft mask in the ${where} carries a transfer function`);
}

function assertCentresMatch(where, centres, expected) {
  ADJUSTMENTS.forEach(([name], index) => {
    const seen = rgbOf(centres[index]);
    assert.ok(distance(seen, expected[index]) <= 14, `${name} in the ${where}: ${hex(seen)}, the slide picture shows ${hex(expected[index])}`);
  });
}

// The table's four borders on its page, read at 96 dpi (one pixel a CSS pixel): the middle of each side,
// one pixel inside the table's box.
function assertTableBorders(where, file, page) {
  const { x, y, width, height } = TABLE;
  const points = { left: [x + 1, y + height / 2], right: [x + width - 2, y + height / 2], top: [x + width / 2, y + 1],
    bottom: [x + width / 2, y + height - 2] };
  const colours = pagePixels(file, page, 96, Object.values(points));
  Object.keys(points).forEach((side, index) => {
    assert.ok(distance(colours[index], TABLE_RED) <= 40, `the table's ${side} border in the ${where}: ${hex(colours[index])}`);
  });
}

test("adjusted pictures and tables on paper", async (t) => {
  const slides = [...ADJUSTMENTS.map(([name, style]) => [name, picture(style)]), ["table", table]];
  const document = deck(slides);
  const { host, folder } = await startEditorWithFolder(t, "tarvo-adjusted-pictures-",
    (folder) => ({ env: { TARVO_TEST_PRINT_FILE: path.join(folder, "printed.pdf") } }));
  const seen = await host.evaluate(`${withPhoto(document)}${SLIDE_PICTURE_POINTS}
    return slidePicturePoints(deck, ${JSON.stringify([CENTRE, PAST_EDGE])});`);
  const expected = seen.map(([centre]) => centre);
  for (const [index, colour] of expected.entries()) {
    if (index < ADJUSTMENTS.length) assert.ok(colour.some((value) => value > 60), `${ADJUSTMENTS[index][0]}: the slide picture shows the photo`);
  }
  const blurPastEdge = seen[ADJUSTMENTS.findIndex(([name]) => name === "blur")][1];
  assert.ok(distance(blurPastEdge, WHITE) > 30, `the slide picture's blur reaches past the picture's edge: ${hex(blurPastEdge)}`);

  await t.test("in the exported PDF", async () => {
    const file = path.join(folder, "pictures.pdf");
    await host.answerFileDialog(file);
    const result = await host.evaluate(`${withPhoto(document)} return tarvoDesktop.exportPdf(deck, "Pictures", {});`);
    assert.equal(result.path, file);
    const pdf = describePdfFile(file, { resolution: 72 });
    assert.equal(pdf.pages, slides.length);
    assertCentresMatch("PDF", pdf.middles, expected);
    assertTableBorders("PDF", file, slides.length);
    assertBlurPastEdge("PDF", file, blurPastEdge);
    assertNoTransferFunction("PDF", file);
  });

  await t.test("in the printed file", async () => {
    const file = path.join(folder, "printed.pdf");
    await host.evaluate(`${withPhoto(document)} return tarvoDesktop.printDocument(deck);`);
    const pdf = await printedFile(file, slides.length, { resolution: 72, timeout: 90000 });
    assertCentresMatch("printed file", pdf.middles, expected);
    assertTableBorders("printed file", file, slides.length);
    assertBlurPastEdge("printed file", file, blurPastEdge);
    assertNoTransferFunction("printed file", file);
  });
});

test("a plain JPEG picture reaches the PDF and the printed file as its own bytes and looks as before", async (t) => {
  const { host, folder } = await startEditorWithFolder(t, "tarvo-jpeg-pictures-",
    (folder) => ({ env: { TARVO_TEST_PRINT_FILE: path.join(folder, "printed.pdf") } }));
  // The same photo twice on one slide and once on the next, there also fitted into a square (so it does
  // not fill its box), and a brightened copy that must stay pixels.
  const document = deck([
    ["plain", [...picture({}), { id: "small", type: "image", x: 20, y: 20, width: 160, height: 90, content: { src: "PHOTO" }, style: {} }]],
    ["again", [...picture({}), { id: "square", type: "image", x: 20, y: 20, width: 200, height: 200, content: { src: "PHOTO" },
      style: { objectFit: "contain" } }]],
    ["adjusted", picture({ imageBrightness: 140 })],
  ]);
  const answer = await host.evaluate(`${withPhoto(document)}${SLIDE_PICTURE_POINTS}
    window.jpegDeck = deck;
    return { source, expected: await slidePictureCentres(deck) };`);
  const original = Buffer.from(answer.source.split(",")[1], "base64");
  const roads = [
    ["exported PDF", "photo.pdf", async (file) => {
      await host.answerFileDialog(file);
      const result = await host.evaluate(`return tarvoDesktop.exportPdf(window.jpegDeck, "Photo", {});`);
      assert.equal(result.path, file);
    }],
    ["printed file", "printed.pdf", async (file) => {
      await host.evaluate(`return tarvoDesktop.printDocument(window.jpegDeck);`);
      await printedFile(file, 3);
    }],
  ];
  for (const [where, name, make] of roads) {
    await t.test(`in the ${where}`, async () => {
      const file = path.join(folder, name);
      await make(file);
      const listed = execFileSync("pdfimages", ["-list", file], { encoding: "utf8" }).split("\n").slice(2).filter(Boolean)
        .map((line) => line.trim().split(/\s+/));
      // page, num, type, width, height, color, comp, bpc, enc, interp, object
      const byPage = (page) => listed.filter((row) => row[0] === String(page));
      assert.deepEqual(byPage(1).map((row) => [row[3], row[4], row[8]]), [["480", "270", "jpeg"], ["480", "270", "jpeg"]]);
      assert.deepEqual(byPage(2).map((row) => row[8]), ["jpeg", "jpeg"]);
      assert.deepEqual(byPage(3).map((row) => [row[3], row[4], row[8]]), [["480", "270", "jpeg"]], "an adjusted picture goes as a JPEG of its drawing");
      const extracted = fs.mkdtempSync(path.join(folder, "images-"));
      execFileSync("pdfimages", ["-j", "-f", "1", "-l", "1", file, path.join(extracted, "image")]);
      const first = fs.readdirSync(extracted).filter((entry) => entry.endsWith(".jpg")).sort()[0];
      assert.ok(fs.readFileSync(path.join(extracted, first)).equals(original), "the file holds the JPEG's own bytes");
      const pdf = describePdfFile(file, { resolution: 72 });
      assert.equal(pdf.pages, 3);
      pdf.middles.forEach((middle, index) => {
        assert.ok(distance(rgbOf(middle), answer.expected[index]) <= 14, `page ${index + 1}: ${middle}, the slide picture shows ${hex(answer.expected[index])}`);
      });
    });
  }
});

test("a moving GIF shows its first frame in the slide picture, the PDF and the printed file", async (t) => {
  const { host, folder } = await startEditorWithFolder(t, "tarvo-moving-gif-",
    (folder) => ({ env: { TARVO_TEST_PRINT_FILE: path.join(folder, "printed.pdf") } }));
  // The first frame goes by at once and the second stays for ten minutes: whatever frame is current
  // while a view paints is the second.
  const first = [200, 50, 20];
  const second = [20, 120, 200];
  const colour = (rgb) => `xc:rgb(${rgb.join(",")})`;
  const gif = execFileSync("convert", ["-size", `${PICTURE.width}x${PICTURE.height}`, "-delay", "2", colour(first), "-delay", "60000",
    colour(second), "-loop", "0", "gif:-"]);
  const document = deck([["moving", [{ id: "moving", type: "image", ...PICTURE, content: { src: `data:image/gif;base64,${gif.toString("base64")}` } }]]]);
  await host.evaluate(`${SLIDE_PICTURE_POINTS} window.slidePictureCentres = slidePictureCentres;
    window.movingDeck = ${JSON.stringify(document)}; return null;`);
  // Taken again and again: each time the picture has been shown before, and its animation has moved on.
  for (let time = 1; time <= 3; time += 1) {
    const [slidePicture] = await host.evaluate("return slidePictureCentres(window.movingDeck);", "main", { timeout: 30000 });
    assert.ok(distance(slidePicture, first) <= 14, `the slide picture, time ${time}, shows ${hex(slidePicture)}`);
  }
  const roads = [
    ["exported PDF", "moving.pdf", async (file) => {
      await host.answerFileDialog(file);
      assert.equal((await host.evaluate("return tarvoDesktop.exportPdf(window.movingDeck, \"Moving\", {});")).path, file);
    }],
    ["printed file", "printed.pdf", async (file) => {
      await host.evaluate("return tarvoDesktop.printDocument(window.movingDeck);");
      await printedFile(file, 1);
    }],
  ];
  for (const [where, name, make] of roads) {
    await t.test(`in the ${where}`, async () => {
      const file = path.join(folder, name);
      await make(file);
      const [seen] = pagePixels(file, 1, 96, [CENTRE]);
      assert.ok(distance(seen, first) <= 14, `the ${where} shows ${hex(seen)}`);
    });
  }
});
