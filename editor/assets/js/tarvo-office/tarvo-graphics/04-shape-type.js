// A stored shape kind, read case-blind ("ellipse" is the oval's older name); anything else is a rectangle.
function normalizeShapeType(kind = "rectangle") {
  const value = String(kind === null || kind === undefined ? "" : kind).toLowerCase();
  const shape = value === "ellipse" ? "oval" : value;
  return SHAPE_TYPES.includes(shape) ? shape : "rectangle";
}
