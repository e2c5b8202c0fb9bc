// Comments: a note on the slide, shown as an icon.
// A comment keeps only its text, and its icon one size and colour.
function normaliseComment(object) {
  const style = object.style;
  object.content = { text: storedText(object.content.text) };
  object.width = 32;
  object.height = 32;
  style.background = hexColor(style.background, "#f5840b");
  style.color = "#ffffff";
  style.borderColor = hexColor(style.borderColor, "#d97706");
  style.borderWidth = numberWithin(style.borderWidth, 1, 0, 8);
  style.radius = 16;
}

defineKind("comment", { defaultSize: [32, 32], capabilities: { isNote: true },
  normalise: normaliseComment });
