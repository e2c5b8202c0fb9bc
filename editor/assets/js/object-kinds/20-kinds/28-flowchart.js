// Flowchart symbols: six outlines, each with a label typed on the canvas.
defineKind("flowchart", { defaultSize: [300, 160], contextualTab: "object", capabilities: { holdsText: true, editsOnCanvas: true } });
