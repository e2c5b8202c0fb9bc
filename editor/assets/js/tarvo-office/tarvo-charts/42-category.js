// Category charts: the value axis, category bands and the items of column, bar, line and area charts,
// clustered or stacked, with their data labels and trendline overlays.

function categoryScene(chart, frame, settings) {
  const scene = settings.scene;
  const { plot } = frame;
  const type = chart.chartType;
  const horizontal = type === "bar";
  const stackable = STACKABLE_TYPES.includes(type) && chart.stackMode !== "none";
  const percentage = stackable && chart.stackMode === "percentage";
  const totals = positiveTotals(chart);
  const negativeTotals = chart.categories.map((_, index) => chart.series.reduce((sum, series) => sum + Math.min(0, series.values[index]), 0));

  let bound;
  const axisOptions = {
    orientation: horizontal ? "x" : "y", tickLength: tickLength(chart), showGridlines: chart.showGridlines,
    majorUnit: chart.valueAxisMajor, minorUnit: chart.valueAxisMinor,
  };
  if (percentage) {
    bound = axisBounds([0, 100], true, 0, 100);
    Object.assign(axisOptions, { majorUnit: 20, minorUnit: null, format: (value) => `${Math.round(value)}%` });
  } else {
    const values = stackable ? [...totals, ...negativeTotals] : chart.series.flatMap((series) => series.values);
    bound = axisBounds(values, true, chart.valueAxisMin, chart.valueAxisMax);
  }
  const valueAxis = axisScene(bound, plot, axisOptions);
  const bands = categoryBands(chart, plot, horizontal, scene);
  const spans = stackable ? stackSpans(chart, totals, percentage) : null;
  const context = { chart, scene, valueAxis, bands, totals, spans, labelsOn: chart.dataLabelMode !== "none" };

  const items = type === "column" || type === "bar"
    ? chart.series.flatMap((series, seriesIndex) => barItems(context, series, seriesIndex, horizontal))
    : chart.series.map((series, seriesIndex) => lineItem(context, series, seriesIndex));
  if (!stackable && (type === "column" || type === "bar")) {
    chart.series.forEach((series, seriesIndex) => {
      const overlay = trendlineOverlay(context, series, seriesIndex, horizontal);
      if (overlay) items.push(overlay);
    });
  }

  return {
    valueAxis,
    gridlines: valueAxis.major.map((tick) => ({ ...tick })),
    axis: { min: bound.min, max: bound.max, span: bound.span },
    stackable,
    percentage,
    totals,
    pie: null,
    xAxis: chart.showXAxis,
    yAxis: chart.showYAxis,
    xAxisTitle: chart.xAxisTitle,
    yAxisTitle: chart.yAxisTitle,
    series: items,
    categories: bands.labels,
  };
}

// ---- helpers

// Per series and category, the running totals a stacked segment spans. Positive values stack upwards
// from 0 and negative ones downwards; in 100 % stacks every value is first made a share of the
// category's positive total and stacks upwards.
function stackSpans(chart, totals, percentage) {
  const positive = chart.categories.map(() => 0);
  const negative = chart.categories.map(() => 0);
  return chart.series.map((series) => series.values.map((raw, index) => {
    const value = percentage ? (totals[index] > 0 ? (Math.max(0, raw) / totals[index]) * 100 : 0) : raw;
    const running = percentage || value >= 0 ? positive : negative;
    const from = running[index];
    running[index] = from + value;
    return { value, from, to: running[index] };
  }));
}

function barItems(context, series, seriesIndex, horizontal) {
  const { chart, scene, valueAxis, bands, totals, spans, labelsOn } = context;
  const count = chart.series.length;
  const map = valueAxis.map;
  const items = [];
  series.values.forEach((raw, categoryIndex) => {
    if (!Number.isFinite(raw)) return;
    const bandStart = bands.start + bands.band * categoryIndex;
    const text = labelsOn ? categoryLabelText(chart, raw, categoryIndex, totals) : "";
    const item = { kind: horizontal ? "bar" : "column", seriesIndex, categoryIndex, color: series.color, raw, value: raw };
    if (spans) {
      const span = spans[seriesIndex][categoryIndex];
      const low = Math.min(map(span.from), map(span.to));
      const extent = Math.abs(map(span.to) - map(span.from));
      item.value = span.value;
      if (horizontal) {
        Object.assign(item, { x: low, y: bandStart + scene.barStackTopFactor * bands.band, w: extent, h: Math.max(3, scene.barStackFactor * bands.band) });
      } else {
        Object.assign(item, { x: bandStart + scene.columnStackInset * bands.band, y: low, w: Math.max(4, scene.columnStackFactor * bands.band), h: extent });
      }
      const roomy = horizontal ? item.w > 18 : item.h > 14;
      item.label = labelsOn && roomy ? { text, x: item.x + item.w / 2, y: item.y + item.h / 2 + 4, anchor: "middle", inside: true } : null;
    } else if (horizontal) {
      const thickness = Math.max(3, (scene.barSeriesFactor * bands.band) / count);
      const end = map(raw);
      Object.assign(item, {
        x: Math.min(end, valueAxis.zero), y: bandStart + scene.barSeriesTopFactor * bands.band + seriesIndex * thickness,
        w: Math.max(1, Math.abs(end - valueAxis.zero)), h: Math.max(2, thickness - 2),
      });
      const middle = item.y + item.h / 2 + 4;
      item.label = !labelsOn ? null : raw >= 0
        ? { text, x: item.x + item.w + 4, y: middle, anchor: "start", inside: false }
        : { text, x: item.x - 4, y: middle, anchor: "end", inside: false };
    } else {
      const thickness = Math.max(3, (scene.columnSeriesFactor * bands.band) / count);
      const end = map(raw);
      Object.assign(item, {
        x: bandStart + scene.columnSeriesInset * bands.band + seriesIndex * thickness, y: Math.min(end, valueAxis.zero),
        w: Math.max(2, thickness - 2), h: Math.max(1, Math.abs(end - valueAxis.zero)),
      });
      const offset = scene.columnLabelOffset;
      item.label = !labelsOn ? null
        : { text, x: item.x + item.w / 2, y: raw >= 0 ? item.y - offset : item.y + item.h + offset, anchor: "middle", inside: false };
    }
    items.push(item);
  });
  return items;
}

function lineItem(context, series, seriesIndex) {
  const { chart, scene, valueAxis, bands, totals, spans, labelsOn } = context;
  const map = valueAxis.map;
  const points = [];
  const labels = [];
  series.values.forEach((raw, index) => {
    if (!Number.isFinite(raw)) return;
    const span = spans ? spans[seriesIndex][index] : null;
    const point = { index, value: raw, x: bands.centre(index), y: map(span ? span.to : raw) };
    // Stacked areas are drawn down to the series below them, not to the zero line.
    if (span) point.baseY = map(span.from);
    points.push(point);
    if (labelsOn) {
      labels.push({ text: categoryLabelText(chart, raw, index, totals), x: point.x, y: point.y - scene.lineLabelOffset, anchor: "middle" });
    }
  });
  const trendline = categoryTrendline(chart, series, seriesIndex).map((point) => ({ x: bands.centre(point.x), y: map(point.y) }));
  return {
    kind: chart.chartType, seriesIndex, name: series.name, color: series.color, lineWidth: series.lineWidth,
    lineStyle: series.lineStyle, marker: series.marker || "circle", points, labels, trendline,
  };
}

function trendlineOverlay(context, series, seriesIndex, horizontal) {
  const { chart, valueAxis, bands } = context;
  const fitted = categoryTrendline(chart, series, seriesIndex);
  if (fitted.length < 2) return null;
  const points = fitted.map((point) => (horizontal
    ? { x: valueAxis.map(point.y), y: bands.centre(point.x) }
    : { x: bands.centre(point.x), y: valueAxis.map(point.y) }));
  return {
    kind: "line", trendlineOnly: true, seriesIndex, name: series.name, color: series.color, lineWidth: 2, lineStyle: "dash",
    marker: "none", points, labels: [], trendline: [],
  };
}
