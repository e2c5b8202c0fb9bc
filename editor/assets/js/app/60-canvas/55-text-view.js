// Text in views: text frames are drawn by their kind's one view, from the canvas's linked layout and
// page numbers, and the one being edited is handed to the text editor to be made its editing surface
// over that view.

function buildTextObjectContent(element, object, context) {
  objectKinds.kindView(object)(element, object, canvasTextViewContext(context));
  if (!editedInView(context) || !inlineTextEditId || inlineTextEditId !== object.id) return;
  if (element.dataset.dtpTextPath === "1") {
    // Text on a path is typed in a proxy that holds its HTML (and takes the frame's type from the view),
    // while the drawing along the path shows the caret and selection.
    element.classList.add("dtp-text-path-edit-mode");
    const proxy = document.createElement("div");
    proxy.className = "dtp-text-path-edit-proxy";
    proxy.innerHTML = normalizeRichTextContent(object.content).html;
    element.append(proxy);
    canvasSeams.wireTextSurface(proxy, object, element);
    return;
  }
  // A frame of a linked story is edited through the story's layer, which lies over its view.
  if (!linkedStoryLayerChain(object)) canvasSeams.wireTextSurface(element, object, null);
}

// What the text view needs of the canvas: the page a page-number field is on, the frame's slice of its
// story, the style it shares with the story, the document's type defaults and the list it lies in.
function canvasTextViewContext({ list, pageIndex }) {
  const settings = project && ruleIsRecord(project.settings) ? project.settings : {};
  return {
    ...KIND_VIEW_CONTEXT,
    pageNumber: Math.max(0, ruleNumber(settings.pageNumberOffset, 0)) + pageIndex + 1,
    linkedSliceHtml: linkedFrameSliceHtml,
    effectiveStyle: dtpEffectiveTextStyle,
    typography: typographyDefaults(),
    objects: list,
  };
}

// The type, paddings, placement and columns a text frame's view has, put on a surface that stands in
// for it.
function styleTextFrameLike(element, frame) {
  objectKinds.styleTextFrame(element, frame, dtpEffectiveTextStyle(frame), typographyDefaults());
}

// ---- helpers

// Only a frame linked to another shows a slice of a story; a frame on its own shows all its text.
function linkedFrameSliceHtml(object) {
  const content = object.content || {};
  if (!documentText(content.prevFrameId) && !documentText(content.nextFrameId)) return null;
  const info = dtpTextInfo(object);
  return info && typeof info.html === "string" ? info.html : null;
}

// The surface being edited: the story layer, else the path proxy, else the frame's own content element.
function activeInlineTextElement() {
  if (!inlineTextEditId || typeof document === "undefined") return null;
  const layer = document.querySelector(".dtp-story-edit-layer");
  if (layer) return layer;
  const view = [...document.querySelectorAll("#canvas .canvas-object[data-object-id]")]
    .find((node) => node.dataset.objectId === inlineTextEditId);
  if (!view) return null;
  return view.querySelector(".dtp-text-path-edit-proxy.inline-text-editing") || view.querySelector(".inline-text-editing");
}
