// The end markers of a line on the canvas (arrow, circle, square): a span per end that the style
// sheet draws from the line's colour and width, as the player draws them.

function lineMarkerElement(kind, side, style) {
  if (!kind || kind === "none") return null;
  const source = style || {};
  const width = Math.max(1, ruleNumber(source.lineWidth, 3));
  const marker = document.createElement("span");
  marker.className = `line-marker ${side} marker-${kind}`;
  marker.style.setProperty("--line-color", documentText(source.color) || "#667085");
  marker.style.setProperty("--line-marker-size", `${Math.max(8, 3.2 * width)}px`);
  marker.style.setProperty("--line-marker-stroke", `${Math.max(2, width)}px`);
  return marker;
}
