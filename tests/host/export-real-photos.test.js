// Real-size pictures on paper in the real host: noisy 3840 × 2160 photos, an EXIF-rotated and a CMYK
// JPEG, a 4096² WebP, an alpha PNG and a small JPEG of low quality (made here with ImageMagick), each
// filling a box of another shape, again on two more slides, zoomed into by a crop and brightened. The
// exported PDF and the printed file show at several points what the slide pictures show, no picture in
// them is stored above 300 ppi of its box, and each picture-and-look is stored once however many
// slides show it; the small JPEG, whose bytes are fewer than the drawing of the part its box shows,
// keeps them, cut by its box.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { startEditorWithFolder } = require("./support/editor");
const { pageAverages, printedFile } = require("./support/pdf");
const { rgbPng, slidePicturePoints } = require("./support/png");

const WIDTH = 1280;
const HEIGHT = 720;
const BOX = { x: 240, y: 90, width: 800, height: 540 };
// Points of the box compared between the slide picture and the paper, and the square averaged round
// each (the photos are noisy pixel by pixel).
const POINTS = [[640, 360], [420, 200], [860, 200], [420, 520], [860, 520]];
const RADIUS = 7;
const TOLERANCE = 22;
// Every look covers its box, so each picture is cut by a box of another shape.
const COVER = { objectFit: "cover" };
const LOOKS = [
  ["cover", COVER],
  ["again", COVER],
  ["crop", { ...COVER, cropZoom: 180, cropX: 25, cropY: 70 }],
  ["adjusted", { ...COVER, imageBrightness: 135 }],
  ["third", COVER],
];
const MOST_PPI = 301;
// The small JPEG (quality 20): below 300 ppi of its box however it is shown here.
const KEPT = { width: 2400, height: 1350 };

// A photo-like picture: colour ramps across and down with grain on every pixel.
function photoPng(width, height) {
  let state = 12345;
  return rgbPng(width, height, (x, y) => {
    const grain = () => {
      state = (Math.imul(state, 1103515245) + 12345) >>> 0;
      return (state >>> 28) - 8;
    };
    return [40 + (180 * x) / width + grain(), 40 + (170 * y) / height + grain(), 220 - (150 * x) / width + grain()]
      .map((value) => Math.max(0, Math.min(255, Math.round(value))));
  });
}

// A JPEG told by its Exif block to be turned a quarter clockwise (orientation 6) when shown.
function withOrientation(jpeg, orientation) {
  const tiff = Buffer.from([0x4d, 0x4d, 0, 0x2a, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, orientation, 0, 0, 0, 0, 0, 0]);
  const body = Buffer.concat([Buffer.from("Exif\0\0", "latin1"), tiff]);
  const head = Buffer.from([0xff, 0xe1, (body.length + 2) >> 8, (body.length + 2) & 0xff]);
  return Buffer.concat([jpeg.subarray(0, 2), head, body, jpeg.subarray(2)]);
}

function pictures(folder) {
  const file = (name) => path.join(folder, name);
  fs.writeFileSync(file("photo.png"), photoPng(3840, 2160));
  fs.writeFileSync(file("square.png"), photoPng(4096, 4096));
  const convert = (...args) => execFileSync("convert", args);
  convert(file("photo.png"), "-quality", "90", file("photo.jpg"));
  convert(file("photo.png"), "-colorspace", "CMYK", "-quality", "90", file("cmyk.jpg"));
  convert(file("square.png"), "-quality", "85", file("square.webp"));
  convert("-size", "2000x2000", "xc:none", "-fill", "rgb(200,60,40)", "-draw", "circle 1000,1000 1000,60", file("alpha.png"));
  convert(file("photo.png"), "-resize", `${KEPT.width}x${KEPT.height}`, "-quality", "20", file("kept.jpg"));
  const address = (type, bytes) => `data:${type};base64,${bytes.toString("base64")}`;
  return {
    photo: address("image/jpeg", fs.readFileSync(file("photo.jpg"))),
    rotated: address("image/jpeg", withOrientation(fs.readFileSync(file("photo.jpg")), 6)),
    cmyk: address("image/jpeg", fs.readFileSync(file("cmyk.jpg"))),
    webp: address("image/webp", fs.readFileSync(file("square.webp"))),
    alpha: address("image/png", fs.readFileSync(file("alpha.png"))),
    kept: address("image/jpeg", fs.readFileSync(file("kept.jpg"))),
  };
}

function deck(names) {
  return {
    metadata: { id: "deck-real-photos", title: "Photos" },
    settings: { width: WIDTH, height: HEIGHT },
    master: { objects: [], topObjects: [] },
    slides: names.flatMap((name) => LOOKS.map(([look, style]) => ({ id: `${name}-${look}`, name: `${name} ${look}`, background: { color: "#ffffff" },
      objects: [{ id: "photo", type: "image", ...BOX, content: { src: name }, style }] }))),
  };
}

const SLIDE_PICTURE_POINTS = slidePicturePoints(POINTS, RADIUS);

const distance = (a, b) => Math.max(...a.map((value, index) => Math.abs(value - b[index])));

// pdfimages' list: page, num, type, width, height, color, comp, bpc, enc, interp, object, ID, x-ppi, y-ppi, size, ratio.
function storedImages(file) {
  return execFileSync("pdfimages", ["-list", file], { encoding: "utf8" }).split("\n").slice(2).filter(Boolean).map((line) => {
    const row = line.trim().split(/\s+/);
    return { page: Number(row[0]), type: row[2], width: Number(row[3]), height: Number(row[4]), encoding: row[8], object: row[10],
      ppi: [Number(row[12]), Number(row[13])] };
  });
}

test("real-size pictures on paper: as on the slides, at most 300 ppi of their boxes, each look stored once", async (t) => {
  const { host, folder } = await startEditorWithFolder(t, "tarvo-real-photos-",
    (folder) => ({ env: { TARVO_TEST_PRINT_FILE: path.join(folder, "printed.pdf") } }));
  const sources = pictures(folder);
  const names = Object.keys(sources);
  const document = deck(names);
  const expected = await host.evaluate(`${SLIDE_PICTURE_POINTS}
    const sources = ${JSON.stringify(sources)};
    const deck = ${JSON.stringify(document)};
    for (const slide of deck.slides) for (const object of slide.objects) object.content.src = sources[object.content.src];
    window.realPhotos = deck;
    return slidePicturePoints(deck);`, "main", { timeout: 600000 });
  const roads = [
    ["exported PDF", "photos.pdf", async (file) => {
      await host.answerFileDialog(file);
      const result = await host.evaluate("return tarvoDesktop.exportPdf(window.realPhotos, \"Photos\", {});", "main", { timeout: 600000 });
      assert.equal(result.path, file);
    }],
    ["printed file", "printed.pdf", async (file) => {
      await host.evaluate("return tarvoDesktop.printDocument(window.realPhotos);", "main", { timeout: 600000 });
      await printedFile(file, document.slides.length, { timeout: 600000 });
    }],
  ];
  for (const [where, name, make] of roads) {
    await t.test(`in the ${where}`, async () => {
      const file = path.join(folder, name);
      await make(file);
      document.slides.forEach((slide, index) => {
        const seen = pageAverages(file, index + 1, 96, POINTS, RADIUS);
        seen.forEach((colour, point) => {
          assert.ok(distance(colour, expected[index][point]) <= TOLERANCE,
            `${slide.name}, point ${POINTS[point]}: ${colour} on paper, ${expected[index][point]} on the slide picture`);
        });
      });
      const images = storedImages(file);
      for (const image of images) {
        assert.ok(image.ppi.every((ppi) => ppi <= MOST_PPI), `page ${image.page}: a ${image.width} × ${image.height} ${image.type} at ${image.ppi} ppi`);
      }
      const objectsOf = (page) => images.filter((image) => image.page === page && image.type === "image").map((image) => image.object);
      names.forEach((picture, index) => {
        const [cover, again, crop, adjusted, third] = LOOKS.map((_, look) => objectsOf(index * LOOKS.length + look + 1));
        assert.deepEqual([again, third], [cover, cover], `${picture}: the same look on three slides is one stored image`);
        assert.equal(new Set([...cover, ...crop, ...adjusted]).size, 3, `${picture}: three looks, three stored images`);
      });
      const kept = images.find((image) => image.page === names.indexOf("kept") * LOOKS.length + 1 && image.type === "image");
      assert.deepEqual([kept.width, kept.height, kept.encoding], [KEPT.width, KEPT.height, "jpeg"], "the small JPEG in its cropping box keeps its own pixels");
      assert.equal(new Set(images.filter((image) => image.type === "image").map((image) => image.object)).size, names.length * 3);
      for (const picture of ["photo", "webp"]) {
        const cover = images.find((image) => image.page === names.indexOf(picture) * LOOKS.length + 1 && image.type === "image");
        assert.equal(cover.encoding, "jpeg", `the ${picture} goes to paper as a JPEG`);
      }
    });
  }
});
