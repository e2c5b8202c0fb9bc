// The panels beside the canvas are drawn by the editor's whole pass only when what they show changed:
// each remembers the key it was last drawn under, made of the document as the panels see it (every
// part of it but where the current slide's objects stand, which no gated panel shows) and the
// interface state the panel reads. A nudge or a drag step leaves them as they are, and a selection
// redraws only the panels that show it.

// panel's draw function -> { documentParts, state }: the key it was last drawn under
const panelDrawnKeys = new Map();
// The document's part of the keys, worked out once a pass.
let panelDocumentKey = { pass: -1, parts: [] };

// Draws the panel when its key changed since it was last drawn this way. `state` lists the texts,
// numbers and flags of the interface that the panel reads.
function drawPanelIfChanged(draw, ...state) {
  const documentParts = panelDocumentParts();
  const drawn = panelDrawnKeys.get(draw);
  if (drawn && drawn.documentParts === documentParts && sameItems(drawn.state, state)) return;
  panelDrawnKeys.delete(draw);
  draw();
  panelDrawnKeys.set(draw, { documentParts, state });
}

// A document swapped or a language loaded draws every panel on the next pass.
function forgetDrawnPanels() {
  panelDrawnKeys.clear();
}

// ---- helpers

function panelDocumentParts() {
  if (panelDocumentKey.pass === viewPassNumber) return panelDocumentKey.parts;
  const current = currentSlide();
  const parts = [project, documentText(document.documentElement.lang), ...thumbnailSharedKey(), documentPartText(project.editor),
    documentPartText(project.metadata), documentPartText(project.master), documentPartText(project.masterPages),
    currentSlideId, activeScope, activeMasterPageId];
  for (const slide of project.slides) {
    if (slide !== current) {
      parts.push(slideChangeText(slide));
      continue;
    }
    for (const [name, value] of Object.entries(slide)) if (name !== "objects") parts.push(name, documentPartText(value));
    for (const object of Array.isArray(slide.objects) ? slide.objects : []) parts.push(...objectPassParts(object), String(object.z), String(object.opacity));
  }
  // Kept as the same list while its items are, so each panel compares it at no cost: a slide of a
  // hundred objects makes it thousands of texts long.
  if (!sameItems(panelDocumentKey.parts, parts)) panelDocumentKey = { pass: viewPassNumber, parts };
  panelDocumentKey.pass = viewPassNumber;
  return panelDocumentKey.parts;
}

// A new catalogue may change every label under the same language.
if (typeof window !== "undefined") window.addEventListener("tarvo:locale-changed", forgetDrawnPanels);
