// A slide's animation sequence in the played copy: each step checked against the slide's own objects
// (master objects cannot be sequenced) and its timing clamped.

const SEQUENCE_PHASES = Object.freeze(["enter", "exit", "motionPath"]);
const SEQUENCE_TRIGGERS = Object.freeze(["on-click", "with-previous", "after-previous"]);

function normalizeAnimationSequence(list, objects) {
  if (!Array.isArray(list)) return [];
  const objectIds = new Set(objects.map((object) => object.id));
  const steps = [];
  list.forEach((entry, index) => {
    if (!isRecord(entry)) return;
    const objectId = textOr(entry.objectId, "");
    if (!objectIds.has(objectId)) return;
    const phase = choiceOr(entry.phase, SEQUENCE_PHASES, "enter");
    const type = choiceOr(entry.type, ANIMATION_TYPES, "fade");
    steps.push({
      id: textOr(entry.id, `animation-step-${index + 1}`),
      objectId,
      phase,
      type: phase === "motionPath" ? "motionPath" : type === "none" ? "fade" : type,
      trigger: choiceOr(entry.trigger, SEQUENCE_TRIGGERS, "on-click"),
      duration: numberIn(entry.duration, phase === "exit" ? 0.35 : 1, 0.05, 20),
      delay: numberIn(entry.delay, 0, 0, 60),
      repeat: roundedIn(entry.repeat, 1, 1, 20),
      autoReverse: entry.autoReverse === true,
    });
  });
  return steps;
}
