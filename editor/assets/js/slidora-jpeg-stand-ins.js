// JPEG pictures through the print path (TarvoSlidoraJpegStandIns): the web view prints every picture
// as raw pixels, several times the JPEG's bytes and slow to compress. A plain JPEG is therefore
// printed as a stand-in, a picture in one colour of its own, and in the printed PDF that image's
// stream is replaced by the JPEG's own bytes. The printer draws an image into the box it is
// stretched over whatever its pixel size, so the stand-in is a few pixels that the printer neither
// decodes nor compresses as a photo, laid over the box the whole photo fills.
(function () {
  "use strict";

  const SOF_PLAIN = new Set([0xc0, 0xc1, 0xc2]);
  const SIDE = 8;
  const CRC_TABLE = Array.from({ length: 256 }, (_, index) => {
    let value = index;
    for (let bit = 0; bit < 8; bit += 1) value = value & 1 ? 0xedb88320 ^ (value >>> 1) : value >>> 1;
    return value >>> 0;
  });

  window.TarvoSlidoraJpegStandIns = Object.freeze({ facts, make, restore });

  // What the JPEG's header says: its size, colour components and whether it is stored upright.
  // Null for bytes that are no JPEG or end before their frame header.
  function facts(bytes) {
    if (bytes.length < 4 || bytes[0] !== 0xff || bytes[1] !== 0xd8) return null;
    let at = 2;
    let orientation = 1;
    let frame = null;
    while (at + 4 <= bytes.length && !frame) {
      if (bytes[at] !== 0xff) return null;
      const marker = bytes[at + 1];
      if (marker === 0xff) {
        at += 1;
        continue;
      }
      if (marker === 0xda || marker === 0xd9) break;
      const length = (bytes[at + 2] << 8) | bytes[at + 3];
      const body = at + 4;
      if (marker === 0xe1 && text(bytes, body, 6) === "Exif\0\0") orientation = exifOrientation(bytes, body + 6, at + 2 + length);
      if (marker >= 0xc0 && marker <= 0xcf && ![0xc4, 0xc8, 0xcc].includes(marker) && body + 6 <= bytes.length) {
        frame = { marker, precision: bytes[body], height: (bytes[body + 1] << 8) | bytes[body + 2],
          width: (bytes[body + 3] << 8) | bytes[body + 4], components: bytes[body + 5] };
      }
      at += 2 + length;
    }
    if (!frame) return null;
    const plain = SOF_PLAIN.has(frame.marker) && frame.precision === 8 && [1, 3].includes(frame.components);
    return { width: frame.width, height: frame.height, components: frame.components, upright: orientation === 1, plain };
  }

  // The stand-in of a JPEG data address, the `index`-th of its export: null unless the JPEG can go
  // into a PDF as it is (8-bit grey or colour, baseline or progressive, upright).
  async function make(source, index) {
    const bytes = window.TarvoOfficePlatform.base64Bytes(source.slice(source.indexOf(",") + 1));
    const jpeg = facts(bytes);
    if (!jpeg || !jpeg.plain || !jpeg.upright || jpeg.width < 1 || jpeg.height < 1) return null;
    const colour = [0xa7 ^ ((index >> 8) & 0xff), 0x3d ^ (index & 0xff), 0x6b];
    const png = await solidPng(SIDE, SIDE, colour);
    const address = `data:image/png;base64,${window.TarvoOfficePlatform.bytesBase64(png)}`;
    return { key: standInKey(SIDE, SIDE, colour), address, pixels: SIDE * SIDE, source, bytes, width: jpeg.width,
      height: jpeg.height, components: jpeg.components };
  }

  // Replaces, in a loaded PDF (pdf-lib), every image that is one of `standIns` by that JPEG, in the
  // colour space the printed image had (grey for a grey JPEG). Answers the keys it found.
  async function restore(pdf, standIns) {
    const { PDFName, PDFDict, PDFRawStream, PDFRef } = window.PDFLib;
    const found = new Set();
    const visited = new Set();
    const visit = async (resources) => {
      const xobjects = resources instanceof PDFDict ? resources.lookupMaybe(PDFName.of("XObject"), PDFDict) : undefined;
      if (!xobjects) return;
      for (const [, ref] of xobjects.entries()) {
        if (!(ref instanceof PDFRef) || visited.has(ref.toString())) continue;
        visited.add(ref.toString());
        const stream = pdf.context.lookup(ref);
        if (!(stream instanceof PDFRawStream)) continue;
        const subtype = stream.dict.get(PDFName.of("Subtype"));
        if (subtype === PDFName.of("Form")) {
          await visit(stream.dict.lookupMaybe(PDFName.of("Resources"), PDFDict));
          continue;
        }
        const standIn = subtype === PDFName.of("Image") ? standIns.get(await printedKey(stream)) : undefined;
        if (!standIn) continue;
        pdf.context.assign(ref, jpegStream(pdf.context, stream, standIn));
        found.add(standIn.key);
      }
    };
    for (const page of pdf.getPages()) await visit(page.node.Resources());
    return found;
  }

  // ---- helpers

  // A PNG of one colour, written directly: the first row holds the colour, every later row repeats
  // the one above (filter "up", all zeros), so the engine's deflate makes a few kilobytes of it.
  async function solidPng(width, height, colour) {
    const row = width * 3 + 1;
    const raw = new Uint8Array(row * height);
    for (let x = 0; x < width; x += 1) raw.set(colour, 1 + x * 3);
    for (let y = 1; y < height; y += 1) raw[y * row] = 2;
    const source = new ReadableStream({
      start(controller) {
        controller.enqueue(raw);
        controller.close();
      },
    });
    const compressed = new Uint8Array(await new Response(source.pipeThrough(new CompressionStream("deflate"))).arrayBuffer());
    const header = new Uint8Array(13);
    const view = new DataView(header.buffer);
    view.setUint32(0, width);
    view.setUint32(4, height);
    header.set([8, 2, 0, 0, 0], 8);
    return window.TarvoOfficePlatform.joinedBytes([new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk("IHDR", header), chunk("IDAT", compressed),
      chunk("IEND", new Uint8Array(0))]);
  }

  function chunk(type, data) {
    const bytes = new Uint8Array(12 + data.length);
    const view = new DataView(bytes.buffer);
    view.setUint32(0, data.length);
    for (let index = 0; index < 4; index += 1) bytes[4 + index] = type.charCodeAt(index);
    bytes.set(data, 8);
    let crc = 0xffffffff;
    for (let index = 4; index < 8 + data.length; index += 1) crc = CRC_TABLE[(crc ^ bytes[index]) & 0xff] ^ (crc >>> 8);
    view.setUint32(8 + data.length, (crc ^ 0xffffffff) >>> 0);
    return bytes;
  }

  function standInKey(width, height, colour) {
    return `${width}x${height}:${colour.join(",")}`;
  }

  // The key a printed image would have as a stand-in: its size and its first pixel. Only 8-bit
  // images compressed with nothing but Flate can be one.
  async function printedKey(stream) {
    const { PDFName, PDFNumber } = window.PDFLib;
    const number = (key) => {
      const value = stream.dict.get(PDFName.of(key));
      return value instanceof PDFNumber ? value.asNumber() : NaN;
    };
    if (number("BitsPerComponent") !== 8 || stream.dict.get(PDFName.of("Filter")) !== PDFName.of("FlateDecode")
      || stream.dict.has(PDFName.of("DecodeParms"))) return "";
    const first = await inflatedStart(stream.getContents(), 3).catch(() => null);
    return first && first.length === 3 ? standInKey(number("Width"), number("Height"), [...first]) : "";
  }

  // The first `count` bytes of a Flate stream, inflated by the engine only as far as they need: a
  // printed picture is megabytes once inflated.
  async function inflatedStart(contents, count) {
    const source = new ReadableStream({
      start(controller) {
        controller.enqueue(contents);
        controller.close();
      },
    });
    const reader = source.pipeThrough(new DecompressionStream("deflate")).getReader();
    const taken = [];
    while (taken.length < count) {
      const { value, done } = await reader.read();
      if (done) break;
      taken.push(...value.subarray(0, count - taken.length));
    }
    reader.cancel().catch(() => null);
    return taken;
  }

  function jpegStream(context, printed, standIn) {
    const { PDFName, PDFNumber, PDFRawStream } = window.PDFLib;
    const dict = context.obj({ Type: "XObject", Subtype: "Image", BitsPerComponent: 8, Filter: "DCTDecode" });
    dict.set(PDFName.of("Width"), PDFNumber.of(standIn.width));
    dict.set(PDFName.of("Height"), PDFNumber.of(standIn.height));
    const space = printed.dict.get(PDFName.of("ColorSpace"));
    dict.set(PDFName.of("ColorSpace"), standIn.components === 1 || !space ? PDFName.of(standIn.components === 1 ? "DeviceGray" : "DeviceRGB") : space);
    dict.set(PDFName.of("Length"), PDFNumber.of(standIn.bytes.length));
    return PDFRawStream.of(dict, standIn.bytes);
  }

  // The orientation tag of an Exif block's first directory (1, upright, when it has none).
  function exifOrientation(bytes, start, end) {
    const little = text(bytes, start, 2) === "II";
    const read = (at, size) => {
      if (at + size > end) return -1;
      let value = 0;
      for (let index = 0; index < size; index += 1) value = value * 256 + bytes[at + (little ? size - 1 - index : index)];
      return value;
    };
    const directory = start + read(start + 4, 4);
    const entries = read(directory, 2);
    for (let index = 0; index < entries; index += 1) {
      const entry = directory + 2 + index * 12;
      if (read(entry, 2) === 0x0112) return read(entry + 8, 2);
    }
    return 1;
  }

  function text(bytes, at, length) {
    return String.fromCharCode(...bytes.subarray(at, Math.min(bytes.length, at + length)));
  }
})();
