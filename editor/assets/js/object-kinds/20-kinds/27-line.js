// Straight lines: a bar along the box's horizontal centre (the object's rotation gives other
// directions), painted solid, dashed or dotted, with a marker at each end that asks for one (arrow,
// circle, square: a span the style sheet draws from the line's colour and width).

function drawLineView(element, object) {
  const style = isRecord(object.style) ? object.style : {};
  const width = Math.max(1, numberOr(style.lineWidth, 3));
  const color = textOr(style.color, "#667085");
  element.classList.add("line-content");
  const line = document.createElement("span");
  line.className = "line-stroke";
  line.style.height = `${width}px`;
  line.style.background = linePaint(color, width, style.lineStyle);
  element.appendChild(line);
  for (const [end, marker] of [["start", style.startMarker], ["end", style.endMarker]]) {
    if (!marker || marker === "none") continue;
    const span = document.createElement("span");
    span.className = `line-marker ${end} marker-${marker}`;
    span.style.setProperty("--line-color", color);
    span.style.setProperty("--line-marker-size", `${roundTo(Math.max(8, 3.2 * width))}px`);
    span.style.setProperty("--line-marker-stroke", `${Math.max(2, width)}px`);
    element.appendChild(span);
  }
}

function linePaint(color, width, lineStyle) {
  if (lineStyle === "dashed") {
    const dash = roundTo(Math.max(8, 3 * width));
    const gap = roundTo(Math.max(5, 1.6 * width));
    return `repeating-linear-gradient(90deg, ${color} 0px, ${color} ${dash}px, transparent ${dash}px, transparent ${roundTo(dash + gap)}px)`;
  }
  if (lineStyle === "dotted") {
    return `radial-gradient(circle, ${color} 0%, ${color} 44%, transparent 48%) 0 0 / ${roundTo(Math.max(6, 2.35 * width))}px ${width}px repeat-x`;
  }
  return color;
}

function normaliseLine(object) {
  const style = object.style;
  style.color = hexColor(style.color, "#667085");
  style.lineWidth = numberWithin(style.lineWidth, 3, 1, 40);
  style.lineStyle = oneOf(style.lineStyle, LINE_STYLES, "solid");
  style.lineCap = oneOf(style.lineCap, LINE_CAPS, "round");
  style.startMarker = oneOf(style.startMarker, LINE_MARKERS, "none");
  style.endMarker = oneOf(style.endMarker, LINE_MARKERS, "none");
  object.y = storedNumber(object.y, 100);
  object.height = storedNumber(object.height, style.lineWidth);
  fitLineToStroke(object);
}

// A line's box is as tall as its stroke, kept centred where the stroke was; whether the box changed.
function fitLineToStroke(object) {
  const height = Math.max(1, storedNumber(isRecord(object.style) ? object.style.lineWidth : undefined, 3));
  const previous = Math.max(1, storedNumber(object.height, 1));
  if (Math.abs(height - previous) < 0.001) return false;
  object.y = storedNumber(object.y, 0) + (previous - height) / 2;
  object.height = height;
  return true;
}

defineKind("line", { defaultSize: [320, 3], contextualTab: "object", capabilities: { isLineLike: true, heightIsStroke: true }, view: drawLineView,
  normaliseFirst: normaliseLine });
