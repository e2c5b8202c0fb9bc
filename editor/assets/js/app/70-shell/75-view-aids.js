// The view aids kept in the document's editor settings (rulers, grid, snapping and its targets, object
// bounds, linked-frame marks), the settings dialog's boxes that show them, and the turn and flip of the
// selection. Each is a document change, so each makes one history step; a missing flag counts as on,
// except the grid, which counts as off.

function toggleEditorAid(kind) {
  return changeViewAid((editor) => {
    if (kind === "grid") {
      editor.showGrid = editor.showGrid !== true;
    } else {
      const rulers = ruleIsRecord(editor.rulers) ? editor.rulers : {};
      editor.rulers = { ...rulers, show: rulers.show === false };
      editorSeams.refreshRulers();
    }
  });
}

function toggleSnapFromToolbar(kind) {
  if (!["grid", "objects", "guides"].includes(kind)) return false;
  return changeViewAid((editor) => {
    if (kind === "grid") editor.snapToGrid = editor.snapToGrid === false;
    else if (kind === "objects") editor.snapToObjects = editor.snapToObjects === false;
    else {
      const guides = ruleIsRecord(editor.guides) ? editor.guides : { show: true, snap: true, items: [] };
      editor.guides = { ...guides, snap: guides.snap === false };
    }
  });
}

function toggleSnappingMaster() {
  return changeViewAid((editor) => {
    editor.snapEnabled = editor.snapEnabled === false;
  });
}

function toggleObjectBounds() {
  return changeViewAid((editor) => {
    editor.showObjectBounds = editor.showObjectBounds === false;
    const canvas = document.getElementById("canvas");
    if (canvas) canvas.classList.toggle("show-object-bounds", editor.showObjectBounds);
  });
}

function toggleLinkedTextFrames() {
  return changeViewAid((editor) => {
    editor.showLinkedTextFrames = editor.showLinkedTextFrames === false;
  });
}

// Turns the unlocked selection; the stored angle stays in (-180, 180].
function rotateSelected(delta = 90) {
  const step = ruleNumber(delta, 90);
  return changeUnlockedSelection((object) => {
    let angle = (ruleNumber(object.rotation, 0) + step) % 360;
    if (angle > 180) angle -= 360;
    if (angle <= -180) angle += 360;
    object.rotation = angle;
  });
}

function flipSelected(axis) {
  const key = axis === "y" ? "flipY" : "flipX";
  return changeUnlockedSelection((object) => {
    object.style = ruleIsRecord(object.style) ? object.style : {};
    object.style[key] = object.style[key] !== true;
  });
}

// ---- helpers

function changeViewAid(change) {
  return performEdit(() => {
    change(editorViewSettings());
    syncEditorAidInputs();
    return true;
  });
}

function changeUnlockedSelection(change) {
  const targets = selectedObjects().filter((object) => object.locked !== true);
  if (!targets.length) return false;
  return performEdit(() => {
    targets.forEach(change);
    return true;
  });
}

// The settings dialog's boxes follow the document's view aids.
function syncEditorAidInputs() {
  const editor = ruleIsRecord(project && project.editor) ? project.editor : {};
  const guides = ruleIsRecord(editor.guides) ? editor.guides : {};
  const rulers = ruleIsRecord(editor.rulers) ? editor.rulers : {};
  const boxes = {
    showGridInput: editor.showGrid === true,
    snapGridInput: editor.snapToGrid !== false,
    snapObjectsInput: editor.snapToObjects !== false,
    showRulersInput: rulers.show !== false,
    showGuidesInput: guides.show !== false,
    snapGuidesInput: guides.snap !== false,
  };
  for (const [id, checked] of Object.entries(boxes)) {
    const box = document.getElementById(id);
    if (box) box.checked = checked;
  }
}
