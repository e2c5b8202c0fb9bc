// Large generated decks for the benchmarks, opened in the editor in Chromium (served page) and in the
// host (WebKitGTK). The deck is built inside the page, so tens of megabytes of pictures never cross the
// test channel: slides of text frames (Croatian text holding the word "Sava"), rectangles and noise
// photos (JPEG data addresses, which compress worst, so the bytes stay what was asked for).
"use strict";

const crypto = require("node:crypto");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const { startBrowser } = require("../../tests/e2e/support/browser");
const { startHost, makeConfigHome, harness } = require("../../tests/host/support/host");
const { writeProjectThroughHost } = require("../../tests/host/support/editor");
const { makeCameraPhotos } = require("./camera-photos");
const { until, scaled } = require("../../tests/host/support/waits");

// A large deck takes minutes to open on a busy machine; past this (scaled) it did not open.
const DECK_OPEN_MS = 600000;

const DECKS = path.resolve(__dirname, "../../build/bench/decks");
// The decks are signed by the identity kept in this settings folder beside them: a save must be signed
// by the identity that signed the file, so every host that saves a deck is given a copy of it.
const SIGNER_HOME = path.join(DECKS, "signer");
const IDENTITY = path.join("hr.tarvo.slidora", "creation-evidence-identity.json");

// A fresh settings folder for a host, holding the decks' signing identity where there is one.
function benchConfigHome() {
  const home = makeConfigHome();
  if (fs.existsSync(path.join(SIGNER_HOME, IDENTITY))) {
    fs.mkdirSync(path.dirname(path.join(home, IDENTITY)), { recursive: true });
    fs.copyFileSync(path.join(SIGNER_HOME, IDENTITY), path.join(home, IDENTITY));
  }
  return home;
}

// A teacher's deck: three photos as cameras give them (bench/support/camera-photos.js: one progressive,
// one of 18 megapixels, one EXIF-turned; 19.8 MB together) each filling an 800 × 540 box (which crops
// it) on three of its 60 slides, the first brightened. A project keeps a photo's data address in every
// object that shows it, so the content holds each photo three times as Base64 (about 79 MB), within the
// archive's 128 MiB for one entry; twenty such photos would need about 640 MB.
const teacherDeck = (title) => ({ title, slides: 60, texts: 2, pictures: 3,
  photo: { camera: true, box: { width: 800, height: 540 }, showings: 3, adjusted: 3 } });

// The deck with about 100 MB of media (twenty pictures of 2.5–3 MB and two films of 20 MB) for the
// file rows, and its larger sizes (`scale` times as many slides and media); `idPrefix` as buildDeck's.
const mediaDeck = (scale = 1, idPrefix = "") => ({ title: `Media ${scale * 100} MB ${idPrefix}`.trim(), slides: 40 * scale, texts: 2,
  pictures: 20 * scale, pictureBytes: 55e6 * scale, films: 2 * scale, filmBytes: 20e6, idPrefix });

// Runs in the page. `options`: title, slides, texts, shapes and lines per slide, pictures (how many) and
// pictureBytes (all of them together; each picture within a tenth of its share) or, for photos as
// cameras give them (the page's `benchPhotos`, handed over before), `photo` {camera: true, box {width,
// height} each photo fills, showings (slides that show each photo), adjusted (every how-many-th photo
// is brightened)}, films (how many) and
// filmBytes (each), linked (the first slide's first two text frames form one story), idPrefix (put
// before every slide's and object's id, so two decks of the same content tell apart on the canvas).
async function buildDeck(options) {
  const { title, slides, texts = 0, shapes = 0, lines = 0, pictures = 0, pictureBytes = 0, films = 0, filmBytes = 0, linked = false,
    idPrefix = "", photo: cameraPhotos = null } = options;
  const photo = (seed) => {
    if (cameraPhotos) return window.benchPhotos[seed - 1];
    // A noise JPEG takes about 1.15 bytes a pixel at this quality.
    const share = (pictureBytes / pictures) * (0.9 + 0.2 * ((seed * 7) % 10) / 9);
    const pixels = Math.max(64 * 64, Math.round(share / 1.15));
    const canvas = document.createElement("canvas");
    canvas.width = Math.round(Math.sqrt(pixels * 4 / 3));
    canvas.height = Math.round(canvas.width * 3 / 4);
    const context = canvas.getContext("2d");
    const image = context.createImageData(canvas.width, canvas.height);
    let state = seed * 2654435761 + 1;
    for (let index = 0; index < image.data.length; index += 1) {
      state = (state * 1103515245 + 12345) >>> 0;
      image.data[index] = index % 4 === 3 ? 255 : state >>> 24;
    }
    context.putImageData(image, 0, 0);
    return canvas.toDataURL("image/jpeg", 0.9);
  };
  // A film is a WebM header and noise: the same bytes for the same seed, and nothing compresses.
  const film = (seed) => {
    const words = new Uint32Array(Math.ceil(filmBytes / 4));
    let state = seed * 2246822519 + 7;
    for (let index = 0; index < words.length; index += 1) {
      state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
      words[index] = state;
    }
    const bytes = new Uint8Array(words.buffer, 0, filmBytes);
    bytes.set([0x1a, 0x45, 0xdf, 0xa3, 0x9f, 0x42, 0x86, 0x81, 0x01], 0);
    let binary = "";
    for (let offset = 0; offset < bytes.length; offset += 8192) binary += String.fromCharCode.apply(null, bytes.subarray(offset, offset + 8192));
    return `data:video/webm;base64,${btoa(binary)}`;
  };
  const photos = Array.from({ length: pictures }, (_, index) => photo(index + 1));
  const deck = {
    projectType: "presentation",
    metadata: { title },
    settings: { width: 1280, height: 720 },
    slides: Array.from({ length: slides }, (_, slide) => {
      const objects = [];
      for (let index = 0; index < texts; index += 1) {
        const words = `Rijeka Sava teče kroz Zagreb, ${slide + 1}. slajd, okvir ${index + 1}: čisto, šumno, žuto.`;
        objects.push({ id: `text-${slide}-${index}`, type: "text", x: 40 + (index % 2) * 620, y: 20 + Math.floor(index / 2) * 68,
          width: 580, height: 60, rotation: 0, content: { html: `<p>${words}</p>`, text: words } });
      }
      for (let index = 0; index < shapes; index += 1) {
        objects.push({ id: `shape-${slide}-${index}`, type: "shape", x: (index * 97) % 1180, y: (index * 53) % 640, width: 90, height: 60,
          rotation: 0, content: { shapeType: "rectangle", text: "" } });
      }
      for (let index = 0; index < lines; index += 1) {
        objects.push({ id: `line-${slide}-${index}`, type: "line", x: 100 + index * 40, y: 660, width: 300, height: 3, rotation: 0,
          style: { lineWidth: 3 } });
      }
      objects.forEach((object, index) => { object.z = index + 1; });
      return { id: `slide-${slide}`, name: `Slajd ${slide + 1}`, objects };
    }),
  };
  const showings = cameraPhotos ? cameraPhotos.showings : 1;
  const box = cameraPhotos ? { x: 240, y: 100, ...cameraPhotos.box } : { x: 700, y: 380, width: 400, height: 300 };
  photos.forEach((src, index) => {
    const style = cameraPhotos && index % cameraPhotos.adjusted === 0 ? { imageBrightness: 120 } : undefined;
    for (let showing = 0; showing < showings; showing += 1) {
      const slide = deck.slides[Math.floor(((showing * pictures + index) * slides) / (pictures * showings))];
      slide.objects.push({ id: `photo-${index}-${showing}`, type: "image", ...box, rotation: 0, z: slide.objects.length + 1,
        content: { src, alt: `Fotografija ${index + 1}` }, ...(style && { style }) });
    }
  });
  for (let index = 0; index < films; index += 1) {
    const slide = deck.slides[Math.min(slides - 1, 1 + Math.floor(index * slides / films))];
    slide.objects.push({ id: `film-${index}`, type: "video", x: 60, y: 380, width: 480, height: 270, rotation: 0,
      z: slide.objects.length + 1, content: { src: film(index + 1), fileName: `film-${index + 1}.webm` } });
  }
  for (const slide of deck.slides) {
    slide.id = idPrefix + slide.id;
    for (const object of slide.objects) object.id = idPrefix + object.id;
  }
  if (linked && texts >= 2) {
    const [first, second] = deck.slides[0].objects;
    first.content.nextFrameId = second.id;
    first.content.storyRootId = first.id;
    second.content.prevFrameId = first.id;
    second.content.storyRootId = first.id;
  }
  return deck;
}

// The page-script expression that answers the deck: built in the page from buildDeck's options, or
// `options.document` as it is (with its `metadata.title` as `options.title`).
const deckExpression = (options) => (options.document ? JSON.stringify(options.document) : `(${buildDeck})(${JSON.stringify(options)})`);

// A page-script body that waits until the editor shows the deck titled `title`, then answers the
// deck's size in bytes (its JSON text) and its slide count.
const waitForDeck = (title) => `
  const deadline = Date.now() + ${scaled(DECK_OPEN_MS)};
  while (Date.now() < deadline) {
    const editor = window.TarvoSlidesEditor;
    const shown = editor && editor.getProjectSnapshot();
    if (shown && shown.metadata.title === ${JSON.stringify(title)}
      && document.documentElement.getAttribute("data-tarvo-editor-settled") === "1") {
      return { bytes: JSON.stringify(shown).length, slides: shown.slides.length };
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error("the deck did not open");`;

// Opens the deck in the served editor page of a running `startBrowser()`; answers { page, deck }.
async function openInChromium(browser, options) {
  const page = await browser.open("editor/index-zunda.html");
  await page.addInitScript(`window.tarvoDesktop = { async getLaunchProject() {
    return { canceled: false, data: await ${deckExpression(options)}, path: "", name: "bench.tslid", format: "tslid" }; } };`);
  await page.reload();
  const deck = await page.evaluate(`(async () => { ${waitForDeck(options.title)} })()`);
  return { page, deck, evaluate: (body) => page.evaluate(`(async () => { ${body} })()`) };
}

// The deck written as a signed project archive, once: it is kept in build/bench/decks under a name
// made of its options, so later runs copy it instead of building a large deck again. Answers a copy
// at `file`, which the benchmark may change.
async function writeDeckFile(options, file) {
  const name = crypto.createHash("sha256").update(JSON.stringify(options)).digest("hex").slice(0, 16);
  const kept = path.join(DECKS, `${name}.tslid`);
  if (!fs.existsSync(kept)) {
    fs.mkdirSync(DECKS, { recursive: true });
    // The save dialog keeps a name that ends in the project's extension.
    const partial = path.join(DECKS, `${name}.partial.tslid`);
    fs.mkdirSync(SIGNER_HOME, { recursive: true });
    await writeProjectThroughHost(partial, null, `await ${deckExpression(options)}`, { configHome: SIGNER_HOME }, cameraPhotosPrelude(options));
    fs.renameSync(partial, kept);
  }
  fs.copyFileSync(kept, file);
  return file;
}

// Page code handing the page the deck's camera photos, made now, one at a time as `benchPhotos`.
function cameraPhotosPrelude(options) {
  if (!options.photo || !options.photo.camera) return [];
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-camera-"));
  try {
    return makeCameraPhotos(folder, options.pictures).map(({ file }) => `(window.benchPhotos ||= [])
      .push(${JSON.stringify(`data:image/jpeg;base64,${fs.readFileSync(file).toString("base64")}`)}); return true;`);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// The host limited to two cores, as on a school laptop: the program and every process it starts (the
// web view's) run on the first two cores only.
const TWO_CORES = "0,1";

// Writes the deck as a project archive and starts the host on it (with `env` added to its environment,
// and on the listed `cores` only when given, as taskset's list); answers { host, deck, file, close }.
async function openInHost(options, { env = {}, cores = "" } = {}) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-deck-"));
  const file = await writeDeckFile(options, path.join(folder, "bench.tslid"));
  const program = cores ? { program: "taskset", args: ["-c", cores, harness, file] } : { args: [file] };
  const host = await startHost({ ...program, env, configHome: benchConfigHome() });
  try {
    await host.waitForPage();
    await until(() => host.evaluate(`return Boolean(window.TarvoSlidesEditor);`), { timeout: DECK_OPEN_MS, what: "the editor" });
    const deck = await host.evaluate(waitForDeck(options.title), "main", { timeout: DECK_OPEN_MS + 60000 });
    return {
      host, deck, file, folder, evaluate: (body, window, options) => host.evaluate(body, window, options),
      async close() {
        await host.stop();
        fs.rmSync(folder, { recursive: true, force: true });
      },
    };
  } catch (error) {
    await host.stop();
    fs.rmSync(folder, { recursive: true, force: true });
    throw error;
  }
}

// The deck open in the host and in Chromium at once, so a round can measure one engine after the other;
// with `twoCores`, also in a second host limited to two cores (TWO_CORES_ENGINE). Answers
// { engines: { WebKitGTK: opened, Chromium: opened[, TWO_CORES_ENGINE: opened] }, close }.
async function openInBothEngines(options, hostOptions, { twoCores = false } = {}) {
  const browser = await startBrowser();
  const hosts = [];
  try {
    const chromium = await openInChromium(browser, options);
    hosts.push(await openInHost(options, hostOptions));
    if (twoCores) hosts.push(await openInHost(options, { ...hostOptions, cores: TWO_CORES }));
    return {
      engines: { WebKitGTK: hosts[0], Chromium: chromium, ...(twoCores ? { [TWO_CORES_ENGINE]: hosts[1] } : {}) },
      async close() {
        for (const host of hosts) await host.close();
        await browser.close();
      },
    };
  } catch (error) {
    for (const host of hosts) await host.close();
    await browser.close();
    throw error;
  }
}

const TWO_CORES_ENGINE = "WebKitGTK on two cores";

const megabytes = (bytes) => (bytes < 1e6 ? `${(bytes / 1e3).toFixed(0)} kB` : `${(bytes / 1e6).toFixed(1)} MB`);

module.exports = { buildDeck, deckExpression, mediaDeck, writeDeckFile, benchConfigHome, waitForDeck, openInChromium, openInHost, openInBothEngines,
  megabytes, teacherDeck, TWO_CORES_ENGINE };
