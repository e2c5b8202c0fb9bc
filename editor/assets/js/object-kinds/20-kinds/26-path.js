// Paths: vector outlines whose nodes are edited on the canvas.
defineKind("path", { defaultSize: [300, 180], contextualTab: "object", capabilities: { editsOnCanvas: true } });
