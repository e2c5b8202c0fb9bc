// Radar charts: one spoke per category clockwise from twelve o'clock, rings at the value axis ticks and
// one polygon per series. With fewer than three categories there is no web to draw.

function radarScene(chart, width, height, options = {}) {
  const normalized = isNormalizedChart(chart) ? chart : normalizeEmbeddedChart(chart);
  const settings = frameSettings(normalized, width, height, options);
  const scene = sceneBase(normalized, settings);
  const { plot } = scene.frame;
  const cx = plot.x + plot.w / 2;
  const cy = plot.y + plot.h / 2;
  const radius = Math.max(30, Math.min(0.34 * plot.w, 0.38 * plot.h));
  const bound = axisBounds(normalized.series.flatMap((series) => series.values), true, normalized.yAxisMinimum, normalized.yAxisMaximum);
  const radar = { cx, cy, radius, bound, rings: [], spokes: [], categories: [], series: [] };
  const count = normalized.categories.length;
  if (count >= 3) {
    const angleOf = (index) => -Math.PI / 2 + (2 * Math.PI * index) / count;
    const ratioOf = (value) => clampNumber((value - bound.min) / bound.span, 0, 1);
    const vertex = (index, ratio) => ({ x: cx + Math.cos(angleOf(index)) * radius * ratio, y: cy + Math.sin(angleOf(index)) * radius * ratio });
    const ringValues = normalized.yAxisMajorUnit
      ? tickValues(bound, normalized.yAxisMajorUnit).filter((value) => value > bound.min).slice(0, 12)
      : [0.25, 0.5, 0.75, 1].map((share) => bound.min + bound.span * share);
    radar.rings = ringValues.map((value) => {
      const ratio = ratioOf(value);
      return { value, ratio, points: normalized.categories.map((_, index) => vertex(index, ratio)) };
    });
    radar.spokes = normalized.categories.map((label, index) => {
      const angle = angleOf(index);
      const end = vertex(index, 1);
      return { index, label, angle, x: end.x, y: end.y, labelX: cx + Math.cos(angle) * (radius + 14), labelY: cy + Math.sin(angle) * (radius + 14) };
    });
    radar.categories = radar.spokes;
    radar.series = normalized.series.map((series, index) => ({
      index, name: series.name, color: series.color,
      points: series.values.flatMap((value, position) => (Number.isFinite(value) ? [{ index: position, value, ...vertex(position, ratioOf(value)) }] : [])),
    }));
  }
  return Object.assign(scene, {
    radar, palette: normalizedSeriesColors(normalized, settings.palette), xAxisTitle: normalized.xAxisTitle, yAxisTitle: normalized.yAxisTitle,
  });
}
