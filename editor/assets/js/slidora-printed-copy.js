// The printed copy of a slide (TarvoSlidoraPrintedCopy): the web view's print path paints any element
// that carries CSS filter functions as a black box and prints every picture as raw pixels at its
// stored size. So in a copy that goes to paper every picture is drawn as its box shows it (the part
// its fit and crop show, its adjustments in its pixels) at no more than its box at paper resolution,
// other filtered elements refer to an SVG filter that does the same, and (for a PDF) a photo shows a
// solid stand-in that the merge replaces by JPEG bytes.
(function () {
  "use strict";

  const SVG_NS = "http://www.w3.org/2000/svg";
  // Picture pixels per CSS pixel of the slide on paper: 300 an inch, a CSS pixel being 1/96 inch.
  const PAPER_SCALE = 300 / 96;
  // A blurred picture holds no detail finer than its blur: this many of its pixels to one blur radius do.
  const PIXELS_PER_BLUR = 3;
  // The blur's reach past the picture's edge, in blur radii.
  const BLUR_REACH = 3;
  // JPEG quality of a photo on paper, that of a slide picture's look.
  const PHOTO_QUALITY = 0.9;
  // A picture with no more distinct colours than this (among its sampled pixels) is flat art.
  const FLAT_COLOURS = 256;
  const COLOUR_SAMPLES = 40000;
  // Below this alpha a pixel lets the slide through: drawing a large opaque picture small leaves a
  // few of its pixels at 254 or so.
  const SEEN_THROUGH = 250;
  const BLUR = /blur\(\s*([-\d.]+)px\s*\)/i;
  const SVG_ADDRESS = /^data:image\/svg\+xml[;,]/i;

  window.TarvoSlidoraPrintedCopy = Object.freeze({ begin });

  // One export's printed copies. Drawn pictures and stand-ins are made once per source and reused by
  // every slide that shows the same picture; `standIns` maps each stand-in's key to its JPEG.
  function begin({ standIns = false } = {}) {
    const drawings = new Map();
    const jpegs = new Map();
    const made = new Map();
    const byAddress = new Map();
    // Pixels the hidden view decodes for a copied picture drawn for paper or shown by a stand-in.
    const printedPixels = new WeakMap();
    const hostPictures = window.TarvoSlidoraHostPictures.begin();
    let filters = 0;
    return {
      standIns: made,
      // Turns the section (a copy of `stage`) into its printed form; `pairs` are [live, copied]
      // elements, `sourceOf` gives the data address a picture's address stands for. Answers the
      // keys of the stand-ins it put in (`standIns`) and the pixel count of each distinct picture it
      // shows (`pixels`).
      async printable(section, stage, pairs, sourceOf = (address) => address) {
        const used = new Set();
        const pixels = new Map();
        const holder = filterHolder();
        const work = [];
        // Pictures first: a frame comes before its picture and gives up its blur below, while the
        // picture drawn for paper carries that blur past its edge.
        for (const [live, copied] of pairs) {
          if (copied.localName !== "img") continue;
          const frame = pictureFrame(copied);
          if (frame) heartAsClip(frame, live.parentElement.clientWidth, live.parentElement.clientHeight);
          const blur = frame ? Number((BLUR.exec(frame.style.filter || "") || [])[1] || 0) : 0;
          work.push(printedPicture(live, copied, stage, sourceOf, blur).then((key) => key && used.add(key)));
        }
        for (const [, copied] of pairs) {
          if (copied.localName === "img") continue;
          const filter = copied.style.filter;
          if (!cssFilterFunctions(filter)) continue;
          const picture = pictureOf(copied);
          const rest = picture ? filter.replace(BLUR, "").trim() : filter;
          if (!cssFilterFunctions(rest)) {
            copied.style.filter = "";
            continue;
          }
          filters += 1;
          const id = `tarvo-printed-filter-${filters}`;
          holder.firstChild.appendChild(filterElement(id, pipeline().cssFilterPrimitives(rest), { x: "-50%", y: "-50%", width: "200%", height: "200%" }));
          copied.style.filter = `url(#${id})`;
        }
        await Promise.all(work);
        if (holder.firstChild.childNodes.length > 0) section.prepend(holder);
        for (const [live, copied] of pairs) {
          const source = copied.localName === "img" ? copied.getAttribute("src") || "" : "";
          if (source) pixels.set(`${source.length}:${source.slice(-48)}`, printedPixels.get(copied) ?? live.naturalWidth * live.naturalHeight);
        }
        return { standIns: used, pixels };
      },
      // The data address of the picture the stand-in at `address` shows; undefined for any other address.
      sourceOfStandIn(address) {
        const entry = byAddress.get(address);
        return entry && entry.source;
      },
      // The section's markup with every stand-in back to its own picture.
      withoutStandIns(html) {
        let text = html;
        for (const entry of made.values()) text = text.split(entry.address).join(entry.source);
        return text;
      },
    };

    // The picture as it goes to paper, answering the key of the stand-in it put in (if any): the part
    // its box shows, drawn with its filters (and the blur of its frame) at no more than its box at
    // paper resolution, a photo as a JPEG (a stand-in where the copy has them) and anything with
    // transparency or flat colours as a PNG. A plain JPEG keeps its own bytes, cut by its box where the
    // box crops it, when they are no more than that drawing's (or, uncropped, when it is no larger).
    async function printedPicture(live, copied, stage, sourceOf, blur) {
      const source = sourceOf(copied.getAttribute("src") || "");
      if (!source) return null;
      const frame = pictureFrame(copied);
      const filter = cssFilterFunctions(copied.style.filter) || /url\(/.test(copied.style.filter || "") ? copied.style.filter : "";
      copied.style.filter = "";
      // Measured on the slide: the copy is laid out nowhere yet.
      const part = shownPart(live, frame && live.parentElement, blur, SVG_ADDRESS.test(source));
      if (!part) return null;
      // A stand-in lands where the photo's pixels would only when it can be stretched over them.
      const stretchable = part.placeable || fillsBox(live);
      const keepable = standIns && stretchable && !filter && blur === 0 && /^data:image\/jpe?g[;,]/i.test(source) && plainPicture(live, stage);
      if (keepable && !part.crops && part.source.width * part.source.height <= part.width * part.height) return keptJpeg(copied, source, part);
      const drawn = await drawnPicture(source, filter, blur, part).catch(() => null);
      if (!drawn) return null;
      if (keepable && source.length <= drawn.address.length) {
        const key = await keptJpeg(copied, source, part);
        if (key) return key;
      }
      if (part.placeable) placed(copied, part.box, part.margin);
      copied.setAttribute("src", drawn.address);
      printedPixels.set(copied, part.width * part.height);
      if (!standIns || !drawn.photo || !stretchable) return null;
      const standIn = await standInOf(drawn.address);
      if (!standIn) return null;
      copied.setAttribute("src", standIn.address);
      copied.style.objectFit = "fill";
      printedPixels.set(copied, standIn.pixels);
      return standIn.key;
    }

    // The JPEG's stand-in stretched over the whole picture (its box's clip cutting it as it cuts the
    // photo); its bytes come back in the merge.
    async function keptJpeg(copied, source, part) {
      const standIn = await standInOf(source);
      if (!standIn) return null;
      if (part.placeable) placed(copied, part.whole, 0);
      copied.style.objectFit = "fill";
      copied.setAttribute("src", standIn.address);
      printedPixels.set(copied, standIn.pixels);
      return standIn.key;
    }

    // One drawing for every slide that shows the same part of a picture with the same look at the
    // same size, so the document holds it once.
    function drawnPicture(source, filter, blur, part) {
      const { x, y, width, height } = part.source;
      // An SVG's drawing also depends on the viewport it is laid out in.
      const viewport = SVG_ADDRESS.test(source) ? `|${part.laidOut.width}x${part.laidOut.height}` : "";
      const key = `${filter}|${blur}|${x},${y},${width},${height}|${part.width}x${part.height}${viewport}`;
      let forSource = drawings.get(source);
      if (!forSource) drawings.set(source, (forSource = new Map()));
      if (!forSource.has(key)) forSource.set(key, drawPicture(source, filter, blur, part, hostPictures));
      return forSource.get(key);
    }

    function standInOf(source) {
      if (!jpegs.has(source)) {
        jpegs.set(source, jpegStandIns().make(source, jpegs.size + 1).then((entry) => {
          if (entry) {
            made.set(entry.key, entry);
            byAddress.set(entry.address, entry);
          }
          return entry;
        }).catch(() => null));
      }
      return jpegs.get(source);
    }
  }

  // ---- drawing a picture through its filters

  // The part of a picture that its box shows: the rectangle of the picture's own pixels (`source`),
  // where it lies in its frame in CSS pixels (`box`; the whole picture's rectangle is `whole`), the
  // pixel size it goes to paper at (`width`, `height`: at most its box at paper resolution, never more
  // than the source's own unless it is a `vector` picture, which has no pixels of its own), the size the
  // page lays the picture out at before any zoom (`laidOut`: an SVG's viewport) and, for a blurred frame, the margin in CSS pixels its blur reaches past
  // that box. `placeable`: the copy can be laid over those rectangles of its frame (an upright picture
  // in a frame); `crops`: the frame cuts some of the picture off. Null when the box shows nothing of it.
  function shownPart(live, frame, blur, vector) {
    const natural = { width: live.naturalWidth, height: live.naturalHeight };
    if (natural.width < 1 || natural.height < 1 || live.offsetWidth <= 0 || live.offsetHeight <= 0) return null;
    const style = window.getComputedStyle(live);
    const content = contentBox(style, live.offsetWidth, live.offsetHeight, natural);
    const shift = style.transform && style.transform !== "none" ? new DOMMatrixReadOnly(style.transform) : new DOMMatrixReadOnly();
    const [originX, originY] = style.transformOrigin.split(" ").map((value) => parseFloat(value) || 0);
    // A picture turned inside its frame is drawn whole, at the size it is shown.
    const upright = shift.b === 0 && shift.c === 0 && shift.a > 0 && shift.d > 0;
    const box = upright
      ? { x: live.offsetLeft + originX + shift.a * (content.x - originX) + shift.e, y: live.offsetTop + originY + shift.d * (content.y - originY) + shift.f,
        width: content.width * shift.a, height: content.height * shift.d }
      : { x: live.offsetLeft + content.x, y: live.offsetTop + content.y, width: content.width, height: content.height };
    const placeable = frame !== null && upright;
    const shown = placeable ? intersection(box, { x: 0, y: 0, width: frame.clientWidth, height: frame.clientHeight }) : box;
    if (!shown) return null;
    const source = {
      x: ((shown.x - box.x) / box.width) * natural.width,
      y: ((shown.y - box.y) / box.height) * natural.height,
      width: (shown.width / box.width) * natural.width,
      height: (shown.height / box.height) * natural.height,
    };
    const scale = blur > 0 ? Math.min(PAPER_SCALE, PIXELS_PER_BLUR / blur) : PAPER_SCALE;
    return {
      source,
      box: shown,
      whole: box,
      natural,
      laidOut: { width: content.width, height: content.height },
      placeable,
      crops: placeable && (shown.width < box.width - 0.01 || shown.height < box.height - 0.01),
      width: Math.max(1, Math.round(Math.min(vector ? Infinity : source.width, shown.width * scale))),
      height: Math.max(1, Math.round(Math.min(vector ? Infinity : source.height, shown.height * scale))),
      margin: blur > 0 && placeable ? blur * BLUR_REACH : 0,
    };
  }

  // Where the picture's pixels lie in its element's box, as its object fit and position lay them out.
  function contentBox(style, width, height, natural) {
    const fit = style.objectFit;
    let scaleX = width / natural.width;
    let scaleY = height / natural.height;
    if (fit === "cover" || fit === "contain") scaleX = scaleY = (fit === "cover" ? Math.max : Math.min)(scaleX, scaleY);
    else if (fit === "none") scaleX = scaleY = 1;
    else if (fit === "scale-down") scaleX = scaleY = Math.min(1, scaleX, scaleY);
    const shownWidth = natural.width * scaleX;
    const shownHeight = natural.height * scaleY;
    const [positionX, positionY] = (style.objectPosition || "50% 50%").split(" ");
    return { x: offsetOf(positionX, width - shownWidth), y: offsetOf(positionY, height - shownHeight), width: shownWidth, height: shownHeight };
  }

  function offsetOf(position, room) {
    const value = parseFloat(position) || 0;
    return /%$/.test(position || "") ? (room * value) / 100 : value;
  }

  function intersection(a, b) {
    const x = Math.max(a.x, b.x);
    const y = Math.max(a.y, b.y);
    const right = Math.min(a.x + a.width, b.x + b.width);
    const bottom = Math.min(a.y + a.height, b.y + b.height);
    return right - x > 0.01 && bottom - y > 0.01 ? { x, y, width: right - x, height: bottom - y } : null;
  }

  // The copied picture laid over exactly a rectangle of its frame (with a blur's reach around it, the
  // frame then letting it out): the part its drawing shows, or the whole picture its stand-in stands for.
  function placed(copied, { x, y, width, height }, margin) {
    Object.assign(copied.style, { position: "absolute", left: `${x - margin}px`, top: `${y - margin}px`, width: `${width + 2 * margin}px`,
      height: `${height + 2 * margin}px`, objectFit: "fill", objectPosition: "", transform: "none", maxWidth: "none", maxHeight: "none" });
    if (margin > 0) copied.parentElement.style.overflow = "visible";
  }

  // The part of the picture drawn at its paper size through an SVG filter made of its CSS filter list
  // and the blur of its frame (the blur reaching past its edge into a transparent margin); answers
  // its address and whether it is a photo (sent as JPEG) or a PNG. The host decodes a plain photo at
  // the size its part goes to paper at; the engine decodes only what the host leaves to it, whole.
  async function drawPicture(source, filter, blur, part, hostPictures) {
    const { source: shown, natural, margin } = part;
    const vector = SVG_ADDRESS.test(source);
    const scaleX = part.width / shown.width;
    const scaleY = part.height / shown.height;
    const marginX = Math.round(margin * (part.width / part.box.width));
    const marginY = Math.round(margin * (part.height / part.box.height));
    const width = part.width + 2 * marginX;
    const height = part.height + 2 * marginY;
    let canvas;
    // A canvas draws an SVG the page has shown at the size of the box it was last laid out in, whatever
    // size it is asked for: one without a viewBox then shows a corner of itself. An image element of
    // its own in the drawing lays it out anew, as the slide does.
    if (!filter && blur === 0 && !vector) {
      const reduced = await hostPictures.decodedCanvas(source, { width: natural.width * (part.width / shown.width), height: natural.height * (part.height / shown.height) });
      const picture = reduced || await decoded(source);
      const pixelsX = reduced ? reduced.width / natural.width : 1;
      const pixelsY = reduced ? reduced.height / natural.height : 1;
      canvas = sizedCanvas(width, height);
      const context = canvas.getContext("2d");
      context.imageSmoothingQuality = "high";
      context.drawImage(picture, shown.x * pixelsX, shown.y * pixelsY, shown.width * pixelsX, shown.height * pixelsY, 0, 0, width, height);
      letGoOf(picture);
    } else {
      const href = vector ? svgSizedTo(source, part.laidOut) : source.startsWith("data:") ? source : await pngOfPicture(source, natural);
      // The blur is in CSS pixels of the slide; the drawing's pixels are smaller or larger.
      const blurred = blur > 0 ? ` blur(${blur * (part.width / part.box.width)}px)` : "";
      const svg = document.createElementNS(SVG_NS, "svg");
      svg.setAttribute("width", String(width));
      svg.setAttribute("height", String(height));
      svg.setAttribute("viewBox", `0 0 ${width} ${height}`);
      const defs = document.createElementNS(SVG_NS, "defs");
      if (filter) defs.appendChild(filterElement("printed", pipeline().cssFilterPrimitives(filter), {}));
      const clip = document.createElementNS(SVG_NS, "clipPath");
      clip.setAttribute("id", "shown");
      const rect = document.createElementNS(SVG_NS, "rect");
      for (const [name, value] of Object.entries({ x: marginX, y: marginY, width: part.width, height: part.height })) rect.setAttribute(name, String(value));
      clip.appendChild(rect);
      defs.appendChild(clip);
      if (blurred) defs.appendChild(filterElement("blurred", pipeline().cssFilterPrimitives(blurred), { x: "0", y: "0", width: "100%", height: "100%", filterUnits: "userSpaceOnUse" }));
      svg.appendChild(defs);
      const image = document.createElementNS(SVG_NS, "image");
      const x = marginX - shown.x * scaleX;
      const y = marginY - shown.y * scaleY;
      // An SVG is laid out at the size the page lays it out at, as on the slide, and scaled to the drawing.
      const placement = vector
        ? { width: part.laidOut.width, height: part.laidOut.height,
          transform: `translate(${x} ${y}) scale(${(natural.width * scaleX) / part.laidOut.width} ${(natural.height * scaleY) / part.laidOut.height})` }
        : { x, y, width: natural.width * scaleX, height: natural.height * scaleY };
      for (const [name, value] of Object.entries({ ...placement, preserveAspectRatio: "none" })) image.setAttribute(name, String(value));
      if (filter) image.setAttribute("filter", "url(#printed)");
      image.setAttribute("href", href);
      // The filters see the whole picture, as on the slide; only then is it cut to the part shown,
      // which the frame's blur softens past its edge.
      const shownGroup = document.createElementNS(SVG_NS, "g");
      shownGroup.setAttribute("clip-path", "url(#shown)");
      shownGroup.appendChild(image);
      const outer = document.createElementNS(SVG_NS, "g");
      if (blurred) outer.setAttribute("filter", "url(#blurred)");
      outer.appendChild(shownGroup);
      svg.appendChild(outer);
      const address = URL.createObjectURL(new Blob([new XMLSerializer().serializeToString(svg)], { type: "image/svg+xml" }));
      try {
        const drawing = await decoded(address);
        canvas = canvasOf(drawing, width, height);
        letGoOfPicture(drawing);
      } finally {
        URL.revokeObjectURL(address);
      }
    }
    const photo = blur === 0 && (/^data:image\/jpe?g[;,]/i.test(source) || !flatOrTransparent(canvas));
    const address = photo ? canvas.toDataURL("image/jpeg", PHOTO_QUALITY) : canvas.toDataURL("image/png");
    letGoOfCanvas(canvas);
    if (!address.startsWith(photo ? "data:image/jpeg" : "data:image/png")) throw new Error("The picture could not be drawn.");
    return { address, photo };
  }

  // Whether a drawing has any transparency or so few colours that it is flat art (lossless is smaller
  // and exact there).
  function flatOrTransparent(canvas) {
    const { data } = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
    const pixels = data.length / 4;
    const step = Math.max(1, Math.floor(pixels / COLOUR_SAMPLES));
    const colours = new Set();
    for (let index = 0; index < pixels; index += 1) {
      if (data[index * 4 + 3] < SEEN_THROUGH) return true;
      if (index % step === 0 && colours.size <= FLAT_COLOURS) colours.add((data[index * 4] << 16) | (data[index * 4 + 1] << 8) | data[index * 4 + 2]);
    }
    return colours.size <= FLAT_COLOURS;
  }

  // A JPEG shows nothing but its own pixels: no adjustment, nothing that fades, masks, clips (beyond its
  // frame's edge) or blends it.
  function plainPicture(live, stage) {
    if (live.dataset.tarvoRasterFxKey) return false;
    for (let node = live; node && node !== stage; node = node.parentElement) {
      const style = window.getComputedStyle(node);
      const mask = style.maskImage || style.webkitMaskImage || "none";
      if (style.opacity !== "1" || style.filter !== "none" || style.clipPath !== "none" || mask !== "none"
        || style.mixBlendMode !== "normal") return false;
    }
    return ["0px", ""].includes(window.getComputedStyle(live.parentElement).borderTopLeftRadius);
  }

  // Whether the picture's pixels cover exactly its element's box (to within half a pixel): stretched
  // to it, or fitted to it at the box's own shape.
  function fillsBox(live) {
    const fit = window.getComputedStyle(live).objectFit;
    if (fit === "fill") return true;
    if (fit !== "cover" && fit !== "contain") return false;
    const aspect = live.naturalWidth / Math.max(1, live.naturalHeight);
    return Math.abs(live.offsetWidth - live.offsetHeight * aspect) < 0.5 && Math.abs(live.offsetHeight - live.offsetWidth / aspect) < 0.5;
  }

  // A heart mask alone becomes a clip of the same outline: printed, a mask image becomes a soft mask
  // with a transfer function, which some common PDF viewers ignore, drawing the whole picture. (With
  // feathered edges the mask is soft anyway and stays.)
  function heartAsClip(frame, width, height) {
    const mask = frame.style.maskImage || frame.style.webkitMaskImage || "";
    if (!/svg/.test(mask) || /gradient/.test(mask) || width <= 0 || height <= 0) return;
    let coordinate = 0;
    // The outline's numbers are x, y pairs in a 100 × 100 box, stretched over the frame as the mask is.
    const outline = pipeline().HEART_PATH.replace(/-?\d*\.?\d+/g, (number) => {
      const side = coordinate % 2 === 0 ? width : height;
      coordinate += 1;
      return String(Math.round(Number(number) * side * 10) / 1000);
    });
    for (const prefix of ["mask", "webkitMask"]) {
      for (const part of ["Image", "Size", "Repeat"]) frame.style[`${prefix}${part}`] = "";
    }
    frame.style.clipPath = `path("${outline}")`;
  }

  // ---- helpers

  // The SVG of a data address laid out at `size`, the box the page lays it out in, as the page lays it
  // out there. One whose root gives no size or percents of its viewport shows more or less of itself
  // by that size, at its own scale, where an image element in a drawing would stretch the 300 × 150 it
  // stands for by default over the box. One with a size of its own is fitted into the box by its
  // viewBox (a viewBox of its own size standing in for one it lacks) and its preserveAspectRatio, where
  // an image element in a drawing would stretch its own size over the box. (The picture's natural size
  // is no help: the page gives an SVG's as the size it lays it out at.)
  function svgSizedTo(source, size) {
    const comma = source.indexOf(",");
    const head = source.slice(0, comma);
    let text;
    try {
      const body = source.slice(comma + 1);
      text = /;base64$/i.test(head) ? new TextDecoder().decode(Uint8Array.from(atob(body), (character) => character.charCodeAt(0)))
        : decodeURIComponent(body);
    } catch {
      return source;
    }
    const root = new DOMParser().parseFromString(text, "image/svg+xml").documentElement;
    if (!root || root.localName !== "svg" || root.namespaceURI !== SVG_NS) return source;
    const own = (name) => /^\s*[\d.]+(?:e[-+]?\d+)?\s*(?:px|pt|pc|mm|cm|in|em|ex)?\s*$/i.test(root.getAttribute(name) || "");
    if (own("width") && own("height")) {
      if (!root.hasAttribute("viewBox")) {
        // A size in a font's units has no length outside the picture's page: such a picture is drawn as it is.
        if (["width", "height"].some((name) => /e[mx]\s*$/i.test(root.getAttribute(name)))) return source;
        root.setAttribute("viewBox", `0 0 ${root.width.baseVal.value} ${root.height.baseVal.value}`);
      }
      root.setAttribute("width", String(size.width));
      root.setAttribute("height", String(size.height));
    }
    for (const [name, length] of [["width", size.width], ["height", size.height]]) {
      if (own(name)) continue;
      const percent = /^\s*([\d.]+)%\s*$/.exec(root.getAttribute(name) || "");
      root.setAttribute(name, String(percent ? (length * Number(percent[1])) / 100 : length));
    }
    return `data:image/svg+xml;charset=utf-8,${encodeURIComponent(new XMLSerializer().serializeToString(root))}`;
  }

  function cssFilterFunctions(text) {
    return Boolean(text) && text !== "none" && pipeline().cssFilterHasFunctions(text);
  }

  function pictureFrame(image) {
    const frame = image.parentElement;
    return frame && frame.classList.contains("image-content") ? frame : null;
  }

  function pictureOf(frame) {
    return frame.classList.contains("image-content") ? frame.querySelector(":scope > img") : null;
  }

  function filterHolder() {
    const svg = document.createElementNS(SVG_NS, "svg");
    svg.setAttribute("width", "0");
    svg.setAttribute("height", "0");
    svg.setAttribute("aria-hidden", "true");
    svg.setAttribute("style", "position:absolute;width:0;height:0;overflow:hidden");
    svg.appendChild(document.createElementNS(SVG_NS, "defs"));
    return svg;
  }

  function filterElement(id, primitives, region) {
    const filter = document.createElementNS(SVG_NS, "filter");
    filter.setAttribute("id", id);
    for (const [name, value] of Object.entries(region)) filter.setAttribute(name, value);
    filter.setAttribute("color-interpolation-filters", "sRGB");
    for (const primitive of primitives) filter.appendChild(primitive);
    return filter;
  }

  function decoded(address) {
    return new Promise((resolve, reject) => {
      const picture = new Image();
      picture.onload = () => (picture.naturalWidth > 0 ? resolve(picture) : reject(new Error("The picture could not be decoded.")));
      picture.onerror = () => reject(new Error("The picture could not be decoded."));
      picture.src = address;
    });
  }

  // A decoded photo holds tens of megabytes, and a canvas its pixels, until the page's next collection,
  // which a deck's twenty photos drawn one after another do not wait for: each gives them up once drawn.
  function letGoOfPicture(picture) {
    picture.removeAttribute("src");
  }

  function letGoOf(drawable) {
    if (drawable.localName === "canvas") letGoOfCanvas(drawable);
    else letGoOfPicture(drawable);
  }

  function letGoOfCanvas(canvas) {
    canvas.width = 0;
    canvas.height = 0;
  }

  async function pngOfPicture(source, natural) {
    const picture = await decoded(source);
    const canvas = canvasOf(picture, natural.width, natural.height);
    letGoOfPicture(picture);
    const address = canvas.toDataURL("image/png");
    letGoOfCanvas(canvas);
    return address;
  }

  function canvasOf(picture, width, height) {
    const canvas = sizedCanvas(width, height);
    canvas.getContext("2d").drawImage(picture, 0, 0, width, height);
    return canvas;
  }

  function sizedCanvas(width, height) {
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    return canvas;
  }

  function pipeline() {
    return window.TarvoPresentationCore.imagePipeline;
  }

  function jpegStandIns() {
    return window.TarvoSlidoraJpegStandIns;
  }
})();
