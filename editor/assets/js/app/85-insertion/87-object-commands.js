// The small object commands of the ribbon and the menus (rename, reset, replace the medium, media
// flags), the speaker notes panel and the slide list's search.

async function renameSelectedObject() {
  const object = selectedObject();
  if (!object) return false;
  const answer = await editorSeams.promptText({
    title: ruleText("rename", "Rename"), label: ruleText("renameObjectPrompt", "Object name"),
    value: documentText(object.name), confirmLabel: ruleText("save", "Save"),
  });
  const name = documentText(answer).trim();
  if (!name || name === object.name) return false;
  return runObjectCommand(() => {
    object.name = name;
  });
}

function resetSelectedTransform() {
  return changeUnlockedSelection((object) => {
    object.rotation = 0;
    object.opacity = 1;
    object.style = ruleIsRecord(object.style) ? object.style : {};
    object.style.flipX = false;
    object.style.flipY = false;
  });
}

// The one selected picture, video or sound takes a newly picked file; a locked one too, since the
// lock guards its place and size, which a picture keeps by width.
async function replaceSelectedMedia() {
  const selection = selectedObjects();
  const object = selection.length === 1 && MEDIA_TYPES.includes(selection[0].type) ? selection[0] : null;
  if (!object) return false;
  const media = await pickMedia(object.type);
  if (!media) return false;
  const picture = objectKinds.kindCan(object, "isPicture");
  const natural = picture ? await readImageIntrinsicSize(media.dataUrl) : null;
  return runObjectCommand(() => {
    object.content = { ...(ruleIsRecord(object.content) ? object.content : {}), src: media.dataUrl, fileName: media.name };
    if (picture) {
      applyImageIntrinsicGeometry(object, natural, { keepWidth: true });
      object.style = ruleIsRecord(object.style) ? object.style : {};
      object.style.cropManual = false;
      for (const key of ["cropImageX", "cropImageY", "cropImageWidth", "cropImageHeight"]) object.style[key] = 0;
      delete object.content.crop;
    } else if (objectKinds.kindCan(object, "playsVideo")) {
      object.content.videoUrl = "";
      object.content.embedUrl = "";
    }
  });
}

function toggleSelectedMediaFlag(key) {
  const selection = selectedObjects();
  const object = selection.length === 1 && ["video", "audio"].includes(selection[0].type) && selection[0].locked !== true ? selection[0] : null;
  if (!object || !["controls", "autoplay", "loop", "muted"].includes(key)) return false;
  return runObjectCommand(() => {
    object.content = ruleIsRecord(object.content) ? object.content : {};
    object.content[key] = object.content[key] !== true;
  });
}

function toggleSpeakerNotes(force) {
  setSpeakerNotesOpen(typeof force === "boolean" ? force : !speakerNotesOpen);
  renderSpeakerNotes();
  requestAnimationFrame(() => editorSeams.refreshRulers());
  editorSeams.notifyRibbonState();
  return true;
}

function renderSpeakerNotes() {
  const panel = document.getElementById("speakerNotesPanel");
  const shown = speakerNotesOpen === true && activeScope === "slide";
  document.body.classList.toggle("speaker-notes-open", shown);
  if (!panel) return;
  panel.classList.toggle("hidden", !shown);
  if (!shown) return;
  const slide = currentSlide();
  setElementText("speakerNotesSlideName", slide ? documentText(slide.name) : "");
  const field = document.getElementById("speakerNotesEditor");
  if (field && document.activeElement !== field) field.value = slide ? documentText(slide.notesText) : "";
}

// Typing stores the notes at once (the document is dirty); leaving the field makes the one step.
function bindSpeakerNotes() {
  const field = document.getElementById("speakerNotesEditor");
  if (!field) return;
  field.addEventListener("input", () => {
    const slide = activeScope === "slide" ? currentSlide() : null;
    if (!slide) return;
    slide.notesText = field.value;
    setDirty(true);
  });
  field.addEventListener("change", () => {
    if (activeScope !== "slide") return;
    // Gesture step: the notes typed into the field are one step, recorded when the field is left.
    commitHistory();
    editorSeams.notifyRibbonState();
  });
  field.addEventListener("paste", (event) => {
    const text = event.clipboardData ? event.clipboardData.getData("text/plain") : "";
    notePresentationPaste(text, "");
  });
}

function resetPageSearch() {
  setPageFilter("");
  const field = document.getElementById("pagesSearchInput");
  if (field) field.value = "";
}

// ---- helpers

// One step for the command's change, the editor redrawn and the ribbon told.
function runObjectCommand(change) {
  performEdit(change);
  editorSeams.notifyRibbonState();
  return true;
}
