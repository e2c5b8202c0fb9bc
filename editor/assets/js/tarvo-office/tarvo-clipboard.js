/*
 * The office clipboard (TarvoClipboard): a versioned description of copied objects that pastes back
 * whole in the suite's applications, carried on the system clipboard as its own format and inside the
 * HTML fallback, beside the text, HTML, SVG and PNG that other programs understand. It only encodes
 * and decodes: a pasted envelope is outside input, and the pasting editor checks what it takes from it.
 */
(function () {
  "use strict";

  const VERSION = "1.1.0";
  const MIME = "application/x-tarvo-office";
  const WEB_MIME = `web ${MIME}`;
  const HTML_ATTR = "data-tarvo-office-clipboard";
  const KIND = "tarvo-office-clipboard";
  const ITEM_TYPES = ["table", "chart", "shape", "image", "text", "objects"];
  const SVG_NS = "http://www.w3.org/2000/svg";
  // item type -> the text, HTML and SVG a lone item of it leaves for programs that read none of ours.
  const LONE_ITEM_FALLBACKS = new Map([
    ["table", tableFallback],
    ["chart", (item) => {
      const geometry = isRecord(item.geometry) ? item.geometry : {};
      const svg = chartSvg(item, positive(geometry.width, 640), positive(geometry.height, 380));
      const title = chartTitle(item);
      return { text: String(item.name || title || "Chart"), html: `<div>${svg}</div>`, svg };
    }],
    ["shape", (item) => {
      const svg = shapeSvg(item);
      return { text: String(itemText(item) || item.name || "Shape"), html: `<div>${svg}</div>`, svg };
    }],
  ]);

  function createEnvelope({ sourceApp, sourceVersion, items, metadata } = {}) {
    return {
      kind: KIND,
      version: 1,
      createdAt: new Date().toISOString(),
      source: { app: textOr(sourceApp, "unknown"), version: textOr(sourceVersion, "") },
      items: (Array.isArray(items) ? items : []).map(normalizeItem).filter(Boolean),
      metadata: copyObject(metadata),
    };
  }

  function normalizeItem(item) {
    if (!isRecord(item)) return null;
    const type = String(item.type ?? "").toLowerCase();
    if (!ITEM_TYPES.includes(type)) return null;
    return {
      type,
      id: String(item.id ?? ""),
      name: String(item.name ?? ""),
      data: copyObject(item.data),
      style: copyObject(item.style),
      geometry: copyObject(item.geometry),
      accessibility: copyObject(item.accessibility),
      native: item.native === undefined || item.native === null ? null : deepCopy(item.native, null),
    };
  }

  function encodeEnvelope(envelope) {
    const value = isEnvelope(envelope) ? envelope : createEnvelope(isRecord(envelope) ? envelope : {});
    let binary = "";
    for (const byte of new TextEncoder().encode(JSON.stringify(value))) binary += String.fromCharCode(byte);
    return btoa(binary);
  }

  function decodeEnvelope(text) {
    try {
      const binary = atob(String(text ?? "").trim());
      if (!binary) return null;
      const bytes = Uint8Array.from(binary, (character) => character.charCodeAt(0));
      const value = JSON.parse(new TextDecoder("utf-8").decode(bytes));
      return isRecord(value) && value.kind === KIND && Number(value.version) === 1 ? value : null;
    } catch {
      return null;
    }
  }

  function htmlEmbed(html, envelope) {
    const fallback = String(html ?? "");
    if (!envelope) return fallback;
    return `<div ${HTML_ATTR}="${escapeHtml(encodeEnvelope(envelope))}">${fallback}</div>`;
  }

  function envelopeFromHtml(html) {
    const match = CARRIER.exec(String(html ?? ""));
    return match ? decodeEnvelope(match[1] ?? match[2]) : null;
  }

  function envelopeFromClipboard(read) {
    if (!isRecord(read)) return null;
    if (isRecord(read.envelope) && read.envelope.kind === KIND) return read.envelope;
    for (const key of ["office", "custom", MIME, WEB_MIME]) {
      const value = read[key];
      if (value === undefined || value === null || value === "") continue;
      if (typeof value === "string") {
        const envelope = decodeEnvelope(value);
        if (envelope) return envelope;
      }
      break;
    }
    return envelopeFromHtml(read.html);
  }

  function fallbackForEnvelope(envelope) {
    const items = isRecord(envelope) && Array.isArray(envelope.items) ? envelope.items.filter(isRecord) : [];
    if (!items.length) return { text: "", html: "", svg: "" };
    const lone = items.length === 1 ? LONE_ITEM_FALLBACKS.get(items[0].type) : null;
    if (lone) return lone(items[0]);
    const lines = items.map((item) => String(itemText(item) || item.name || item.type || "")).filter(Boolean);
    return { text: lines.join("\n"), html: `<div>${lines.map(escapeHtml).join("<br>")}</div>`, svg: "" };
  }

  function clipboardPayload(envelope, overrides = {}) {
    const given = isRecord(overrides) ? overrides : {};
    const fallback = fallbackForEnvelope(envelope);
    const pick = (key) => (given[key] !== undefined && given[key] !== null ? String(given[key]) : fallback[key]);
    return {
      office: encodeEnvelope(envelope),
      mime: MIME,
      webMime: WEB_MIME,
      text: pick("text"),
      html: htmlEmbed(pick("html"), envelope),
      svg: pick("svg"),
      png: given.png || null,
      envelope,
    };
  }

  async function clipboardPayloadAsync(envelope, overrides = {}) {
    const given = isRecord(overrides) ? { ...overrides } : {};
    if (given.svg === undefined || given.svg === null) given.svg = fallbackForEnvelope(envelope).svg;
    if (!given.png) {
      const first = isRecord(envelope) && Array.isArray(envelope.items) && isRecord(envelope.items[0]) ? envelope.items[0] : {};
      const geometry = isRecord(first.geometry) ? first.geometry : {};
      given.png = await svgToPngDataUrl(given.svg, positive(geometry.width, 640), positive(geometry.height, 360));
    }
    return clipboardPayload(envelope, given);
  }

  function shapeItemFromPresentationObject(object) {
    if (!isRecord(object) || object.type !== "shape") return null;
    const content = isRecord(object.content) ? object.content : {};
    const style = isRecord(object.style) ? object.style : {};
    const number = (value, fallback) => (Number.isFinite(Number(value)) && value !== null && value !== "" ? Number(value) : fallback);
    return normalizeItem({
      type: "shape",
      id: object.id,
      name: object.name,
      data: { shapeType: String(content.shapeType || object.shapeType || "rectangle"), text: String(content.text ?? object.text ?? "") },
      style,
      geometry: {
        x: number(object.x, 0),
        y: number(object.y, 0),
        width: number(object.width, 300),
        height: number(object.height, 180),
        rotation: number(object.rotation, 0),
        opacity: number(object.opacity ?? style.opacity, 1),
        flipX: style.flipX === true,
        flipY: style.flipY === true,
      },
      accessibility: object.accessibility,
      native: object,
    });
  }

  function embeddedChartConfig(item) {
    const data = isRecord(item) && isRecord(item.data) ? item.data : {};
    const charts = window.TarvoCharts;
    return charts ? charts.normalizeEmbeddedChart(data.config) : null;
  }

  function shapeSvg(item) {
    const style = isRecord(item?.style) ? item.style : {};
    const geometry = isRecord(item?.geometry) ? item.geometry : {};
    const data = isRecord(item?.data) ? item.data : {};
    const width = Math.max(1, finite(geometry.width, 300));
    const height = Math.max(1, finite(geometry.height, 180));
    const fill = style.fillType === "none" ? "none" : attribute(style.fill || style.background || "#dbeafe");
    const stroke = attribute(style.borderColor || "#2563eb");
    const strokeWidth = Math.max(0, finite(style.borderWidth, 1));
    const paint = `fill="${fill}" stroke="${stroke}" stroke-width="${strokeWidth}"`;
    let body;
    switch (data.shapeType) {
      case "oval":
        body = `<ellipse cx="${width / 2}" cy="${height / 2}" rx="${Math.max(0, width / 2 - strokeWidth)}" ry="${Math.max(0, height / 2 - strokeWidth)}" ${paint}/>`;
        break;
      case "triangle":
        body = `<polygon points="${width / 2},0 ${width},${height} 0,${height}" ${paint}/>`;
        break;
      case "diamond":
        body = `<polygon points="${width / 2},0 ${width},${height / 2} ${width / 2},${height} 0,${height / 2}" ${paint}/>`;
        break;
      default: {
        const inset = strokeWidth / 2;
        body = `<rect x="${inset}" y="${inset}" width="${Math.max(0, width - strokeWidth)}" height="${Math.max(0, height - strokeWidth)}" rx="${Math.max(0, finite(style.radius, 0))}" ${paint}/>`;
      }
    }
    const text = String(data.text ?? "");
    const label = text
      ? `<text x="${width / 2}" y="${height / 2}" text-anchor="middle" dominant-baseline="middle" font-family="${attribute(style.fontFamily || "Arial")}" font-size="${finite(style.fontSize, 16)}" fill="${attribute(style.color || "#17202a")}">${escapeHtml(text)}</text>`
      : "";
    const rotation = finite(geometry.rotation, 0);
    const turn = rotation ? ` transform="rotate(${rotation} ${width / 2} ${height / 2})"` : "";
    return `<svg xmlns="${SVG_NS}" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}"><g${turn}>${body}${label}</g></svg>`;
  }

  async function svgToPngDataUrl(svg, width, height) {
    if (!svg || typeof URL === "undefined" || typeof URL.createObjectURL !== "function") return null;
    const pixels = (value, fallback) => Math.min(4096, Math.max(1, Math.round(Number.isFinite(Number(value)) ? Number(value) : fallback)));
    const canvas = document.createElement("canvas");
    canvas.width = pixels(width, 640);
    canvas.height = pixels(height, 360);
    let address = null;
    try {
      const context = canvas.getContext("2d");
      if (!context) return null;
      address = URL.createObjectURL(new Blob([String(svg)], { type: "image/svg+xml" }));
      const image = await loadImage(address);
      context.drawImage(image, 0, 0, canvas.width, canvas.height);
      return canvas.toDataURL("image/png");
    } catch {
      return null;
    } finally {
      if (address) URL.revokeObjectURL(address);
    }
  }

  window.TarvoClipboard = Object.freeze({
    VERSION,
    MIME,
    WEB_MIME,
    HTML_ATTR,
    KIND,
    createEnvelope,
    normalizeItem,
    encodeEnvelope,
    decodeEnvelope,
    htmlEmbed,
    envelopeFromHtml,
    envelopeFromClipboard,
    fallbackForEnvelope,
    clipboardPayload,
    clipboardPayloadAsync,
    shapeItemFromPresentationObject,
    embeddedChartConfig,
    chartSvg,
    shapeSvg,
    svgToPngDataUrl,
  });

  // ---- helpers ---------------------------------------------------------------------------------

  const CARRIER = new RegExp(`${HTML_ATTR}\\s*=\\s*(?:"([^"']*)"|'([^"']*)')`, "i");

  function isRecord(value) {
    return value !== null && typeof value === "object" && !Array.isArray(value);
  }

  function isEnvelope(value) {
    return isRecord(value) && value.kind === KIND;
  }

  function textOr(value, fallback) {
    return value === undefined || value === null || value === "" ? fallback : String(value);
  }

  function deepCopy(value, fallback) {
    try {
      const text = JSON.stringify(value);
      return text === undefined ? fallback : JSON.parse(text);
    } catch {
      return fallback;
    }
  }

  function copyObject(value) {
    if (!isRecord(value)) return {};
    const copy = deepCopy(value, {});
    return isRecord(copy) ? copy : {};
  }

  function finite(value, fallback) {
    const number = Number(value);
    return value === null || value === "" || !Number.isFinite(number) ? fallback : number;
  }

  function positive(value, fallback) {
    const number = finite(value, fallback);
    return number > 0 ? number : fallback;
  }

  function itemText(item) {
    return isRecord(item.data) && typeof item.data.text === "string" ? item.data.text : "";
  }

  function escapeHtml(text) {
    return String(text).replace(/[&<>"']/g, (character) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" })[character]);
  }

  // A style value written into markup: quotes, angle brackets and semicolons cannot end the attribute
  // or the declaration it stands in.
  function attribute(value) {
    return String(value ?? "").replace(/["'<>;]/g, "");
  }

  function loadImage(address) {
    return new Promise((resolve, reject) => {
      const image = new Image();
      image.onload = () => resolve(image);
      image.onerror = () => reject(new Error("The picture could not be drawn."));
      image.src = address;
    });
  }

  // ---- tables ------------------------------------------------------------------------------------

  function tableFallback(item) {
    const data = isRecord(item.data) ? item.data : {};
    const matrix = Array.isArray(data.matrix) ? data.matrix.map((row) => (Array.isArray(row) ? row : [])) : [];
    const cells = Array.isArray(data.cells) ? data.cells : [];
    const columns = matrix.reduce((most, row) => Math.max(most, row.length), 0);
    const cellText = (row, column) => String(matrix[row][column] ?? "");
    const text = matrix.map((row, rowIndex) => Array.from({ length: columns }, (_, column) => cellText(rowIndex, column)).join("\t")).join("\n");
    const rows = matrix.map((row, rowIndex) => {
      const tds = Array.from({ length: columns }, (_, column) => {
        const record = Array.isArray(cells[rowIndex]) && isRecord(cells[rowIndex][column]) ? cells[rowIndex][column] : {};
        const style = cellStyle(isRecord(record.s) ? record.s : {});
        return `<td${style ? ` style="${style}"` : ""}>${escapeHtml(cellText(rowIndex, column))}</td>`;
      });
      return `<tr>${tds.join("")}</tr>`;
    });
    return { text, html: `<table>${rows.join("")}</table>`, svg: "" };
  }

  function cellStyle(style) {
    const set = (value) => value !== undefined && value !== null && value !== "";
    const parts = [];
    if (set(style.fontFamily)) parts.push(`font-family:${attribute(style.fontFamily)}`);
    if (set(style.fontSize)) parts.push(`font-size:${finite(style.fontSize, 11)}pt`);
    if (set(style.fontWeight)) parts.push(`font-weight:${attribute(style.fontWeight)}`);
    if (set(style.fontStyle)) parts.push(`font-style:${attribute(style.fontStyle)}`);
    if (set(style.textDecoration)) parts.push(`text-decoration:${attribute(style.textDecoration)}`);
    if (set(style.color)) parts.push(`color:${attribute(style.color)}`);
    const background = set(style.background) ? style.background : style.fill;
    if (set(background)) parts.push(`background:${attribute(background)}`);
    if (set(style.textAlign)) parts.push(`text-align:${attribute(style.textAlign)}`);
    return parts.join(";");
  }

  // ---- charts ------------------------------------------------------------------------------------

  function chartTitle(item) {
    const config = isRecord(item.data) && isRecord(item.data.config) ? item.data.config : {};
    return typeof config.title === "string" ? config.title : "";
  }

  function chartSvg(item, width, height) {
    const w = Math.max(120, finite(width, 640));
    const h = Math.max(80, finite(height, 380));
    const style = isRecord(item?.style) ? item.style : {};
    const background = attribute(style.background || "#ffffff");
    const border = attribute(style.borderColor || "#cfd8d3");
    return `<svg xmlns="${SVG_NS}" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}">`
      + `<rect x="0" y="0" width="${w}" height="${h}" fill="${background}" stroke="${border}"/>`
      + chartBody(item, w, h, style)
      + "</svg>";
  }

  const CHART_INK = Object.freeze({ secondary: "#667085", grid: "#d9dee5", axis: "#8a94a3" });

  // The chart's scene from the chart engine, drawn in the plain order a picture for other programs
  // needs: title, pie wedges or axes and series, legend. Nothing is drawn without the engine.
  function chartBody(item, width, height, style) {
    const charts = window.TarvoCharts;
    if (!charts) return "";
    const config = embeddedChartConfig(item);
    const scene = charts.canonicalEmbeddedChartScene(config, width, height);
    const ink = attribute(style.color || "#17202a");
    const text = (x, y, content, size, fill, anchor = "middle", extra = "") =>
      `<text x="${x}" y="${y}" text-anchor="${attribute(anchor)}" font-family="Arial,sans-serif" font-size="${size}"${extra} fill="${fill}">${escapeHtml(content)}</text>`;
    const line = (segment, stroke, width = 1) => (segment
      ? `<line x1="${segment.x1}" y1="${segment.y1}" x2="${segment.x2}" y2="${segment.y2}" stroke="${stroke}" stroke-width="${width}"/>` : "");
    let out = scene.title ? text(scene.title.x, scene.title.y, scene.title.text, 18, ink, "middle", ' font-weight="600"') : "";
    if (scene.pie) {
      out += pieWedges(scene.pie, ink, text);
    } else {
      const axis = scene.valueAxis;
      if (axis && config.showYAxis !== false) {
        for (const tick of axis.major || []) {
          if (config.showGridlines !== false) out += line(tick.gridLine, CHART_INK.grid);
          out += line(tick.tickLine, CHART_INK.axis);
          if (tick.labelPoint) out += text(tick.labelPoint.x, tick.labelPoint.y, tick.label, 10, CHART_INK.secondary, tick.labelPoint.anchor);
        }
        for (const tick of axis.minor || []) out += line(tick.tickLine, CHART_INK.axis, 0.7);
      }
      if (config.showXAxis !== false) {
        for (const label of scene.categories || []) {
          if (label.visible !== false) out += text(label.x, label.y, label.label, 10, CHART_INK.secondary, label.anchor || "middle");
        }
      }
      for (const series of scene.series || []) out += seriesMarkup(series, ink, text);
    }
    for (const entry of scene.legend || []) {
      const swatch = entry.swatch || {};
      out += `<rect x="${swatch.x}" y="${swatch.y}" width="${swatch.w ?? 9}" height="${swatch.h ?? 9}" fill="${attribute(entry.color)}"/>`;
      if (entry.text) out += text(entry.text.x, entry.text.y, entry.label, 11, ink, entry.text.anchor || "start");
    }
    return out;
  }

  function pieWedges(pie, ink, text) {
    let out = "";
    for (const slice of pie.slices || []) {
      if (!(slice.value > 0)) continue;
      const fill = attribute(slice.color);
      if (slice.endAngle - slice.startAngle >= Math.PI * 2 - 1e-9) {
        out += `<circle cx="${pie.cx}" cy="${pie.cy}" r="${pie.radius}" fill="${fill}" stroke="#ffffff"/>`;
      } else {
        const point = (angle) => `${pie.cx + Math.cos(angle) * pie.radius} ${pie.cy + Math.sin(angle) * pie.radius}`;
        out += `<path d="M${pie.cx} ${pie.cy}L${point(slice.startAngle)}A${pie.radius} ${pie.radius} 0 ${slice.largeArc} 1 ${point(slice.endAngle)}Z" fill="${fill}" stroke="#ffffff"/>`;
      }
      if (slice.label) {
        const x = pie.cx + Math.cos(slice.midAngle) * pie.radius * 0.65;
        const y = pie.cy + Math.sin(slice.midAngle) * pie.radius * 0.65;
        out += text(x, y, slice.label, 10, ink);
      }
    }
    return out;
  }

  const DASHES = Object.freeze({ dash: "8 5", dot: "2 4" });

  function seriesMarkup(series, ink, text) {
    const color = attribute(series.color);
    if (series.kind === "line") {
      const points = (series.points || []).map((point) => `${point.x},${point.y}`).join(" ");
      const dash = DASHES[series.lineStyle] ? ` stroke-dasharray="${DASHES[series.lineStyle]}"` : "";
      let out = `<polyline points="${points}" fill="none" stroke="${color}" stroke-width="${finite(series.lineWidth, 3)}"${dash}/>`;
      if (series.marker !== "none") {
        for (const point of series.points || []) {
          out += series.marker === "square"
            ? `<rect x="${point.x - 3}" y="${point.y - 3}" width="6" height="6" fill="${color}"/>`
            : `<circle cx="${point.x}" cy="${point.y}" r="3" fill="${color}"/>`;
        }
      }
      if ((series.trendline || []).length >= 2) {
        const trend = series.trendline.map((point) => `${point.x},${point.y}`).join(" ");
        out += `<polyline points="${trend}" fill="none" stroke="${color}" stroke-width="1.5" stroke-dasharray="5 4"/>`;
      }
      for (const label of series.labels || []) out += text(label.x, label.y, label.text, 10, ink, label.anchor || "middle");
      return out;
    }
    if ((series.kind === "bar" || series.kind === "column") && Number.isFinite(series.x) && Number.isFinite(series.y)) {
      let out = `<rect x="${series.x}" y="${series.y}" width="${Math.max(0, finite(series.w, 0))}" height="${Math.max(0, finite(series.h, 0))}" fill="${color}"/>`;
      if (series.label) out += text(series.label.x, series.label.y, series.label.text, 10, ink, series.label.anchor || "middle");
      return out;
    }
    return "";
  }
})();
