// The floating toolbars over the canvas (the text's and the table's): placed above their object and
// pinned under the top ruler, buttons that leave the focus in the text, stepped number fields, and
// controls that show a value or that the selection disagrees on it.

const INLINE_TOOLBAR_GAP = 12;
const INLINE_TOOLBAR_MARGIN = 8;
const INLINE_TOOLBAR_RULER_GAP = 6;
const INLINE_TOOLBAR_RULER_HEIGHT = 24;

// Above the frame, pinned under the top ruler rather than sliding below the text near it.
function positionInlineTextToolbar(toolbar, object) {
  const view = object ? canvasViewOf(object.id) : null;
  if (!toolbar || !view) return;
  const box = view.getBoundingClientRect();
  const width = toolbar.offsetWidth;
  const height = toolbar.offsetHeight;
  const viewport = document.getElementById("canvasViewport");
  const rulersHidden = !viewport || viewport.classList.contains("rulers-hidden");
  const rulerBottom = viewport ? viewport.getBoundingClientRect().top + (rulersHidden ? 0 : INLINE_TOOLBAR_RULER_HEIGHT) : 0;
  const top = Math.max(box.top - INLINE_TOOLBAR_GAP - height, rulerBottom + INLINE_TOOLBAR_RULER_GAP, INLINE_TOOLBAR_MARGIN);
  const left = Math.max(INLINE_TOOLBAR_MARGIN, Math.min(box.left, window.innerWidth - INLINE_TOOLBAR_MARGIN - width));
  toolbar.style.top = `${Math.round(top)}px`;
  toolbar.style.left = `${Math.round(left)}px`;
}

// A press on a toolbar button leaves the focus, and so the caret, in the text.
function keepTextFocusOnButtons(toolbar) {
  for (const type of ["pointerdown", "mousedown"]) {
    toolbar.addEventListener(type, (event) => {
      if (event.target instanceof Element && event.target.closest("button")) event.preventDefault();
    });
  }
}

// A number field that applies each typed value, writes the clamped value back when left, and steps
// with the mouse wheel (the bigger step with Shift).
function bindSteppedField(field, { range, step, bigStep, digits, apply }) {
  const read = () => {
    const value = Number(String(field.value).replace(",", "."));
    return field.value === "" || !Number.isFinite(value) ? null : roundTo(ruleClamp(value, ...range), digits);
  };
  field.addEventListener("input", () => {
    const value = read();
    if (value !== null) apply(value);
  });
  for (const type of ["change", "blur"]) {
    field.addEventListener(type, () => {
      const value = read();
      if (value !== null) field.value = String(value);
    });
  }
  field.addEventListener("wheel", (event) => {
    event.preventDefault();
    const current = read() === null ? range[0] : read();
    const value = roundTo(ruleClamp(current + (event.deltaY < 0 ? 1 : -1) * (event.shiftKey ? bigStep : step), ...range), digits);
    field.value = String(value);
    apply(value);
  }, { passive: false });
}

// A control shows the value, or is marked mixed when the selected text disagrees; a colour keeps its value.
function setFormatControl(control, value) {
  if (!control) return;
  const mixed = value === null || value === undefined;
  control.dataset.mixed = mixed ? "1" : "0";
  if (control === document.activeElement) return;
  if (control.type === "color") {
    if (!mixed) control.value = cssColorToHex(value);
    return;
  }
  if (control.tagName === "SELECT") {
    const text = mixed ? "" : String(value);
    const hasOption = [...control.options].some((option) => option.value === text);
    control.value = hasOption ? text : "";
    if (control.classList.contains("font-family-select") && !mixed) control.style.fontFamily = cssFontFamilyValue(text);
    return;
  }
  control.value = mixed ? "" : String(value);
  if (mixed) control.placeholder = t("mixed");
  else control.removeAttribute("placeholder");
}
