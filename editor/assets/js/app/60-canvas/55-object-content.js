// What the views of comments, shapes, flowchart symbols, pictures, videos and audio players show inside
// their content element. Views that need a later module (picture adjustments) draw a plain form until it
// is there.

function buildCommentContent(element, object) {
  const style = object.style || {};
  element.classList.add("comment-card", "comment-icon-only");
  element.title = documentText(object.content && object.content.text) || ruleText("comment", "Comment");
  Object.assign(element.style, {
    background: style.background || "#f5840b",
    color: style.color || "#ffffff",
    border: `${Math.max(0, ruleNumber(style.borderWidth, 1))}px solid ${style.borderColor || "#d8b84a"}`,
    borderRadius: `${ruleNumber(style.radius, 8)}px`,
    padding: "0",
    display: "grid",
    placeItems: "center",
  });
  element.append(lucideIcon("message-square"));
  hydrateIcons(element);
}

// Shapes and flowchart symbols are drawn through their kind's one view, in the document's type; the
// label being typed in becomes the editing surface.
function buildShapeContent(element, object, context) {
  drawLabelledKindView(element, object);
  if (editedInView(context) && shapeTextEditId && shapeTextEditId === object.id) wireEditedLabel(element, object, "shape");
}

function buildFlowchartContent(element, object, context) {
  drawLabelledKindView(element, object);
  if (editedInView(context) && flowchartTextEditId && flowchartTextEditId === object.id) wireEditedLabel(element, object, "flowchart");
}

function drawLabelledKindView(element, object) {
  objectKinds.kindView(object)(element, object, { ...KIND_VIEW_CONTEXT, typography: typographyDefaults() });
}

// `labelKind` is "shape" or "flowchart", naming the label's classes and its editor.
function wireEditedLabel(element, object, labelKind) {
  const label = element.querySelector(`:scope > .${labelKind}-text`);
  label.classList.add(`inline-${labelKind}-editing`);
  canvasSeams.wireLabelSurface(label, object, labelKind);
}

// Draws the outline of a shape, path or symbol again in place, keeping its label, which may be being
// typed in.
function redrawKindOutline(element, object) {
  const fresh = document.createElement("div");
  drawLabelledKindView(fresh, object);
  const outline = element.querySelector(":scope > svg");
  if (outline) outline.replaceWith(fresh.querySelector(":scope > svg"));
}

// A picture is drawn through its kind's one view from the address the media store gives it, seen at
// the canvas's zoom and shown as the open adjustments panel asks (before its adjustments, or quickly
// while a slider moves).
function buildImageContent(element, object, { scope }) {
  objectKinds.kindView(object)(element, object, {
    ...KIND_VIEW_CONTEXT, mediumAddress: mediumViewAddress, pictureLook: (picture) => canvasPictureLook(picture, scope),
  });
  writeCanvasPictureFilter(element, object);
}

// Puts a drawn picture's look on it again, after an adjustment or at a new zoom.
function restyleCanvasPicture(image, element, object, scope) {
  objectKinds.styleImageView(image, element, object, canvasPictureLook(object, scope));
  writeCanvasPictureFilter(element, object);
}

function canvasPictureLook(object, scope) {
  return { ...canvasSeams.imageViewFlags(object), view: pictureView(object, scope) };
}

// The box's shadow and blur, of the picture's style with the adjustments the panel bypasses taken out;
// the before view shows the picture unblurred.
function writeCanvasPictureFilter(element, object) {
  const bypassed = presentationCore().imagePipeline.bypassedStyle(object.style);
  element.style.filter = effectFilterCss(canvasSeams.imageViewFlags(object).before ? { ...bypassed, blur: 0 } : bypassed);
}

// Where a picture is seen: its frame on the page and the device pixels per page pixel, at the zoom on
// the canvas and at about a slide card's scale in the slide list (which then takes the canvas's larger
// result where there is one), and the picture's stored size where the document knows it.
function pictureView(object, scope) {
  const ratio = ruleNumber(window.devicePixelRatio, 1);
  const content = object.content || {};
  return { width: ruleNumber(object.width, 1), height: ruleNumber(object.height, 1), scale: (scope === "thumbnail" ? slideCardPictureScale() : zoom) * ratio,
    natural: { width: ruleNumber(content.naturalWidth, 0), height: ruleNumber(content.naturalHeight, 0) } };
}

// Before any slide card is laid out, the scale of a card in a panel of its usual width.
const SLIDE_CARD_PICTURE_SCALE = 0.25;
// The scale last measured on a laid-out card, kept for the rest of the frame: a pass over many
// pictures reads the layout once.
let measuredSlideCardScale = 0;

// Page pixels to a slide card's pixels: a card's width over the page's, as its scene is fitted.
function slideCardPictureScale() {
  if (measuredSlideCardScale) return measuredSlideCardScale;
  const box = document.querySelector("#slidesList .slide-thumb");
  if (!box || !(box.clientWidth > 0)) return SLIDE_CARD_PICTURE_SCALE;
  measuredSlideCardScale = box.clientWidth / Math.max(1, pageWidth());
  requestAnimationFrame(() => {
    measuredSlideCardScale = 0;
  });
  return measuredSlideCardScale;
}

// The zoom the canvas's pictures were last asked for. A pass at another zoom keeps its views, so each
// picture among `views` is asked again for its result at the new zoom, showing what it shows until then.
let canvasPicturesZoom = 0;

function fitCanvasPicturesToZoom(views) {
  if (canvasPicturesZoom === zoom) return;
  canvasPicturesZoom = zoom;
  for (const view of views) {
    const image = view.querySelector(":scope > .object-content > img.image-picture");
    const object = image ? objectByIdInScope(view.dataset.objectId, scopeObjects(view.dataset.scope)) : null;
    if (object) restyleCanvasPicture(image, image.parentElement, object, view.dataset.scope);
  }
}

// The film elements of the last views by surface, page and object. Every canvas pass and every new
// thumbnail builds its views anew, and WebKitGTK sets up a media player whenever a video element gets
// its source (a quarter of a second and more on a busy machine, on every edit of a film's slide); a new
// view of the same film takes the element back instead. An element that a view shown in this same turn
// already holds stays there, so two views drawn together never share one; elements no view holds any
// more are forgotten after the frame and go with the page's garbage. They are not emptied with load():
// tearing down a player whose film is still loading from an object address locks WebKitGTK's web
// process for good (its source thread waits on the main thread, which waits on the source).
const keptFilmElements = new Map();
let filmElementsTaken = new Set();
const filmElementsMade = new Set();

// The element's preload is set before its source: a film's source set first starts loading with the
// engine's own default, the whole film, and in WebKitGTK an object address's bytes reach the player
// through the page's main thread.
function filmElementFor(key, source, preload) {
  const kept = keptFilmElements.get(key);
  if (kept && kept.source === source && !(filmElementsTaken.has(kept.video) && kept.video.isConnected)) {
    takeFilmElement(kept.video);
    return kept.video;
  }
  const video = document.createElement("video");
  video.muted = true;
  video.defaultMuted = true;
  video.preload = preload;
  video.src = source;
  keptFilmElements.set(key, { source, video });
  filmElementsMade.add(video);
  takeFilmElement(video);
  return video;
}

function takeFilmElement(video) {
  if (!filmElementsTaken.size) {
    queueMicrotask(() => { filmElementsTaken = new Set(); });
    requestAnimationFrame(forgetUnshownFilmElements);
  }
  filmElementsTaken.add(video);
}

function forgetUnshownFilmElements() {
  for (const video of filmElementsMade) if (!video.isConnected) filmElementsMade.delete(video);
  for (const [key, kept] of keptFilmElements) if (!filmElementsMade.has(kept.video)) keptFilmElements.delete(key);
}

// A film is drawn through its kind's one view, from its kept element, muted and without controls; a
// film with nothing to show gets the editor's placeholder.
function buildVideoContent(element, object, { scope, pageIndex }) {
  objectKinds.kindView(object)(element, object, {
    ...KIND_VIEW_CONTEXT, mediumAddress: mediumViewAddress, mediaElement: (film) => canvasFilmElement(film, `${scope}|${pageIndex}|${film.id}`),
  });
  if (element.childElementCount) return;
  const placeholder = classedSpan("video-placeholder");
  placeholder.append(lucideIcon("video"));
  element.append(placeholder);
  hydrateIcons(element);
}

function canvasFilmElement(object, key) {
  const content = object.content || {};
  if (!content.src) return null;
  const preload = content.preload || "metadata";
  const video = filmElementFor(key, mediumViewAddress(content.src), preload);
  video.volume = ruleClamp(ruleNumber(content.volume, 100), 0, 100) / 100;
  video.preload = preload;
  if (!content.posterSrc) showFilmFrame(video);
  return video;
}

// A paused film without a poster is drawn as a dark box by WebKitGTK until a frame is decoded for the
// element where it now stands: a kept element taken back into a new view loses the frame it showed.
// A seek decodes one, once the element is in its view and knows its length; a seek to the time it
// stands at is skipped by the engine, so it goes a millisecond aside.
const filmFrameSeeks = new WeakSet();
const FILM_FRAME_SEEK_SECONDS = 0.001;

function showFilmFrame(video) {
  if (filmFrameSeeks.has(video)) return;
  filmFrameSeeks.add(video);
  const seek = () => {
    filmFrameSeeks.delete(video);
    const at = video.currentTime;
    if (video.isConnected && video.paused) video.currentTime = at >= FILM_FRAME_SEEK_SECONDS ? at - FILM_FRAME_SEEK_SECONDS : at + FILM_FRAME_SEEK_SECONDS;
  };
  requestAnimationFrame(() => {
    if (video.readyState >= 1) seek();
    else video.addEventListener("loadedmetadata", seek, { once: true });
  });
}

// A sound is drawn through its kind's one view, its bar a picture that does not play; one with every
// control off shows the editor its file's name.
function buildAudioContent(element, object) {
  const settings = project && project.settings ? project.settings : {};
  objectKinds.kindView(object)(element, object, { ...KIND_VIEW_CONTEXT, projectColor: settings.projectColor });
  const bar = element.firstElementChild;
  if (bar.childElementCount) return;
  const label = classedSpan("editor-audio-no-controls");
  label.append(lucideIcon("audio-lines"), document.createTextNode(documentText(object.content && object.content.fileName) || ruleText("audio", "Audio")));
  bar.append(label);
  hydrateIcons(bar);
}

// ---- helpers

// The document's defaults of a new shape's style.
function shapeObjectDefaults() {
  const defaults = project && project.settings && ruleIsRecord(project.settings.objectDefaults) ? project.settings.objectDefaults : {};
  return ruleIsRecord(defaults.shape) ? defaults.shape : {};
}

function lucideIcon(name) {
  const icon = document.createElement("span");
  icon.dataset.lucide = name;
  icon.setAttribute("aria-hidden", "true");
  return icon;
}

function hydrateIcons(element) {
  const icons = typeof window !== "undefined" ? window.TarvoIcons : null;
  if (icons) icons.hydrate(element);
}

function classedSpan(className, text) {
  const span = document.createElement("span");
  span.className = className;
  if (text) span.textContent = text;
  return span;
}
