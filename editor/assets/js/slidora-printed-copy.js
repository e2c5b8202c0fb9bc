// The printed copy of a slide (TarvoSlidoraPrintedCopy): the web view's print path paints any element
// that carries CSS filter functions as a black box and prints every picture as raw pixels. So in a
// copy that goes to paper an adjusted picture shows its adjustments drawn into its pixels, other
// filtered elements refer to an SVG filter that does the same, and (for a PDF) a plain JPEG picture
// shows a solid stand-in that the merge replaces by the JPEG's own bytes.
(function () {
  "use strict";

  const SVG_NS = "http://www.w3.org/2000/svg";
  // Adjusted pictures are drawn at most this large, like the adjustment pipeline's full results.
  const BAKE_SIDE_LIMIT = 1600;
  const BLUR = /blur\(\s*([-\d.]+)px\s*\)/i;

  window.TarvoSlidoraPrintedCopy = Object.freeze({ begin });

  // One export's printed copies. Drawn pictures and stand-ins are made once per source and reused by
  // every slide that shows the same picture; `standIns` maps each stand-in's key to its JPEG.
  function begin({ standIns = false } = {}) {
    const baked = new Map();
    const jpegs = { small: new Map(), full: new Map() };
    const made = new Map();
    const byAddress = new Map();
    // Pixels the hidden view decodes for a copied picture that shows a stand-in.
    const standInPixels = new WeakMap();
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
        const stageScale = stage.getBoundingClientRect().width / Math.max(1, stage.offsetWidth) || 1;
        const holder = filterHolder();
        const work = [];
        for (const [live, copied] of pairs) {
          if (copied.localName === "img") {
            work.push(printedPicture(live, copied, stage, stageScale, sourceOf).then((key) => key && used.add(key)));
            continue;
          }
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
          if (source) pixels.set(`${source.length}:${source.slice(-48)}`, standInPixels.get(copied) ?? live.naturalWidth * live.naturalHeight);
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

    // The picture drawn with its filters (and the blur of its frame), or a JPEG stand-in; answers
    // the stand-in's key when it put one in.
    async function printedPicture(live, copied, stage, stageScale, sourceOf) {
      const source = sourceOf(copied.getAttribute("src") || "");
      if (!source) return null;
      const frame = pictureFrame(copied);
      const blur = frame ? Number((BLUR.exec(frame.style.filter || "") || [])[1] || 0) : 0;
      const filter = cssFilterFunctions(copied.style.filter) || /url\(/.test(copied.style.filter || "") ? copied.style.filter : "";
      if (filter || blur > 0) {
        const drawn = await drawnPicture(source, filter, blur, live, stageScale).catch(() => null);
        copied.style.filter = "";
        if (drawn) copied.setAttribute("src", drawn);
        return null;
      }
      if (!standIns || !/^data:image\/jpe?g[;,]/i.test(source) || !plainPicture(live, stage)) return null;
      const small = fillsBox(live);
      const standIn = await standInOf(source, small);
      if (!standIn) return null;
      copied.setAttribute("src", standIn.address);
      // Stretched over the box, a stand-in of any shape lands where the photo's pixels would.
      if (small) copied.style.objectFit = "fill";
      standInPixels.set(copied, standIn.pixels);
      return standIn.key;
    }

    function drawnPicture(source, filter, blur, live, stageScale) {
      const key = `${filter}|${blur}|${live.getBoundingClientRect().width}x${live.getBoundingClientRect().height}`;
      let forSource = baked.get(source);
      if (!forSource) baked.set(source, (forSource = new Map()));
      if (!forSource.has(key)) forSource.set(key, drawPicture(source, filter, blur, live, stageScale));
      return forSource.get(key);
    }

    function standInOf(source, small) {
      const kind = small ? jpegs.small : jpegs.full;
      if (!kind.has(source)) {
        const index = jpegs.small.size + jpegs.full.size + 1;
        kind.set(source, jpegStandIns().make(source, index, { small }).then((entry) => {
          if (entry) {
            made.set(entry.key, entry);
            byAddress.set(entry.address, entry);
          }
          return entry;
        }).catch(() => null));
      }
      return kind.get(source);
    }
  }

  // ---- drawing a picture through its filters

  // The picture at its own size (at most BAKE_SIDE_LIMIT a side) drawn through an SVG filter made of
  // its CSS filter list and the blur of its frame, as a PNG address.
  async function drawPicture(source, filter, blur, live, stageScale) {
    const picture = await decoded(source);
    const natural = { width: Math.max(1, picture.naturalWidth), height: Math.max(1, picture.naturalHeight) };
    const fit = Math.min(1, BAKE_SIDE_LIMIT / Math.max(natural.width, natural.height));
    const width = Math.max(1, Math.round(natural.width * fit));
    const height = Math.max(1, Math.round(natural.height * fit));
    // The frame's blur is in CSS pixels of the slide; the drawing's pixels are the picture's own.
    const shown = displayScale(live, natural) / stageScale;
    const blurred = blur > 0 ? ` blur(${(blur / Math.max(1e-6, shown)) * fit}px)` : "";
    const href = source.startsWith("data:") ? source : canvasOf(picture, natural.width, natural.height).toDataURL("image/png");
    const svg = document.createElementNS(SVG_NS, "svg");
    svg.setAttribute("width", String(width));
    svg.setAttribute("height", String(height));
    svg.setAttribute("viewBox", `0 0 ${width} ${height}`);
    const defs = document.createElementNS(SVG_NS, "defs");
    defs.appendChild(filterElement("printed", pipeline().cssFilterPrimitives(`${filter}${blurred}`), { x: "0", y: "0", width: "100%", height: "100%" }));
    svg.appendChild(defs);
    const image = document.createElementNS(SVG_NS, "image");
    for (const [name, value] of Object.entries({ x: 0, y: 0, width, height, preserveAspectRatio: "none", filter: "url(#printed)" })) {
      image.setAttribute(name, String(value));
    }
    image.setAttribute("href", href);
    svg.appendChild(image);
    const address = URL.createObjectURL(new Blob([new XMLSerializer().serializeToString(svg)], { type: "image/svg+xml" }));
    try {
      const drawn = await decoded(address);
      const canvas = canvasOf(drawn, width, height);
      const result = canvas.toDataURL("image/png");
      if (!result.startsWith("data:image/png")) throw new Error("The picture could not be drawn.");
      return result;
    } finally {
      URL.revokeObjectURL(address);
    }
  }

  // Pixels of the slide per pixel of the picture, as the picture's fit lays it out.
  function displayScale(live, natural) {
    const box = live.getBoundingClientRect();
    const x = box.width / natural.width;
    const y = box.height / natural.height;
    const fit = window.getComputedStyle(live).objectFit;
    if (fit === "cover") return Math.max(x, y);
    if (fit === "contain") return Math.min(x, y);
    return x;
  }

  // A JPEG shows nothing but its own pixels: no adjustment, nothing that fades, masks, clips or
  // blends it, and the whole picture inside its frame.
  function plainPicture(live, stage) {
    if (live.dataset.tarvoRasterFxKey) return false;
    for (let node = live; node && node !== stage; node = node.parentElement) {
      const style = window.getComputedStyle(node);
      const mask = style.maskImage || style.webkitMaskImage || "none";
      if (style.opacity !== "1" || style.filter !== "none" || style.clipPath !== "none" || mask !== "none"
        || style.mixBlendMode !== "normal") return false;
    }
    if (!["0px", ""].includes(window.getComputedStyle(live.parentElement).borderTopLeftRadius)) return false;
    const frame = live.parentElement.getBoundingClientRect();
    const shown = live.getBoundingClientRect();
    const inside = shown.left >= frame.left - 1 && shown.top >= frame.top - 1 && shown.right <= frame.right + 1 && shown.bottom <= frame.bottom + 1;
    if (!inside) return false;
    const fit = window.getComputedStyle(live).objectFit;
    if (fit !== "cover") return true;
    const aspect = live.naturalWidth / Math.max(1, live.naturalHeight);
    return Math.abs(aspect - shown.width / Math.max(1, shown.height)) <= aspect * 0.005;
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

  // ---- helpers

  function cssFilterFunctions(text) {
    return Boolean(text) && text !== "none" && pipeline().cssFilterHasFunctions(text);
  }

  function pictureFrame(image) {
    const frame = image.parentElement;
    return frame && frame.classList.contains("runtime-image-content") ? frame : null;
  }

  function pictureOf(frame) {
    return frame.classList.contains("runtime-image-content") ? frame.querySelector(":scope > img") : null;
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

  function canvasOf(picture, width, height) {
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    canvas.getContext("2d").drawImage(picture, 0, 0, width, height);
    return canvas;
  }

  function pipeline() {
    return window.TarvoPresentationCore.imagePipeline;
  }

  function jpegStandIns() {
    return window.TarvoSlidoraJpegStandIns;
  }
})();
