// The editor's own pickers for select controls: a single-choice select never opens the browser's list;
// a press, a click or an opening key shows the UI kit's select picker, or its font picker for font
// selects. At most one of each is open; both close on a click or a scroll outside them, a window
// resize, and when the kit reports the popover dismissed. Without the kit's pickers nothing opens.

const SELECT_PICKER_MAX_HEIGHT = 320;
const SELECT_PICKER_EDGE = 12;
const SELECT_PICKER_OPEN_KEYS = Object.freeze(["Enter", " ", "ArrowDown", "ArrowUp"]);

let selectPickerState = null;
let fontPickerState = null;
let selectPickerControlsBound = false;

function openStableSelectPicker(select) {
  if (selectPickerState && selectPickerState.select === select) {
    closeStableSelectPicker();
    return null;
  }
  closeStableSelectPicker();
  closeFontPicker();
  if (!select) return null;
  const rect = select.getBoundingClientRect();
  const roomBelow = window.innerHeight - rect.bottom - SELECT_PICKER_EDGE;
  const roomAbove = rect.top - SELECT_PICKER_EDGE;
  const above = roomBelow < SELECT_PICKER_MAX_HEIGHT && roomAbove > roomBelow;
  const handle = callKit("openSelectPicker", null, select, {
    className: "select-picker-popover slidora-select-picker",
    minWidth: 190,
    maxHeight: Math.max(0, Math.min(SELECT_PICKER_MAX_HEIGHT, above ? roomAbove : roomBelow)),
    placement: above ? "top-start" : "bottom-start",
    iconCheck: pickerIcon("check"),
    onSelect(value) {
      select.value = value;
      selectPickerState = null;
      select.dispatchEvent(new Event("change", { bubbles: true }));
    },
  });
  selectPickerState = handle ? { select, handle } : null;
  return handle || null;
}

function closeStableSelectPicker() {
  const state = selectPickerState;
  selectPickerState = null;
  if (state && state.handle && typeof state.handle.close === "function") state.handle.close();
}

function openFontPicker(select) {
  if (fontPickerState && fontPickerState.select === select) {
    closeFontPicker();
    return null;
  }
  closeFontPicker();
  closeStableSelectPicker();
  if (!select) return null;
  const handle = callKit("openFontPicker", null, select, {
    sections: projectFontMenuSections(select.value),
    labels: { fontFamily: t("fontFamily"), used: t("usedFonts"), all: t("allFonts") },
    minWidth: 230,
    maxHeight: 440,
    iconCheck: pickerIcon("check"),
    onSelect(value) {
      fontPickerState = null;
      chooseFontFamily(select, value);
    },
  });
  fontPickerState = handle ? { select, handle } : null;
  return handle || null;
}

function closeFontPicker() {
  const state = fontPickerState;
  fontPickerState = null;
  if (state && state.handle && typeof state.handle.close === "function") state.handle.close(false);
}

// Routes presses, clicks and opening keys on single-choice selects to the editor's pickers; once.
function bindSelectPickerControls() {
  if (selectPickerControlsBound) return;
  selectPickerControlsBound = true;
  const press = (event) => {
    if (event.button === 0 && pickerSelectTarget(event.target)) event.preventDefault();
  };
  document.addEventListener("pointerdown", press, true);
  document.addEventListener("mousedown", press, true);
  document.addEventListener("click", (event) => {
    const select = pickerSelectTarget(event.target);
    if (!select) return;
    event.preventDefault();
    openSelectControlPicker(select);
  }, true);
  document.addEventListener("keydown", (event) => {
    const select = pickerSelectTarget(event.target);
    if (!select || event.ctrlKey || event.metaKey || !SELECT_PICKER_OPEN_KEYS.includes(event.key)) return;
    event.preventDefault();
    openSelectControlPicker(select);
  }, true);
  document.addEventListener("pointerdown", (event) => {
    if (!pickerOwns(event.target)) closeOpenSelectPickers();
  }, true);
  document.addEventListener("scroll", (event) => {
    if (!pickerOwns(event.target)) closeOpenSelectPickers();
  }, true);
  window.addEventListener("resize", closeOpenSelectPickers);
  document.addEventListener("tarvo-ui-floating-dismiss", forgetDismissedPickers);
}

// ---- helpers

function openSelectControlPicker(select) {
  if (typeof select.focus === "function") select.focus({ preventScroll: true });
  if (select.classList.contains("font-family-select")) openFontPicker(select);
  else openStableSelectPicker(select);
}

// The single-choice select an event is about, else null.
function pickerSelectTarget(target) {
  const select = target && typeof target.closest === "function" ? target.closest("select") : null;
  if (!select || select.multiple || select.disabled || Number(select.size) > 1) return null;
  return select;
}

function pickerOwns(target) {
  const nodes = [selectPickerState, fontPickerState].filter(Boolean)
    .flatMap((state) => [state.select, state.handle && state.handle.node]).filter(Boolean);
  return Boolean(target) && nodes.some((node) => node === target || (typeof node.contains === "function" && node.contains(target)));
}

function closeOpenSelectPickers() {
  closeStableSelectPicker();
  closeFontPicker();
}

// The kit closed a popover on its own (the event comes from that popover): forget its picker.
function forgetDismissedPickers(event) {
  const node = event && event.target;
  const owns = (state) => Boolean(state && state.handle && state.handle.node
    && (state.handle.node === node || (typeof state.handle.node.contains === "function" && state.handle.node.contains(node))));
  if (owns(selectPickerState)) selectPickerState = null;
  if (owns(fontPickerState)) fontPickerState = null;
}

// Puts the chosen family into the select (adding it when missing) and shows the select in that font.
function chooseFontFamily(select, family) {
  const value = String(family);
  if (![...select.options].some((option) => option.value === value)) {
    const option = document.createElement("option");
    option.value = value;
    option.textContent = value;
    option.style.fontFamily = cssFontFamilyValue(value);
    select.append(option);
  }
  select.value = value;
  select.style.fontFamily = cssFontFamilyValue(value);
  select.dispatchEvent(new Event("change", { bubbles: true }));
}

// Calls a UI kit function; a kit without it (absent, or not built yet and throwing) answers the fallback.
function callKit(name, fallback, ...args) {
  const ui = window.TarvoUI;
  if (!ui || typeof ui[name] !== "function") return fallback;
  try {
    return ui[name](...args);
  } catch (error) {
    // The kit keeps a throwing stand-in for members it does not have yet; only other failures are news.
    if (!/is not available yet/.test(String(error && error.message))) warnQuietly(`UI kit ${name}`, error);
    return fallback;
  }
}

// A UI kit table, or the fallback while the kit does not have it.
function kitTable(name, fallback) {
  try {
    const ui = window.TarvoUI;
    return ui && ui[name] !== undefined ? ui[name] : fallback;
  } catch {
    return fallback;
  }
}

function pickerIcon(name) {
  const icons = window.TarvoIcons;
  return icons ? icons.svg(name) : "";
}
