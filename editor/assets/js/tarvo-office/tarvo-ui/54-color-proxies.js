// Swatch proxies: every colour input of the page is wrapped in a swatch button that opens the kit's colour
// popover. The native input stays as the value's holder but is never activated itself, so the web view's
// own colour dialog (a separate GTK window on this host) never opens.

ui.setupColorPickerProxies = function setupColorPickerProxies(scope, options = {}) {
  if (!kitHasDom()) return 0;
  const root = scope || document;
  const translate = colorTranslator(options.translate);
  const settings = {
    getValue: options.getValue,
    defaultColor: gradientNormalizeHex(options.defaultColor, "") || COLOR_DEFAULT_ACCENT,
    transparentLabel: options.transparentLabel || "Transparent",
    inputAriaLabel: options.inputAriaLabel,
    colorLabel: options.colorLabel || "Color",
  };
  let count = 0;
  for (const input of selfAndDescendants(root, "input[type=\"color\"]")) {
    if (input.getAttribute("data-color-trigger-only") === "1" || input.getAttribute("data-color-proxy-ready") === "1") continue;
    if (typeof options.noProxy === "function" && options.noProxy(input)) continue;
    wrapColorInput(input, options, settings, translate);
    count += 1;
  }
  return count;
};

function wrapColorInput(input, options, settings, translate) {
  input.setAttribute("data-color-proxy-ready", "1");
  input.classList.add("native-color-input");
  input.setAttribute("tabindex", "-1");
  const shell = kitElement("span", ["color-picker-shell", "tarvo-ui-color-picker-shell"]);
  const wrap = kitElement("span", "color-picker-swatch-wrap");
  const button = kitElement("button", "color-picker-proxy-button", { type: "button", "aria-label": translate("colorValue", "Color") });
  input.replaceWith(shell);
  wrap.append(input, button);
  shell.append(wrap);
  const open = (event) => {
    if (button.disabled) return;
    if (typeof options.openPicker === "function") options.openPicker(input, button, event);
  };
  button.addEventListener("click", (event) => {
    event.preventDefault();
    event.stopPropagation();
    open(event);
  });
  // Whatever activates the native input (its label, a script, a key) opens the kit's popover instead.
  input.addEventListener("click", (event) => {
    event.preventDefault();
    event.stopPropagation();
    open(event);
  });
  input.addEventListener("keydown", (event) => {
    if (event.key !== "Enter" && event.key !== " ") return;
    event.preventDefault();
    open(event);
  });

  let pipette = null;
  const wantsPipette = typeof options.onEyedropper === "function" || typeof options.sampleColor === "function";
  if (wantsPipette && !optionValue(options.noEyedropper, input) && input.getAttribute("data-no-standalone-eyedropper") !== "1") {
    const label = options.eyedropperLabel || "Pick color from screen";
    pipette = kitElement("button", "color-eyedropper-button", { type: "button", "aria-pressed": "false", title: label, "aria-label": label });
    pipette.innerHTML = iconMarkup(options.iconHtml, "pipette");
    pipette.addEventListener("click", (event) => {
      event.preventDefault();
      event.stopPropagation();
      sampleIntoInput(input, pipette, event, options);
    });
    wrap.after(pipette);
  }

  const label = input.closest("label");
  if (label) {
    label.removeAttribute("for");
    label.addEventListener("click", (event) => {
      const element = event.target instanceof Element ? event.target : null;
      if (!element || element === input || button.contains(element) || (pipette && pipette.contains(element))) return;
      if (typeof options.shouldOpenFromLabel === "function" && !options.shouldOpenFromLabel(input, label, event)) return;
      event.preventDefault();
      if (!button.disabled) button.click();
    });
  }

  const sync = () => syncColorSwatch(input, settings);
  input.addEventListener("input", sync);
  input.addEventListener("change", sync);
  sync();
}

async function sampleIntoInput(input, pipette, event, options) {
  if (typeof options.onEyedropper === "function") {
    options.onEyedropper(input, pipette, event);
    return;
  }
  const result = await options.sampleColor(input, pipette, event);
  const color = typeof result === "string" ? result : result && result.color;
  if (typeof color !== "string" || !/^#[0-9a-f]{6}$/i.test(color)) return;
  input.value = color.toLowerCase();
  input.dispatchEvent(new Event("input", { bubbles: true }));
  input.dispatchEvent(new Event("change", { bubbles: true }));
}

// Brings the swatch (and pipette) in the input's shell in line with the input's colour and state.
function syncColorSwatch(input, settings) {
  if (!input || !input.closest) return;
  const shell = input.closest(".color-picker-shell");
  const button = shell && shell.querySelector(".color-picker-proxy-button");
  const value = (typeof settings.getValue === "function" && settings.getValue(input))
    || input.getAttribute("data-tarvo-color-value") || input.getAttribute("data-color-value") || input.value || settings.defaultColor;
  const transparent = String(value).trim().toLowerCase() === "transparent";
  const color = transparent ? "" : gradientNormalizeHex(value, settings.defaultColor);
  if (button) {
    button.classList.toggle("transparent", transparent);
    button.style.setProperty("--selected-color", transparent ? "transparent" : color);
    button.title = transparent ? settings.transparentLabel : color;
    button.disabled = input.disabled;
  }
  const pipette = shell && shell.querySelector(".color-eyedropper-button");
  if (pipette) pipette.disabled = input.disabled;
  if (settings.inputAriaLabel !== false && !input.hasAttribute("aria-label")) {
    const label = typeof settings.inputAriaLabel === "function" ? settings.inputAriaLabel(input) : "";
    input.setAttribute("aria-label", label || settings.colorLabel || "Color");
  }
}
