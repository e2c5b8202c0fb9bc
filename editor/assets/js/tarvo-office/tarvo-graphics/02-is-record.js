// A plain record: an object that is not a list. Every script that reads stored documents or options
// checks its input with this one rule.
function isRecord(value) {
  return Boolean(value) && typeof value === "object" && !Array.isArray(value);
}
