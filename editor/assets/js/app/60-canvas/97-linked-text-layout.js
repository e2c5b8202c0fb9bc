// Linked text frames in the editor: the layout cache the canvas draws every text frame from, the story
// a frame belongs to and the style it shares with it, the frames one may link to, and the chain of the
// edited frame's story. Linking and unlinking are in 90-text/97-linked-frames.js.

// Linked text layouts by their inputs.
let dtpTextLayoutCache = new Map();

const DTP_STORY_STRIPPERS = Object.freeze({
  fontSize: "stripRichTextInlineFontSize", lineHeight: "stripRichTextInlineLineHeight", fontFamily: "stripRichTextInlineFontFamily",
});

function refreshDtpTextLayout() {
  const flow = dtpTextFlow();
  try {
    dtpTextLayoutCache = flow && project ? linkedStorySlices(flow) : new Map();
  } catch (error) {
    console.warn("Tarvo Slidora: linked text layout failed", error);
    dtpTextLayoutCache = new Map();
  }
  return dtpTextLayoutCache;
}

// One story laid out again, its frames' slices replaced; anything unexpected lays out everything.
function refreshDtpStoryLayout(objectOrRootId) {
  const flow = dtpTextFlow();
  if (!flow || !project) return refreshDtpTextLayout();
  let slices = null;
  let frames = [];
  try {
    frames = flow.chain(project, objectOrRootId);
    slices = flow.layoutChain(project, frames);
  } catch (error) {
    console.warn("Tarvo Slidora: linked story layout failed", error);
    return refreshDtpTextLayout();
  }
  if (!(slices instanceof Map)) return refreshDtpTextLayout();
  for (const frame of frames) dtpTextLayoutCache.delete(frame.id);
  return keepDtpTextSlices(slices);
}

// Slices laid out elsewhere (the story being typed in) replace the kept ones of their frames.
function keepDtpTextSlices(slices) {
  for (const [id, slice] of slices) dtpTextLayoutCache.set(id, slice);
  return dtpTextLayoutCache;
}

function dtpTextInfo(object) {
  if (!object) return null;
  if (!dtpTextLayoutCache.has(object.id) && singleFrameStory(object)) layOutSingleFrame(object);
  return dtpTextLayoutCache.has(object.id) ? dtpTextLayoutCache.get(object.id) : null;
}

// A frame that names no other root shares nothing with another frame, so its own style is its
// effective style, without looking through the whole document for its root.
function dtpEffectiveTextStyle(object) {
  const flow = dtpTextFlow();
  if (!object) return {};
  return flow && project && namedStoryRoot(object) ? flow.effectiveTextStyle(project, object) : { ...(object.style || {}) };
}

// The frames of a frame's story, for a frame of the document. One that names no other root and flows
// into none is a story of its own, answered without indexing every object of the document, which each
// pass over the canvas and the properties would otherwise do several times.
function dtpStoryChain(flow, object) {
  const next = ruleIsRecord(object.content) ? object.content.nextFrameId : "";
  return namedStoryRoot(object) || next ? flow.chain(project, object) : [object];
}

// The id of the story root a frame names other than itself, or "" when the frame is its own root.
function namedStoryRoot(object) {
  const root = ruleIsRecord(object.content) ? object.content.storyRootId : "";
  return typeof root === "string" && root !== object.id ? root : "";
}

function dtpStoryRootObject(object) {
  const flow = dtpTextFlow();
  const entry = flow && project && object ? flow.rootEntry(project, object) : null;
  return entry ? entry.object : object;
}

// A shared style key set through the panel reaches every frame of the story; other keys are the frame's own.
function syncDtpStoryStyleProperty(object, path, value) {
  const flow = dtpTextFlow();
  const key = typeof path === "string" && path.startsWith("style.") ? path.slice(6) : "";
  if (!flow || !objectKinds.kindCan(object, "isTextFrame") || !flow.sharedTextStyleKeys.includes(key)) return false;
  return flow.setSharedStyle(project, object, key, value) === true;
}

// The story's own inline values of the key give way to the value just set on the whole story.
function stripDtpStoryInlineStyle(object, key) {
  const stripper = DTP_STORY_STRIPPERS[key];
  const root = object ? dtpStoryRootObject(object) : null;
  if (!stripper || !root) return false;
  const content = ruleIsRecord(root.content) ? root.content : (root.content = {});
  const source = typeof content.html === "string" && content.html ? content.html : plainTextToRichHtml(documentText(content.text));
  const html = { stripRichTextInlineFontSize, stripRichTextInlineLineHeight, stripRichTextInlineFontFamily }[stripper](source);
  if (html === content.html) return false;
  content.html = html;
  content.text = richTextPlainText(html);
  return true;
}

// Frames the object may link to: other text frames outside its story, alone in their own story, not on a path.
function dtpFrameCandidates(object) {
  const flow = dtpTextFlow();
  if (!flow || !object) return [];
  const candidate = dtpFrameCandidateTest(flow, object);
  return allDtpTextEntries().filter((entry) => candidate(entry.object));
}

// Whether any frame could follow this one, asked without listing the frames of the whole document.
function hasDtpFrameCandidate(object) {
  const flow = dtpTextFlow();
  if (!flow || !object || !project) return false;
  return someDocumentTextFrame(dtpFrameCandidateTest(flow, object));
}

// A text frame another frame's story can flow into: a story of its own, outside this frame's story.
function dtpFrameCandidateTest(flow, object) {
  const own = new Set(dtpStoryChain(flow, object).map((frame) => frame.id));
  return (frame) => {
    const content = frame.content || {};
    return frame.id !== object.id && !own.has(frame.id) && !content.prevFrameId && !content.nextFrameId
      && flow.storyRootId(frame) === frame.id && !content.textPathTargetId;
  };
}

// `slideNames`: slide id -> name, made once for a whole list of labels.
function dtpFrameLabel(entry, slideNames) {
  const frame = entry.object;
  const name = documentText(frame.name).trim() || t("text");
  if (entry.scope.kind === "master") return `${t("master")} — ${name}`;
  if (entry.scope.kind === "masterTop") return `${t("keepOnTop")} — ${name}`;
  return `${slideNames.get(entry.scope.slideId) || t("slide")} — ${name}`;
}

function allDtpTextEntries() {
  const flow = dtpTextFlow();
  return flow && project ? flow.entries(project).filter((entry) => objectKinds.kindCan(entry.object, "isTextFrame")) : [];
}

// ---- helpers

// The slices of every story that links frames, laid out on each pass. A frame on its own is laid out
// only when its slice is asked for (its overset port): measuring every single frame of a large deck
// on every pass is what made the whole editor's redraw slow.
function linkedStorySlices(flow) {
  const slices = new Map();
  // Gathering the stories indexes and walks every frame: a document with no link has none to lay out.
  if (!documentLinksTextFrames()) return slices;
  for (const frames of flow.storyFrames(project)) {
    if (frames.length === 1 && singleFrameStory(frames[0])) continue;
    for (const [id, slice] of flow.layoutChain(project, frames)) slices.set(id, slice);
  }
  return slices;
}

function documentLinksTextFrames() {
  return someDocumentTextFrame((frame) => ruleIsRecord(frame.content) && Boolean(frame.content.prevFrameId || frame.content.nextFrameId));
}

// Whether a text frame of the master or a slide passes `test`, looked for without indexing the document.
function someDocumentTextFrame(test) {
  const master = ruleIsRecord(project.master) ? project.master : {};
  const layers = [master.objects, master.topObjects, ...project.slides.map((slide) => (ruleIsRecord(slide) ? slide.objects : null))];
  return layers.some((objects) => Array.isArray(objects) && objects.some((object) => ruleIsRecord(object) && objectKinds.kindCan(object, "isTextFrame") && test(object)));
}

function singleFrameStory(object) {
  const content = ruleIsRecord(object.content) ? object.content : {};
  return objectKinds.kindCan(object, "isTextFrame") && !content.prevFrameId && !content.nextFrameId && !content.textPathTargetId;
}

function layOutSingleFrame(object) {
  const flow = dtpTextFlow();
  if (!flow || !project) return;
  try {
    for (const [id, slice] of flow.layoutChain(project, [object])) dtpTextLayoutCache.set(id, slice);
  } catch (error) {
    console.warn("Tarvo Slidora: linked text layout failed", error);
  }
}

function dtpTextFlow() {
  return typeof window !== "undefined" ? window.TarvoDtpTextFlow || null : null;
}

// The frames of the edited object's story when it is edited through a layer: two or more, not on a path.
function linkedStoryLayerChain(object) {
  const flow = dtpTextFlow();
  if (!flow || !project || !objectKinds.kindCan(object, "isTextFrame") || (object.content && object.content.textPathTargetId)) return null;
  const frames = dtpStoryChain(flow, object);
  return frames.length >= 2 && frames.some((frame) => frame.id === object.id) ? frames : null;
}
