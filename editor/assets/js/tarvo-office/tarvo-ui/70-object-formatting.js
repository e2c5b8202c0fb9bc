// Object formatting controls (line, corners, shadow, effects) that every application of the suite shows
// alike, their binder, the quick toolbar next to a selected object, and the About window's fixed size.

const OBJECT_FORMAT_FIELDS = {
  "line-width": { min: 0, max: 40, step: 0.5, value: 1 },
  "corner-radius": { min: 0, max: 1000, step: 1, value: 0 },
  "shadow-angle": { min: 0, max: 359, value: 90 },
  "shadow-distance": { min: 0, max: 100, value: 6 },
  "shadow-blur": { min: 0, max: 100, value: 12 },
  "shadow-opacity": { min: 0, max: 100, value: 25 },
  "glow-radius": { min: 0, max: 100, value: 8 },
  "glow-opacity": { min: 0, max: 100, value: 38 },
  "soft-edges": { min: 0, max: 50, value: 0 },
  "reflection-distance": { min: 0, max: 100, value: 4 },
  "reflection-opacity": { min: 0, max: 100, value: 24 },
  "reflection-blur": { min: 0, max: 40, value: 1 },
  "reflection-size": { min: 5, max: 100, value: 58 },
};
const OBJECT_FORMAT_COLORS = { "line-color": "#667085", "shadow-color": "#101828", "glow-color": "#5b8def" };
const OBJECT_FORMAT_LABELS = {
  lineColor: "Line color", width: "Width", style: "Style", solid: "Solid", dashed: "Dashed", dotted: "Dotted", radius: "Radius",
  objectShadow: "Shadow", shadowNone: "None", shadowSoft: "Soft", shadowMedium: "Medium", shadowStrong: "Strong", color: "Color",
  angle: "Angle", distance: "Distance", blur: "Blur", opacity: "Opacity", effects: "Effects", glow: "Glow", size: "Size",
  softEdges: "Soft Edges", reflection: "Reflection", none: "None", reflectionTight: "Tight", reflectionHalf: "Half", reflectionFull: "Full",
};
// State field (and its older alias) for each control kind, in the order sync applies them.
const OBJECT_FORMAT_STATE = [
  ["line-color", "lineColor", "borderColor"], ["line-width", "lineWidth"], ["line-style", "lineStyle"],
  ["corner-radius", "cornerRadius", "radius"], ["shadow-color", "shadowColor"], ["shadow-angle", "shadowAngle"],
  ["shadow-distance", "shadowDistance"], ["shadow-blur", "shadowBlur"], ["shadow-opacity", "shadowOpacity"],
  ["glow-color", "glowColor"], ["glow-radius", "glowRadius"], ["glow-opacity", "glowOpacity"], ["soft-edges", "softEdges"],
  ["reflection-distance", "reflectionDistance"], ["reflection-opacity", "reflectionOpacity"], ["reflection-blur", "reflectionBlur"],
  ["reflection-size", "reflectionSize"],
];

ui.objectFormattingMarkup = function objectFormattingMarkup(options = {}) {
  const scope = String(options.scope || "object");
  const text = (key) => ui.escapeHtml(options.labels && options.labels[key] !== undefined ? options.labels[key] : OBJECT_FORMAT_LABELS[key]);
  const attrs = (kind) => {
    const id = options.ids && options.ids[kind] ? ` id="${ui.escapeHtml(options.ids[kind])}"` : "";
    const extra = options.controlAttrs && options.controlAttrs[kind] ? ` ${options.controlAttrs[kind]}` : "";
    return `${id} data-tarvo-object-format="${kind}"${extra}`;
  };
  const icon = (name) => (typeof options.iconHtml === "function" && options.iconHtml(name)) || `<span data-lucide="${name}"></span>`;
  const field = (kind, labelKey) => {
    const spec = OBJECT_FORMAT_FIELDS[kind];
    const step = spec.step !== undefined ? spec.step : 1;
    return `<label class="tarvo-object-format-field"><span>${text(labelKey)}</span><input type="number" min="${spec.min}" max="${spec.max}" step="${step}" value="${spec.value}"${attrs(kind)}></label>`;
  };
  const color = (kind, labelKey) => `<label class="tarvo-object-format-field"><span>${text(labelKey)}</span><input type="color" value="${OBJECT_FORMAT_COLORS[kind]}"${attrs(kind)}></label>`;
  const presets = (values, labelKeys, attribute) => `<div class="tarvo-object-format-presets">${values.map((value, index) => {
    const extra = attribute(value);
    return `<button type="button"${extra}>${text(labelKeys[index])}</button>`;
  }).join("")}</div>`;
  const shadowPreset = (value) => ` data-tarvo-object-format-preset="${value}"${options.presetAttrs && options.presetAttrs[value] ? ` ${options.presetAttrs[value]}` : ""}`;
  const effectPreset = (family) => (value) => {
    const extra = typeof options.effectPresetAttrs === "function" ? options.effectPresetAttrs(family, value) : "";
    return ` data-tarvo-effect-preset="${family}:${value}"${extra ? ` ${extra}` : ""}`;
  };
  const lineKey = `${scope}-line-color`;
  const line = `<div class="tarvo-object-format-section tarvo-object-format-line" data-tarvo-object-format-section="line">`
    + `<button type="button" class="tarvo-object-format-large" data-color-menu-trigger="${ui.escapeHtml(lineKey)}">${icon("brush")}<span>${text("lineColor")}</span></button>`
    + `<input type="color" class="hidden" value="${OBJECT_FORMAT_COLORS["line-color"]}" data-color-trigger-only="1" data-color-menu-input="${ui.escapeHtml(lineKey)}" data-no-standalone-eyedropper="1"${attrs("line-color")}>`
    + `<div class="tarvo-object-format-fields">${field("line-width", "width")}`
    + `<label class="tarvo-object-format-field"><span>${text("style")}</span><select${attrs("line-style")}>`
    + `<option value="solid" selected>${text("solid")}</option><option value="dashed">${text("dashed")}</option><option value="dotted">${text("dotted")}</option></select></label></div></div>`;
  const corners = `<div class="tarvo-object-format-section" data-tarvo-object-format-section="corners">${field("corner-radius", "radius")}</div>`;
  const shadowMenu = `shadow-${ui.escapeHtml(scope)}`;
  const shadow = `<div class="tarvo-object-format-section" data-tarvo-object-format-section="shadow">`
    + `<button type="button" class="tarvo-object-format-large" data-office-menu="${shadowMenu}">${icon("shadow")}<span>${text("objectShadow")}</span></button>`
    + `<div class="office-popup-menu tarvo-object-format-popup tarvo-object-format-shadow-popup hidden" data-office-popup="${shadowMenu}">`
    + presets(["none", "soft", "medium", "strong"], ["shadowNone", "shadowSoft", "shadowMedium", "shadowStrong"], shadowPreset)
    + color("shadow-color", "color") + field("shadow-angle", "angle") + field("shadow-distance", "distance")
    + field("shadow-blur", "blur") + field("shadow-opacity", "opacity") + `</div></div>`;
  const effectsMenu = `effects-${ui.escapeHtml(scope)}`;
  const effects = `<div class="tarvo-object-format-section" data-tarvo-object-format-section="effects">`
    + `<button type="button" class="tarvo-object-format-large" data-office-menu="${effectsMenu}">${icon("sparkles")}<span>${text("effects")}</span></button>`
    + `<div class="office-popup-menu tarvo-object-format-popup tarvo-object-format-effects-popup hidden" data-office-popup="${effectsMenu}">`
    + `<div class="tarvo-object-format-part"><div class="tarvo-object-format-heading">${text("glow")}</div>`
    + presets(["none", "soft", "medium", "strong"], ["none", "shadowSoft", "shadowMedium", "shadowStrong"], effectPreset("glow"))
    + color("glow-color", "color") + field("glow-radius", "size") + field("glow-opacity", "opacity") + `</div>`
    + `<div class="tarvo-object-format-part"><div class="tarvo-object-format-heading">${text("softEdges")}</div>${field("soft-edges", "size")}</div>`
    + `<div class="tarvo-object-format-part"><div class="tarvo-object-format-heading">${text("reflection")}</div>`
    + presets(["none", "tight", "half", "full"], ["none", "reflectionTight", "reflectionHalf", "reflectionFull"], effectPreset("reflection"))
    + field("reflection-distance", "distance") + field("reflection-opacity", "opacity") + field("reflection-blur", "blur")
    + field("reflection-size", "size") + `</div></div></div>`;
  return Object.freeze({ line, corners, shadow, effects, all: line + corners + shadow + effects });
};

ui.bindObjectFormattingMenu = function bindObjectFormattingMenu(root, options = {}) {
  const scope = root || (kitHasDom() ? document : null);
  if (!scope) return null;
  const onValue = (event) => {
    const control = event.target instanceof Element ? event.target.closest("[data-tarvo-object-format]") : null;
    if (!control || !scope.contains(control) || typeof options.onChange !== "function") return;
    options.onChange(control.getAttribute("data-tarvo-object-format"), control.value, control, event);
  };
  const onClick = (event) => {
    const element = event.target instanceof Element ? event.target : null;
    if (!element) return;
    const preset = element.closest("[data-tarvo-object-format-preset]");
    if (preset && scope.contains(preset)) {
      event.preventDefault();
      if (typeof options.onPreset === "function") options.onPreset(preset.getAttribute("data-tarvo-object-format-preset"), preset, event);
      return;
    }
    const effect = element.closest("[data-tarvo-effect-preset]");
    if (effect && scope.contains(effect)) {
      event.preventDefault();
      const [family, value] = effect.getAttribute("data-tarvo-effect-preset").split(":");
      if (typeof options.onEffectPreset === "function") options.onEffectPreset(family, value, effect, event);
      return;
    }
    const trigger = element.closest("[data-color-menu-trigger]");
    if (trigger && scope.contains(trigger)) {
      const key = trigger.getAttribute("data-color-menu-trigger");
      const input = [...scope.querySelectorAll("[data-color-menu-input]")].find((candidate) => candidate.getAttribute("data-color-menu-input") === key);
      if (input && typeof options.openColorPicker === "function") options.openColorPicker(input, trigger, event);
      return;
    }
    const opener = element.closest("[data-office-menu]");
    const section = opener && opener.closest("[data-tarvo-object-format-section]");
    if (!section || !scope.contains(opener)) return;
    const popup = [...section.querySelectorAll("[data-office-popup]")].find((candidate) => candidate.getAttribute("data-office-popup") === opener.getAttribute("data-office-menu"));
    if (!popup) return;
    const show = popup.classList.contains("hidden");
    popup.classList.toggle("hidden", !show);
    opener.setAttribute("aria-expanded", String(show));
    if (show) {
      popup.classList.add("tarvo-ui-floating");
      ui.positionFloating(popup, opener, { gap: 4 });
    }
  };
  scope.addEventListener("change", onValue);
  scope.addEventListener("input", onValue);
  scope.addEventListener("click", onClick);
  if (typeof options.colorPickerSetup === "function") options.colorPickerSetup(scope);
  const controls = (kind) => [...scope.querySelectorAll("[data-tarvo-object-format]")].filter((control) => control.getAttribute("data-tarvo-object-format") === kind);
  const section = (name) => [...scope.querySelectorAll("[data-tarvo-object-format-section]")].filter((element) => element.getAttribute("data-tarvo-object-format-section") === name);
  return Object.freeze({
    sync(state = {}) {
      for (const [kind, field, alias] of OBJECT_FORMAT_STATE) {
        const value = state[field] ?? (alias ? state[alias] : undefined);
        if (value === null || value === undefined) continue;
        for (const control of controls(kind)) control.value = String(value);
      }
      const enable = (elements, on) => {
        for (const element of elements) {
          for (const control of element.querySelectorAll("input, button, select")) control.disabled = !on;
        }
      };
      enable(section("shadow"), state.canShadow !== false);
      enable(section("effects"), state.canEffects !== false);
      for (const control of controls("corner-radius")) control.disabled = state.canCornerRadius === false;
    },
    destroy() {
      scope.removeEventListener("change", onValue);
      scope.removeEventListener("input", onValue);
      scope.removeEventListener("click", onClick);
    },
  });
};

ui.renderObjectQuickToolbar = function renderObjectQuickToolbar(options = {}) {
  if (!kitHasDom() || !options.container) return null;
  const container = options.container;
  for (const old of container.querySelectorAll(".tarvo-object-quick-toolbar[data-tarvo-ui-generated=\"1\"]")) old.remove();
  const toolbar = kitElement("div", ["tarvo-object-quick-toolbar", options.className, options.above ? "above-selection" : ""], {
    "data-tarvo-ui-generated": "1", role: "toolbar", "aria-label": options.ariaLabel || "Object tools",
  });
  for (const action of Array.isArray(options.actions) ? options.actions : []) {
    if (!action || action.hidden === true) continue;
    const id = String(action.id ?? "");
    const title = String(action.title || action.label || id);
    const button = kitElement("button", "tarvo-object-quick-button", { type: "button", "data-tarvo-object-quick": id, title, "aria-label": title });
    button.disabled = action.disabled === true;
    const rendered = typeof options.iconRenderer === "function" ? options.iconRenderer(action.icon, action) : "";
    if (rendered) button.innerHTML = String(rendered);
    else button.append(kitElement("span", null, { "data-lucide": String(action.icon ?? "").replace(/["<>]/g, "") }));
    if (action.badge !== undefined && action.badge !== null && action.badge !== "") {
      const badge = kitElement("span", "tarvo-object-quick-badge");
      badge.textContent = String(action.badge);
      button.append(badge);
    }
    toolbar.append(button);
  }
  placeQuickToolbar(toolbar, options);
  const stop = (event) => event.stopPropagation();
  toolbar.addEventListener("pointerdown", stop);
  toolbar.addEventListener("mousedown", stop);
  toolbar.addEventListener("click", (event) => {
    const button = event.target instanceof Element ? event.target.closest("[data-tarvo-object-quick]") : null;
    if (!button || button.disabled) return;
    event.preventDefault();
    event.stopPropagation();
    if (typeof options.onAction === "function") options.onAction(button.getAttribute("data-tarvo-object-quick"), button, event);
  });
  container.append(toolbar);
  redrawIcons(toolbar);
  return toolbar;
};

ui.aboutWindowOptions = function aboutWindowOptions(overrides = {}) {
  return Object.freeze({
    width: 480, height: 520, minWidth: 480, minHeight: 520, maxWidth: 480, maxHeight: 520,
    resizable: false, maximizable: false, fullscreenable: false,
    ...(overrides && typeof overrides === "object" ? overrides : {}),
  });
};
