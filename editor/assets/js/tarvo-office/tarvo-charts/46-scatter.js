// Scatter charts: two value axes without zero forced in, one item per series through its (x, y) pairs.

function scatterScene(chart, width, height, options = {}) {
  const normalized = isNormalizedChart(chart) ? chart : normalizeEmbeddedChart(chart);
  const settings = frameSettings(normalized, width, height, options);
  const scene = sceneBase(normalized, settings);
  const { plot } = scene.frame;
  const categoryX = normalized.categories.map((label, index) => {
    const number = label.trim() === "" ? NaN : Number(label);
    return Number.isFinite(number) ? number : index + 1;
  });
  const drawn = normalized.series
    .map((series, seriesIndex) => {
      const xs = Array.isArray(series.xValues) ? series.xValues : categoryX;
      const pairs = series.values
        .map((y, index) => ({ index, x: xs[index], y }))
        .filter((pair) => typeof pair.x === "number" && Number.isFinite(pair.x) && Number.isFinite(pair.y));
      return { series, seriesIndex, xs, pairs };
    })
    .filter((entry) => entry.pairs.length > 0);

  const xBound = axisBounds(drawn.flatMap((entry) => entry.pairs.map((pair) => pair.x)), false, normalized.xAxisMinimum, normalized.xAxisMaximum);
  const yBound = axisBounds(drawn.flatMap((entry) => entry.pairs.map((pair) => pair.y)), false, normalized.yAxisMinimum, normalized.yAxisMaximum);
  const common = { tickLength: tickLength(normalized), showGridlines: normalized.showGridlines };
  const xAxis = axisScene(xBound, plot, { ...common, orientation: "x", majorUnit: normalized.xAxisMajorUnit, minorUnit: normalized.xAxisMinorUnit });
  const yAxis = axisScene(yBound, plot, { ...common, orientation: "y", majorUnit: normalized.yAxisMajorUnit, minorUnit: normalized.yAxisMinorUnit });
  const labelsOn = normalized.dataLabelMode !== "none";
  const offset = settings.scene.lineLabelOffset;

  scene.series = drawn.map(({ series, seriesIndex, xs, pairs }) => {
    const total = seriesPositiveTotal(series.values);
    const points = pairs.map((pair) => ({ index: pair.index, value: pair.y, xValue: pair.x, x: xAxis.map(pair.x), y: yAxis.map(pair.y) }));
    const labels = labelsOn ? points.map((point) => ({
      text: seriesLabelText(normalized, point.value, total, String(point.xValue)), x: point.x, y: point.y - offset, anchor: "middle",
    })) : [];
    const fitted = trendlinePoints(xs, series.values, normalized.trendlineTypes[seriesIndex], normalized.trendlineOrder, normalized.trendlinePeriod);
    return {
      kind: "scatter", seriesIndex, name: series.name, color: series.color, lineWidth: clampNumber(series.lineWidth, 1, 6),
      lineStyle: series.lineStyle, points, labels, trendline: fitted.map((point) => ({ x: xAxis.map(point.x), y: yAxis.map(point.y) })),
    };
  });
  return Object.assign(scene, {
    xBound, yBound, xAxis, yAxis, palette: normalizedSeriesColors(normalized, settings.palette),
    xAxisTitle: normalized.xAxisTitle, yAxisTitle: normalized.yAxisTitle,
  });
}
