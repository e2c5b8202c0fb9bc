// A page drawn small, in a slide card or beside a spread: a page-size scene with the page's five layers
// as the canvas stacks them, root objects by ascending z, hidden ones left out, as inert views. A kept
// scene keeps each view by its layer and object id with what it was drawn from, as the canvas does: a
// changed page redraws the views of the objects that changed and moves or restyles the rest.

const THUMBNAIL_STRIPPED_CLASSES = Object.freeze(["context-object", "selected", "multi-selected", "group-selected", "locked", "path-node-editing"]);
const THUMBNAIL_STRIPPED_PARTS = ".object-logic-badge, .resize-handle, .rotation-handle, .line-endpoint-handle, .crop-edge-handle, .path-node-editor, .gradient-edit-overlay";
const THUMBNAIL_FAILURE_WARNING = "[Tarvo Slidora] Thumbnail object render failed; keeping slide thumbnail available.";

// A scene and its views: { scene, views: Map(`${layer}\u0000${id}` -> { view, key }), size }.
function createPageScene() {
  const scene = document.createElement("div");
  scene.className = "slide-thumb-scene";
  return { scene, views: new Map(), size: "" };
}

// A scene drawn from nothing.
function pageThumbnailScene(slide, index, master) {
  const kept = createPageScene();
  syncPageScene(kept, slide, index, master);
  return kept.scene;
}

// Brings a kept scene up to date with the page; a view that fails to build is left out and the rest
// of the page is still drawn.
function syncPageScene(kept, slide, index, master) {
  const { scene } = kept;
  const size = `${pageWidth()}x${pageHeight()}`;
  if (kept.size !== size) {
    scene.dataset.projectWidth = String(pageWidth());
    scene.dataset.projectHeight = String(pageHeight());
    Object.assign(scene.style, { width: `${pageWidth()}px`, height: `${pageHeight()}px` });
    kept.size = size;
  }
  const shared = thumbnailSharedKey();
  const views = [];
  const shown = new Set();
  pageSceneLayers(slide, master).forEach(({ objects, base }, layerIndex) => {
    const list = Array.isArray(objects) ? objects : [];
    const layer = { scope: "thumbnail", list, base };
    for (const object of orderByZ(presentationCore().rootObjects(list))) {
      if (object.visible === false) continue;
      const id = `${layerIndex}\u0000${object.id}`;
      const view = keptPageSceneView(kept, id, object, layer, index, shared);
      if (!view) continue;
      shown.add(id);
      views.push(view);
    }
  });
  for (const id of kept.views.keys()) if (!shown.has(id)) kept.views.delete(id);
  arrangeChildren(scene, views);
}

// ---- helpers

function pageSceneLayers(slide, master) {
  const layers = [];
  if (master) layers.push({ objects: visibleMasterObjectsForSlide(master, slide, "master"), base: CANVAS_LAYER_BASES.master });
  layers.push(
    { objects: slideObjectsForRender(slide, "master"), base: CANVAS_LAYER_BASES.master },
    { objects: slideObjectsForRender(slide, "page"), base: CANVAS_LAYER_BASES.slide },
    { objects: slideObjectsForRender(slide, "masterTop"), base: CANVAS_LAYER_BASES.masterTop },
  );
  if (master) layers.push({ objects: visibleMasterObjectsForSlide(master, slide, "masterTop"), base: CANVAS_LAYER_BASES.masterTop });
  return layers;
}

function keptPageSceneView(kept, id, object, layer, pageIndex, shared) {
  try {
    joinConnectorEnds(object, layer.list);
    const key = objectViewKey(object, layer, pageIndex, shared);
    const entry = kept.views.get(id);
    if (entry && sameItems(entry.key, key)) {
      writeObjectViewState(entry.view, thumbnailViewClassName(object), object, layer.base);
      return entry.view;
    }
    const view = createEditorObject(object, "thumbnail", layer.base, layer.list, { pageIndex });
    // The view is written once more as a kept one would be, so its classes read the same either way.
    writeObjectViewState(view, thumbnailViewClassName(object), object, layer.base);
    view.style.pointerEvents = "none";
    for (const part of view.querySelectorAll(THUMBNAIL_STRIPPED_PARTS)) part.remove();
    kept.views.set(id, { view, key });
    return view;
  } catch (error) {
    kept.views.delete(id);
    console.warn(THUMBNAIL_FAILURE_WARNING, { id: object.id, type: object.type, error });
    return null;
  }
}

// A card's view shows no selection, locking or editing handles; it is marked as a card's.
function thumbnailViewClassName(object) {
  const classes = objectViewClasses(object, "thumbnail").filter((name) => !THUMBNAIL_STRIPPED_CLASSES.includes(name));
  return [...classes, "thumbnail-render-object"].join(" ");
}
