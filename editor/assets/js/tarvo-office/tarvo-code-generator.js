/*
 * QR codes and barcodes as SVG pictures (TarvoCodeGenerator). QR symbols come from the QR engine that
 * the build joins in front of this file, inside one closure, so the engine never becomes a page
 * global; the six one-dimensional symbologies are encoded here. Every failure is thrown as an Error
 * whose message the editor shows unchanged.
 */
(function () {
  "use strict";

  const VERSION = "1.0.0";
  const MIME = "image/svg+xml";
  const SVG_NS = "http://www.w3.org/2000/svg";

  async function generateQrCode(text, options) {
    return image(qrSvg(text, options), "qr-code.svg", "qr");
  }

  async function generateBarcode(text, format) {
    const code = barcodeSvg(text, format);
    return image(code.svg, `barcode-${code.format}.svg`, code.format);
  }

  function qrSvg(text, options = {}) {
    const content = text === null || text === undefined ? "" : String(text);
    if (!content) throw new Error("QR Code content is required.");
    const quiet = Math.max(0, wholeOr(options && options.quiet, 4));
    const module = Math.max(1, wholeOr(options && options.module, 6));
    const symbol = qrSymbol(content);
    const count = symbol.getModuleCount();
    const side = (count + 2 * quiet) * module;
    let path = "";
    for (let row = 0; row < count; row += 1) {
      for (let column = 0; column < count; column += 1) {
        if (symbol.isDark(row, column)) {
          path += `M${(column + quiet) * module} ${(row + quiet) * module}h${module}v${module}h-${module}z`;
        }
      }
    }
    return `<svg xmlns="${SVG_NS}" width="${side}" height="${side}" viewBox="0 0 ${side} ${side}">`
      + `<rect width="${side}" height="${side}" fill="#ffffff"/>`
      + `<path d="${path}" fill="#000000" shape-rendering="crispEdges"/></svg>`;
  }

  function barcodeSvg(text, format) {
    const name = String(format === undefined || format === null ? "" : format).trim().toLowerCase() || "code128";
    const symbology = SYMBOLOGIES[name];
    if (!symbology) throw new Error(`Unsupported barcode format: ${name}`);
    const { runs, label } = symbology.encode(text === null || text === undefined ? "" : String(text));
    return { svg: barcodePicture(runs, label, symbology.quiet), format: name, label };
  }

  window.TarvoCodeGenerator = Object.freeze({ VERSION, generateQrCode, generateBarcode, qrSvg, barcodeSvg });

  // ---- QR ----------------------------------------------------------------------------------------

  // The engine reads each character of a byte-mode text as one byte (it keeps the low byte of every
  // UTF-16 unit), so the text goes in as its UTF-8 bytes, one character each.
  function qrSymbol(text) {
    const bytes = new TextEncoder().encode(text);
    let binary = "";
    for (const byte of bytes) binary += String.fromCharCode(byte);
    const symbol = qrcode(0, "M");
    try {
      symbol.addData(binary, "Byte");
      symbol.make();
    } catch (error) {
      throw error instanceof Error ? error : new Error(String(error));
    }
    return symbol;
  }

  function wholeOr(value, fallback) {
    const number = Number(value);
    return value === undefined || value === null || !Number.isFinite(number) ? fallback : Math.round(number);
  }

  // ---- barcode pictures --------------------------------------------------------------------------

  const MODULE = 2;
  const BAR_HEIGHT = 96;

  // `runs` alternate bar and space widths in modules, starting with a bar.
  function barcodePicture(runs, label, quiet) {
    const modules = runs.reduce((sum, width) => sum + width, 0);
    const width = (modules + 2 * quiet) * MODULE;
    const height = BAR_HEIGHT + 24;
    let x = quiet * MODULE;
    let bars = "";
    runs.forEach((run, index) => {
      if (index % 2 === 0) bars += `<rect x="${x}" y="0" width="${run * MODULE}" height="${BAR_HEIGHT}"/>`;
      x += run * MODULE;
    });
    return `<svg xmlns="${SVG_NS}" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">`
      + `<rect width="${width}" height="${height}" fill="#ffffff"/>`
      + `<g fill="#000000">${bars}</g>`
      + `<text x="${width / 2}" y="114" text-anchor="middle" font-family="Arial, sans-serif" font-size="14" fill="#000000">${escapeMarkup(label)}</text></svg>`;
  }

  // Runs of equal bits ("1" bar, "0" space) as alternating widths; the pattern starts with a bar.
  function bitRuns(bits) {
    const runs = [];
    let at = 0;
    while (at < bits.length) {
      let end = at;
      while (end < bits.length && bits[end] === bits[at]) end += 1;
      runs.push(end - at);
      at = end;
    }
    return runs;
  }

  // Narrow/wide elements ("n"/"w") as widths 1 and 3.
  const narrowWide = (pattern) => Array.from(pattern, (element) => (element === "w" ? 3 : 1));

  // ---- Code 128 (code set B) ---------------------------------------------------------------------

  const CODE128 = [
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
  ];
  const START_B = 104;
  const STOP = 106;

  function code128(text) {
    if (!text) throw new Error("Code 128 content is required.");
    const values = [];
    for (let i = 0; i < text.length; i += 1) {
      const code = text.charCodeAt(i);
      if (code < 32 || code > 126) throw new Error("Code 128 browser fallback supports printable ASCII characters.");
      values.push(code - 32);
    }
    const checksum = values.reduce((sum, value, index) => sum + value * (index + 1), START_B) % 103;
    const runs = [START_B, ...values, checksum, STOP].flatMap((value) => Array.from(CODE128[value], Number));
    return { runs, label: text };
  }

  // ---- Code 39 -----------------------------------------------------------------------------------

  const CODE39 = {
    0: "nnnwwnwnn", 1: "wnnwnnnnw", 2: "nnwwnnnnw", 3: "wnwwnnnnn", 4: "nnnwwnnnw", 5: "wnnwwnnnn",
    6: "nnwwwnnnn", 7: "nnnwnnwnw", 8: "wnnwnnwnn", 9: "nnwwnnwnn", A: "wnnnnwnnw", B: "nnwnnwnnw",
    C: "wnwnnwnnn", D: "nnnnwwnnw", E: "wnnnwwnnn", F: "nnwnwwnnn", G: "nnnnnwwnw", H: "wnnnnwwnn",
    I: "nnwnnwwnn", J: "nnnnwwwnn", K: "wnnnnnnww", L: "nnwnnnnww", M: "wnwnnnnwn", N: "nnnnwnnww",
    O: "wnnnwnnwn", P: "nnwnwnnwn", Q: "nnnnnnwww", R: "wnnnnnwwn", S: "nnwnnnwwn", T: "nnnnwnwwn",
    U: "wwnnnnnnw", V: "nwwnnnnnw", W: "wwwnnnnnn", X: "nwnnwnnnw", Y: "wwnnwnnnn", Z: "nwwnwnnnn",
    "-": "nwnnnnwnw", ".": "wwnnnnwnn", " ": "nwwnnnwnn", $: "nwnwnwnnn", "/": "nwnwnnnwn", "+": "nwnnnwnwn",
    "%": "nnnwnwnwn", "*": "nwnnwnwnn",
  };

  function code39(text) {
    const content = text.trim().toUpperCase();
    if (!content) throw new Error("Code 39 content is required.");
    if ([...content].some((character) => character === "*" || !Object.prototype.hasOwnProperty.call(CODE39, character))) {
      throw new Error("Code 39 contains unsupported characters.");
    }
    const runs = [];
    [..."*" + content + "*"].forEach((character, index) => {
      if (index > 0) runs.push(1);
      runs.push(...narrowWide(CODE39[character]));
    });
    return { runs, label: content };
  }

  // ---- digit symbologies -------------------------------------------------------------------------

  const EAN_L = ["0001101", "0011001", "0010011", "0111101", "0100011", "0110001", "0101111", "0111011", "0110111", "0001011"];
  const EAN_G = ["0100111", "0110011", "0011011", "0100001", "0011101", "0111001", "0000101", "0010001", "0001001", "0010111"];
  const EAN_R = ["1110010", "1100110", "1101100", "1000010", "1011100", "1001110", "1010000", "1000100", "1001000", "1110100"];
  const EAN13_PARITY = ["LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG", "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"];
  const ITF = ["nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw", "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"];

  // The digits of a digit format with their check digit, or the format's sentence.
  function checkedDigits(text, name, length) {
    const digits = text.replace(/[\s-]/g, "");
    if (!/^\d+$/.test(digits)) throw new Error(`${name} requires digits only.`);
    if (digits.length !== length && digits.length !== length - 1) {
      throw new Error(`${name} requires ${length - 1} or ${length} digits.`);
    }
    const body = digits.slice(0, length - 1);
    let sum = 0;
    for (let i = body.length - 1, weight = 3; i >= 0; i -= 1, weight = 4 - weight) sum += Number(body[i]) * weight;
    const check = String((10 - (sum % 10)) % 10);
    if (digits.length === length && digits[length - 1] !== check) throw new Error(`${name} check digit is invalid.`);
    return body + check;
  }

  function ean13Runs(digits) {
    const parity = EAN13_PARITY[Number(digits[0])];
    let bits = "101";
    for (let i = 1; i <= 6; i += 1) bits += (parity[i - 1] === "L" ? EAN_L : EAN_G)[Number(digits[i])];
    bits += "01010";
    for (let i = 7; i <= 12; i += 1) bits += EAN_R[Number(digits[i])];
    return bitRuns(`${bits}101`);
  }

  function ean13(text) {
    const digits = checkedDigits(text, "EAN-13", 13);
    return { runs: ean13Runs(digits), label: digits };
  }

  function ean8(text) {
    const digits = checkedDigits(text, "EAN-8", 8);
    let bits = "101";
    for (let i = 0; i < 4; i += 1) bits += EAN_L[Number(digits[i])];
    bits += "01010";
    for (let i = 4; i < 8; i += 1) bits += EAN_R[Number(digits[i])];
    return { runs: bitRuns(`${bits}101`), label: digits };
  }

  function upca(text) {
    const digits = checkedDigits(text, "UPC-A", 12);
    return { runs: ean13Runs(`0${digits}`), label: digits };
  }

  function itf14(text) {
    const digits = checkedDigits(text, "ITF-14", 14);
    const runs = [1, 1, 1, 1];
    for (let i = 0; i < digits.length; i += 2) {
      const bars = narrowWide(ITF[Number(digits[i])]);
      const spaces = narrowWide(ITF[Number(digits[i + 1])]);
      for (let k = 0; k < 5; k += 1) runs.push(bars[k], spaces[k]);
    }
    runs.push(3, 1, 1);
    return { runs, label: digits };
  }

  const SYMBOLOGIES = Object.freeze({
    code128: { encode: code128, quiet: 10 },
    code39: { encode: code39, quiet: 10 },
    ean13: { encode: ean13, quiet: 9 },
    ean8: { encode: ean8, quiet: 9 },
    upca: { encode: upca, quiet: 9 },
    itf14: { encode: itf14, quiet: 10 },
  });

  // ---- results -----------------------------------------------------------------------------------

  function image(svg, name, format) {
    return { dataUrl: svgDataUrl(svg), name, format, mime: MIME, svg };
  }

  function svgDataUrl(svg) {
    if (typeof btoa !== "function") return `data:${MIME};charset=utf-8,${encodeURIComponent(svg)}`;
    let binary = "";
    for (const byte of new TextEncoder().encode(svg)) binary += String.fromCharCode(byte);
    return `data:${MIME};base64,${btoa(binary)}`;
  }

  function escapeMarkup(text) {
    return String(text).replace(/[&<>"']/g, (character) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" })[character]);
  }
})();
