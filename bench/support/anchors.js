// The anchors the benchmarks set their figures beside, each run as a user would run it (its process
// start included): the floor of a file (`sha256sum` and `cp` of its bytes, which reading, hashing and
// writing them cannot beat) and LibreOffice Impress's headless convert of a deck with the same content.
"use strict";

const crypto = require("node:crypto");
const fs = require("node:fs");
const path = require("node:path");
const { execFileSync, spawnSync } = require("node:child_process");
const { zipArchive } = require("../../tests/host/support/project-archive");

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

// A JPEG's pixel size from its frame header; null for other bytes.
function jpegSize(bytes) {
  if (bytes[0] !== 0xff || bytes[1] !== 0xd8) return null;
  for (let at = 2; at + 9 < bytes.length;) {
    const marker = bytes[at + 1];
    if (marker >= 0xc0 && marker <= 0xcf && ![0xc4, 0xc8, 0xcc].includes(marker)) return { width: bytes.readUInt16BE(at + 7), height: bytes.readUInt16BE(at + 5) };
    at += 2 + bytes.readUInt16BE(at + 2);
  }
  return null;
}

// The deck (the editor's document form) as an OpenDocument presentation, as a teacher's file holds
// it: the same slides, text frames, rectangles and photos, each photo stored once however many slides
// show it, cut to its box's shape as the editor's default fit (cover, centred) cuts it, and a
// brightened photo brightened (LibreOffice's brightness adds where the editor's multiplies: the same
// kind of work, not the same pixels). Answers the file's bytes.
function openDocumentDeck(deck) {
  const cm = (px) => `${(px * 2.54 / 96).toFixed(3)}cm`;
  const escape = (text) => String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
  const box = (object) => `svg:x="${cm(object.x)}" svg:y="${cm(object.y)}" svg:width="${cm(object.width)}" svg:height="${cm(object.height)}"`;
  const pictures = new Map();
  const styles = new Map();
  const picture = (object) => {
    const source = object.content.src;
    if (!pictures.has(source)) {
      const data = Buffer.from(source.slice(source.indexOf(",") + 1), "base64");
      const type = source.slice(5, source.search(/[;,]/));
      const name = `Pictures/${crypto.createHash("sha1").update(data).digest("hex")}.${type.split("/")[1]}`;
      pictures.set(source, { name, type, data, size: jpegSize(data) });
    }
    const { name, size } = pictures.get(source);
    // Cover: the photo scaled to fill the box, the overhang cut evenly from both sides; the cut is in
    // the photo's own size, at 96 pixels an inch.
    const scale = size ? Math.max(object.width / size.width, object.height / size.height) : 1;
    const sideCut = size ? Math.max(0, size.width - object.width / scale) / 2 : 0;
    const endCut = size ? Math.max(0, size.height - object.height / scale) / 2 : 0;
    const luminance = Math.round((object.style?.imageBrightness ?? 100) - 100);
    const key = `${cm(endCut)} ${cm(sideCut)}|${luminance}`;
    if (!styles.has(key)) {
      styles.set(key, `<style:style style:name="gr${styles.size + 1}" style:family="graphic"><style:graphic-properties `
        + `fo:clip="rect(${cm(endCut)}, ${cm(sideCut)}, ${cm(endCut)}, ${cm(sideCut)})" draw:luminance="${luminance}%"/></style:style>`);
    }
    const style = `gr${[...styles.keys()].indexOf(key) + 1}`;
    return `<draw:frame draw:style-name="${style}" ${box(object)}><draw:image xlink:href="${name}" xlink:type="simple" xlink:show="embed" xlink:actuate="onLoad"/></draw:frame>`;
  };
  const pages = deck.slides.map((slide) => `<draw:page draw:name="${escape(slide.id)}" draw:master-page-name="Default">${slide.objects.map((object) => {
    const text = object.content?.text || "";
    if (object.type === "text") return `<draw:frame ${box(object)}><draw:text-box><text:p>${escape(text)}</text:p></draw:text-box></draw:frame>`;
    if (object.type === "image") return picture(object);
    if (object.type === "shape") return `<draw:rect ${box(object)}><text:p>${escape(text)}</text:p></draw:rect>`;
    return "";
  }).join("")}</draw:page>`).join("");
  const ns = (prefix, name) => `xmlns:${prefix}="urn:oasis:names:tc:opendocument:xmlns:${name}"`;
  const namespaces = `${ns("office", "office:1.0")} ${ns("draw", "drawing:1.0")} ${ns("presentation", "presentation:1.0")} ${ns("svg", "svg-compatible:1.0")} `
    + `${ns("text", "text:1.0")} ${ns("style", "style:1.0")} ${ns("fo", "xsl-fo-compatible:1.0")} xmlns:xlink="http://www.w3.org/1999/xlink" `
    + `${ns("manifest", "manifest:1.0")} office:version="1.3"`;
  const width = deck.settings?.width || 1280;
  const height = deck.settings?.height || 720;
  // Impress takes the page layout only from a styles file that has common styles, even none.
  const stylesXml = `<?xml version="1.0" encoding="UTF-8"?><office:document-styles ${namespaces}><office:styles/><office:automatic-styles>`
    + `<style:page-layout style:name="PM1"><style:page-layout-properties fo:page-width="${cm(width)}" fo:page-height="${cm(height)}" fo:margin-top="0cm" fo:margin-bottom="0cm" fo:margin-left="0cm" fo:margin-right="0cm"/></style:page-layout>`
    + `</office:automatic-styles><office:master-styles><style:master-page style:name="Default" style:page-layout-name="PM1"/></office:master-styles></office:document-styles>`;
  const contentXml = `<?xml version="1.0" encoding="UTF-8"?><office:document-content ${namespaces}><office:automatic-styles>${[...styles.values()].join("")}</office:automatic-styles>`
    + `<office:body><office:presentation>${pages}</office:presentation></office:body></office:document-content>`;
  const type = "application/vnd.oasis.opendocument.presentation";
  const manifest = `<?xml version="1.0" encoding="UTF-8"?><manifest:manifest ${ns("manifest", "manifest:1.0")} manifest:version="1.3">`
    + `<manifest:file-entry manifest:full-path="/" manifest:media-type="${type}"/>`
    + ["content.xml", "styles.xml"].map((name) => `<manifest:file-entry manifest:full-path="${name}" manifest:media-type="text/xml"/>`).join("")
    + [...pictures.values()].map(({ name, type: media }) => `<manifest:file-entry manifest:full-path="${name}" manifest:media-type="${media}"/>`).join("")
    + "</manifest:manifest>";
  return zipArchive([
    { name: "mimetype", data: Buffer.from(type) },
    { name: "content.xml", data: Buffer.from(contentXml) },
    { name: "styles.xml", data: Buffer.from(stylesXml) },
    { name: "META-INF/manifest.xml", data: Buffer.from(manifest) },
    ...[...pictures.values()].map(({ name, data }) => ({ name, data })),
  ]);
}

// LibreOffice Impress converting the deck, written once as an OpenDocument file in `folder`. Answers
// null when it is not installed, else `convert(format)`, which runs one headless convert (its process
// start included, as the editor's side includes its own) and answers the written file. The profile is
// set up by a first convert here, so no round pays for it.
function libreOfficeConverter(folder, deck) {
  if (!OFFICE) return null;
  const source = path.join(folder, "anchor.odp");
  fs.writeFileSync(source, openDocumentDeck(deck));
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

module.exports = { floorOf, floorFile, libreOfficeConverter, pageCount, OFFICE_MISSING };
