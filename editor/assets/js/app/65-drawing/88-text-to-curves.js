// Turning a text frame into outline paths. The outlines come from the host's text engine
// (`convertTextToCurves`), handed the frame's words as the canvas laid them out; a host without one
// refuses. Each layer of the answer becomes one compound path in the frame's place, and the frame goes
// only once every layer has a path.

const TEXT_CURVES_DEFAULT_FILL = "#17202a";

async function convertSelectedTextToCurves() {
  const selected = selectedObjects();
  const frame = selected.length === 1 ? selected[0] : null;
  if (!objectKinds.kindCan(frame, "isTextFrame") || frame.locked === true) return false;
  const content = ruleIsRecord(frame.content) ? frame.content : {};
  if (documentText(content.prevFrameId) || documentText(content.nextFrameId)) {
    showTextToCurvesFailure(true);
    return false;
  }
  if (inlineTextEditId === frame.id) editorSeams.finishInlineEditing();
  const bridge = desktopBridge();
  if (!bridge || typeof bridge.convertTextToCurves !== "function") {
    showTextToCurvesFailure(false);
    return false;
  }
  try {
    const layout = textFrameCurveLayout(frame);
    const answer = await bridge.convertTextToCurves(handedOutDocument(project), currentSlideId, activeScope, frame.id, layout);
    const layers = answer && Array.isArray(answer.layers) ? answer.layers.filter((layer) => ruleIsRecord(layer) && Array.isArray(layer.subpaths)) : [];
    if (!layers.length) throw new Error("No curve geometry returned.");
    replaceFrameWithCurves(frame, layers, ruleIsRecord(answer.geometry) ? answer.geometry : {});
  } catch (error) {
    warnQuietly("Text to curves", error);
    showTextToCurvesFailure(/linked text frames/i.test(error && error.message ? String(error.message) : ""));
    return false;
  }
  return true;
}

// ---- helpers

function replaceFrameWithCurves(frame, layers, geometry) {
  const objects = activeObjects();
  const baseName = documentText(frame.name) || ruleText("text", "Text");
  const groupId = documentText(frame.groupId) || (layers.length > 1 ? ruleNewId("group") : "");
  const frameStyle = ruleIsRecord(frame.style) ? frame.style : {};
  const box = {
    x: ruleNumber(geometry.x, ruleNumber(frame.x, 0)),
    y: ruleNumber(geometry.y, ruleNumber(frame.y, 0)),
    width: Math.max(1, ruleNumber(geometry.width, ruleNumber(frame.width, 1))),
    height: Math.max(1, ruleNumber(geometry.height, ruleNumber(frame.height, 1))),
    rotation: ruleNumber(geometry.rotation, ruleNumber(frame.rotation, 0)),
    parentId: geometry.parentId === undefined ? documentText(frame.parentId) : documentText(geometry.parentId),
  };
  const paths = layers.map((layer, index) => {
    const path = normalizeObject({
      ...presentationCore().clone(frame),
      ...box,
      id: ruleNewId("path"),
      type: "path",
      name: `${baseName} — ${layers.length === 1 ? "Curves" : index + 1}`,
      z: ruleNumber(frame.z, 0) + index * 0.001,
      groupId,
      content: { pathType: "compound", closed: true, booleanOperation: "", nodes: [], subpaths: layer.subpaths },
      style: {
        ...frameStyle,
        blendMode: frameStyle.blendMode || "normal", effectShadow: frameStyle.effectShadow || "none", blur: ruleNumber(frameStyle.blur, 0),
        flipX: geometry.flipX === true, flipY: geometry.flipY === true,
        fillType: "color", fill: documentText(layer.fill) || documentText(frameStyle.color) || TEXT_CURVES_DEFAULT_FILL,
        borderColor: "transparent", borderWidth: 0, lineStyle: "solid", lineCap: "round", lineJoin: "round",
      },
    }, ruleNumber(frame.z, 0));
    path.parentId = box.parentId;
    fitPathObjectToGeometry(path);
    return path;
  });
  performEdit(() => {
    objects.splice(objects.indexOf(frame), 1, ...paths);
    normalizeZ(objects);
    setSelection(paths.map((path) => path.id), paths[paths.length - 1].id);
  });
  editorSeams.showToast(ruleText("textConvertedToCurves", "Text converted to curves."), "success");
}

function showTextToCurvesFailure(linked) {
  editorSeams.showToast(linked
    ? ruleText("unlinkTextBeforeCurves", "Unlink linked text frames before converting text to curves.")
    : ruleText("textToCurvesFailed", "Text could not be converted to curves."), "error");
}
