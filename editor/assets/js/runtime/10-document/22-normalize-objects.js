// Objects of the played copy, normalised by the object kinds' one rule, as the editor's model does. An
// entry that is not an object of a known type is dropped, but positions used for default ids and
// stacking still count it, so the defaults do not shift when one entry is broken.

const { BLEND_MODES, ANIMATION_TYPES } = objectKinds;

// What the player gives the kinds' rule: it never makes up ids or fonts, and has no formula typesetter,
// media store or link checker of its own, so what the editor wrote in their place plays as written.
const PLAYER_KIND_SERVICES = Object.freeze({
  fontFamily: (name) => name,
  richText: playedRichText,
  typesetFormula: () => {},
  mediaSource: (address) => address,
  actionLink: (link) => (isRecord(link) ? link : null),
  advancedEffects: () => ({}),
  gradientStops: () => {},
});

function normalizeObjectList(list, context) {
  if (!Array.isArray(list)) return [];
  const objects = [];
  list.forEach((entry, index) => {
    if (!isRecord(entry) || !core.isPresentationObjectType(entry.type) || typeof entry.type !== "string") return;
    objects.push(normalizeRuntimeObject(entry, index + 1, context));
  });
  return objects;
}

function normalizeRuntimeObject(raw, position, context) {
  return objectKinds.normaliseObject(core.clone(raw), {
    ...PLAYER_KIND_SERVICES, ...context, fallbackZ: position, newId: () => `object-${position}`,
  });
}

// Clean HTML and its text, from stored HTML or from plain text.
function playedRichText(source) {
  const template = document.createElement("template");
  template.innerHTML = source.html === undefined ? objectKinds.textLinesHtml(source.text) : String(source.html);
  objectKinds.sanitizeRichTextNodes(template.content);
  return { html: template.innerHTML, text: template.content.textContent };
}

// Motion points as the kinds' rule stores them, one "x, y" pair a line, read as [x, y] pairs.
function parseMotionPoints(value) {
  const source = Array.isArray(value) ? value.join("\n") : typeof value === "string" ? value : "";
  return source.split(/[\r\n;]+/).map((line) => line.trim()).filter(Boolean)
    .map((line) => line.split(","))
    .filter((parts) => parts.length >= 2)
    .map((parts) => [core.num(parts[0].trim(), 0), core.num(parts[1].trim(), 0)]);
}
