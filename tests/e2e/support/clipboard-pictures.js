// A page script measuring the PNG pictures of copied charts, run in Chromium and in the host: its
// width is held to 4096 px, and a chart without geometry is pictured at 640 × 380 and rendered at
// 640 × 360.
"use strict";

const CHART_PICTURES = `
  const chart = (geometry) => TarvoClipboard.createEnvelope({ items: [{ type: "chart", geometry,
    data: { config: { chartType: "column", categories: ["A", "B"], series: [{ name: "S", values: [3, 5] }] } } }] });
  const size = (png) => {
    const bytes = Uint8Array.from(atob(png.slice("data:image/png;base64,".length)), (c) => c.charCodeAt(0));
    const view = new DataView(bytes.buffer);
    return [view.getUint32(16), view.getUint32(20)];
  };
  const wide = await TarvoClipboard.clipboardPayloadAsync(chart({ width: 5000, height: 300 }));
  const bare = await TarvoClipboard.clipboardPayloadAsync(chart({}));
  return { wide: size(wide.png), bare: size(bare.png), svg: /^<svg [^>]*width="640" height="380"/.test(bare.svg) };`;

module.exports = { CHART_PICTURES };
