// Linking text frames: a new empty frame linked after a frame, a story broken before a frame, and the
// properties panel's Link, Unlink next and Unlink previous; a text edit under way ends first.

const LINKED_FRAME_GAP = 36;

const LINKED_FRAME_EDGE = 8;

const LINKED_FRAME_STEP = 24;

// A new empty frame linked after the source, placed beside it, below it, on the next slide or just
// offset, whichever first keeps it on the page.
function createLinkedTextFrameAfter(source) {
  const flow = dtpTextFlow();
  if (!flow || !project || !objectKinds.kindCan(source, "isTextFrame") || source.locked === true) return false;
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
  if (!flow || !objectKinds.kindCan(object, "isTextFrame") || !(object.content && object.content.prevFrameId)) return false;
  if (inlineTextEditId) finishInlineTextEdit(true, false);
  return performEdit(() => {
    if (!flow.breakBefore(project, object.id)) return false;
    refreshDtpTextLayout();
    setSelection([object.id], object.id);
    return true;
  });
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
