// Combo charts: columns and lines on shared category bands, each series on the primary (left) or the
// secondary (right) value axis.

function comboScene(chart, width, height, options = {}) {
  const normalized = isNormalizedChart(chart) ? chart : normalizeEmbeddedChart(chart);
  const settings = frameSettings(normalized, width, height, options);
  const scene = sceneBase(normalized, settings);
  const { plot } = scene.frame;
  const { series } = normalized;
  const secondaryFlags = series.map((_, index) => normalized.secondaryAxisSeries.includes(index));
  const hasSecondary = secondaryFlags.some(Boolean);
  const valuesWhere = (secondary) => series.flatMap((entry, index) => (secondaryFlags[index] === secondary ? entry.values : []));
  const primaryValues = secondaryFlags.every(Boolean) ? valuesWhere(true) : valuesWhere(false);
  const secondaryValues = hasSecondary ? valuesWhere(true) : valuesWhere(false);
  const primaryBound = axisBounds(primaryValues, true, normalized.yAxisMinimum, normalized.yAxisMaximum);
  const secondaryBound = axisBounds(secondaryValues, true, normalized.secondaryAxisMinimum, normalized.secondaryAxisMaximum);
  const ticks = tickLength(normalized);
  const primaryAxis = axisScene(primaryBound, plot, {
    tickLength: ticks, showGridlines: normalized.showGridlines, majorUnit: normalized.yAxisMajorUnit, minorUnit: normalized.yAxisMinorUnit,
  });
  const secondaryAxis = hasSecondary ? axisScene(secondaryBound, plot, {
    side: "right", tickLength: ticks, showGridlines: false,
    majorUnit: normalized.secondaryAxisMajorUnit, minorUnit: normalized.secondaryAxisMinorUnit,
  }) : null;
  const bands = categoryBands(normalized, plot, false, settings.scene);
  const types = series.map((_, index) => normalized.seriesTypes[index] ?? (index === 0 ? "column" : "line"));
  const columnCount = types.filter((type) => type === "column").length;
  const columnWidth = Math.max(2, Math.min(28, (0.68 * bands.band) / Math.max(1, columnCount)));
  const labelsOn = normalized.dataLabelMode !== "none";
  let columnSlot = 0;

  scene.series = series.map((entry, seriesIndex) => {
    const axis = secondaryFlags[seriesIndex] && secondaryAxis ? secondaryAxis : primaryAxis;
    const total = seriesPositiveTotal(entry.values);
    const labelText = (value, index) => (labelsOn ? seriesLabelText(normalized, value, total, normalized.categories[index]) : "");
    const trendline = categoryTrendline(normalized, entry, seriesIndex).map((point) => ({ x: bands.centre(point.x), y: axis.map(point.y) }));
    const common = { seriesIndex, name: entry.name, secondaryAxis: secondaryFlags[seriesIndex], color: entry.color, trendline };
    if (types[seriesIndex] === "column") {
      const slot = columnSlot;
      columnSlot += 1;
      const points = [];
      entry.values.forEach((value, index) => {
        if (!Number.isFinite(value)) return;
        const left = bands.centre(index) - (columnWidth * columnCount) / 2 + slot * columnWidth;
        const end = axis.map(value);
        const base = axis.map(0);
        const point = { index, value, x: left, y: Math.min(end, base), w: Math.max(1, columnWidth - 2), h: Math.max(1, Math.abs(end - base)) };
        const text = labelText(value, index);
        point.label = labelsOn ? { text, x: point.x + point.w / 2, y: point.y - settings.scene.columnLabelOffset, anchor: "middle", inside: false } : null;
        points.push(point);
      });
      return { kind: "column", ...common, points };
    }
    const points = [];
    const labels = [];
    entry.values.forEach((value, index) => {
      if (!Number.isFinite(value)) return;
      const point = { index, value, x: bands.centre(index), y: axis.map(value) };
      points.push(point);
      if (labelsOn) labels.push({ text: labelText(value, index), x: point.x, y: point.y - settings.scene.lineLabelOffset, anchor: "middle" });
    });
    return {
      kind: "line", ...common, lineWidth: clampNumber(entry.lineWidth, 1, 6), lineStyle: entry.lineStyle, marker: "circle", points, labels,
    };
  });
  return Object.assign(scene, {
    categories: bands.labels, primaryBound, secondaryBound, primaryAxis, secondaryAxis, hasSecondary,
    palette: normalizedSeriesColors(normalized, settings.palette),
    xAxis: normalized.showXAxis, yAxis: normalized.showYAxis, xAxisTitle: normalized.xAxisTitle, yAxisTitle: normalized.yAxisTitle,
  });
}
