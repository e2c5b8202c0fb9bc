// A page script, shared by the Chromium and host checks, that draws each fixture chart as SVG and on a
// canvas side by side, then reports what the engine drew: the picture's texts, whether any two shown
// data labels overlap, and whether the canvas holds painted pixels.
"use strict";

const charts = require("../../unit/fixtures/chart-gallery.json");

function galleryScript() {
  return `
    const charts = ${JSON.stringify(charts)};
    const gallery = document.createElement("div");
    gallery.style.cssText = "position: fixed; inset: 0; z-index: 100000; background: #eef1f4; display: grid;"
      + "grid-template-columns: repeat(6, 320px); gap: 4px; padding: 4px; overflow: auto;";
    document.body.append(gallery);
    const overlaps = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    return charts.map((chart) => {
      const box = document.createElement("div");
      box.style.cssText = "width: 320px; height: 200px;";
      const canvas = document.createElement("canvas");
      canvas.style.cssText = "width: 320px; height: 200px;";
      gallery.append(box, canvas);
      const svg = TarvoCharts.renderEmbeddedChartSvg(box, chart, { width: 320, height: 200, chartLabel: "Chart" });
      const painted = TarvoCharts.paintEmbeddedChartCanvas(canvas, chart);
      const labels = [...svg.querySelectorAll("text")].filter((node) => ["#222222", "#fff"].includes(node.getAttribute("fill")));
      const boxes = labels.map((node) => node.getBBox());
      let overlapping = 0;
      boxes.forEach((a, i) => boxes.slice(i + 1).forEach((b) => { if (overlaps(a, b)) overlapping += 1; }));
      const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
      let inked = 0;
      for (let i = 0; i < pixels.length; i += 4) if (pixels[i + 3] && (pixels[i] < 200 || pixels[i + 1] < 200)) inked += 1;
      return {
        type: chart.chartType, name: svg.getAttribute("aria-label"), texts: [...svg.querySelectorAll("text")].map((node) => node.textContent),
        shapes: svg.querySelectorAll("rect, path, polyline, polygon, circle").length, dataLabels: labels.length, overlapping,
        images: svg.querySelectorAll("img").length + document.querySelectorAll("img[src=x]").length, painted, inked,
      };
    });`;
}

module.exports = { charts, galleryScript };
