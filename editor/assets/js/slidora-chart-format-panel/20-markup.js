// The panel's markup: the group tabs and sub-tabs, then the selected section's controls. Every text that
// comes from the chart or the host (titles, series names, categories, font names) is escaped.

// view: { text, section, seriesIndex, categoryIndex, fonts (extra family names) }.
function panelMarkup(chart, view) {
  const section = view.section;
  const sectionName = view.text(sectionKey(section));
  return `${navigationMarkup(view)}<div class="chart-format-content" role="tabpanel" data-format-content="${section}" `
    + `aria-label="${escapeText(sectionName)}">${SECTION_BODIES[section](chart, controlKit(chart, view), view)}</div>`;
}

// ---- navigation

function navigationMarkup(view) {
  const { text, section } = view;
  const activeGroup = groupOfSection(section);
  const tabs = GROUPS.map((group) => {
    const active = group === activeGroup;
    return `<button type="button" role="tab" class="chart-format-tab${active ? " is-active" : ""}" data-format-group="${group.id}" `
      + `aria-selected="${active}" tabindex="${active ? 0 : -1}"><span data-lucide="${group.icon}" aria-hidden="true"></span>`
      + `<span class="chart-format-tab-label">${escapeText(text(`group${capitalise(group.id)}`))}</span></button>`;
  }).join("");
  const subTabs = activeGroup.sections.length < 2 ? "" : `<div class="chart-format-subtabs" role="tablist" aria-label="${escapeText(text("edit"))}">${
    activeGroup.sections.map((entry) => `<button type="button" role="tab" class="chart-format-subtab${entry === section ? " is-active" : ""}" `
      + `data-format-section="${entry}" aria-selected="${entry === section}">${escapeText(text(sectionKey(entry)))}</button>`).join("")}</div>`;
  return `<nav class="chart-format-nav"><div class="chart-format-tabs" role="tablist" aria-label="${escapeText(text("sectionsList"))}">`
    + `${tabs}</div>${subTabs}</nav>`;
}

// ---- sections

const SECTION_BODIES = Object.freeze({
  chart(chart, kit) {
    const types = charts.EMBEDDED_CHART_TYPES.map((type) => [type, kit.text(type)]);
    const stacking = STACKABLE_TYPES.includes(chart.chartType)
      ? kit.field("stacking", kit.select("stackMode", [["none", kit.text("none")], ["stacked", kit.text("stacked")], ["percentage", "100%"]]))
      : "";
    return kit.field("type", kit.select("type", types, chart.chartType)) + stacking
      + `<button type="button" class="chart-format-action" data-format-edit-data><span data-lucide="table-2" aria-hidden="true"></span>`
      + `<span>${escapeText(kit.text("editData"))}</span></button>${kit.resetElement()}`;
  },
  series(chart, kit, view) {
    const index = view.seriesIndex;
    const series = chart.series[index];
    const trend = chart.trendlineTypes[index] || "none";
    const seriesType = chart.seriesTypes[index] ?? (index === 0 ? "column" : "line");
    let body = seriesMenu(chart, kit, view)
      + kit.row(kit.field("seriesColor", kit.color("seriesColor", series.color)),
        kit.field("lineWidth", kit.select("seriesLineWidth", LINE_WIDTHS.map((width) => [width, `${width} px`]), series.lineWidth, true)))
      + kit.field("lineStyle", kit.select("seriesLineStyle", charts.SERIES_LINE_STYLES.map((style) => [style, kit.text(style)]), series.lineStyle))
      + kit.field("trendline", kit.select("trendlineType", PANEL_TRENDLINES.map((type) => [type, kit.text(type)]), trend));
    if (trend === "polynomial") body += kit.field("polynomialOrder", kit.number("trendlineOrder", { min: 2, max: 6, step: 1 }));
    if (trend === "movingAverage") body += kit.field("movingAveragePeriod", kit.number("trendlinePeriod", { min: 2, max: 100, step: 1 }));
    if (chart.chartType === "combo") {
      body += kit.field("seriesType", kit.select("seriesType", charts.SERIES_TYPES.map((type) => [type, kit.text(type)]), seriesType))
        + kit.check("seriesSecondaryAxis", "secondaryAxis", chart.secondaryAxisSeries.includes(index));
    }
    return body + kit.resetElement();
  },
  point(chart, kit, view) {
    const categories = chart.categories.map((name, index) => [index, name || `${kit.text("sectionPoint")} ${index + 1}`]);
    const override = chart.pointLabelOverrides[`${view.seriesIndex}:${view.categoryIndex}`] || "";
    return seriesMenu(chart, kit, view)
      + kit.field("categoryPoint", kit.select("selectedCategory", categories, view.categoryIndex, true))
      + kit.field("customLabel", kit.textInput("pointLabel", override, 100)) + kit.resetElement();
  },
  title(chart, kit) {
    const aligns = [["left", "alignLeft", "align-left"], ["center", "alignCenter", "align-center"], ["right", "alignRight", "align-right"]]
      .map(([value, key, icon]) => kit.toolButton("data-chart-title-align", value, key, chart.titleAlign === value,
        `<span data-lucide="${icon}" aria-hidden="true"></span>`));
    const bold = chart.titleFontStyle === "bold" || chart.titleFontStyle === "boldItalic";
    const italic = chart.titleFontStyle === "italic" || chart.titleFontStyle === "boldItalic";
    const formats = [kit.toolButton("data-chart-title-format", "bold", "bold", bold, "<b>B</b>"),
      kit.toolButton("data-chart-title-format", "italic", "italic", italic, "<i>I</i>"),
      kit.toolButton("data-chart-title-format", "underline", "underline", chart.titleUnderline, "<u>U</u>")];
    return kit.check("showTitle", "showTitle") + kit.field("text", kit.textInput("title", chart.title, 160))
      + kit.fontRow("titleFontFamily", "fontFamily", "titleFontSize") + kit.field("color", kit.color("titleColor"))
      + kit.heading("titleTools") + `<div class="chart-format-tools" role="group" aria-label="${escapeText(kit.text("titleTools"))}">`
      + `${aligns.join("")}<span class="chart-format-tools-gap"></span>${formats.join("")}</div>${kit.resetElement()}`;
  },
  legend(chart, kit) {
    const positions = ["bottom", "top", "left", "right"].map((value) => [value, kit.text(value)]);
    return kit.check("showLegend", "showLegend") + kit.field("position", kit.select("legendPosition", positions))
      + kit.fontRow("legendFontFamily", "fontFamily", "legendFontSize") + kit.field("color", kit.color("legendColor")) + kit.resetElement();
  },
  axes(chart, kit) {
    let body = kit.check("showXAxis", "horizontalAxis") + kit.check("showYAxis", "verticalAxis")
      + kit.heading("sectionTitle") + kit.row(kit.field("horizontal", kit.textInput("xAxisTitle", chart.xAxisTitle, 120)),
        kit.field("vertical", kit.textInput("yAxisTitle", chart.yAxisTitle, 120)))
      + kit.fontRow("axisTitleFontFamily", "fontFamily", "axisTitleFontSize") + kit.field("color", kit.color("axisTitleColor"))
      + kit.heading("sectionLabels") + kit.fontRow("axisLabelFontFamily", "fontFamily", "axisLabelFontSize")
      + kit.field("color", kit.color("axisLabelColor")) + kit.check("showGridlines", "gridlines");
    if (chart.chartType === "combo") {
      body += kit.field("secondaryTitle", kit.textInput("secondaryYAxisTitle", chart.secondaryYAxisTitle, 120))
        + kit.heading("secondaryScale") + kit.limits("secondary", false);
    }
    if (!SCALELESS_TYPES.includes(chart.chartType)) {
      const prefix = valueAxisPrefix(chart);
      body += kit.heading("valueScale", ` (${prefix.toUpperCase()})`) + kit.limits(prefix, true);
      if (chart.chartType === "scatter") body += kit.heading("horizontalScale", " (X)") + kit.limits("x", false);
      body += kit.field("tickPosition", kit.select("axisTickPosition", charts.AXIS_TICK_POSITIONS.map((value) => [value, kit.text(value)])))
        + `<p class="chart-format-hint">${escapeText(kit.text("autoHint"))}</p>`;
    }
    return body + kit.resetElement();
  },
  labels(chart, kit) {
    const modes = [["none", kit.text("noLabels")], ["value", kit.text("value")], ["category", kit.text("category")],
      ["percentage", kit.text("percentage")]];
    const hint = chart.dataLabelMode === "percentage" ? `<p class="chart-format-hint">${escapeText(kit.text("percentageHint"))}</p>` : "";
    return kit.field("display", kit.select("dataLabelMode", modes)) + hint
      + kit.fontRow("labelFontFamily", "font", "labelFontSize") + kit.field("color", kit.color("labelColor")) + kit.resetElement();
  },
  style(chart, kit) {
    const active = chart.chartStyleId || DEFAULT_STYLE_ID;
    const tiles = charts.CHART_STYLE_IDS.map((id) => styleTile(id, id === active, kit.text("style"))).join("");
    return kit.heading("chartAppearance")
      + kit.row(kit.field("background", kit.color("chartBackground", chart.chartBackground, true)), kit.field("border", kit.color("chartBorderColor")))
      + kit.row(kit.field("borderWidth", kit.number("chartBorderWidth", { min: 0, max: 12, step: 1 })),
        kit.field("cornerRadius", kit.number("chartBorderRadius", { min: 0, max: 64, step: 1 })))
      + kit.field("padding", kit.number("chartPadding", { min: 0, max: 64, step: 1 }))
      + `<p class="chart-format-caption">${escapeText(kit.text("chartStyles"))}</p>`
      + `<div class="chart-format-gallery" role="group" aria-label="${escapeText(kit.text("availableStyles"))}">${tiles}</div>`
      + `<div class="chart-format-actions">${kit.resetElement("resetAppearance")}`
      + `<button type="button" class="chart-format-reset" data-format-reset-style>${escapeText(kit.text("resetStyle"))}</button></div>`;
  },
});

function seriesMenu(chart, kit, view) {
  const names = chart.series.map((series, index) => [index, series.name || `${kit.text("sectionSeries")} ${index + 1}`]);
  return kit.field("seriesMenu", kit.select("selectedSeries", names, view.seriesIndex, true));
}

function styleTile(id, active, word) {
  const palette = charts.chartStylePalette(id);
  const bars = TILE_BAR_HEIGHTS.map((height, index) => `<span class="chart-format-style-bar" style="height:${height}%;background:${palette[index % palette.length]}"></span>`);
  const name = escapeText(`${word} ${id}`);
  return `<button type="button" class="chart-format-style-tile${active ? " is-active" : ""}" data-format-style="${id}" aria-label="${name}" `
    + `title="${name}" aria-pressed="${active}"><span class="chart-format-style-bars">${bars.join("")}</span>`
    + `${active ? '<span class="chart-format-style-check" aria-hidden="true">\u2713</span>' : ""}</button>`;
}

// ---- controls

// The builders of one drawing: each control carries its field name and an id the page can find again
// after a redraw (the colour popover follows a rebuilt field by its id).
function controlKit(chart, view) {
  const text = view.text;
  const id = (field) => `${PANEL_ID}-${field}`;
  const current = (field) => chart[field];
  const kit = {
    text,
    field: (key, control) => `<label class="chart-format-field"><span class="chart-format-label">${escapeText(text(key))}</span>${control}</label>`,
    row: (...fields) => `<div class="chart-format-row">${fields.join("")}</div>`,
    heading: (key, suffix = "") => `<h4 class="chart-format-heading">${escapeText(text(key) + suffix)}</h4>`,
    select(field, choices, value = current(field), numeric = false) {
      const matched = choices.some(([option]) => String(option) === String(value));
      return `<select id="${id(field)}" data-format-field="${field}"${numeric ? " data-format-number" : ""}${matched ? "" : " data-format-unmatched"}>${
        choices.map(([option, label]) => `<option value="${escapeText(option)}"${String(option) === String(value) ? " selected" : ""}>`
          + `${escapeText(label)}</option>`).join("")}</select>`;
    },
    number(field, { min, max, step = "any", placeholder, value = current(field) } = {}) {
      const bounds = `${min === undefined ? "" : ` min="${min}"`}${max === undefined ? "" : ` max="${max}"`}`;
      return `<input type="number" id="${id(field)}" data-format-field="${field}" step="${step}"${bounds}`
        + `${placeholder ? ` placeholder="${escapeText(placeholder)}"` : ""} value="${value === null || value === undefined ? "" : escapeText(value)}">`;
    },
    textInput: (field, value, max) => `<input type="text" id="${id(field)}" data-format-field="${field}" maxlength="${max}" value="${escapeText(value)}">`,
    color(field, value = current(field), transparent = false) {
      const clear = value === "transparent";
      return `<input type="color" id="${id(field)}" data-format-field="${field}" data-no-standalone-eyedropper="1"`
        + `${transparent ? ' data-allow-transparent="1"' : ""}${clear ? ' data-color-value="transparent"' : ""} value="${clear ? "#ffffff" : escapeText(value)}">`;
    },
    check: (field, key, checked = current(field)) => `<label class="chart-format-check"><input type="checkbox" id="${id(field)}" `
      + `data-format-field="${field}"${checked ? " checked" : ""}><span>${escapeText(text(key))}</span></label>`,
    fontRow: (familyField, familyKey, sizeField) => kit.row(kit.field(familyKey, kit.select(familyField, fontChoices(chart[familyField], view.fonts))),
      kit.field("size", kit.select(sizeField, FONT_SIZES.map((size) => [size, `${size} px`]), chart[sizeField], true))),
    // The limits of one axis; `translated` names minimum and maximum in the page language, the other scales keep them English.
    limits(prefix, translated) {
      const label = (key) => (translated ? text(key) : PANEL_TEXTS[key][0]);
      const limit = (part, name) => `<label class="chart-format-field"><span class="chart-format-label">${escapeText(name)}</span>`
        + `${kit.number(`${prefix}Axis${part}`, { placeholder: text("auto") })}</label>`;
      return kit.row(limit("Minimum", label("minimum")), limit("Maximum", label("maximum")))
        + kit.row(limit("MajorUnit", text("majorInterval")), limit("MinorUnit", text("minorInterval")));
    },
    toolButton: (attribute, value, key, active, face) => `<button type="button" class="chart-format-tool${active ? " is-active" : ""}" `
      + `${attribute}="${value}" aria-pressed="${Boolean(active)}" aria-label="${escapeText(text(key))}" title="${escapeText(text(key))}">${face}</button>`,
    resetElement: (key = "resetElement") => `<button type="button" class="chart-format-reset" data-format-reset-element>${escapeText(text(key))}</button>`,
  };
  return kit;
}

// The panel's families, then the host's extra ones, then the chart's own when it is none of them.
function fontChoices(currentFamily, extra) {
  const families = [...PANEL_FONT_FAMILIES];
  for (const family of Array.isArray(extra) ? extra : []) {
    const name = String(family ?? "").trim();
    if (name && !families.includes(name)) families.push(name);
  }
  if (currentFamily && !families.includes(currentFamily)) families.push(currentFamily);
  return families.map((family) => [family, family]);
}

function sectionKey(section) {
  return `section${capitalise(section)}`;
}

function capitalise(word) {
  return word.charAt(0).toUpperCase() + word.slice(1);
}

function escapeText(value) {
  return String(value ?? "").replace(/[&<>"']/g, (character) => `&#${character.charCodeAt(0)};`);
}
