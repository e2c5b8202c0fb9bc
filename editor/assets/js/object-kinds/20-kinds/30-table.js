// Tables: cells of rich text typed on the canvas.
function normaliseTable(object, context) {
  const style = object.style;
  context.tableContent(object.content);
  style.background = paintColor(style.background, "#ffffff");
  style.headerBackground = paintColor(style.headerBackground, "#eef4f1");
  style.color = hexColor(style.color, "#17202a");
  style.headerColor = hexColor(style.headerColor, style.color);
  style.borderColor = hexColor(style.borderColor, "#cfd8d3");
  style.borderWidth = numberWithin(style.borderWidth, 1, 0, 12);
  style.fontFamily = fontFamilyOf(style.fontFamily, context);
  style.fontSize = numberWithin(style.fontSize, 18, 8, 80);
  style.fontWeight = fontWeightOf(style.fontWeight, "400");
  style.textAlign = oneOf(style.textAlign, ["left", "center", "right"], "left");
  style.cellPadding = numberWithin(style.cellPadding, 10, 0, 40);
  style.lineStyle = oneOf(style.lineStyle, LINE_STYLES, "solid");
  normaliseCornerRadii(style, 6);
}

defineKind("table", { defaultSize: [620, 300], capabilities: { holdsText: true, editsOnCanvas: true } ,
  normaliseFirst: normaliseTable });
