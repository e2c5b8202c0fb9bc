// Fills of slides and objects as CSS backgrounds. The gradient's stop list and its diamond picture, which CSS cannot draw and is a picture of nested diamonds instead, are the object
// kinds' own, as the vector views paint them.

const { GRADIENT_TYPES, gradientStopList } = objectKinds;

// The CSS background value of a fill; `box` ({width, height}) lets a circular gradient of custom size
// take its radius in pixels.
function fillPaint(style, fallbackColor, box) {
  const source = isRecord(style) ? style : {};
  if (source.fillType === "none") return "transparent";
  if (source.fillType !== "gradient") return presentOr(source.fill, fallbackColor);
  const stops = gradientStopList(source, fallbackColor);
  const stopText = stops.map((stop) => `${stop.color} ${stop.offset}%`).join(", ");
  const type = choiceOr(source.gradientType, GRADIENT_TYPES, "linear");
  const cx = numberIn(source.gradientCenterX, 50, 0, 100);
  const cy = numberIn(source.gradientCenterY, 50, 0, 100);
  if (type === "radial") {
    if (source.gradientCustomSize === true) {
      const rx = numberIn(source.gradientRadiusX, 70, 2, 300);
      const ry = numberIn(source.gradientRadiusY, rx, 2, 300);
      if (source.gradientShape === "ellipse") return `radial-gradient(ellipse ${rx}% ${ry}% at ${cx}% ${cy}%, ${stopText})`;
      if (box) {
        const radius = Math.max(1, Math.min(core.num(box.width, 0), core.num(box.height, 0)) * rx / 100);
        return `radial-gradient(circle ${core.round(radius, 2)}px at ${cx}% ${cy}%, ${stopText})`;
      }
    }
    const shape = source.gradientShape === "ellipse" ? "ellipse" : "circle";
    return `radial-gradient(${shape} at ${cx}% ${cy}%, ${stopText})`;
  }
  if (type === "diamond") {
    const picture = objectKinds.diamondGradientSvg(stops, cx, cy, core.num(source.gradientAngle, 0));
    return `url("data:image/svg+xml,${encodeURIComponent(picture)}") center / 100% 100% no-repeat`;
  }
  return `linear-gradient(${core.num(source.gradientAngle, 90)}deg, ${stopText})`;
}
