// One panel and its state: which chart it shows, the selected section and positions, and the section
// last chosen in each group. Opening, closing and redrawing, and the listeners of the panel element.

const FOCUS_ATTRIBUTES = Object.freeze(["data-format-field", "data-format-group", "data-format-section", "data-format-style",
  "data-chart-title-align", "data-chart-title-format", "data-format-reset-element", "data-format-reset-style", "data-format-edit-data"]);
const TAB_KEYS = Object.freeze(["ArrowRight", "ArrowLeft", "Home", "End"]);

// callbacks: { read, write, resolve, editData, right, setupColors, fonts }.
function createChartFormatPanel(callbacks = {}) {
  const host = hostCallbacks(callbacks);
  const state = { element: null, aside: null, chartId: "", section: "chart", seriesIndex: 0, categoryIndex: 0, lastSection: {} };

  function open(object) {
    if (!object || !object.id) return;
    ensureElement();
    if (object.id !== state.chartId) {
      Object.assign(state, { chartId: object.id, section: "chart", seriesIndex: 0, categoryIndex: 0 });
    }
    const holder = host.right();
    if (holder) holder.openElement(state.element, { title: panelTexts(panelLanguage(document))("panelTitle") });
    draw();
  }

  function close() {
    const holder = host.right();
    if (holder && state.element && holder.active === state.element) holder.closeElement(state.element);
  }

  function refresh() {
    const holder = host.right();
    if (holder && state.element && holder.active === state.element) draw();
  }

  // ---- drawing

  function draw({ focus = "", toTop = false } = {}) {
    const object = state.chartId ? host.resolve(state.chartId) : null;
    if (!object) {
      close();
      return false;
    }
    const chart = host.read(object);
    state.seriesIndex = heldIndex(state.seriesIndex, chart.series.length);
    state.categoryIndex = heldIndex(state.categoryIndex, chart.categories.length);
    const before = state.aside.querySelector(".chart-format-content");
    const scrollTop = before && !toTop ? before.scrollTop : 0;
    state.aside.innerHTML = panelMarkup(chart, {
      text: panelTexts(panelLanguage(document)),
      section: state.section,
      seriesIndex: state.seriesIndex,
      categoryIndex: state.categoryIndex,
      fonts: host.fonts(),
    });
    // A value none of the choices offers (a line width set elsewhere) shows as no choice at all.
    for (const select of state.aside.querySelectorAll("select[data-format-unmatched]")) select.selectedIndex = -1;
    const icons = window.TarvoIcons;
    if (icons) icons.hydrate(state.aside);
    host.setupColors(state.aside);
    const content = state.aside.querySelector(".chart-format-content");
    if (content) content.scrollTop = scrollTop;
    if (focus) focusControl(state.aside.querySelector(focus));
    return true;
  }

  // ---- listeners

  function ensureElement() {
    if (state.element) return;
    const element = document.createElement("div");
    element.id = PANEL_ID;
    element.className = "slidora-chart-format";
    const aside = document.createElement("aside");
    aside.className = "chart-format-panel";
    element.append(aside);
    document.body.append(element);
    aside.addEventListener("change", onChange);
    aside.addEventListener("input", (event) => clearValidity(event.target));
    aside.addEventListener("click", onClick);
    aside.addEventListener("keydown", onKeydown);
    state.element = element;
    state.aside = aside;
  }

  function onChange(event) {
    const control = event.target;
    const field = control && control.dataset ? control.dataset.formatField : "";
    if (!field) return;
    const object = host.resolve(state.chartId);
    if (!object) return;
    clearValidity(control);
    if (control.validity && !control.validity.valid) return;
    const value = controlValue(control);
    const focus = focusSelector(control);
    if (field === "selectedSeries" || field === "selectedCategory") {
      state[field === "selectedSeries" ? "seriesIndex" : "categoryIndex"] = Number(value) || 0;
      draw({ focus });
      return;
    }
    const chart = host.read(object);
    const next = applyFieldChange(chart, field, value, { series: state.seriesIndex, category: state.categoryIndex });
    if (next === REFUSED) {
      control.setCustomValidity(panelTexts(panelLanguage(document))("axisLimitsInvalid"));
      if (typeof control.reportValidity === "function") control.reportValidity();
      return;
    }
    if (next) commit(object, chart, next, focus);
  }

  function onClick(event) {
    const button = event.target instanceof Element ? event.target.closest("button") : null;
    if (!button || !state.aside.contains(button)) return;
    const data = button.dataset;
    if (data.formatGroup) {
      const group = GROUPS.find((entry) => entry.id === data.formatGroup);
      if (group) showSection(state.lastSection[group.id] || group.sections[0], button);
      return;
    }
    if (data.formatSection) {
      state.lastSection[groupOfSection(data.formatSection).id] = data.formatSection;
      showSection(data.formatSection, button);
      return;
    }
    const object = host.resolve(state.chartId);
    if (!object) {
      draw();
      return;
    }
    if (button.hasAttribute("data-format-edit-data")) {
      host.editData(object);
      return;
    }
    const chart = host.read(object);
    const positions = { series: state.seriesIndex, category: state.categoryIndex };
    let next = null;
    if (data.formatStyle) next = applyChartStyle(chart, Number(data.formatStyle));
    else if (button.hasAttribute("data-format-reset-style")) next = applyChartStyle(chart, DEFAULT_STYLE_ID);
    else if (data.chartTitleAlign) next = setTitleAlign(chart, data.chartTitleAlign);
    else if (data.chartTitleFormat) next = toggleTitleFormat(chart, data.chartTitleFormat);
    else if (button.hasAttribute("data-format-reset-element")) next = resetSection(chart, state.section, positions);
    if (next) commit(object, chart, next, focusSelector(button));
  }

  function onKeydown(event) {
    const tab = event.target instanceof Element ? event.target.closest("[data-format-group]") : null;
    if (!tab || !TAB_KEYS.includes(event.key)) return;
    const tabs = [...state.aside.querySelectorAll("[data-format-group]")];
    const index = tabs.indexOf(tab);
    const target = { ArrowRight: (index + 1) % tabs.length, ArrowLeft: (index - 1 + tabs.length) % tabs.length, Home: 0, End: tabs.length - 1 }[event.key];
    event.preventDefault();
    tabs[target].click();
  }

  function showSection(section, button) {
    state.section = section;
    draw({ focus: focusSelector(button), toTop: true });
  }

  // A change that leaves the chart as it was makes no history step; the panel is redrawn either way.
  function commit(object, before, next, focus) {
    if (JSON.stringify(before) !== JSON.stringify(next)) host.write(object, next);
    draw({ focus });
  }

  return Object.freeze({ open, close, refresh });
}

// ---- helpers

function hostCallbacks(callbacks) {
  const given = (name, fallback) => (typeof callbacks[name] === "function" ? callbacks[name] : fallback);
  const nothing = () => {};
  return {
    read: given("read", (object) => charts.normalizeEmbeddedChart(object.content)),
    write: given("write", nothing),
    resolve: given("resolve", () => null),
    editData: given("editData", nothing),
    right: given("right", () => null),
    setupColors: given("setupColors", nothing),
    fonts: () => {
      const fonts = given("fonts", () => [])();
      return Array.isArray(fonts) ? fonts : [];
    },
  };
}

// The value a control stands for: the check state, null for an emptied number field, numbers for number
// fields and number menus, "transparent" for a colour field marked so, else the text.
function controlValue(control) {
  if (control.type === "checkbox") return control.checked;
  if (control.type === "number") return control.value === "" ? null : Number(control.value);
  if (control.type === "color" && control.getAttribute("data-color-value") === "transparent") return "transparent";
  if (control.tagName === "SELECT" && control.hasAttribute("data-format-number")) return Number(control.value);
  return control.value;
}

function clearValidity(control) {
  if (control && typeof control.setCustomValidity === "function") control.setCustomValidity("");
}

function focusSelector(element) {
  const name = FOCUS_ATTRIBUTES.find((attribute) => element.hasAttribute(attribute));
  if (!name) return "";
  const value = element.getAttribute(name);
  return value ? `[${name}="${cssString(value)}"]` : `[${name}]`;
}

// A colour field hides behind its swatch button once the host has set it up.
function focusControl(control) {
  if (!control) return;
  const swatch = control.type === "color" ? control.parentElement && control.parentElement.querySelector("button") : null;
  (swatch || control).focus({ preventScroll: true });
}

function heldIndex(index, length) {
  return Math.min(Math.max(0, Math.trunc(Number(index)) || 0), Math.max(0, length - 1));
}

function cssString(value) {
  return String(value).replace(/["\\]/g, "\\$&");
}
