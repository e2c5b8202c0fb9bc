// The style presets on the page: the name dialog for saving and renaming, the popover of preset cards
// for one object, and the preset rows of the inspector for one object and for several.

// What the preset name dialog does (save or rename) and to which preset.
let stylePresetNameDialogMode = "save";

let stylePresetNameResolve = null;
let stylePresetViewsBound = false;

// Answers the trimmed name, or null when the dialog is closed without one.
function askStylePresetName(mode, proposed, presetId = "") {
  const dialog = document.getElementById("stylePresetNameDialog");
  const input = document.getElementById("stylePresetNameInput");
  if (!dialog || !input) return Promise.resolve(null);
  answerStylePresetName(null);
  stylePresetNameDialogMode = mode === "rename" ? "rename" : "save";
  const rename = stylePresetNameDialogMode === "rename";
  setElementText("stylePresetNameDialogTitle", rename ? ruleText("renameStylePresetTitle", "Rename style preset")
    : ruleText("saveStylePresetTitle", "Save style preset"));
  const confirmButton = document.getElementById("confirmStylePresetNameButton");
  if (confirmButton) (confirmButton.querySelector("span") || confirmButton).textContent = rename ? ruleText("saveChanges", "Save changes") : ruleText("save", "Save");
  input.value = documentText(proposed);
  dialog.classList.remove("hidden");
  requestAnimationFrame(() => {
    input.focus();
    input.select();
  });
  return new Promise((resolve) => {
    stylePresetNameResolve = resolve;
  });
}

function openStylePresetPopover(object, point) {
  const popover = document.getElementById("stylePresetPopover");
  if (!popover || !object) return false;
  setStylePresetPopoverObjectId(object.id);
  renderStylePresetPopover();
  popover.classList.remove("hidden");
  const width = popover.offsetWidth || 320;
  const x = point && Number.isFinite(point.x) ? point.x : window.innerWidth / 2;
  const y = point && Number.isFinite(point.y) ? point.y : 80;
  popover.style.left = `${Math.max(8, Math.min(window.innerWidth - width - 8, x - width / 2))}px`;
  popover.style.top = `${Math.max(8, Math.min(window.innerHeight - (popover.offsetHeight || 0) - 8, y))}px`;
  return true;
}

function closeStylePresetPopover() {
  const popover = document.getElementById("stylePresetPopover");
  if (popover) popover.classList.add("hidden");
  setStylePresetPopoverObjectId("");
}

// The popover closes when its object has left the layer being edited.
function renderStylePresetPopover() {
  if (!stylePresetPopoverObjectId) return;
  const object = objectByIdInScope(stylePresetPopoverObjectId);
  const list = document.getElementById("stylePresetQuickList");
  if (!object || !list) {
    closeStylePresetPopover();
    return;
  }
  setElementText("stylePresetPopoverTarget", documentText(object.name));
  const presets = compatibleStylePresets(object);
  if (!presets.length) {
    const note = document.createElement("p");
    note.className = "muted-text";
    note.textContent = documentStylePresets().length ? ruleText("noCompatibleStylePresets", "No presets fit this object.")
      : ruleText("noStylePresets", "No style presets yet.");
    const help = document.createElement("p");
    help.className = "muted-text";
    help.textContent = ruleText("stylePresetHelp", "Save an object's look as a preset to use it on other objects of the same kind.");
    list.replaceChildren(note, help);
    return;
  }
  list.replaceChildren(...presets.map(stylePresetCard));
  hydrateIcons(list);
}

// The inspector's preset rows, refreshed whenever the editor announces its state.
function renderStylePresetControls() {
  if (!project) return;
  const selection = selectedObjects();
  if (activeStylePresetId && !selection.some((object) => stylePresetFits(stylePresetById(activeStylePresetId), object))) activeStylePresetId = "";
  const single = selection.length === 1 ? selection[0] : null;
  const active = stylePresetById(activeStylePresetId);
  const fitsSingle = Boolean(single && stylePresetFits(active, single));
  fillStylePresetSelect("objectStylePresetSelect", single ? compatibleStylePresets(single) : []);
  setDisabled("applyStylePresetButton", !(fitsSingle && single.locked !== true));
  for (const id of ["updateStylePresetButton", "renameStylePresetButton", "deleteStylePresetButton"]) setDisabled(id, !fitsSingle);
  setDisabled("saveStylePresetButton", !(single && single.locked !== true));
  const several = selection.length > 1 ? documentStylePresets().filter((preset) => selection.some((object) => stylePresetFits(preset, object))) : [];
  fillStylePresetSelect("multiStylePresetSelect", several);
  setDisabled("multiApplyStylePresetButton", !(active && selection.length > 1
    && selection.some((object) => object.locked !== true && stylePresetFits(active, object))));
  renderStylePresetPopover();
}

function bindStylePresetViews() {
  if (stylePresetViewsBound) return;
  stylePresetViewsBound = true;
  const on = (id, type, handler) => {
    const element = document.getElementById(id);
    if (element) element.addEventListener(type, handler);
  };
  const choose = (event) => {
    activeStylePresetId = event.target.value;
    renderStylePresetControls();
  };
  on("objectStylePresetSelect", "change", choose);
  on("multiStylePresetSelect", "change", choose);
  on("applyStylePresetButton", "click", () => applyStylePresetById(activeStylePresetId));
  on("multiApplyStylePresetButton", "click", () => applyStylePresetById(activeStylePresetId));
  on("saveStylePresetButton", "click", () => saveCurrentStylePreset());
  on("quickSaveStylePresetButton", "click", () => saveCurrentStylePreset());
  on("updateStylePresetButton", "click", () => updateCurrentStylePreset());
  on("renameStylePresetButton", "click", () => renameCurrentStylePreset());
  on("deleteStylePresetButton", "click", () => deleteCurrentStylePreset());
  on("closeStylePresetPopoverButton", "click", closeStylePresetPopover);
  on("stylePresetQuickList", "click", (event) => {
    const card = event.target instanceof Element ? event.target.closest("[data-style-preset-id]") : null;
    if (!card) return;
    activeStylePresetId = card.dataset.stylePresetId;
    applyStylePresetById(activeStylePresetId);
  });
  on("stylePresetPopover", "keydown", (event) => {
    if (event.key === "Escape") closeStylePresetPopover();
  });
  const nameDialog = document.getElementById("stylePresetNameDialog");
  const nameInput = document.getElementById("stylePresetNameInput");
  if (nameDialog && nameInput) {
    bindNameDialog(nameDialog, nameInput, {
      confirm: "confirmStylePresetNameButton",
      cancel: ["cancelStylePresetNameButton", "closeStylePresetNameButton"],
      answer: answerStylePresetName,
    });
  }
  window.addEventListener("tarvo:slides-state", renderStylePresetControls);
}

// ---- helpers

function answerStylePresetName(value) {
  const resolve = stylePresetNameResolve;
  stylePresetNameResolve = null;
  const dialog = document.getElementById("stylePresetNameDialog");
  if (dialog) dialog.classList.add("hidden");
  if (resolve) resolve(value);
}

function stylePresetCard(preset) {
  const card = document.createElement("button");
  card.type = "button";
  card.className = "style-preset-card";
  card.dataset.stylePresetId = preset.id;
  card.classList.toggle("active", preset.id === activeStylePresetId);
  const swatches = document.createElement("span");
  swatches.className = "style-preset-swatches";
  const colors = stylePresetSwatches(preset);
  if (colors.length) {
    for (const color of colors) {
      const swatch = document.createElement("span");
      swatch.className = "style-preset-swatch";
      swatch.style.background = color;
      swatches.append(swatch);
    }
  } else {
    swatches.append(lucideIcon("paint-roller"));
  }
  const name = document.createElement("strong");
  name.textContent = preset.name;
  const type = document.createElement("span");
  type.className = "muted-text";
  type.textContent = ruleText("presetType", "For {type}", { type: objectTypeLabel(preset.sourceType) });
  card.append(swatches, name, type);
  if (preset.id === activeStylePresetId) {
    const check = lucideIcon("check");
    check.classList.add("style-preset-check");
    card.append(check);
  }
  return card;
}

function fillStylePresetSelect(id, presets) {
  const select = document.getElementById(id);
  if (!select) return;
  const heading = presets.length ? ruleText("selectStylePreset", "Select a preset\u2026")
    : documentStylePresets().length ? ruleText("noCompatibleStylePresets", "No presets fit this object.") : ruleText("noStylePresets", "No style presets yet.");
  const options = [new Option(heading, "")];
  for (const preset of presets) options.push(new Option(preset.name, preset.id, false, preset.id === activeStylePresetId));
  // Filled on every step of a gesture: the same list is left alone, as new options lay out the panel.
  const current = [...select.options];
  const same = current.length === options.length && options.every((option, index) => current[index].value === option.value
    && current[index].text === option.text && current[index].defaultSelected === option.defaultSelected);
  if (!same) select.replaceChildren(...options);
  setIfChanged(select, "value", presets.some((preset) => preset.id === activeStylePresetId) ? activeStylePresetId : "");
  setIfChanged(select, "disabled", presets.length === 0);
}

function setDisabled(id, disabled) {
  const element = document.getElementById(id);
  if (element) element.disabled = disabled;
}
