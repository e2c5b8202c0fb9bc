// Writes the notices served under "/licenses/": one licence text per third-party package whose code
// the pages carry (including the packages pdf-lib bundles into its single file), read from the
// installed package so an upgrade brings its own text, and "NOTICES.txt" naming each package, its
// version, its licence and where it is used. A package whose licence text cannot be found stops the
// build: shipping code without its notice is not an option.
"use strict";

const fs = require("node:fs");
const path = require("node:path");

// [package, where its code is served]. `header` marks a package that ships its licence only as the
// leading comment of the named file.
const SHIPPED = [
  { name: "katex", usedIn: "editor/assets/vendor/katex/katex.js (formulas)" },
  { name: "pdf-lib", usedIn: "editor/assets/vendor/pdf-lib/pdf-lib.min.js (PDF export)" },
  { name: "@pdf-lib/standard-fonts", usedIn: "bundled into pdf-lib.min.js" },
  { name: "@pdf-lib/upng", usedIn: "bundled into pdf-lib.min.js" },
  { name: "pako", usedIn: "bundled into pdf-lib.min.js" },
  { name: "tslib", usedIn: "bundled into pdf-lib.min.js" },
  { name: "lucide", usedIn: "editor/assets/js/icons.js (icon glyphs)" },
  { name: "qrcode-generator", usedIn: "editor/assets/js/tarvo-office/tarvo-code-generator.js (QR codes)", header: "qrcode.js" },
  { name: "polyclip-ts", usedIn: "editor/assets/js/tarvo-web-platform.js (Boolean operations on paths)" },
  { name: "bignumber.js", usedIn: "bundled into polyclip-ts.umd.min.js" },
  { name: "splaytree-ts", usedIn: "bundled into polyclip-ts.umd.min.js" },
];

const LICENSE_FILE = /^(licen[cs]e|copying)(\.(md|txt))?$/i;

function generate({ root, writeFile }) {
  const lines = [
    "Tarvo Slidora carries code of the following packages. Each licence text stands beside this file.",
    "",
  ];
  for (const entry of SHIPPED) {
    const folder = path.join(root, "node_modules", entry.name);
    const meta = JSON.parse(fs.readFileSync(path.join(folder, "package.json"), "utf8"));
    const served = `${noticeName(entry.name)}.txt`;
    writeFile(`licenses/${served}`, licenceText(folder, entry));
    lines.push(`${entry.name} ${meta.version}`, `  licence: ${meta.license}`, `  used in: ${entry.usedIn}`, `  text: ${served}`, "");
  }
  writeFile("licenses/NOTICES.txt", lines.join("\n"));
}

function noticeName(packageName) {
  return packageName.replace(/^@/, "").replace(/\//g, "-");
}

function licenceText(folder, entry) {
  if (entry.header) return leadingComment(fs.readFileSync(path.join(folder, entry.header), "utf8"), entry.name);
  const files = fs.readdirSync(folder).filter((name) => LICENSE_FILE.test(name)).sort();
  if (files.length === 0) throw new Error(`no licence text found for ${entry.name}`);
  return files.map((name) => fs.readFileSync(path.join(folder, name), "utf8").trimEnd()).join("\n\n") + "\n";
}

// The "//" comment block a source file opens with, without its markers.
function leadingComment(source, packageName) {
  const block = [];
  for (const line of source.split("\n")) {
    if (!line.startsWith("//")) break;
    block.push(line.replace(/^\/\/[-\s]?/, "").replace(/^-+$/, "").trimEnd());
  }
  const text = block.join("\n").trim();
  if (!/licen[cs]e/i.test(text)) throw new Error(`no licence text found for ${packageName}`);
  return `${text}\n`;
}

module.exports = { generate, SHIPPED };
