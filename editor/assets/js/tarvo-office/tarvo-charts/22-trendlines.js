// Trendlines: least-squares fits (linear, exponential, logarithmic, polynomial) and moving averages,
// returned as points in data units that the chart layouts map onto their axes.

const TRENDLINE_SAMPLES = 60;

function trendlinePoints(xValues, yValues, type, order, period) {
  const xs = Array.isArray(xValues) ? xValues : [];
  const ys = Array.isArray(yValues) ? yValues : [];
  const pairs = [];
  for (let index = 0; index < Math.min(xs.length, ys.length); index += 1) {
    const x = finiteNumber(xs[index]);
    const y = finiteNumber(ys[index]);
    if (x !== null && y !== null) pairs.push({ x, y });
  }
  if (pairs.length < 2 || !type || type === "none") return [];
  if (type === "movingAverage") return movingAverage(pairs, wholeWithin(period, 2, 100));
  if (type === "polynomial") return polynomialTrend(pairs, wholeWithin(order, 2, 6));
  const transforms = {
    linear: { keep: () => true, fitX: (x) => x, fitY: (y) => y, curve: (a, b, x) => a + b * x },
    exponential: { keep: (pair) => pair.y > 0, fitX: (x) => x, fitY: Math.log, curve: (a, b, x) => Math.exp(a + b * x) },
    logarithmic: { keep: (pair) => pair.x > 0, fitX: Math.log, fitY: (y) => y, curve: (a, b, x) => (x > 0 ? a + b * Math.log(x) : NaN) },
  };
  const transform = transforms[type];
  if (!transform) return [];
  const fitted = pairs.filter(transform.keep).map((pair) => ({ x: transform.fitX(pair.x), y: transform.fitY(pair.y) }));
  const line = leastSquaresLine(fitted);
  if (!line) return [];
  return sampleCurve(pairs, (x) => transform.curve(line.a, line.b, x));
}

// ---- helpers

function finiteNumber(value) {
  return typeof value === "number" && Number.isFinite(value) ? value : null;
}

function wholeWithin(value, min, max) {
  const number = Number(value);
  if (value === null || value === undefined || !Number.isFinite(number)) return min;
  return Math.round(Math.min(max, Math.max(min, number)));
}

function movingAverage(pairs, period) {
  const points = [];
  for (let end = period - 1; end < pairs.length; end += 1) {
    let sum = 0;
    for (let index = end - period + 1; index <= end; index += 1) sum += pairs[index].y;
    points.push({ x: pairs[end].x, y: sum / period });
  }
  return points;
}

function leastSquaresLine(pairs) {
  const n = pairs.length;
  if (n < 2) return null;
  let sumX = 0;
  let sumY = 0;
  let sumXY = 0;
  let sumXX = 0;
  for (const { x, y } of pairs) {
    sumX += x;
    sumY += y;
    sumXY += x * y;
    sumXX += x * x;
  }
  const denominator = n * sumXX - sumX * sumX;
  if (Math.abs(denominator) < 1e-12) return null;
  const b = (n * sumXY - sumX * sumY) / denominator;
  return { a: (sumY - b * sumX) / n, b };
}

function polynomialTrend(pairs, degree) {
  if (pairs.length < degree + 1) return [];
  const size = degree + 1;
  const matrix = Array.from({ length: size }, (_, row) => {
    const entries = Array.from({ length: size }, (__, column) => pairs.reduce((sum, pair) => sum + pair.x ** (row + column), 0));
    entries.push(pairs.reduce((sum, pair) => sum + pair.y * pair.x ** row, 0));
    return entries;
  });
  const coefficients = solveLinearSystem(matrix);
  if (!coefficients) return [];
  return sampleCurve(pairs, (x) => coefficients.reduce((sum, coefficient, power) => sum + coefficient * x ** power, 0));
}

// Gauss-Jordan elimination with partial pivoting on an augmented matrix (changed in place).
function solveLinearSystem(matrix) {
  const size = matrix.length;
  for (let column = 0; column < size; column += 1) {
    let pivotRow = column;
    for (let row = column + 1; row < size; row += 1) {
      if (Math.abs(matrix[row][column]) > Math.abs(matrix[pivotRow][column])) pivotRow = row;
    }
    const pivot = matrix[pivotRow][column];
    if (Math.abs(pivot) < 1e-12) return null;
    [matrix[column], matrix[pivotRow]] = [matrix[pivotRow], matrix[column]];
    matrix[column] = matrix[column].map((entry) => entry / pivot);
    for (let row = 0; row < size; row += 1) {
      if (row === column) continue;
      const factor = matrix[row][column];
      if (factor !== 0) matrix[row] = matrix[row].map((entry, index) => entry - factor * matrix[column][index]);
    }
  }
  return matrix.map((row) => row[size]);
}

function sampleCurve(pairs, curve) {
  const [low, high] = extent(pairs.map((pair) => pair.x));
  const step = (high - low) / (TRENDLINE_SAMPLES - 1);
  const points = [];
  for (let index = 0; index < TRENDLINE_SAMPLES; index += 1) {
    const x = low + step * index;
    const y = curve(x);
    if (Number.isFinite(y)) points.push({ x, y });
  }
  return points;
}
