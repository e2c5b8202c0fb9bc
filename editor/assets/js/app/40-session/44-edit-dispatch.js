// How an edit of the document ends, in one place: the step recorded in the history and the editor
// redrawn. Operations hand their change to `performEdit` and say what the step is; they call neither
// `commitHistory` nor `renderAll` themselves. A gesture that owns a step of its own (a drag's release,
// a live slider's last value, a typing session) records it where it ends, marked "Gesture step:" there.

// Runs `edit(step)` and then records the step and redraws in the same task, so the change is on screen
// in the frame it was made in. The edit returns the operation's answer; `false` says it changed nothing,
// and nothing is recorded or drawn. `options`, copied into `step` for an edit that learns it only as it
// runs, declares the step:
//   label, coalesceKey, touchedObjectIds, onlyTouched: as `commitHistory` takes them (the named objects
//     are written alone into their slide's record, and the canvas's next pass trusts the rest);
//   record: false for a change of the view alone (scope, selection, what is shown): redrawn, not recorded;
//   redraw: "all" (the default) redraws the whole editor; a function draws only what the edit changed
//     and is given whether a step was recorded; false draws nothing (the edit's own view is current).
function performEdit(edit, options = {}) {
  const step = { ...options };
  const answer = edit(step);
  if (answer === false) return answer;
  const recorded = step.record === false ? false : commitHistory(step.label, step);
  if (step.redraw === undefined || step.redraw === "all") editorSeams.renderAll();
  else if (step.redraw) step.redraw(recorded);
  return answer;
}
