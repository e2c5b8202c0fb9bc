// Shapes: one of the graphics kit's outlines with an optional label typed on the canvas.
defineKind("shape", { defaultSize: [300, 180], contextualTab: "object", capabilities: { holdsText: true, editsOnCanvas: true } });
