// Modal dialogs with an apply step that may refuse to close, and the plain labelled form field.

ui.createDialog = function createDialog(options = {}) {
  requireDom("createDialog");
  const state = { closed: false, pending: false };
  const overlay = kitElement("div", ["tarvo-ui-dialog-layer", "tarvo-ui-owned", options.overlayClass], { role: "presentation" });
  const titleId = `tarvo-dialog-${Math.random().toString(36).slice(2, 12)}`;
  const card = kitElement("section", ["dialog-card", "tarvo-ui-dialog-card", options.cardClass], {
    role: "dialog", "aria-modal": "true", "aria-labelledby": titleId,
  });
  const header = kitElement("header", "tarvo-ui-dialog-header");
  const heading = kitElement("h2", null, { id: titleId });
  heading.textContent = options.title ?? "";
  header.append(heading);
  if (options.showHeaderClose) {
    const closeButton = kitElement("button", "tarvo-ui-dialog-close", {
      type: "button", "data-tarvo-dialog-cancel": "", "aria-label": options.closeLabel ?? "Close",
    });
    fillCloseButton(closeButton, options.icon);
    header.append(closeButton);
  }
  const body = kitElement("div", ["dialog-body", "tarvo-ui-dialog-body", options.bodyClass]);
  const footer = kitElement("footer", ["dialog-actions", "tarvo-ui-dialog-actions"]);
  const cancelButton = kitButton(null, options.cancelLabel ?? "Cancel", { "data-tarvo-dialog-cancel": "" });
  const applyButton = kitButton("primary", options.applyLabel ?? "Apply", { "data-tarvo-dialog-apply": "" });
  footer.append(cancelButton, applyButton);
  card.append(header, body, footer);
  overlay.append(card);
  (options.appendTo || document.body).append(overlay);

  // Escape closes the topmost surface above the dialog first (a menu or picker it opened), else the dialog.
  const escape = () => {
    const inner = topmostSurface(surfacesAboveDialog(overlay));
    if (inner) closeSurfaceForEscape(inner);
    else close(false);
  };
  const accessibility = accessibilityModule();
  const focusTrap = accessibility ? accessibility.bindDialogFocus(card, { restoreFocus: true, onEscape: escape }) : null;
  if (!focusTrap) queueMicrotask(() => { if (!state.closed) focusWithoutScroll(applyButton); });

  const finish = () => {
    state.closed = true;
    overlay.remove();
    if (focusTrap) focusTrap.destroy();
  };

  const close = async (apply = false) => {
    if (state.closed || state.pending) return false;
    if (!apply) {
      try {
        if (typeof options.onCancel === "function") options.onCancel(handle);
      } finally {
        finish();
      }
      return true;
    }
    state.pending = true;
    applyButton.disabled = true;
    try {
      const result = typeof options.onApply === "function" ? await options.onApply(handle) : undefined;
      if (result === false) return false;
      finish();
      return true;
    } finally {
      state.pending = false;
      if (applyButton.isConnected) applyButton.disabled = false;
    }
  };

  // A press that starts inside the card and is released over the backdrop (selecting text in a field,
  // dragging a slider) still ends in a click on the backdrop: only a press that began there closes.
  let pressTarget = null;
  const rememberPress = (event) => { pressTarget = event.target; };
  overlay.addEventListener("pointerdown", rememberPress);
  overlay.addEventListener("mousedown", rememberPress);
  overlay.addEventListener("click", (event) => {
    const pressedOn = pressTarget;
    pressTarget = null;
    const target = event.target;
    if (target === overlay) {
      if (pressedOn === null || pressedOn === overlay) close(false);
      return;
    }
    if (!(target instanceof Element)) return;
    if (applyButton.contains(target)) {
      close(true).catch(reportApplyFailure);
      return;
    }
    const cancel = target.closest("[data-tarvo-dialog-cancel]");
    if (cancel && overlay.contains(cancel)) close(false);
  });
  overlay.addEventListener("keydown", (event) => {
    if (event.key !== "Escape" || event.defaultPrevented) return;
    event.preventDefault();
    escape();
  });

  const handle = { overlay, card, header, body, footer, close, focusTrap };
  return handle;
};

ui.createFormField = function createFormField(options = {}) {
  requireDom("createFormField");
  const type = options.type || "text";
  const field = kitElement("label", ["tarvo-ui-form-field", options.className]);
  const label = kitElement("span", "tarvo-ui-form-label");
  label.textContent = options.label ?? "";
  let control;
  if (type === "select") {
    control = document.createElement("select");
    for (const entry of options.options || []) control.append(selectOption(entry, options.value));
  } else {
    control = kitElement("input", null, { type });
    if (type === "checkbox" || type === "radio") control.checked = Boolean(options.checked);
    else if (options.value !== undefined && options.value !== null) control.value = String(options.value);
    for (const name of ["min", "max", "step"]) {
      if (options[name] !== undefined && options[name] !== null) control.setAttribute(name, String(options[name]));
    }
  }
  if (options.name) control.name = String(options.name);
  for (const [name, value] of Object.entries(options.attributes || {})) control.setAttribute(name, String(value));
  field.append(label, control);
  if (options.help) {
    const help = kitElement("small", "tarvo-ui-form-help");
    help.textContent = options.help;
    field.append(help);
  }
  return { field, control, label };
};

// An option element from a string or { value, label }; value and label stand in for each other.
function selectOption(entry, selectedValue) {
  const option = document.createElement("option");
  const isObject = entry !== null && typeof entry === "object";
  const value = isObject ? entry.value ?? entry.label : entry;
  option.value = String(value ?? "");
  option.textContent = String(isObject ? entry.label ?? entry.value ?? "" : entry ?? "");
  if (selectedValue !== undefined && selectedValue !== null && String(selectedValue) === option.value) option.selected = true;
  return option;
}

function reportApplyFailure(error) {
  if (typeof console !== "undefined") console.error(error);
}
