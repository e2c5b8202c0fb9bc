#!/usr/bin/env node
// Produces build/web/: the pages and assets exactly as the host serves them. Copies the page folders,
// joins each assembled script from its numbered source files, and vendors the page libraries from
// node_modules. The host's asset set and the browser tests both read this folder.
"use strict";

const fs = require("node:fs");
const path = require("node:path");

const root = path.resolve(__dirname, "..");
const out = path.join(root, "build", "web");

// Folders whose files are served under the same path.
const pageRoots = ["editor", "preview", "viewer", "assets"];

// A served script built from a folder of "NN-topic.js" files sharing one function scope.
const assembledScripts = [
  "editor/assets/js/app",
  "editor/assets/js/slides-profile",
  "editor/assets/js/slidora-chart-format-panel",
  "editor/assets/js/tarvo-office/tarvo-ui",
  "editor/assets/js/tarvo-office/tarvo-charts",
  "editor/assets/js/tarvo-office/tarvo-graphics",
  "editor/assets/js/runtime",
  "editor/assets/js/object-kinds",
  "editor/assets/js/presentation-core",
  "editor/assets/js/presentation-raster-worker",
  "editor/assets/js/dtp-text-flow",
];

// Fragments one assembled script borrows from another's folder, each joined at the place its key takes
// among the script's own paths: the player cannot load the editor's script but must sanitise formulas
// exactly as the editor does, every script that draws shapes knows the graphics kit's shape kinds and
// draws its outlines, the canvas moves the quick toolbar it keeps as the kit places it, the raster
// worker adjusts pixels with the document core's own code, and the small basics (what a record is,
// clamping) are written once.
const SHAPE_KINDS = "editor/assets/js/tarvo-office/tarvo-graphics/01-shape-kinds.js";
const SHAPE_TYPE = "editor/assets/js/tarvo-office/tarvo-graphics/04-shape-type.js";
const SHAPE_POLYGONS = "editor/assets/js/tarvo-office/tarvo-graphics/05-shape-polygons.js";
const SHAPE_PATHS = "editor/assets/js/tarvo-office/tarvo-graphics/06-shape-paths.js";
const IS_RECORD = "editor/assets/js/tarvo-office/tarvo-graphics/02-is-record.js";
const CLAMP = "editor/assets/js/tarvo-office/tarvo-graphics/03-clamp.js";
const QUICK_TOOLBAR_PLACEMENT = "editor/assets/js/tarvo-office/tarvo-ui/69-quick-toolbar-placement.js";
const borrowedFragments = {
  "editor/assets/js/runtime": {
    "02-is-record.js": IS_RECORD,
  },
  "editor/assets/js/app": {
    "01-shape-kinds.js": SHAPE_KINDS,
    "05-shape-polygons.js": SHAPE_POLYGONS,
    "60-canvas/84-quick-toolbar-placement.js": QUICK_TOOLBAR_PLACEMENT,
  },
  "editor/assets/js/object-kinds": {
    "01-shape-kinds.js": SHAPE_KINDS,
    "02-is-record.js": IS_RECORD,
    "03-clamp.js": CLAMP,
    "04-shape-type.js": SHAPE_TYPE,
    "05-shape-polygons.js": SHAPE_POLYGONS,
    "20-kinds/20-mathml-sanitizer.js": "editor/assets/js/app/10-rules/13-mathml-sanitizer.js",
  },
  "editor/assets/js/presentation-core": { "02-is-record.js": IS_RECORD, "03-clamp.js": CLAMP, "06-shape-paths.js": SHAPE_PATHS },
  "editor/assets/js/presentation-raster-worker": { "25-image-raster-pixels.js": "editor/assets/js/presentation-core/25-image-raster-pixels.js" },
  "editor/assets/js/tarvo-office/tarvo-charts": { "02-is-record.js": IS_RECORD },
  "editor/assets/js/dtp-text-flow": { "02-is-record.js": IS_RECORD },
};

// Page libraries taken from node_modules: [source, served path, optional wrapper].
const vendored = [
  ["katex/dist/katex.min.js", "editor/assets/vendor/katex/katex.js", (text) => `${text}\n;window.TarvoKaTeX = window.katex;\n`],
  ["katex/LICENSE", "editor/assets/vendor/katex/LICENSE"],
  ["pdf-lib/dist/pdf-lib.min.js", "editor/assets/vendor/pdf-lib/pdf-lib.min.js"],
  ["pdf-lib/LICENSE.md", "editor/assets/vendor/pdf-lib/LICENSE.md"],
  ["lucide/LICENSE", "editor/assets/vendor/lucide/LICENSE"],
];

// Page files that carry a library inside their own closure: the library's source from node_modules is
// joined in front of the file's, so it is reachable by name there and never becomes a page global. A
// universal-module build ({file, as}) runs against a module object of its own and is bound to `as`.
const joinedLibraries = {
  "editor/assets/js/tarvo-office/tarvo-code-generator.js": ["qrcode-generator/qrcode.js"],
  "editor/assets/js/tarvo-web-platform.js": [{ file: "polyclip-ts/dist/polyclip-ts.umd.min.js", as: "polyclip" }],
};

function joinedLibrarySource(library) {
  const file = typeof library === "string" ? library : library.file;
  const source = fs.readFileSync(path.join(root, "node_modules", file), "utf8").trimEnd();
  if (typeof library === "string") return source;
  return `const ${library.as} = (function () {\nconst module = { exports: {} };\nconst exports = module.exports;\n${source}\n;return module.exports;\n})();`;
}

function withJoinedLibraries(relative, content) {
  const libraries = joinedLibraries[relative];
  if (!libraries) return content;
  const sources = libraries.map(joinedLibrarySource);
  return `(function () {\n${sources.join("\n")}\n\n${String(content).trimEnd()}\n})();\n`;
}

// Each module in scripts/web-generators/ exports generate({ root, writeFile }) and writes served files
// that are derived from packages or data at build time (never committed).
const generatorsDir = path.join(__dirname, "web-generators");

function listFiles(dir) {
  if (!fs.existsSync(dir)) return [];
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(dir, entry.name);
    return entry.isDirectory() ? listFiles(full) : [full];
  });
}

function isAssemblySource(relative) {
  return assembledScripts.some((folder) => relative.startsWith(`${folder}/`));
}

const FRAGMENT_NAME = /^\d\d-[a-z0-9-]+\.js$/;
const AREA_FOLDER = /^\d\d-[a-z0-9-]+$/;

// The source files of an assembled script in joining order, as paths relative to its folder: its own
// "NN-topic.js" files, directly in the folder or in its "NN-area/" folders, joined folder by folder and
// file by file in name order, with the fragments it borrows at the places their keys take.
function assemblyParts(folder) {
  const dir = path.join(root, folder);
  const own = fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    if (entry.isDirectory() && AREA_FOLDER.test(entry.name)) {
      return fs.readdirSync(path.join(dir, entry.name)).filter((name) => FRAGMENT_NAME.test(name)).map((name) => [`${entry.name}/${name}`, `${entry.name}/${name}`]);
    }
    return FRAGMENT_NAME.test(entry.name) ? [[entry.name, entry.name]] : [];
  });
  const borrowed = Object.entries(borrowedFragments[folder] || {}).map(([key, file]) => [key, path.relative(folder, file)]);
  return own.concat(borrowed).sort(([a], [b]) => a.localeCompare(b)).map(([, part]) => part);
}

function assemble(folder) {
  const sourceDir = path.join(root, folder);
  const body = assemblyParts(folder)
    .map((part) => `// ---- ${part.replace(/^(\.\.\/)+/, "")}\n${fs.readFileSync(path.join(sourceDir, part), "utf8").trimEnd()}\n`)
    .join("\n");
  return `(function () {\n"use strict";\n\n${body}\n})();\n`;
}

function writeFile(relative, content) {
  const target = path.join(out, relative);
  fs.mkdirSync(path.dirname(target), { recursive: true });
  fs.writeFileSync(target, content);
}

function build() {
  fs.rmSync(out, { recursive: true, force: true });
  for (const pageRoot of pageRoots) {
    for (const file of listFiles(path.join(root, pageRoot))) {
      const relative = path.relative(root, file).split(path.sep).join("/");
      if (!isAssemblySource(relative)) writeFile(relative, withJoinedLibraries(relative, fs.readFileSync(file)));
    }
  }
  for (const folder of assembledScripts) {
    if (fs.existsSync(path.join(root, folder))) writeFile(`${folder}.js`, assemble(folder));
  }
  for (const [source, served, wrap] of vendored) {
    const text = fs.readFileSync(path.join(root, "node_modules", source), "utf8");
    writeFile(served, wrap ? wrap(text) : text);
  }
  for (const generator of listFiles(generatorsDir).filter((file) => file.endsWith(".js")).sort()) {
    require(generator).generate({ root, writeFile });
  }
  writeFile("LICENSE", fs.readFileSync(path.join(root, "LICENSE")));
}

if (require.main === module) build();

module.exports = { assemblyParts };
