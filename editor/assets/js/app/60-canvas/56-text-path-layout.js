// Text set along a shape, path or line, as the canvas draws it: which object a text is set along and
// which can carry it, attaching text to one (it leaves its story and joins the target's group, the
// target just below it), their geometry and layer order kept in step before each drawing; and the
// invisible floats that make an edited linked frame wrap around objects.

function dtpTextPathTarget(text, objects = activeObjects()) {
  const textPath = dtpTextPath();
  const targetId = text && text.content ? documentText(text.content.textPathTargetId) : "";
  if (!textPath || !targetId) return null;
  const target = (objects || []).find((item) => item && item.id === targetId);
  return target && textPath.eligibleTarget(text, target) ? target : null;
}

function dtpTextPathCandidates(text) {
  const textPath = dtpTextPath();
  return textPath && text ? activeObjects().filter((item) => textPath.eligibleTarget(text, item)) : [];
}

// Text and path share a group; a target that already has one keeps it.
function ensureTextPathGroup(text, target) {
  if (!text || !target) return false;
  if (text.groupId && text.groupId === target.groupId) return false;
  const group = target.groupId || text.groupId || ruleNewId("group");
  text.groupId = group;
  target.groupId = group;
  return true;
}

// The path sits just below its text among their siblings, which are numbered again from 1.
function ensureTextPathLayerOrder(text, target, objects) {
  if (!text || !target || text === target || (text.parentId || "") !== (target.parentId || "")) return false;
  if (ruleNumber(target.z, 0) < ruleNumber(text.z, 0)) return false;
  const siblings = (objects || []).filter((item) => (item.parentId || "") === (text.parentId || ""))
    .sort((a, b) => ruleNumber(a.z, 0) - ruleNumber(b.z, 0)).filter((item) => item !== target);
  siblings.splice(siblings.indexOf(text), 0, target);
  let changed = false;
  siblings.forEach((item, index) => {
    if (item.z !== index + 1) changed = true;
    item.z = index + 1;
  });
  return changed;
}

function enforceTextPathLayerOrder(objects) {
  let changed = false;
  for (const text of objects || []) {
    if (!objectKinds.kindCan(text, "isTextFrame")) continue;
    const target = dtpTextPathTarget(text, objects);
    if (target && ensureTextPathLayerOrder(text, target, objects)) changed = true;
  }
  return changed;
}

// Each text on a path takes its target's geometry again; a text whose target is gone or can no longer
// carry text is released. Only real changes are written, and when the document matched the step on
// show they join that step: an opened project stays clean and a command that changes nothing adds none.
function syncDtpTextPathGeometry(objects) {
  const textPath = dtpTextPath();
  if (!textPath || !Array.isArray(objects)) return false;
  const writes = [];
  let disordered = false;
  for (const text of objects) {
    if (!objectKinds.kindCan(text, "isTextFrame") || !text.content || !text.content.textPathTargetId) continue;
    const target = dtpTextPathTarget(text, objects);
    if (!target) {
      writes.push(() => { text.content.textPathTargetId = ""; });
      continue;
    }
    const copy = { ...text, style: { ...(text.style || {}) } };
    textPath.syncGeometry(copy, target);
    if (textPathGeometryKey(copy) !== textPathGeometryKey(text)) writes.push(() => textPath.syncGeometry(text, target));
    if (ruleNumber(target.z, 0) >= ruleNumber(text.z, 0) && (text.parentId || "") === (target.parentId || "")) disordered = true;
  }
  if (!writes.length && !disordered) return false;
  joinShownHistoryStep(() => {
    for (const write of writes) write();
    enforceTextPathLayerOrder(objects);
  });
  return true;
}

// The invisible floats that make a linked frame's editing surface wrap around objects, as its view does.
function applyTextWrapExclusions(content, text, objects) {
  if (!content || !text || (text.style || {}).wrapAroundObjects !== true) return;
  objectKinds.insertTextWrapExclusions(content, { ...text, style: dtpEffectiveTextStyle(text) }, objects || activeObjects());
}

// ---- helpers

function dtpTextPath() {
  const textPath = typeof window !== "undefined" ? window.TarvoDtpTextPath : null;
  return textPath || null;
}

function textPathGeometryKey(text) {
  const style = text.style || {};
  return JSON.stringify([text.x, text.y, text.width, text.height, text.rotation, text.parentId || "", style.flipX === true, style.flipY === true]);
}

// Attaching from the properties panel: the text leaves its story, stops wrapping and flows in one
// column; an eligible target gives it its geometry, its group and a place just below it.
function attachTextToPath(text, targetId) {
  const flow = window.TarvoDtpTextFlow;
  text.content = ruleIsRecord(text.content) ? text.content : {};
  if (!targetId) {
    text.content.textPathTargetId = "";
    return false;
  }
  if (flow) {
    flow.unlinkNext(project, text.id);
    if (text.content.prevFrameId) flow.unlinkNext(project, text.content.prevFrameId);
  } else {
    for (const other of activeObjects()) {
      if (!other.content) continue;
      if (other.content.nextFrameId === text.id) other.content.nextFrameId = "";
      if (other.content.prevFrameId === text.id) Object.assign(other.content, { prevFrameId: "", storyRootId: other.id });
    }
  }
  Object.assign(text.content, { prevFrameId: "", nextFrameId: "", storyRootId: text.id });
  text.style = { ...(text.style || {}), wrapAroundObjects: false, columns: 1 };
  const objects = activeObjects();
  const target = objects.find((item) => item.id === targetId);
  const textPath = dtpTextPath();
  if (!target || !textPath || !textPath.eligibleTarget(text, target)) {
    text.content.textPathTargetId = "";
    return false;
  }
  text.content.textPathTargetId = target.id;
  textPath.syncGeometry(text, target);
  ensureTextPathGroup(text, target);
  ensureTextPathLayerOrder(text, target, objects);
  return true;
}
