// Replacing one font by another across the whole presentation: object styles on the masters and
// slides, the inline families and font faces of every rich text, the text styles and the typography
// default, in one history step.

function replaceFontsInPresentation() {
  const ui = window.TarvoUI;
  if (!project || !ui) return false;
  const fonts = [...new Set(fontFamilyNames())].sort((a, b) => a.localeCompare(b, currentLocaleTag()));
  if (fonts.length < 2) return false;
  const dialog = ui.createDialog({
    title: ruleText("replaceFonts", "Replace Fonts"), showHeaderClose: true, closeLabel: ruleText("close", "Close"),
    cancelLabel: ruleText("cancel", "Cancel"), applyLabel: ruleText("replace", "Replace"), cardClass: "replace-fonts-dialog",
    onApply: () => {
      const from = dialog.body.querySelector("[data-fr-from]").value;
      const to = dialog.body.querySelector("[data-fr-to]").value;
      replacePresentationFont(from, to);
    },
  });
  dialog.footer.querySelector("[data-tarvo-dialog-cancel]").setAttribute("data-fr-cancel", "");
  dialog.footer.querySelector("[data-tarvo-dialog-apply]").setAttribute("data-fr-apply", "");
  const select = (attribute, label, chosen) => {
    const field = ui.createFormField({ type: "select", label, options: fonts.map((name) => ({ value: name, label: name })), value: chosen });
    field.querySelector("select").setAttribute(attribute, "");
    dialog.body.append(field);
  };
  select("data-fr-from", ruleText("replace", "Replace"), fonts[0]);
  select("data-fr-to", ruleText("with", "With"), fonts[1]);
  return true;
}

// Answers whether anything was asked to change; equal or empty names change nothing.
function replacePresentationFont(fromName, toName) {
  if (!documentText(fromName).trim() || !documentText(toName).trim()) return false;
  const from = normalizeFontFamilyName(fromName);
  const to = normalizeFontFamilyName(toName);
  if (from === to) return false;
  const names = (value) => value !== undefined && value !== null && value !== "" && normalizeFontFamilyName(value) === from;
  performEdit(() => {
    for (const object of presentationFontObjects()) {
      if (ruleIsRecord(object.style) && names(object.style.fontFamily)) object.style.fontFamily = to;
      const content = ruleIsRecord(object.content) ? object.content : null;
      if (content && typeof content.html === "string" && content.html) content.html = replaceFontInRichHtml(content.html, from, to);
    }
    for (const kind of ["paragraph", "character"]) {
      for (const style of textStyleList(kind, project)) if (ruleIsRecord(style) && names(style.fontFamily)) style.fontFamily = to;
    }
    const typography = ruleIsRecord(project.settings.typographyDefaults) ? project.settings.typographyDefaults : null;
    if (typography && names(typography.fontFamily)) typography.fontFamily = to;
  });
  editorSeams.showToast(`${from} → ${to}`, "success");
  return true;
}

// The first family of each inline declaration, quoted or not, and each font face naming the old font.
function replaceFontInRichHtml(html, from, to) {
  const template = parseInertHtml(html);
  let changed = false;
  for (const element of template.content.querySelectorAll("[style], font[face]")) {
    const declared = element.style ? element.style.fontFamily : "";
    if (declared && normalizeFontFamilyName(declared.split(",")[0]) === from) {
      element.style.fontFamily = cssFontFamilyValue(to);
      changed = true;
    }
    const face = element.getAttribute("face");
    if (face !== null && normalizeFontFamilyName(face.split(",")[0]) === from) {
      element.setAttribute("face", to);
      changed = true;
    }
  }
  return changed ? sanitizeRichTextHtml(template.innerHTML) : html;
}

// ---- helpers

function presentationFontObjects() {
  const objects = [];
  for (const page of masterPages()) objects.push(...(page.objects || []), ...(page.topObjects || []));
  for (const slide of project.slides) objects.push(...slide.objects);
  return objects;
}

function currentLocaleTag() {
  return document.documentElement.lang || "en";
}
