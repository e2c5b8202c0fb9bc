// The properties dialog: a list of field descriptions becomes a two-column form on a modal dialog, and the
// values are read back by key for the apply step.

ui.openPropertiesDialog = function openPropertiesDialog(options = {}) {
  requireDom("openPropertiesDialog");
  let handle = null;
  const dialog = ui.createDialog({
    title: options.title ?? "Properties",
    cardClass: "tarvo-properties-dialog",
    bodyClass: "tarvo-properties-body",
    showHeaderClose: true,
    cancelLabel: options.cancelLabel ?? "Cancel",
    applyLabel: options.applyLabel ?? "Apply",
    closeLabel: options.closeLabel,
    icon: options.icon,
    appendTo: options.appendTo,
    onCancel: () => { if (typeof options.onCancel === "function") options.onCancel(handle); },
    onApply: () => (typeof options.onApply === "function" ? options.onApply(readValues(), handle) : undefined),
  });
  for (const field of options.fields || []) dialog.body.append(renderPropertyField(field || {}));
  const readValues = () => readPropertyValues(dialog.body);

  if (options.moreLabel) {
    const more = kitButton("tarvo-properties-more", options.moreLabel);
    more.addEventListener("click", () => {
      if (typeof options.onMore === "function") options.onMore(readValues(), handle);
    });
    dialog.footer.prepend(more);
  }

  requestAnimationFrame(() => {
    const first = [...dialog.body.querySelectorAll("input, textarea, select")].find(takesFirstFocus);
    if (first && first.isConnected) focusWithoutScroll(first);
  });

  handle = Object.freeze({ ...dialog, values: readValues });
  return handle;
};

function takesFirstFocus(control) {
  if (control.disabled || control.hasAttribute("readonly")) return false;
  if (control.tagName !== "INPUT") return true;
  return control.type !== "checkbox" && control.type !== "password";
}

function renderPropertyField(field) {
  const type = field.type || "text";
  const caption = field.label ?? field.key ?? "";
  if (type === "section") {
    const section = kitElement("div", "tarvo-properties-section");
    section.textContent = caption;
    return section;
  }
  if (type === "fonts") return renderFontsField(field, caption);

  const row = kitElement("label", ["tarvo-properties-field", field.wide ? "wide" : "", field.readonly ? "readonly" : ""]);
  let control;
  if (type === "checkbox") {
    row.classList.add("tarvo-properties-check");
    control = kitElement("input", null, { type: "checkbox" });
    control.checked = Boolean(field.value);
  } else if (type === "textarea") {
    control = document.createElement("textarea");
    control.rows = Math.max(2, Math.floor(numberOption(field.rows, 4)));
    control.value = String(field.value ?? "");
  } else if (type === "select") {
    control = document.createElement("select");
    for (const entry of field.options || []) control.append(selectOption(entry, field.value));
  } else {
    control = kitElement("input", null, { type: type === "number" || type === "password" ? type : "text" });
    control.value = String(field.value ?? "");
    for (const name of ["min", "max", "step"]) {
      if (field[name] !== undefined && field[name] !== null) control.setAttribute(name, String(field[name]));
    }
  }
  if (field.placeholder !== undefined && type !== "checkbox" && type !== "select") control.setAttribute("placeholder", String(field.placeholder));
  if (field.autocomplete !== undefined) control.setAttribute("autocomplete", String(field.autocomplete));
  control.setAttribute("data-tarvo-property-key", String(field.key ?? ""));
  if (field.readonly) {
    control.setAttribute("readonly", "");
    // Check boxes and lists ignore readonly: they are disabled, which still lets their value be read.
    if (type === "checkbox" || type === "select") control.disabled = true;
  }
  const label = kitElement("span", "tarvo-properties-label");
  label.textContent = caption;
  if (type === "checkbox") row.append(control, label);
  else row.append(label, control);
  if (field.help) {
    const help = kitElement("small", "tarvo-properties-help");
    help.textContent = field.help;
    row.append(help);
  }
  return row;
}

// A searchable list of font families with a check box each; unchecking one hides that family.
function renderFontsField(field, caption) {
  const labels = field.labels || {};
  const hidden = new Set((field.hidden || []).map(String));
  const usedFamilies = new Set((field.used || []).map(String));
  const requiredFamilies = new Set((field.required || []).map(String));
  const wrap = kitElement("div", ["tarvo-properties-field", "tarvo-properties-fonts", "wide"], {
    "data-tarvo-property-key": String(field.key ?? ""), "data-tarvo-property-type": "fonts",
  });
  const title = kitElement("span", "tarvo-properties-label");
  title.textContent = caption;
  const toolbar = kitElement("div", "tarvo-properties-font-tools");
  const search = kitElement("input", "tarvo-properties-font-search", {
    type: "search", placeholder: labels.search ?? "Search fonts",
  });
  const showAll = kitButton("tarvo-properties-font-show-all", labels.showAll ?? "Show all");
  const onlyUsed = kitButton("tarvo-properties-font-only-used", labels.onlyUsed ?? "Only used");
  toolbar.append(search, showAll, onlyUsed);
  wrap.append(title, toolbar);
  if (field.help) {
    const help = kitElement("small", "tarvo-properties-help");
    help.textContent = field.help;
    wrap.append(help);
  }
  const count = kitElement("div", "tarvo-properties-font-count", { "aria-live": "polite" });
  const list = kitElement("div", "tarvo-properties-font-list");
  wrap.append(count, list);

  for (const item of field.items || []) {
    const family = String(item !== null && typeof item === "object" ? item.family ?? "" : item ?? "");
    if (!family) continue;
    const used = Boolean(item && item.used) || usedFamilies.has(family);
    const required = Boolean(item && item.required) || requiredFamilies.has(family);
    const row = kitElement("label", "tarvo-properties-font-row", { "data-family": family });
    if (used) row.setAttribute("data-used", "1");
    const box = kitElement("input", null, { type: "checkbox", value: family });
    box.checked = required || !hidden.has(family);
    box.disabled = required;
    const name = kitElement("span", "tarvo-properties-font-name");
    name.textContent = family;
    name.style.fontFamily = `"${family.replace(/["\\]/g, "\\$&")}"`;
    row.append(box, name);
    if (used) row.append(fontTag(labels.used ?? "Used"));
    if (required) row.append(fontTag(labels.required ?? "Required"));
    list.append(row);
  }

  const rows = () => [...list.querySelectorAll(".tarvo-properties-font-row")];
  const boxOf = (row) => row.querySelector("input[type=\"checkbox\"]");
  const refreshCount = () => {
    const all = rows();
    count.textContent = `${all.filter((row) => boxOf(row).checked).length} / ${all.length}`;
  };
  search.addEventListener("input", () => {
    const query = search.value.trim().toLowerCase();
    for (const row of rows()) row.classList.toggle("hidden", !row.getAttribute("data-family").toLowerCase().includes(query));
  });
  showAll.addEventListener("click", () => {
    for (const row of rows()) if (!boxOf(row).disabled) boxOf(row).checked = true;
    refreshCount();
  });
  onlyUsed.addEventListener("click", () => {
    for (const row of rows()) if (!boxOf(row).disabled) boxOf(row).checked = row.getAttribute("data-used") === "1";
    refreshCount();
  });
  list.addEventListener("change", refreshCount);
  refreshCount();
  return wrap;
}

function fontTag(text) {
  const tag = kitElement("span", "tarvo-properties-font-tag");
  tag.textContent = text;
  return tag;
}

function readPropertyValues(body) {
  const values = {};
  for (const control of body.querySelectorAll("[data-tarvo-property-key]")) {
    const key = control.getAttribute("data-tarvo-property-key");
    if (control.getAttribute("data-tarvo-property-type") === "fonts") {
      values[key] = [...control.querySelectorAll(".tarvo-properties-font-row input[type=\"checkbox\"]")]
        .filter((box) => !box.disabled && !box.checked).map((box) => box.value);
    } else if (control.tagName === "INPUT" && control.type === "checkbox") {
      values[key] = control.checked;
    } else if (control.tagName === "INPUT" && control.type === "number") {
      values[key] = control.value === "" ? "" : Number(control.value);
    } else {
      values[key] = control.value;
    }
  }
  return values;
}
