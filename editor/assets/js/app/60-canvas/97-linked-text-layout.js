// Linked text frames in the editor: the layout cache the canvas draws every text frame from, the story
// a frame belongs to and the style it shares with it, adding a linked frame after a frame, breaking a
// story before one, and linking or unlinking frames from the properties panel.

// Linked text layouts by their inputs.
let dtpTextLayoutCache = new Map();

const LINKED_FRAME_GAP = 36;
const LINKED_FRAME_EDGE = 8;
const LINKED_FRAME_STEP = 24;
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
  if (!flow || !object || object.type !== "text" || !flow.sharedTextStyleKeys.includes(key)) return false;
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

// A new empty frame linked after the source, placed beside it, below it, on the next slide or just
// offset, whichever first keeps it on the page.
function createLinkedTextFrameAfter(source) {
  const flow = dtpTextFlow();
  if (!flow || !project || !source || source.type !== "text" || source.locked === true) return false;
  if (source.content && source.content.nextFrameId) return false;
  if (inlineTextEditId) finishInlineTextEdit(true, false);
  const entry = flow.byId(project).get(source.id);
  if (!entry) return false;
  const style = source.style || {};
  const frame = defaultObject("text");
  frame.content = { ...frame.content, text: "", html: "", storyRootId: frame.id, prevFrameId: "", nextFrameId: "", textPathTargetId: "" };
  Object.assign(frame, {
    parentId: source.parentId || "",
    width: Math.max(40, ruleNumber(source.width, 520)),
    height: Math.max(28, ruleNumber(source.height, 120)),
    rotation: 0,
  });
  frame.style.columns = ruleClamp(Math.round(ruleNumber(style.columns, 1)), 1, 8);
  frame.style.columnGap = ruleClamp(ruleNumber(style.columnGap, 24), 0, 200);
  for (const key of ["paddingTop", "paddingRight", "paddingBottom", "paddingLeft", "wrapAroundObjects", "wrapMargin"]) {
    if (style[key] !== undefined) frame.style[key] = style[key];
  }
  const placement = linkedFramePlacement(source, frame, entry);
  Object.assign(frame, { x: placement.x, y: placement.y });
  if (placement.slide) frame.parentId = "";
  const list = placement.list;
  return performEdit(() => {
    frame.z = 1 + Math.max(0, ...list.map((item) => ruleNumber(item.z, 0)));
    list.push(frame);
    if (!flow.link(project, source.id, frame.id)) {
      list.splice(list.indexOf(frame), 1);
      return false;
    }
    refreshDtpTextLayout();
    if (placement.slide) showOnlySlide(placement.slide.id);
    setSelection([frame.id], frame.id);
    return true;
  });
}

function breakTextFlowBefore(object) {
  const flow = dtpTextFlow();
  if (!flow || !object || object.type !== "text" || !(object.content && object.content.prevFrameId)) return false;
  if (inlineTextEditId) finishInlineTextEdit(true, false);
  return performEdit(() => {
    if (!flow.breakBefore(project, object.id)) return false;
    refreshDtpTextLayout();
    setSelection([object.id], object.id);
    return true;
  });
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
  return flow && project ? flow.entries(project).filter((entry) => entry.object.type === "text") : [];
}

// The panel's Link, Unlink next and Unlink previous buttons; each success is one step.
function runDtpFlowAction(action, object, targetId) {
  const flow = dtpTextFlow();
  if (!flow || !object) return false;
  if (inlineTextEditId) finishInlineTextEdit(true, false);
  return performEdit(() => {
    let changed = false;
    if (action === "link") {
      const target = allDtpTextEntries().find((entry) => entry.object.id === targetId);
      if (!target || target.object.id === object.id) return false;
      for (const frame of [object, target.object]) if (frame.content) frame.content.textPathTargetId = "";
      if (object.content && object.content.nextFrameId) flow.unlinkNext(project, object.id);
      changed = flow.link(project, object.id, target.object.id);
    } else if (action === "unlink-next") {
      const next = object.content && object.content.nextFrameId;
      changed = Boolean(next) && (flow.breakBefore(project, next) || flow.unlinkNext(project, object.id));
    } else if (action === "unlink-prev") {
      changed = flow.breakBefore(project, object.id);
    }
    if (!changed) return false;
    refreshDtpTextLayout();
    return true;
  });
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
  return layers.some((objects) => Array.isArray(objects) && objects.some((object) => ruleIsRecord(object) && object.type === "text" && test(object)));
}

function singleFrameStory(object) {
  const content = ruleIsRecord(object.content) ? object.content : {};
  return object.type === "text" && !content.prevFrameId && !content.nextFrameId && !content.textPathTargetId;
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
  const flow = typeof window !== "undefined" ? window.TarvoDtpTextFlow : null;
  return flow && typeof flow.layoutAll === "function" ? flow : null;
}

function linkedFramePlacement(source, frame, entry) {
  const pageWidth = ruleNumber(project.settings.width, 1280);
  const pageHeight = ruleNumber(project.settings.height, 720);
  const sx = ruleNumber(source.x, 0);
  const sy = ruleNumber(source.y, 0);
  const clampX = (x) => ruleClamp(x, LINKED_FRAME_EDGE, Math.max(LINKED_FRAME_EDGE, pageWidth - frame.width - LINKED_FRAME_EDGE));
  const clampY = (y) => ruleClamp(y, LINKED_FRAME_EDGE, Math.max(LINKED_FRAME_EDGE, pageHeight - frame.height - LINKED_FRAME_EDGE));
  let x = sx + ruleNumber(source.width, 0) + LINKED_FRAME_GAP;
  let y = sy;
  if (x + frame.width > pageWidth - LINKED_FRAME_EDGE) {
    x = sx;
    y = sy + ruleNumber(source.height, 0) + LINKED_FRAME_GAP;
  }
  if (y + frame.height <= pageHeight - LINKED_FRAME_EDGE) return { x, y, list: entry.objects, slide: null };
  const index = entry.scope.kind === "slide" ? project.slides.findIndex((slide) => slide.id === entry.scope.slideId) : -1;
  if (index >= 0 && index < project.slides.length - 1) {
    const slide = project.slides[index + 1];
    if (!Array.isArray(slide.objects)) slide.objects = [];
    return { x: clampX(sx), y: clampY(sy), list: slide.objects, slide };
  }
  return { x: clampX(sx + LINKED_FRAME_STEP), y: clampY(sy + LINKED_FRAME_STEP), list: entry.objects, slide: null };
}
