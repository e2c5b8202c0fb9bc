// The colour popover: standard, theme, user and recent swatches, Transparent and None where the target
// allows them, fill-mode actions and the advanced area (spectrum, hue, hex field). It never owns a colour:
// the choice goes into the target colour input and that input's own events carry it on.

const COLOR_TEXTS = {
  moreColors: "More colors...", transparent: "Transparent", none: "None", standardColors: "Standard colours",
  themeColors: "Theme colours", userDefinedColors: "User-defined colours", lastUsedColors: "Last used colours",
  colorSpectrum: "Color spectrum", hue: "Hue", enterHexColor: "Enter HEX color", pickColorFromScreen: "Pick color from screen",
  color: "Color", colorValue: "Color", gradient: "Gradient", picture: "Picture\u2026", removeBackgroundImage: "Remove picture",
};
const COLOR_SWATCH_COLUMNS = 10;

ui.createColorPickerController = function createColorPickerController(options = {}) {
  return colorPickerController(options);
};

ui.createOfficeColorPickerController = function createOfficeColorPickerController(options = {}) {
  const translate = colorTranslator(options.translate);
  return colorPickerController({
    recentLimit: 10,
    userLimit: 30,
    transparentLabel: translate("transparent"),
    ...options,
    extrasBeforeColors: false,
    moreBeforeColors: false,
    liveAdvanced: true,
    hexMaxLength: 11,
    extras: (input) => officeColorActions(input, translate, optionValue(options.extras, input)),
  });
};

function colorPickerController(options) {
  const translate = colorTranslator(options.translate);
  const defaultColor = gradientNormalizeHex(options.defaultColor, "") || COLOR_DEFAULT_ACCENT;
  const recentLimit = Math.max(0, Math.floor(numberOption(options.recentLimit, 10)));
  const userLimit = Math.max(0, Math.floor(numberOption(options.userLimit, 30)));
  const transparentLabel = options.transparentLabel || translate("transparent");
  const state = { node: null, target: null, anchor: null, hsv: null, drag: null, cleanup: [] };

  const validHexColor = (value) => gradientNormalizeHex(value, "");
  const allowsTransparent = (input) => (typeof options.allowTransparent === "function"
    ? Boolean(options.allowTransparent(input))
    : Boolean(input && input.getAttribute && input.getAttribute("data-allow-transparent") === "1"));
  const value = (input) => {
    if (typeof options.getValue === "function") return options.getValue(input);
    if (input && input.getAttribute("data-color-value") === "transparent") return "transparent";
    return input ? input.value : "";
  };
  const recentColors = () => (typeof options.recentColors === "function"
    ? tidyColorList(options.recentColors(), recentLimit) : readStoredColors(options.recentStorageKey, recentLimit));
  const userColors = () => (typeof options.userColors === "function"
    ? tidyColorList(options.userColors(), userLimit) : readStoredColors(options.userStorageKey, userLimit));
  const remember = (key, current, limit) => (color) => {
    const hex = validHexColor(color);
    if (!hex) return current();
    const list = [hex, ...current().filter((entry) => entry !== hex)].slice(0, limit);
    storeColors(options[key], list);
    return list;
  };
  const rememberRecent = remember("recentStorageKey", () => readStoredColors(options.recentStorageKey, recentLimit), recentLimit);
  const rememberUser = remember("userStorageKey", () => readStoredColors(options.userStorageKey, userLimit), userLimit);
  const hasEyedropper = (input) => typeof options.eyedropper === "function" && !optionValue(options.noEyedropper, input);
  const swatchSettings = () => ({ getValue: options.getValue, defaultColor, transparentLabel });

  const menuHtml = (input) => colorPopoverMarkup({
    translate, transparentLabel, input,
    allowTransparent: allowsTransparent(input),
    showNone: Boolean(optionValue(options.showNone, input)),
    noneLabel: options.noneLabel || translate("none"),
    standard: Array.isArray(options.standardColors) ? options.standardColors : ui.OFFICE_STANDARD_COLORS,
    theme: themeColumnsFor(optionValue(options.themeColumns, input), defaultColor),
    user: userColors(),
    recent: recentColors(),
    extras: (optionValue(options.extras, input) || []).filter((action) => action && action.enabled !== false && action.kind),
    extrasFirst: Boolean(optionValue(options.extrasBeforeColors, input)),
    moreFirst: Boolean(optionValue(options.moreBeforeColors, input)),
    eyedropper: hasEyedropper(input),
    hexMaxLength: Math.max(7, Math.floor(numberOption(options.hexMaxLength, 7))),
    modalOwned: Boolean(optionValue(options.modalOwned, input)),
  });

  const close = () => {
    const node = state.node;
    if (!node) return false;
    state.node = null;
    for (const undo of state.cleanup.splice(0)) undo();
    node.remove();
    if (typeof options.onClose === "function") options.onClose(node);
    return true;
  };

  const closeToAnchor = () => {
    const anchor = state.anchor;
    close();
    if (anchor && anchor.isConnected) focusWithoutScroll(anchor);
  };

  const reposition = () => {
    if (state.node && state.anchor) placeColorPopover(state.node, state.anchor);
  };

  const showAdvanced = (color) => {
    const node = state.node;
    if (!node) return;
    const hex = validHexColor(color);
    const hexField = node.querySelector(".color-hex-input");
    const preview = node.querySelector(".color-preview-swatch");
    if (hexField && document.activeElement !== hexField) hexField.value = hex || transparentLabel;
    if (hexField) hexField.classList.remove("invalid");
    if (preview) preview.style.background = hex || "transparent";
    const spectrum = node.querySelector(".color-spectrum");
    const hsv = state.hsv;
    if (spectrum && hsv) {
      spectrum.style.setProperty("--tarvo-color-hue", colorHsvToHex(hsv.h, 1, 1));
      spectrum.style.setProperty("--tarvo-color-x", `${ui.round(hsv.s * 100, 2)}%`);
      spectrum.style.setProperty("--tarvo-color-y", `${ui.round((1 - hsv.v) * 100, 2)}%`);
    }
    const hue = node.querySelector(".color-hue-slider");
    if (hue && hsv && document.activeElement !== hue) hue.value = String(Math.round(hsv.h) % 360);
  };

  // Puts a colour into the target and fires its events; `keepHsv` when the advanced area produced it, so a
  // grey does not lose the hue the user has chosen.
  const applyColor = (color, { final = false, custom = false, keepHsv = false } = {}) => {
    const target = state.target;
    const hex = validHexColor(color);
    if (!target || !hex) return false;
    writeColorValue(target, hex, options.setValue);
    notifyColorTarget(target, final, options.notify);
    if (final) {
      rememberRecent(hex);
      if (custom && options.rememberUserOnCustom) rememberUser(hex);
    }
    if (!keepHsv) state.hsv = colorHexToHsv(hex, defaultColor);
    showAdvanced(hex);
    syncColorSwatch(target, swatchSettings());
    return true;
  };

  const chooseTransparent = () => {
    const target = state.target;
    if (!target || !allowsTransparent(target)) return;
    target.setAttribute("data-color-value", "transparent");
    notifyColorTarget(target, true, options.notify);
    const hexField = state.node && state.node.querySelector(".color-hex-input");
    if (hexField) hexField.value = transparentLabel;
    syncColorSwatch(target, swatchSettings());
    closeToAnchor();
  };

  const open = (source, anchorElement) => {
    if (!kitHasDom() || !source || source.disabled) return;
    close();
    const resolved = typeof options.resolveInput === "function" ? options.resolveInput(source) : null;
    const target = resolved || source;
    const anchor = anchorElement || source;
    const holder = document.createElement("div");
    holder.innerHTML = menuHtml(target);
    const node = holder.firstElementChild;
    document.body.append(node);
    redrawIcons(node);
    state.node = node;
    state.target = target;
    state.anchor = anchor;
    const current = value(target);
    const start = validHexColor(current) || validHexColor(target.value) || defaultColor;
    state.hsv = colorHexToHsv(start, defaultColor);
    showAdvanced(current === "transparent" ? "" : start);
    const hexField = node.querySelector(".color-hex-input");
    if (hexField && current !== "transparent") hexField.value = start;
    bindColorPopover(node, {
      target, state, options, applyColor, chooseTransparent, closeToAnchor, close, reposition, validHexColor,
    });
    placeColorPopover(node, anchor);
    const frame = requestAnimationFrame(reposition);
    window.addEventListener("resize", reposition);
    state.cleanup.push(() => {
      cancelAnimationFrame(frame);
      window.removeEventListener("resize", reposition);
    });
    const first = node.querySelector(`.color-swatch[data-color-choice="${validHexColor(current)}"]`) || node.querySelector(".color-swatch, .color-popover-row");
    // In the next frame: a label's activation focuses its (hidden) input after the click that opened us.
    requestAnimationFrame(() => { if (state.node === node && first) focusWithoutScroll(first); });
    if (typeof options.onOpen === "function") options.onOpen(node, target);
  };

  return Object.freeze({
    open,
    close,
    reposition,
    sync: (input) => syncColorSwatch(input, swatchSettings()),
    get node() { return state.node; },
    get isOpen() { return Boolean(state.node); },
    value,
    setValue(input, color) {
      if (!input) return;
      if (color === "transparent" && allowsTransparent(input)) input.setAttribute("data-color-value", "transparent");
      else if (validHexColor(color)) writeColorValue(input, validHexColor(color), options.setValue);
      syncColorSwatch(input, swatchSettings());
    },
    validHexColor,
    hsvToHex: colorHsvToHex,
    hexToHsv: (color) => colorHexToHsv(color, defaultColor),
    rememberRecent,
    rememberUser,
    menuHtml,
  });
}

// The popover's listeners; those on the document and the window are undone when it closes.
function bindColorPopover(node, context) {
  const { target, state, options, applyColor, chooseTransparent, closeToAnchor, close, reposition, validHexColor } = context;
  const liveAdvanced = options.liveAdvanced !== false;
  const advanced = node.querySelector(".color-popover-advanced");
  const hexField = node.querySelector(".color-hex-input");
  const hue = node.querySelector(".color-hue-slider");
  const spectrum = node.querySelector(".color-spectrum");

  const fromHsv = (final) => {
    const hex = colorHsvToHex(state.hsv.h, state.hsv.s, state.hsv.v);
    if (final || liveAdvanced) applyColor(hex, { final, custom: final, keepHsv: true });
    else {
      const preview = node.querySelector(".color-preview-swatch");
      if (preview) preview.style.background = hex;
      if (hexField) hexField.value = hex;
    }
  };

  node.addEventListener("click", (event) => {
    const element = event.target instanceof Element ? event.target : null;
    const swatch = element && element.closest("[data-color-choice]");
    if (swatch) {
      applyColor(swatch.getAttribute("data-color-choice"), { final: true });
      closeToAnchor();
      return;
    }
    const row = element && element.closest("[data-color-action]");
    if (!row) return;
    const action = row.getAttribute("data-color-action");
    if (action === "transparent") chooseTransparent();
    else if (action === "none") {
      target.dispatchEvent(new CustomEvent("tarvo:color-none", { bubbles: true }));
      closeToAnchor();
    } else if (action === "extra") {
      const detail = { kind: row.getAttribute("data-color-extra-kind") || "", command: row.getAttribute("data-color-extra-command") || "" };
      target.dispatchEvent(new CustomEvent("tarvo:color-extra", { bubbles: true, detail }));
      closeToAnchor();
    } else if (action === "more" && advanced) {
      const shown = advanced.classList.toggle("hidden") === false;
      row.classList.toggle("active", shown);
      row.setAttribute("aria-expanded", String(shown));
      reposition();
      requestAnimationFrame(reposition);
    } else if (action === "pipette") {
      close();
      if (typeof options.eyedropper === "function") options.eyedropper(target, row, event);
    }
  });

  if (spectrum) {
    const track = (event) => {
      const box = spectrum.getBoundingClientRect();
      state.hsv = {
        h: state.hsv.h,
        s: ui.clamp((event.clientX - box.left) / Math.max(1, box.width), 0, 1),
        v: 1 - ui.clamp((event.clientY - box.top) / Math.max(1, box.height), 0, 1),
      };
    };
    spectrum.addEventListener("pointerdown", (event) => {
      if (event.button !== 0) return;
      event.preventDefault();
      state.drag = event.pointerId;
      if (spectrum.setPointerCapture) spectrum.setPointerCapture(event.pointerId);
      track(event);
      fromHsv(false);
    });
    spectrum.addEventListener("pointermove", (event) => {
      if (state.drag !== event.pointerId) return;
      track(event);
      fromHsv(false);
    });
    spectrum.addEventListener("pointerup", (event) => {
      if (state.drag !== event.pointerId) return;
      state.drag = null;
      track(event);
      fromHsv(true);
    });
    spectrum.addEventListener("pointercancel", () => { state.drag = null; });
  }
  if (hue) {
    const fromHue = (final) => {
      state.hsv = { ...state.hsv, h: ui.clamp(Number(hue.value), 0, 359) };
      fromHsv(final);
    };
    hue.addEventListener("input", () => fromHue(false));
    hue.addEventListener("change", () => fromHue(true));
  }
  if (hexField) {
    const commit = () => {
      const hex = validHexColor(hexField.value);
      hexField.classList.toggle("invalid", !hex);
      if (!hex) return;
      applyColor(hex, { final: true, custom: true });
      closeToAnchor();
    };
    hexField.addEventListener("input", () => {
      const hex = validHexColor(hexField.value);
      hexField.classList.toggle("invalid", !hex);
      hexField.setAttribute("aria-invalid", String(!hex));
      if (hex && liveAdvanced) applyColor(hex, { final: false });
    });
    hexField.addEventListener("change", commit);
    hexField.addEventListener("keydown", (event) => {
      event.stopPropagation();
      if (event.key === "Enter") {
        event.preventDefault();
        commit();
      } else if (event.key === "Escape") {
        event.preventDefault();
        closeToAnchor();
      }
    });
  }

  const escapeGrid = () => closeToAnchor();
  for (const grid of node.querySelectorAll(".color-swatch-grid")) {
    const columns = Number(grid.getAttribute("data-columns")) || COLOR_SWATCH_COLUMNS;
    ui.bindGridGallery(grid, { selector: ".color-swatch", columns, onEscape: escapeGrid });
  }
  node.addEventListener("keydown", (event) => {
    if (event.key !== "Escape" || event.defaultPrevented) return;
    event.preventDefault();
    closeToAnchor();
  });
  // Closed from outside (Escape handled by a surface below): the popover goes as if closed here.
  node.addEventListener("tarvo-ui-floating-dismiss", () => close());

  const ignore = String(options.outsideIgnoreSelector || "");
  const outsidePress = (event) => {
    const element = event.target instanceof Element ? event.target : null;
    if (element && (element.closest(".tarvo-ui-color-popover, .color-picker-shell") || (ignore && element.closest(ignore)))) return;
    close();
  };
  document.addEventListener("pointerdown", outsidePress, true);
  state.cleanup.push(() => document.removeEventListener("pointerdown", outsidePress, true));
}

// The popover's markup for one target; every colour in it is a validated hex value.
function colorPopoverMarkup(settings) {
  const text = (key) => ui.escapeHtml(settings.translate(key));
  const separator = "<div class=\"color-popover-separator\" role=\"separator\"></div>";
  const row = (action, label, extra = "") => `<button type="button" class="color-popover-row" data-color-action="${action}"${extra}>${label}</button>`;
  const more = row("more", text("moreColors"), " aria-expanded=\"false\"");
  const actions = settings.extras.map((action) => row("extra",
    `<span>${ui.escapeHtml(action.label || action.kind)}</span>${action.arrow && action.kind !== "gradient" ? "<span class=\"color-popover-arrow\" aria-hidden=\"true\">\u203a</span>" : ""}`,
    ` data-color-extra-kind="${ui.escapeHtml(action.kind)}" data-color-extra-command="${ui.escapeHtml(action.command || "")}"`)).join("");
  const title = (key) => `<div class="color-popover-title">${text(key)}</div>`;
  const swatch = (color, marks = "") => {
    const label = ui.escapeHtml(color);
    return `<button type="button" class="color-swatch" data-color-choice="${label}" title="${label}" aria-label="${label}"${marks} style="--swatch-color:${label}"></button>`;
  };
  const grid = (colors, kind) => `<div class="color-swatch-grid color-swatch-grid-${kind}" data-columns="${COLOR_SWATCH_COLUMNS}">${colors.map((color) => swatch(color)).join("")}</div>`;
  const parts = [];
  if (settings.extrasFirst && (actions || settings.moreFirst)) parts.push(actions, settings.moreFirst ? more : "", separator);
  if (settings.allowTransparent) parts.push(row("transparent", ui.escapeHtml(settings.transparentLabel)), separator);
  if (settings.showNone) parts.push(row("none", ui.escapeHtml(settings.noneLabel)), separator);
  parts.push(title("standardColors"), grid(tidyColorList(settings.standard, 100), "standard"));
  const columns = settings.theme;
  const rows = Math.max(0, ...columns.map((column) => column.length));
  const themeCells = [];
  for (let rowIndex = 0; rowIndex < rows; rowIndex += 1) {
    columns.forEach((column, columnIndex) => {
      const color = gradientNormalizeHex(column[rowIndex], "");
      if (color) themeCells.push(swatch(color, ` data-tarvo-grid-row="${rowIndex}" data-tarvo-grid-col="${columnIndex}"`));
    });
  }
  parts.push(title("themeColors"), `<div class="color-swatch-grid color-swatch-grid-theme" data-columns="${columns.length || COLOR_SWATCH_COLUMNS}">${themeCells.join("")}</div>`);
  if (settings.user.length) parts.push(title("userDefinedColors"), grid(settings.user.filter((color) => color !== "transparent"), "user"));
  if (settings.recent.length) parts.push(title("lastUsedColors"), grid(settings.recent.filter((color) => color !== "transparent"), "recent"));
  if (!(settings.extrasFirst && settings.moreFirst)) parts.push(separator, more);
  if (!settings.extrasFirst) parts.push(actions);
  const pipette = settings.eyedropper
    ? `<button type="button" class="color-pipette-button" data-color-action="pipette" title="${text("pickColorFromScreen")}" aria-label="${text("pickColorFromScreen")}">${iconMarkup(null, "pipette")}</button>`
    : "";
  parts.push(`<div class="color-popover-advanced hidden">`
    + `<div class="color-spectrum" role="img" aria-label="${text("colorSpectrum")}"><span class="color-spectrum-handle"></span></div>`
    + `<input type="range" class="color-hue-slider" min="0" max="359" step="1" aria-label="${text("hue")}">`
    + `<div class="color-advanced-row"><span class="color-preview-swatch"></span>`
    + `<input type="text" class="color-hex-input" spellcheck="false" autocomplete="off" maxlength="${settings.hexMaxLength}" aria-label="${text("enterHexColor")}" placeholder="#rrggbb">`
    + `${pipette}</div></div>`);
  const input = settings.input;
  const label = (input && (input.getAttribute("aria-label") || input.getAttribute("title"))) || settings.translate("color");
  const classes = ["color-value-popover", "universal-color-popover", "tarvo-ui-color-popover", "tarvo-ui-floating"];
  if (settings.modalOwned) classes.push("modal-owned-popover");
  if (!settings.eyedropper) classes.push("no-eyedropper");
  return `<div class="${classes.join(" ")}" role="dialog" aria-label="${ui.escapeHtml(label)}">${parts.join("")}</div>`;
}

function placeColorPopover(node, anchor) {
  const margin = 8;
  ui.positionFloating(node, anchor, { gap: 5, margin });
  const box = node.getBoundingClientRect();
  const left = parseFloat(node.style.left) || 0;
  const top = parseFloat(node.style.top) || 0;
  if (left + box.width > window.innerWidth - margin) node.style.left = `${Math.max(margin, window.innerWidth - box.width - margin)}px`;
  if (top + box.height > window.innerHeight - margin) {
    node.style.top = `${Math.max(margin, anchor.getBoundingClientRect().top - box.height - 5)}px`;
  }
}

// Theme columns from the caller's answer: columns as given, a colour as the accent, else the default colour.
function themeColumnsFor(answer, defaultColor) {
  if (Array.isArray(answer) && answer.every(Array.isArray)) return answer;
  return ui.officeThemeColorColumns(gradientNormalizeHex(answer, "") || defaultColor);
}

function writeColorValue(input, hex, setValue) {
  if (typeof setValue === "function") {
    setValue(input, hex);
    return;
  }
  input.value = hex;
  // The mark only ever says "transparent"; a real colour lives in the value.
  if (input.getAttribute("data-color-value") === "transparent") input.removeAttribute("data-color-value");
  else if (input.hasAttribute("data-color-value")) input.setAttribute("data-color-value", hex);
}

function notifyColorTarget(target, final, notify) {
  if (typeof notify === "function") {
    notify(target, final);
    return;
  }
  target.dispatchEvent(new Event("input", { bubbles: true }));
  if (final) target.dispatchEvent(new Event("change", { bubbles: true }));
}

function colorTranslator(translate) {
  return (key, fallback = COLOR_TEXTS[key] || key) => {
    const text = typeof translate === "function" ? translate(key, fallback) : "";
    return text ? String(text) : fallback;
  };
}

// An option that is either a value or a function of the input.
function optionValue(option, input) {
  return typeof option === "function" ? option(input) : option;
}

// The office profile's fill actions from the input's command attributes, then the caller's, merged by kind.
function officeColorActions(input, translate, extras) {
  const actions = [];
  const fromAttribute = (kind, name, labelKey, arrow) => {
    const command = input && input.getAttribute(`data-color-${name}-command`);
    if (command === null || command === undefined || input.getAttribute(`data-color-${name}-enabled`) === "0") return;
    actions.push({ kind, label: translate(labelKey), command, arrow });
  };
  fromAttribute("gradient", "gradient", "gradient", true);
  fromAttribute("picture", "picture", "picture", false);
  fromAttribute("remove", "remove", "removeBackgroundImage", false);
  for (const extra of Array.isArray(extras) ? extras : []) {
    if (!extra || !extra.kind) continue;
    const index = actions.findIndex((action) => action.kind === extra.kind);
    if (index >= 0) actions[index] = { ...actions[index], ...extra };
    else actions.push({ ...extra });
  }
  return actions;
}
