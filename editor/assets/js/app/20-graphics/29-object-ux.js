// The one object interaction controller of the editor: the drawing tools start, update and finish their
// draws through it, and a tool falls back to selection after one draw.

const objectUx = createEditorObjectUx();

function createEditorObjectUx() {
  const create = graphicsMember("createObjectUxController");
  return create ? create({ shapeType: "rectangle", oneShot: true }) : null;
}
