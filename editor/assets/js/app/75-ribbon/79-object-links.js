// The link dialog of the selected object: a web address, an e-mail address, another slide or a file
// that the show follows when the object is clicked. Setting, changing or removing a link is one step.

const OBJECT_LINK_TYPES = Object.freeze(["web", "email", "slide", "file"]);

// Answers true when a link was set or removed, false when cancelled or nothing fits.
async function editSelectedObjectLink() {
  const selection = selectedObjects();
  const object = selection.length === 1 && selection[0].locked !== true ? selection[0] : null;
  if (!object) {
    editorSeams.showToast(ruleText("selectObject", "Select object"), "error");
    return false;
  }
  const current = object.content && ruleIsRecord(object.content.actionLink) ? object.content.actionLink : {};
  const answer = await askObjectLink(current);
  if (!answer) return false;
  performEdit(() => {
    object.content = ruleIsRecord(object.content) ? object.content : {};
    if (answer.remove) delete object.content.actionLink;
    else object.content.actionLink = answer.link;
  });
  editorSeams.notifyRibbonState();
  return true;
}

// The link the dialog's fields describe, or a sentence saying what is missing.
function objectLinkFromFields({ type, target, slideId, fileTarget, fileName }) {
  const kind = OBJECT_LINK_TYPES.includes(type) ? type : "web";
  let value = "";
  if (kind === "slide") value = documentText(slideId);
  else if (kind === "file") value = normalizeFileLinkTarget(fileTarget);
  else if (kind === "email") value = normalizeEmailLink(target);
  else value = normalizeWebUrl(target);
  if (!value) {
    return { error: kind === "web" ? ruleText("invalidUrl", "Enter a valid http or https URL.") : ruleText("missingUrl", "Enter a link target") };
  }
  return { link: { type: kind, target: value, name: kind === "file" ? documentText(fileName) : "" } };
}

// ---- helpers

function askObjectLink(current) {
  const type = OBJECT_LINK_TYPES.includes(current.type) ? current.type : "web";
  const file = { target: type === "file" ? documentText(current.target) : "", name: type === "file" ? documentText(current.name || current.target) : "" };
  const layer = document.createElement("div");
  layer.className = "modal-backdrop object-link-dialog";
  const card = linkElement("section", "dialog-card", { role: "dialog", "aria-modal": "true" });
  const title = linkElement("h2", "", { id: "objectLinkDialogTitle" }, ruleText("insertLink", "Link"));
  card.setAttribute("aria-labelledby", title.id);
  const close = linkElement("button", "icon-button dialog-close", { type: "button", "aria-label": ruleText("close", "Close") });
  close.append(lucideIcon("x"));
  const header = linkElement("header");
  header.append(title, close);

  const typeSelect = linkElement("select", "", { "data-link-field": "type" });
  for (const [value, key, english] of [["web", "linkWeb", "Web"], ["email", "linkEmail", "Email"], ["slide", "linkSlide", "Slide"], ["file", "linkFile", "File"]]) {
    typeSelect.append(new Option(ruleText(key, english), value, false, value === type));
  }
  const targetInput = linkElement("input", "", { type: "text", autocomplete: "off", "data-link-field": "target" });
  targetInput.value = type === "web" || type === "email" ? documentText(current.target) : "";
  const targetLabel = linkElement("span");
  const targetRow = linkField(targetLabel, targetInput);
  const slideSelect = linkElement("select", "", { "data-link-field": "slide" });
  project.slides.forEach((slide, index) => {
    const name = documentText(slide.name) || ruleText("pageNumber", "Slide {n}", { n: index + 1 });
    slideSelect.append(new Option(`${index + 1}. ${name}`, slide.id, false, type === "slide" && slide.id === current.target));
  });
  const slideRow = linkField(linkElement("span", "", {}, ruleText("linkSlide", "Slide")), slideSelect);
  const fileName = linkElement("span", "object-link-file-name", {}, file.name);
  const fileRow = linkElement("div", "field object-link-file");
  fileRow.append(linkElement("span", "", {}, ruleText("linkFile", "File")), fileName);
  // A file can only be chosen where the host offers a chooser; otherwise the existing target stays.
  const bridge = desktopBridge();
  if (bridge && typeof bridge.pickLinkFile === "function") {
    const choose = linkElement("button", "", { type: "button" }, ruleText("chooseFile", "Choose file\u2026"));
    choose.addEventListener("click", async () => {
      const picked = await callBridge("pickLinkFile").catch(() => null);
      const path = ruleIsRecord(picked) ? documentText(picked.path) : documentText(picked);
      if (!path) return;
      file.target = path;
      file.name = path.split(/[\\/]/).pop() || path;
      fileName.textContent = path;
    });
    fileRow.append(choose);
  }
  const body = linkElement("div", "dialog-body");
  body.append(linkField(linkElement("span", "", {}, ruleText("linkType", "Link type")), typeSelect), targetRow, slideRow, fileRow);

  const remove = linkElement("button", "danger-text", { type: "button", "data-link-action": "remove" }, ruleText("removeLink", "Remove link"));
  const cancel = linkElement("button", "", { type: "button", "data-link-action": "cancel" }, ruleText("cancel", "Cancel"));
  const apply = linkElement("button", "primary", { type: "button", "data-link-action": "apply" }, ruleText("apply", "Apply"));
  const footer = linkElement("footer");
  footer.append(remove, cancel, apply);
  card.append(header, body, footer);
  layer.append(card);

  const showRows = () => {
    const kind = typeSelect.value;
    const email = kind === "email";
    targetRow.hidden = !(kind === "web" || email);
    slideRow.hidden = kind !== "slide";
    fileRow.hidden = kind !== "file";
    targetLabel.textContent = email ? ruleText("email", "Email") : ruleText("url", "URL");
    targetInput.placeholder = email ? "name@example.com" : "https://";
  };
  typeSelect.addEventListener("change", showRows);
  showRows();
  hydrateIcons(layer);
  document.body.append(layer);
  requestAnimationFrame(() => (targetRow.hidden ? typeSelect : targetInput).focus());

  return new Promise((resolve) => {
    const finish = (answer) => {
      layer.remove();
      resolve(answer);
    };
    close.addEventListener("click", () => finish(null));
    cancel.addEventListener("click", () => finish(null));
    remove.addEventListener("click", () => finish({ remove: true }));
    apply.addEventListener("click", () => {
      const result = objectLinkFromFields({
        type: typeSelect.value, target: targetInput.value, slideId: slideSelect.value, fileTarget: file.target, fileName: file.name,
      });
      if (result.error) editorSeams.showToast(result.error, "error");
      else finish({ link: result.link });
    });
    layer.addEventListener("keydown", (event) => {
      if (event.key === "Escape") {
        event.preventDefault();
        event.stopPropagation();
        finish(null);
      } else if (event.key === "Enter" && event.target === targetInput) {
        event.preventDefault();
        apply.click();
      }
    });
  });
}

function linkElement(tag, className = "", attributes = {}, text = "") {
  const element = document.createElement(tag);
  if (className) element.className = className;
  for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
  if (text) element.textContent = text;
  return element;
}

function linkField(label, control) {
  const row = linkElement("label", "field");
  row.append(label, control);
  return row;
}
