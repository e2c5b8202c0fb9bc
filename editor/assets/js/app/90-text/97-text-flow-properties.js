// The "Text flow" and "Text on path" parts of a text object's properties, and the panel buttons that
// link a frame to another, or unlink its next or previous frame.

function dtpTextFlowPropertiesHtml(object) {
  if (!objectKinds.kindCan(object, "isTextFrame")) return "";
  const style = object.style || {};
  const content = object.content || {};
  const flow = dtpTextFlow();
  const frames = flow ? dtpStoryChain(flow, object) : [object];
  const columns = ruleClamp(Math.round(ruleNumber(style.columns, 1)), 1, 8);
  const rows = [
    `<label class="field"><span>${esc(t("columns"))}</span><input type="number" min="1" max="8" step="1" data-prop="style.columns" value="${columns}"></label>`,
    `<label class="field"><span>${esc(t("columnGap"))}</span><input type="number" min="0" max="200" step="1" data-prop="style.columnGap" value="${esc(ruleClamp(ruleNumber(style.columnGap, 24), 0, 200))}"></label>`,
  ];
  if (frames.length >= 2) {
    const position = Math.max(0, frames.findIndex((frame) => frame.id === object.id)) + 1;
    rows.push(`<p class="muted-text dtp-frame-position">${esc(tf("linkedTextFramePosition", { current: position, total: frames.length }))}</p>`);
    const last = dtpTextInfo(frames[frames.length - 1]);
    if (last && last.overset) rows.push(`<p class="dtp-overset-note">${esc(t("oversetText"))}</p>`);
  }
  // The frames are listed when the list is first opened or reached: a large deck has thousands, and
  // writing them all each time the panel is drawn made every click on a text frame slow.
  rows.push(`<label class="field"><span>${esc(t("linkNextTextFrame"))}</span><select data-dtp-link-target data-dtp-unfilled>`
    + `<option value="">${esc(t("selectTextFrame"))}</option></select></label>`);
  const buttons = [`<button type="button" data-dtp-link-frame${hasDtpFrameCandidate(object) ? "" : " disabled"}><span>${esc(t("linkTextFrame"))}</span></button>`];
  if (content.nextFrameId) buttons.push(`<button type="button" data-dtp-unlink-next><span>${esc(t("unlinkNextFrame"))}</span></button>`);
  if (content.prevFrameId) buttons.push(`<button type="button" data-dtp-unlink-prev><span>${esc(t("unlinkPreviousFrame"))}</span></button>`);
  rows.push(`<div class="button-row">${buttons.join("")}</div>`);
  return `<details class="property-group text-flow-properties" open><summary>${esc(t("textFlow"))}</summary>${rows.join("")}</details>`;
}

function dtpTextPathPropertiesHtml(object) {
  if (!objectKinds.kindCan(object, "isTextFrame")) return "";
  const style = object.style || {};
  const current = documentText(object.content && object.content.textPathTargetId);
  const targets = dtpTextPathCandidates(object).map((target) => {
    const name = documentText(target.name).trim() || objectTypeLabel(target.type);
    return `<option value="${esc(target.id)}"${target.id === current ? " selected" : ""}>${esc(name)}</option>`;
  });
  const rows = [`<label class="field"><span>${esc(t("pathObject"))}</span><select data-prop="content.textPathTargetId"><option value="">${esc(t("none"))}</option>${targets.join("")}</select></label>`];
  if (current) {
    const align = ["start", "middle", "end"].includes(style.textPathAlign) ? style.textPathAlign : "start";
    const alignOptions = [["start", "start"], ["middle", "center"], ["end", "end"]]
      .map(([value, key]) => `<option value="${value}"${value === align ? " selected" : ""}>${esc(t(key))}</option>`);
    rows.push(`<label class="field"><span>${esc(t("startOffset"))}</span><input type="number" min="0" max="100" step="1" data-prop="style.textPathStartOffset" value="${esc(ruleClamp(ruleNumber(style.textPathStartOffset, 0), 0, 100))}"></label>`,
      `<label class="field"><span>${esc(t("baselineOffset"))}</span><input type="number" min="-300" max="300" step="1" data-prop="style.textPathBaseline" value="${esc(ruleClamp(ruleNumber(style.textPathBaseline, 0), -300, 300))}"></label>`,
      `<label class="field"><span>${esc(t("pathAlignment"))}</span><select data-prop="style.textPathAlign">${alignOptions.join("")}</select></label>`,
      `<p class="muted-text">${esc(t("textOnPathHelp"))}</p>`);
  }
  return `<details class="property-group text-path-properties" open><summary>${esc(t("textOnPath"))}</summary>${rows.join("")}</details>`;
}

function fillDtpLinkTargets(event) {
  const select = event.target instanceof Element ? event.target.closest("select[data-dtp-unfilled]") : null;
  const object = select ? selectedObject() : null;
  if (!select || !objectKinds.kindCan(object, "isTextFrame")) return;
  select.removeAttribute("data-dtp-unfilled");
  const slideNames = new Map(project.slides.map((slide) => [slide.id, documentText(slide.name).trim()]));
  for (const entry of dtpFrameCandidates(object)) select.append(new Option(dtpFrameLabel(entry, slideNames), entry.object.id));
}

function bindDtpTextFlowProperties() {
  for (const type of ["pointerdown", "mousedown", "focusin", "keydown"]) document.addEventListener(type, fillDtpLinkTargets, true);
  document.addEventListener("click", (event) => {
    const button = event.target instanceof Element ? event.target.closest("[data-dtp-link-frame], [data-dtp-unlink-next], [data-dtp-unlink-prev]") : null;
    if (!button || button.disabled) return;
    const object = selectedObject();
    if (!objectKinds.kindCan(object, "isTextFrame")) return;
    if (button.hasAttribute("data-dtp-link-frame")) {
      const select = button.closest(".text-flow-properties") && button.closest(".text-flow-properties").querySelector("[data-dtp-link-target]");
      runDtpFlowAction("link", object, select ? select.value : "");
    } else {
      runDtpFlowAction(button.hasAttribute("data-dtp-unlink-next") ? "unlink-next" : "unlink-prev", object);
    }
  });
}

if (typeof document !== "undefined") {
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", bindDtpTextFlowProperties, { once: true });
  else bindDtpTextFlowProperties();
}
