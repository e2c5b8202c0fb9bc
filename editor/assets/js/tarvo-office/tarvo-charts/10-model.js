// The embedded chart model: the one normaliser every chart passes before it is stored, drawn, edited or
// copied, and the chart style palettes. It never fails: whatever it is given, it returns a complete,
// valid record.

function normalizeEmbeddedChart(raw, options = {}) {
  const source = isRecord(raw) ? raw : {};
  const settings = isRecord(options) ? options : {};
  const allowedTypes = Array.isArray(settings.allowedTypes) && settings.allowedTypes.length ? settings.allowedTypes : EMBEDDED_CHART_TYPES;
  const storedType = source.chartType === undefined || source.chartType === null || source.chartType === "" ? source.type : source.chartType;
  const fallbackType = allowedTypes.includes("column") ? "column" : allowedTypes[0];
  const chartType = allowedTypes.includes(storedType) ? storedType : fallbackType;

  let categories = Array.isArray(source.categories)
    ? source.categories.map((entry) => (entry === null || entry === undefined ? "" : String(entry)))
    : [...(Array.isArray(settings.defaultCategories) && settings.defaultCategories.length ? settings.defaultCategories : DEFAULT_CATEGORIES)].map(String);
  if (settings.dropEmptyCategories === true) categories = categories.filter((entry) => entry !== "");
  if (!categories.length) categories = ["Category 1"];
  categories = categories.slice(0, Math.max(1, Math.floor(numberOr(settings.maxCategories, 1000))));

  const chartStyleId = chartStyleIdValue(source.chartStyleId);
  const stylePalette = chartStylePalette(chartStyleId, Array.isArray(settings.palette) && settings.palette.length ? settings.palette : DEFAULT_PALETTE);
  let series = normalizeSeries(source.series, categories, {
    palette: stylePalette, maxSeries: settings.maxSeries === undefined ? 32 : settings.maxSeries, defaultSeries: settings.defaultSeries,
  });
  if (chartType === "pie" || chartType === "doughnut") series = series.slice(0, 1);
  const stackMode = STACKABLE_TYPES.includes(chartType) ? choice(source.stackMode, STACK_MODES, "none") : "none";
  const defaultTitle = settings.defaultTitle === undefined || settings.defaultTitle === null ? "Chart" : String(settings.defaultTitle);
  const legendDefault = LEGEND_POSITIONS.includes(settings.legendPosition) ? settings.legendPosition : "bottom";
  const titleStyle = source.titleFontStyle === "bold-italic" ? "boldItalic" : source.titleFontStyle;
  const firstPresent = (...values) => values.find((value) => value !== undefined && value !== null);

  return {
    chartType,
    title: text(source.title, defaultTitle).slice(0, 160),
    showTitle: source.showTitle !== false,
    pointLabelOverrides: normalizePointLabelOverrides(source.pointLabelOverrides),
    axisLabelFontFamily: fontFamily(firstPresent(source.axisLabelFontFamily, source.labelFontFamily)),
    axisTitleFontFamily: fontFamily(firstPresent(source.axisTitleFontFamily, source.labelFontFamily)),
    axisTitleFontSize: clampValue(source.axisTitleFontSize, 6, 32, 11),
    axisTitleColor: color(source.axisTitleColor, "#334155"),
    axisLabelFontSize: clampValue(source.axisLabelFontSize, 6, 32, 9),
    axisLabelColor: color(source.axisLabelColor, "#64748b"),
    showLegend: source.showLegend !== false,
    legendPosition: choice(source.legendPosition, LEGEND_POSITIONS, legendDefault),
    showGridlines: source.showGridlines !== false,
    showXAxis: source.showXAxis !== false,
    showYAxis: source.showYAxis !== false,
    xAxisTitle: text(source.xAxisTitle, "").slice(0, 120),
    yAxisTitle: text(source.yAxisTitle, "").slice(0, 120),
    secondaryYAxisTitle: text(source.secondaryYAxisTitle, "").slice(0, 120),
    valueAxisMin: optionalLimit(source.valueAxisMin, false),
    valueAxisMax: optionalLimit(source.valueAxisMax, false),
    valueAxisMajor: optionalLimit(source.valueAxisMajor, true),
    valueAxisMinor: optionalLimit(source.valueAxisMinor, true),
    xAxisMinimum: optionalLimit(source.xAxisMinimum, false),
    xAxisMaximum: optionalLimit(source.xAxisMaximum, false),
    xAxisMajorUnit: optionalLimit(source.xAxisMajorUnit, true),
    xAxisMinorUnit: optionalLimit(source.xAxisMinorUnit, true),
    yAxisMinimum: optionalLimit(firstPresent(source.yAxisMinimum, source.valueAxisMin), false),
    yAxisMaximum: optionalLimit(firstPresent(source.yAxisMaximum, source.valueAxisMax), false),
    yAxisMajorUnit: optionalLimit(firstPresent(source.yAxisMajorUnit, source.valueAxisMajor), true),
    yAxisMinorUnit: optionalLimit(firstPresent(source.yAxisMinorUnit, source.valueAxisMinor), true),
    secondaryAxisMinimum: optionalLimit(source.secondaryAxisMinimum, false),
    secondaryAxisMaximum: optionalLimit(source.secondaryAxisMaximum, false),
    secondaryAxisMajorUnit: optionalLimit(source.secondaryAxisMajorUnit, true),
    secondaryAxisMinorUnit: optionalLimit(source.secondaryAxisMinorUnit, true),
    axisTickPosition: choice(source.axisTickPosition, AXIS_TICK_POSITIONS, "outside"),
    seriesLineStyle: choice(source.seriesLineStyle, SERIES_LINE_STYLES, "solid"),
    seriesTypes: (Array.isArray(source.seriesTypes) ? source.seriesTypes : []).slice(0, MAX_SERIES_POSITIONS)
      .map((entry) => choice(entry, SERIES_TYPES, "column")),
    secondaryAxisSeries: normalizeSeriesPositions(source.secondaryAxisSeries),
    trendlineTypes: (Array.isArray(source.trendlineTypes) ? source.trendlineTypes : []).slice(0, MAX_SERIES_POSITIONS)
      .map((entry) => choice(entry, TRENDLINE_TYPES, "none")),
    // The trendline tables need a whole degree and window.
    trendlineOrder: Math.round(clampValue(source.trendlineOrder, 2, 6, 2)),
    trendlinePeriod: Math.round(clampValue(source.trendlinePeriod, 2, 100, 2)),
    dataLabelMode: choice(source.dataLabelMode, DATA_LABEL_MODES, "none"),
    stackMode,
    chartStyleId,
    titleFontFamily: fontFamily(source.titleFontFamily),
    titleFontSize: clampValue(source.titleFontSize, 8, 72, 18),
    titleFontStyle: choice(titleStyle, TITLE_FONT_STYLES, "bold"),
    titleUnderline: source.titleUnderline === true,
    titleColor: color(source.titleColor, "#17202a"),
    titleAlign: choice(source.titleAlign, TITLE_ALIGNMENTS, "center"),
    labelFontFamily: fontFamily(source.labelFontFamily),
    labelFontSize: clampValue(source.labelFontSize, 6, 48, 9),
    labelColor: color(source.labelColor, "#17202a"),
    legendFontFamily: fontFamily(source.legendFontFamily),
    legendFontSize: clampValue(source.legendFontSize, 6, 48, 9),
    legendColor: color(source.legendColor, "#17202a"),
    chartBackground: chartBackgroundValue(firstPresent(source.chartBackground, source.background)),
    chartBorderColor: color(firstPresent(source.chartBorderColor, source.borderColor), "#cfd8d3"),
    chartBorderWidth: clampValue(firstPresent(source.chartBorderWidth, source.borderWidth), 0, 12, 1),
    chartBorderRadius: clampValue(firstPresent(source.chartBorderRadius, source.radius), 0, 64, 8),
    chartPadding: clampValue(source.chartPadding, 0, 64, 20),
    categories,
    series,
  };
}

function normalizeSeries(rawSeries, categories, options = {}) {
  const settings = isRecord(options) ? options : {};
  const palette = Array.isArray(settings.palette) && settings.palette.length ? settings.palette : DEFAULT_PALETTE;
  const limitNumber = Number(settings.maxSeries);
  const maxSeries = Number.isFinite(limitNumber) && limitNumber !== 0 ? Math.min(256, Math.max(1, Math.floor(limitNumber))) : 12;
  const defaults = Array.isArray(settings.defaultSeries) && settings.defaultSeries.length ? settings.defaultSeries : DEFAULT_SERIES;
  const source = Array.isArray(rawSeries) && rawSeries.length ? rawSeries : defaults;
  const labels = Array.isArray(categories) ? categories : [];
  return source.slice(0, maxSeries).map((entry, index) => {
    const item = isRecord(entry) ? entry : {};
    const values = Array.isArray(item.values) ? item.values : [];
    const series = {
      name: item.name === undefined || item.name === null ? `Series ${index + 1}` : String(item.name),
      values: labels.map((_, position) => {
        const number = values[position] === null ? NaN : Number(values[position]);
        return Number.isFinite(number) ? number : 0;
      }),
    };
    if (Array.isArray(item.xValues)) {
      series.xValues = labels.map((_, position) => {
        const raw = item.xValues[position];
        const number = raw === null || raw === undefined || raw === "" ? NaN : Number(raw);
        return Number.isFinite(number) ? number : null;
      });
    }
    series.color = color(item.color, color(palette[index % palette.length], "#13875a"));
    if (isRecord(item.colorRef)) series.colorRef = JSON.parse(JSON.stringify(item.colorRef));
    series.lineWidth = clampValue(item.lineWidth, 1, 12, 2);
    series.lineStyle = choice(item.lineStyle, SERIES_LINE_STYLES, "solid");
    series.marker = choice(item.marker, SERIES_MARKERS, "circle");
    if (Array.isArray(item.pointColors)) {
      series.pointColors = item.pointColors.filter(isColor).map((entry) => entry.toLowerCase()).slice(0, labels.length);
    }
    return series;
  });
}

function chartStylePalette(styleId, palette) {
  const base = (Array.isArray(palette) && palette.length ? palette : DEFAULT_PALETTE)
    .map((entry) => (isColor(entry) ? entry.toLowerCase() : "#13875a"));
  const id = chartStyleIdValue(styleId);
  const rotation = (id - 1) % base.length;
  const variant = Math.floor((id - 1) / base.length) % 6;
  const rotated = base.map((_, index) => base[(index + rotation) % base.length]);
  switch (variant) {
    case 1: return rotated.map((entry) => mixColor(entry, "#ffffff", 0.2));
    case 2: return rotated.map((entry) => mixColor(entry, "#000000", 0.18));
    case 3: return rotated.map((_, index) => mixColor(rotated[0], "#ffffff", Math.min(0.72, 0.11 * index)));
    case 4: return rotated.map((entry, index) => (index % 2 === 1 ? mixColor(entry, "#ffffff", 0.14) : mixColor(entry, "#000000", 0.08)));
    case 5: return [...rotated].reverse();
    default: return rotated;
  }
}

function mixColor(a, b, t) {
  if (!isColor(a) || !isColor(b)) {
    if (isColor(a)) return a.toLowerCase();
    return isColor(b) ? b.toLowerCase() : "#13875a";
  }
  const share = Math.min(1, Math.max(0, Number.isFinite(Number(t)) ? Number(t) : 0));
  const channel = (color, offset) => parseInt(color.slice(offset, offset + 2), 16);
  let out = "#";
  for (const offset of [1, 3, 5]) {
    const from = channel(a, offset);
    const value = Math.floor(from + (channel(b, offset) - from) * share + 0.5);
    out += Math.min(255, Math.max(0, value)).toString(16).padStart(2, "0");
  }
  return out;
}

// ---- helpers

function isColor(value) {
  return typeof value === "string" && COLOR_RE.test(value);
}

function numberOr(value, fallback) {
  const number = Number(value);
  return value === null || value === undefined || !Number.isFinite(number) ? fallback : number;
}

function text(value, fallback) {
  return value === null || value === undefined ? fallback : String(value);
}

// Absent and null take the default; a value without a finite number becomes the lower bound.
function clampValue(value, min, max, fallback) {
  if (value === null || value === undefined) return fallback;
  const number = Number(value);
  if (!Number.isFinite(number)) return min;
  return Math.min(max, Math.max(min, number));
}

function optionalLimit(value, positive) {
  if (value === null || value === undefined || value === "") return null;
  const number = Number(value);
  if (!Number.isFinite(number) || (positive && number <= 0)) return null;
  return number;
}

function choice(value, allowed, fallback) {
  return allowed.includes(value) ? value : fallback;
}

function color(value, fallback) {
  return isColor(value) ? value.toLowerCase() : fallback;
}

function fontFamily(value) {
  const family = value === null || value === undefined ? "" : String(value).trim().slice(0, 120).trim();
  return family || "Inter";
}

function chartStyleIdValue(value) {
  const number = typeof value === "string" && value.trim() === "" ? NaN : Number(value);
  if (value === null || value === undefined || typeof value === "boolean" || !Number.isFinite(number)) return 10;
  return Math.min(48, Math.max(1, Math.round(number)));
}

function chartBackgroundValue(value) {
  if (typeof value === "string" && value.trim().toLowerCase() === "transparent") return "transparent";
  return color(value, "#ffffff");
}

function normalizeSeriesPositions(value) {
  if (!Array.isArray(value)) return [];
  const positions = new Set();
  for (const entry of value) {
    const number = typeof entry === "string" && entry.trim() === "" ? NaN : Number(entry);
    if (Number.isInteger(number) && number >= 0 && number < MAX_SERIES_POSITIONS) positions.add(number);
  }
  return [...positions].sort((a, b) => a - b);
}

function normalizePointLabelOverrides(value) {
  const result = {};
  if (!isRecord(value)) return result;
  for (const [key, label] of Object.entries(value).slice(0, 1000)) {
    const match = POINT_LABEL_KEY_RE.exec(key);
    if (!match || typeof label !== "string") continue;
    if (Number(match[1]) > 31 || Number(match[2]) > 9999) continue;
    result[key] = label.slice(0, 100);
  }
  return result;
}
