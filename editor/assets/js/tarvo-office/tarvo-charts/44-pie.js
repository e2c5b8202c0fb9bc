// Pie and doughnut charts: the first series divides the circle clockwise from twelve o'clock.

function pieScene(chart, frame, settings) {
  const scene = settings.scene;
  const { plot } = frame;
  const doughnut = chart.chartType === "doughnut";
  const values = (chart.series[0]?.values ?? []).map((value) => Math.max(0, Number.isFinite(value) ? value : 0));
  const sum = values.reduce((total, value) => total + value, 0);
  const radius = Math.max(scene.pieMinRadius, Math.min(scene.pieRadiusXFactor * plot.w, scene.pieRadiusYFactor * plot.h));
  const innerRadius = doughnut ? Math.min(scene.doughnutRatio * radius, 0.9 * radius) : 0;
  const labelRadius = radius * (doughnut ? scene.doughnutLabelRadiusFactor : scene.pieLabelRadiusFactor);
  const cx = plot.x + plot.w / 2;
  const cy = plot.y + plot.h / 2;
  const styleColors = chartStylePalette(chart.chartStyleId, settings.palette);
  const pointColors = chart.series[0]?.pointColors ?? [];
  const slices = [];
  if (sum > 0) {
    let angle = -Math.PI / 2;
    values.forEach((value, index) => {
      const ratio = value / sum;
      const startAngle = angle;
      const endAngle = angle + ratio * Math.PI * 2;
      const midAngle = (startAngle + endAngle) / 2;
      angle = endAngle;
      slices.push({
        index, value, startAngle, endAngle, midAngle, ratio, largeArc: endAngle - startAngle > Math.PI ? 1 : 0,
        labelX: value > 0 ? cx + Math.cos(midAngle) * labelRadius : cx,
        labelY: value > 0 ? cy + Math.sin(midAngle) * labelRadius : cy,
        color: isColor(pointColors[index]) ? pointColors[index] : styleColors[index % styleColors.length],
        label: pieLabelText(chart, value, ratio, index),
        labelHidden: false,
      });
    });
  }
  return {
    valueAxis: null,
    gridlines: [],
    axis: null,
    stackable: false,
    percentage: false,
    totals: positiveTotals(chart),
    pie: { cx, cy, radius, innerRadius, sum, slices },
    xAxis: chart.showXAxis,
    yAxis: chart.showYAxis,
    xAxisTitle: chart.xAxisTitle,
    yAxisTitle: chart.yAxisTitle,
  };
}

// ---- helpers

function pieLabelText(chart, value, ratio, index) {
  switch (chart.dataLabelMode) {
    case "percentage": return `${Math.round(ratio * 100)}%`;
    case "category": return chart.categories[index];
    case "value": return String(value);
    default: return "";
  }
}
