// The anchors the benchmarks set their figures beside, each run as a user would run it (its process
// start included): the floor of a file (`sha256sum` and `cp` of its bytes, which reading, hashing and
// writing them cannot beat) and LibreOffice Impress's headless convert of a deck with the same content.
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const { execFileSync, spawnSync } = require("node:child_process");

// `sha256sum` then `cp` of the file in one shell, whose `times` gives its children's CPU seconds;
// answers { seconds, cpu }.
function floorOf(file) {
  const copy = `${file}.floor-copy`;
  const started = process.hrtime.bigint();
  const output = execFileSync("bash", ["-c", 'sha256sum "$1" >/dev/null && cp "$1" "$2" && times', "floor", file, copy], { encoding: "utf8" });
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  fs.rmSync(copy, { force: true });
  // The second line of `times` is the children's user and system time, as "0m0.123s 0m0.045s".
  const children = output.trim().split("\n").at(-1).match(/(\d+)m([\d.]+)s/g) || [];
  const cpu = children.reduce((sum, text) => {
    const [, minutes, rest] = /(\d+)m([\d.]+)s/.exec(text);
    return sum + Number(minutes) * 60 + Number(rest);
  }, 0);
  return { seconds, cpu };
}

// A file of `bytes` varied bytes in `folder`, for a floor of as many bytes as a payload.
function floorFile(folder, bytes) {
  const file = path.join(folder, "floor.bin");
  const content = Buffer.alloc(bytes);
  for (let index = 0; index < content.length; index += 4096) content[index] = (index >> 12) & 0xff;
  fs.writeFileSync(file, content);
  return file;
}

const OFFICE = ["soffice", "libreoffice"].find((name) => spawnSync("which", [name]).status === 0) || null;
const OFFICE_MISSING = "LibreOffice Impress is not installed";

// The deck (the editor's document form) as a flat OpenDocument presentation: the same slides, text
// frames, rectangles and photos (embedded).
function flatOdp(deck) {
  const cm = (px) => `${(px * 2.54 / 96).toFixed(3)}cm`;
  const escape = (text) => String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
  const box = (object) => `svg:x="${cm(object.x)}" svg:y="${cm(object.y)}" svg:width="${cm(object.width)}" svg:height="${cm(object.height)}"`;
  const frame = (object, inner) => `<draw:frame ${box(object)}>${inner}</draw:frame>`;
  const width = deck.settings?.width || 1280;
  const height = deck.settings?.height || 720;
  const pages = deck.slides.map((slide) => `<draw:page draw:name="${escape(slide.id)}" draw:master-page-name="Default">${slide.objects.map((object) => {
    const text = object.content?.text || "";
    if (object.type === "text") return frame(object, `<draw:text-box><text:p>${escape(text)}</text:p></draw:text-box>`);
    if (object.type === "image") return frame(object, `<draw:image><office:binary-data>${object.content.src.replace(/^data:[^,]*,/, "")}</office:binary-data></draw:image>`);
    if (object.type === "shape") return `<draw:rect ${box(object)}><text:p>${escape(text)}</text:p></draw:rect>`;
    return "";
  }).join("")}</draw:page>`).join("");
  const ns = (prefix, name) => `xmlns:${prefix}="urn:oasis:names:tc:opendocument:xmlns:${name}"`;
  return `<?xml version="1.0" encoding="UTF-8"?><office:document ${ns("office", "office:1.0")} ${ns("draw", "drawing:1.0")} ${ns("presentation", "presentation:1.0")} `
    + `${ns("svg", "svg-compatible:1.0")} ${ns("text", "text:1.0")} ${ns("style", "style:1.0")} ${ns("fo", "xsl-fo-compatible:1.0")} `
    + `office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation"><office:automatic-styles>`
    + `<style:page-layout style:name="PM1"><style:page-layout-properties fo:page-width="${cm(width)}" fo:page-height="${cm(height)}" fo:margin-top="0cm" fo:margin-bottom="0cm" fo:margin-left="0cm" fo:margin-right="0cm"/></style:page-layout>`
    + `</office:automatic-styles><office:master-styles><style:master-page style:name="Default" style:page-layout-name="PM1"/></office:master-styles>`
    + `<office:body><office:presentation>${pages}</office:presentation></office:body></office:document>`;
}

// LibreOffice Impress converting the deck, written once as a flat document in `folder`. Answers null
// when it is not installed, else `convert(format)`, which runs one headless convert (its process start
// included, as the editor's side includes its own) and answers the written file. The profile is set
// up by a first convert here, so no round pays for it.
function libreOfficeConverter(folder, deck) {
  if (!OFFICE) return null;
  const source = path.join(folder, "anchor.fodp");
  fs.writeFileSync(source, flatOdp(deck));
  const profile = path.join(folder, "office-profile");
  const output = path.join(folder, "anchor-out");
  const convert = (format) => {
    fs.rmSync(output, { recursive: true, force: true });
    execFileSync(OFFICE, [`-env:UserInstallation=file://${profile}`, "--headless", "--convert-to", format, "--outdir", output, source], { stdio: "ignore" });
    const written = path.join(output, `anchor.${format.split(":")[0]}`);
    if (!fs.existsSync(written)) throw new Error(`LibreOffice wrote no ${format} file`);
    return written;
  };
  convert("pdf");
  return convert;
}

// The pages of a PDF by pdfinfo; 0 while the file is missing or not yet whole.
function pageCount(file) {
  const info = spawnSync("pdfinfo", [file], { encoding: "utf8" });
  const pages = info.status === 0 ? /Pages:\s+(\d+)/.exec(info.stdout) : null;
  return pages ? Number(pages[1]) : 0;
}

module.exports = { floorOf, floorFile, libreOfficeConverter, flatOdp, pageCount, OFFICE_MISSING };
