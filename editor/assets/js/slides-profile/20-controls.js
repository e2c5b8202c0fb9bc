// The control forms of the ribbon and the canonical command id the UI kit knows each command by.

const CANONICAL_BY_COMMAND = Object.freeze({
  "format-painter": "formatPainter", "history-undo": "undo", "history-redo": "redo", "history-show": "history",
  search: "search", replace: "replace", "go-to": "goTo", "select-all": "selectAll", "text-bold": "bold",
  "text-italic": "italic", "text-underline": "underline", "text-strike": "strikethrough", "text-subscript": "subscript",
  "text-superscript": "superscript", "text-clear-formatting": "clearFormatting", "insert-link": "link",
  "media-replace-selected": "replaceImage", group: "group", ungroup: "ungroup",
});
const CANONICAL_BY_PAYLOAD = Object.freeze({
  edit: (p) => (["paste", "cut", "copy"].includes(p.action) ? p.action : ""),
  "text-font-size-delta": (p) => (Number(p.delta) > 0 ? "fontSizeIncrease" : "fontSizeDecrease"),
  "text-align": (p) => ({ left: "alignLeft", center: "alignCenter", right: "alignRight", justify: "justify" })[p.value] || "",
  "text-list": (p) => (p.kind === "ordered" ? "numbering" : "bullets"),
  "text-indent": (p) => (p.direction === "out" ? "decreaseIndent" : "increaseIndent"),
  "insert-object": (p) => ({ image: "image", table: "table", chart: "chart", shape: "shape", text: "textFrame",
    connector: "connector", formula: "formula" })[p.type] || "",
  image: (p) => (p.action === "crop" ? "crop" : ""),
  layer: (p) => ({ front: "bringFront", forward: "bringForward", backward: "sendBackward", back: "sendBack" })[p.action] || "",
  rotate: (p) => (Number(p.delta) < 0 ? "rotateLeft" : "rotateRight"),
  flip: (p) => (p.axis === "x" ? "flipHorizontal" : "flipVertical"),
});

function canonicalCommandId(command, payload) {
  if (Object.prototype.hasOwnProperty.call(CANONICAL_BY_COMMAND, command)) return CANONICAL_BY_COMMAND[command];
  const byPayload = CANONICAL_BY_PAYLOAD[command];
  return byPayload ? byPayload(payload || {}) : "";
}

const CONTROL_CLASSES = Object.freeze({
  large: ["office-ribbon-button", "large"],
  small: ["office-ribbon-button", "small"],
  icon: ["office-icon-button"],
  file: ["ribbon-button"],
  command: ["small-command"],
  toggle: ["format-toggle"],
  tile: ["style-tile", "slidora-style-tile"],
  item: ["office-menu-item"],
});

// spec: { form, key, icon, command, payload, fallback, text, attributes, classes }
function commandControl(spec) {
  const button = element("button", [...(CONTROL_CLASSES[spec.form] || []), ...(spec.classes || [])], { type: "button" });
  const caption = spec.text !== undefined ? spec.text : translate(spec.key, spec.fallback);
  if (spec.command) {
    button.setAttribute("data-slides-command", spec.command);
    if (spec.payload) button.setAttribute("data-command-payload", JSON.stringify(spec.payload));
    const canonical = canonicalCommandId(spec.command, spec.payload);
    if (canonical) button.setAttribute("data-tarvo-command", canonical);
    if (spec.command === "insert-object" && spec.payload) copyInsertAttributes(button, spec.payload);
  }
  if (spec.form === "item") button.setAttribute("role", "menuitem");
  for (const [name, value] of Object.entries(spec.attributes || {})) button.setAttribute(name, String(value));
  if (spec.icon) button.append(iconNode(spec.icon));
  if (spec.form === "icon") {
    button.setAttribute("title", caption);
    button.setAttribute("aria-label", caption);
    if (spec.key && spec.text === undefined) {
      button.setAttribute("data-i18n-title", spec.key);
      button.setAttribute("data-i18n-aria-label", spec.key);
    }
  } else {
    const label = element("span", "ribbon-caption", spec.key && spec.text === undefined ? { "data-i18n": spec.key } : {});
    label.textContent = caption;
    button.append(label);
    if (spec.form === "large" || spec.form === "file") button.setAttribute("title", caption);
    if (spec.form === "file" && spec.key) button.setAttribute("data-i18n-title", spec.key);
  }
  return button;
}

function copyInsertAttributes(button, payload) {
  if (payload.type) button.setAttribute("data-insert-type", String(payload.type));
  const options = payload.options && typeof payload.options === "object" ? payload.options : {};
  if (options.shapeType) button.setAttribute("data-shape-type", String(options.shapeType));
  if (options.flowType) button.setAttribute("data-flow-type", String(options.flowType));
}

// A trigger and its menu in one wrapper; the menu opens under the trigger on a click.
function menuControl(spec, items) {
  const wrap = element("div", "office-menu-wrap");
  const trigger = commandControl({ ...spec, command: "", attributes: { "data-office-menu": spec.menu,
    "aria-haspopup": "menu", ...(spec.attributes || {}) } });
  trigger.classList.add("office-menu-trigger");
  if (spec.noCaret) trigger.setAttribute("data-tarvo-no-caret", "1");
  const menu = element("div", ["office-popup-menu", "hidden"], { role: "menu", "data-office-popup": spec.menu });
  for (const item of items) menu.append(item instanceof Node ? item : commandControl({ form: "item", ...item }));
  wrap.append(trigger, menu);
  return wrap;
}

// group: { key, label, compact, columns, controls: [Node] }
function ribbonGroup(group) {
  const labelKey = group.label || group.key;
  const caption = translate(labelKey);
  if (group.compact) {
    const node = element("div", "ribbon-group", { "data-tarvo-ribbon-group": group.key });
    const label = element("span", "group-label", { "data-i18n": labelKey });
    label.textContent = caption;
    node.append(...group.controls, label);
    return node;
  }
  const node = element("section", "office-ribbon-group", { "data-tarvo-ribbon-group": group.key });
  const body = element("div", "office-ribbon-group-body", group.columns ? { "data-columns": group.columns } : {});
  if (group.columns) body.style.gridTemplateColumns = `repeat(${group.columns}, auto)`;
  body.append(...group.controls);
  const label = element("div", "office-ribbon-group-label", { "data-i18n": labelKey });
  label.textContent = caption;
  node.append(body, label);
  return node;
}
