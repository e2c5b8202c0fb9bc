// The live-input bridge: typing in a ribbon field changes the document as the user types. Each `input`
// becomes a `change`, and the browser's own `change` at the end of typing is swallowed when it would
// deliver the same value again.

const RIBBON_LIVE_PANEL_SELECTOR = ".ribbon-panel, .slides-ribbon-panel, .office-ribbon-panel, [data-ribbon-panel]";
const RIBBON_LIVE_INPUT_TYPES = new Set(["number", "range", "text", ""]);

ui.isRibbonLiveControl = function isRibbonLiveControl(element) {
  if (!element || typeof element.closest !== "function" || !element.closest(RIBBON_LIVE_PANEL_SELECTOR)) return false;
  if (element.tagName === "TEXTAREA") return true;
  if (element.tagName !== "INPUT") return false;
  return RIBBON_LIVE_INPUT_TYPES.has((element.getAttribute("type") || "").toLowerCase());
};

ui.bindRibbonLiveInputs = function bindRibbonLiveInputs(scope) {
  if (!kitHasDom()) return null;
  const root = scope || document;
  if (root.__tarvoRibbonLiveBound && root.__tarvoRibbonLiveApi) return root.__tarvoRibbonLiveApi;
  const delivered = new WeakMap();
  const kitOwned = (control) => control.getAttribute("data-tarvo-ui-own") === "1";
  const onInput = (event) => {
    const control = event.target;
    if (!ui.isRibbonLiveControl(control) || kitOwned(control) || event.__tarvoNativeLiveHandled === true) return;
    delivered.set(control, control.value);
    const change = new Event("change", { bubbles: true });
    Object.defineProperty(change, "__tarvoLiveBridge", { value: true, enumerable: false });
    control.dispatchEvent(change);
  };
  const onChange = (event) => {
    const control = event.target;
    if (event.__tarvoLiveBridge || !ui.isRibbonLiveControl(control) || kitOwned(control)) return;
    if (!delivered.has(control) || delivered.get(control) !== control.value) return;
    delivered.delete(control);
    event.preventDefault();
    event.stopImmediatePropagation();
  };
  root.addEventListener("input", onInput);
  root.addEventListener("change", onChange, true);
  const api = Object.freeze({
    isLiveControl: ui.isRibbonLiveControl,
    destroy() {
      root.removeEventListener("input", onInput);
      root.removeEventListener("change", onChange, true);
      delete root.__tarvoRibbonLiveBound;
      delete root.__tarvoRibbonLiveApi;
    },
  });
  root.__tarvoRibbonLiveBound = true;
  root.__tarvoRibbonLiveApi = api;
  return api;
};
