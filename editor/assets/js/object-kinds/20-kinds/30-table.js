// Tables: cells of rich text typed on the canvas.
defineKind("table", { defaultSize: [620, 300], capabilities: { holdsText: true, editsOnCanvas: true } });
