// The icon names the pages' sources ask for, found where a name is given: `data-lucide` attributes,
// the icon arguments of `lucideIcon`, `icon`, the panels' `...Button(action, icon)` and the ribbon's control tables `c(...)`,
// `icon:` properties, `*_ICONS` tables, and the rows of the inline text toolbar's button tables. The
// web build compares them with the bundled glyphs, so a control never ships showing the fallback square.
"use strict";

const fs = require("node:fs");
const path = require("node:path");

const SOURCE_ROOTS = ["editor", "preview", "viewer"];
const SKIPPED = new Set(["node_modules", "vendor"]);
// Files the build writes from the sources scanned here.
const GENERATED = new Set(["editor/assets/js/icons.js"]);
const NAME = "[a-z][a-z0-9]*(?:-[a-z0-9]+)*";

const CONTEXTS = [
  // data-lucide="name" in markup and in markup built from text.
  new RegExp(`data-lucide=\\\\?["'](${NAME})\\\\?["']`, "g"),
  // icon: "name" in control descriptions.
  new RegExp(`\\bicon:\\s*["'](${NAME})["']`, "g"),
  // icon("name"), lucideIcon("name"), svg("name") of the icon module.
  new RegExp(`\\b(?:icon|lucideIcon|iconSvg)\\(\\s*["'](${NAME})["']`, "g"),
  // paneButton, layerButton, assetButton ...("action", "name", ...)
  new RegExp(`\\b\\w*Button\\(\\s*["']${NAME}["'],\\s*["'](${NAME})["']`, "g"),
  // The ribbon's c("form", "key", "name", ...) rows; an empty icon is no name.
  new RegExp(`\\bc\\(\\s*["']${NAME}["'],\\s*["']\\w+["'],\\s*["'](${NAME})["']`, "g"),
];
// Names inside the parentheses of lucideIcon(...) that choose between icons.
const CHOOSING_CALL = /\blucideIcon\(([^;\n]*?)\)[;,\n)]/g;
// const SOMETHING_ICONS = Object.freeze({ key: "name", ... }): the names are the values.
const ICON_TABLE = /const \w*_ICONS\s*=\s*Object\.freeze\(\{([\s\S]*?)\}\);/g;
const TABLE_VALUE = new RegExp(`:\\s*["'](${NAME})["']`, "g");
// The inline text toolbar's rows: ["command", "icon", "labelKey"].
const TOOLBAR_ROW = new RegExp(`\\[\\s*["'][A-Za-z]+["'],\\s*["'](${NAME})["'],\\s*["']toolbar[A-Za-z]+["']\\s*\\]`, "g");
const QUOTED = new RegExp(`["'](${NAME})["']`, "g");
// Glyph tables of the ribbon's own drawings, which the ribbon looks up before the icon module.
const DRAWN_TABLES = ["editor/assets/js/slides-profile/10-glyphs.js", "editor/assets/js/tarvo-office/tarvo-arrange-icons.js",
  "editor/assets/js/slidora-alignment-icons.js"];
const DRAWN_KEY = /^\s+"?([a-z][a-z0-9-]*)"?:\s*glyph(?:Svg)?\(/gm;

function sourceFiles(root, folder, found = []) {
  for (const entry of fs.readdirSync(path.join(root, folder), { withFileTypes: true })) {
    const relative = path.posix.join(folder, entry.name);
    if (entry.isDirectory()) {
      if (!SKIPPED.has(entry.name)) sourceFiles(root, relative, found);
    } else if (/\.(js|html)$/.test(entry.name) && !GENERATED.has(relative) && !isAssembledOutput(root, relative)) {
      found.push(relative);
    }
  }
  return found;
}

// A served script joined from a folder of the same name is scanned through its fragments.
function isAssembledOutput(root, relative) {
  return relative.endsWith(".js") && fs.existsSync(path.join(root, relative.slice(0, -3)));
}

// Map of icon name -> the first file that names it.
function namedIcons(root) {
  const names = new Map();
  const add = (name, file) => {
    if (!names.has(name)) names.set(name, file);
  };
  for (const folder of SOURCE_ROOTS.filter((name) => fs.existsSync(path.join(root, name)))) {
    for (const file of sourceFiles(root, folder)) {
      const text = fs.readFileSync(path.join(root, file), "utf8");
      for (const pattern of [...CONTEXTS, TOOLBAR_ROW]) for (const match of text.matchAll(pattern)) add(match[1], file);
      for (const match of text.matchAll(CHOOSING_CALL)) for (const quoted of match[1].matchAll(QUOTED)) add(quoted[1], file);
      for (const match of text.matchAll(ICON_TABLE)) for (const value of match[1].matchAll(TABLE_VALUE)) add(value[1], file);
    }
  }
  return names;
}

// The names the ribbon draws itself.
function drawnIcons(root) {
  const names = new Set();
  for (const file of DRAWN_TABLES) {
    for (const match of fs.readFileSync(path.join(root, file), "utf8").matchAll(DRAWN_KEY)) names.add(match[1]);
  }
  return names;
}

module.exports = { namedIcons, drawnIcons };
