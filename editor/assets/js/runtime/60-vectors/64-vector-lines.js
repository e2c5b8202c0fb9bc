// Straight lines in the player: a bar along the box's horizontal centre (the object's rotation gives
// other directions), painted solid, dashed or dotted, with a marker at each end that asks for one.

objectVisualBuilders.line = function buildLineVisual(player, object, inner) {
  const { style } = object;
  const width = Math.max(1, core.num(style.lineWidth, 3));
  const color = textOr(style.color, "#667085");
  inner.classList.add("runtime-line-content");
  const line = document.createElement("span");
  line.className = "runtime-line";
  line.style.height = `${width}px`;
  Object.assign(line.style, linePaint(color, width, style.lineStyle));
  inner.appendChild(line);
  for (const [end, marker] of [["start", style.startMarker], ["end", style.endMarker]]) {
    if (!marker || marker === "none") continue;
    const span = document.createElement("span");
    span.className = `line-marker ${end} marker-${marker}`;
    span.style.setProperty("--line-color", color);
    span.style.setProperty("--line-marker-size", `${core.round(Math.max(8, 3.2 * width), 3)}px`);
    span.style.setProperty("--line-marker-stroke", `${Math.max(2, width)}px`);
    inner.appendChild(span);
  }
};

function linePaint(color, width, lineStyle) {
  if (lineStyle === "dashed") {
    const dash = core.round(Math.max(8, 3 * width), 3);
    const gap = core.round(Math.max(5, 1.6 * width), 3);
    return { background: `repeating-linear-gradient(90deg, ${color} 0px, ${color} ${dash}px, transparent ${dash}px, transparent ${core.round(dash + gap, 3)}px)` };
  }
  if (lineStyle === "dotted") {
    const tile = core.round(Math.max(6, 2.35 * width), 3);
    return {
      background: `radial-gradient(circle, ${color} 0%, ${color} 44%, transparent 48%) 0 0 / ${tile}px ${width}px repeat-x`,
    };
  }
  return { background: color };
}
