// The slide template list under the slide list: one card per template matching the slide list's search,
// with insert, update from the current slide, rename and delete; a note when nothing matches.

function renderPageTemplateCards(items) {
  const list = document.querySelector(".page-templates-list");
  if (!list) return;
  const cards = (Array.isArray(items) ? items : []).map((item) => {
    const card = document.createElement("div");
    card.className = "page-template-card";
    card.dataset.templateId = item.id;
    const name = document.createElement("strong");
    name.textContent = item.name;
    const detail = document.createElement("span");
    detail.className = "muted-text";
    detail.textContent = item.detail;
    const actions = document.createElement("div");
    actions.className = "page-template-actions";
    for (const [action, icon, key, english] of [["insert", "plus", "insertSlideTemplate", "Insert"],
      ["update", "refresh-cw", "updateSlideTemplate", "Update from current slide"], ["rename", "pencil", "rename", "Rename"],
      ["delete", "trash-2", "deleteSlideTemplate", "Delete slide template"]]) {
      const button = document.createElement("button");
      button.type = "button";
      button.className = "icon-button";
      button.dataset.templateAction = action;
      button.title = ruleText(key, english);
      button.setAttribute("aria-label", button.title);
      button.append(lucideIcon(icon));
      actions.append(button);
    }
    card.append(name, detail, actions);
    return card;
  });
  if (!cards.length) {
    const note = document.createElement("p");
    note.className = "muted-text page-template-empty";
    note.textContent = ruleText("noSlideTemplates", "No slide templates found.");
    cards.push(note);
  }
  list.replaceChildren(...cards);
  hydrateIcons(list);
}

function bindPageTemplateList() {
  const list = document.querySelector(".page-templates-list");
  if (!list) return;
  const actions = {
    insert: insertPageTemplate,
    update: updatePageTemplateFromCurrentPage,
    rename: renamePageTemplate,
    delete: deletePageTemplate,
  };
  list.addEventListener("click", (event) => {
    const button = event.target instanceof Element ? event.target.closest("[data-template-action]") : null;
    const card = button ? button.closest("[data-template-id]") : null;
    const action = button ? actions[button.dataset.templateAction] : null;
    if (!action || !card) return;
    Promise.resolve(action(card.dataset.templateId))
      .then(() => editorSeams.notifyRibbonState())
      .catch((error) => warnQuietly("Slide templates", error));
  });
}
