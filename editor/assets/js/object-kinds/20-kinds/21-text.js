// Text boxes: rich text typed on the canvas.
defineKind("text", { defaultSize: [520, 120], contextualTab: "object", capabilities: { holdsText: true, editsOnCanvas: true } });
