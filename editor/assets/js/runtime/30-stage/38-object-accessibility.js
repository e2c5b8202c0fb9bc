// What follows every object's visual for assistive technology: the page's accessibility module maps the
// object's settings onto the outer element, pictures get their alternative text, inner controls their
// names, and media with a transcript are described by a visually hidden copy of it.

function decorateObjectAccessibility(outer, inner, object) {
  const accessibility = window.TarvoAccessibility;
  const settings = isRecord(object.accessibility) ? object.accessibility : {};
  if (accessibility) {
    accessibility.applyToElement(outer, object, { focusable: object.focusable === true, tabOrder: object.tabOrder });
    // A text frame reads out its own content; a label on top would hide it.
    if (objectKinds.kindCan(object, "isTextFrame")) outer.removeAttribute("aria-label");
  }
  const name = objectAccessibleName(object);
  const content = isRecord(object.content) ? object.content : {};
  for (const image of inner.children) {
    if (image.tagName !== "IMG") continue;
    image.alt = settings.decorative === true ? "" : textOr(content.alt, textOr(settings.label, ""));
  }
  const description = typeof settings.description === "string" ? settings.description.trim() : "";
  for (const control of inner.querySelectorAll("input, select, textarea, button")) {
    if (control.hasAttribute("aria-label") || control.closest("label")) continue;
    if (name) control.setAttribute("aria-label", name);
    if (description && !control.hasAttribute("aria-description")) control.setAttribute("aria-description", description);
  }
  const transcript = typeof settings.transcript === "string" ? settings.transcript.trim() : "";
  if (objectKinds.kindCan(object, "playsMedia") && transcript) attachTranscript(inner, object, transcript);
}

function objectAccessibleName(object) {
  const settings = isRecord(object.accessibility) ? object.accessibility : {};
  const content = isRecord(object.content) ? object.content : {};
  for (const value of [settings.label, content.alt, content.text, content.label, content.question, object.tooltip, object.name]) {
    if (typeof value === "string" && value.trim()) return value.trim();
  }
  return "";
}

function attachTranscript(inner, object, transcript) {
  const holder = document.createElement("span");
  holder.className = "sr-only";
  holder.id = `a11y-transcript-${String(object.id).replace(/[^A-Za-z0-9_-]/g, "-")}`;
  holder.textContent = transcript;
  inner.appendChild(holder);
  const media = inner.querySelector("audio, video");
  if (media) media.setAttribute("aria-describedby", holder.id);
}
