// Edits of the ribbon's form fields become editor commands: live fields on every input, the others on change.

// The value each live field last applied, so the change that ends the edit does not apply it again.
const liveFieldValues = new WeakMap();
// Live fields whose command is running. The command's own state notice mirrors the ribbon before the
// change that ends the edit arrives; a field mirrored then would hand that change the mirrored value
// (for several objects the default colour) instead of the user's.
const fieldsApplyingLive = new Set();

function fieldFromEvent(event) {
  const target = event.target instanceof Element ? event.target : null;
  const field = target && target.closest("[data-ribbon-control]");
  return field && ribbonRoot && ribbonRoot.contains(field) ? field : null;
}

// A colour field holds "transparent" beside its value, since a colour input cannot.
function fieldValue(field) {
  return field.getAttribute("data-color-value") || field.value;
}

function fieldPayload(field, command) {
  const payload = { value: fieldValue(field) };
  if (command === "slide-layout-select") {
    payload.slideIds = Array.isArray(ribbonState.slideSelectionIds) ? ribbonState.slideSelectionIds.map(String) : [];
  }
  return payload;
}

async function onFieldChange(event) {
  const field = fieldFromEvent(event);
  if (!field || ribbonState.ready !== true) return;
  const command = fieldCommand(field.getAttribute("data-ribbon-control"));
  const value = fieldValue(field);
  const appliedLive = liveFieldValues.has(field) && liveFieldValues.get(field) === value;
  liveFieldValues.delete(field);
  if (command && !appliedLive) await runCommand(command, fieldPayload(field, command));
  mirrorFresh();
}

async function onFieldInput(event) {
  const field = fieldFromEvent(event);
  const kind = field ? field.getAttribute("data-ribbon-control") : "";
  if (!field || !LIVE_FIELD_KINDS.has(kind) || ribbonState.ready !== true) return;
  // The kit's live-input bridge leaves an input handled here alone.
  event.__tarvoNativeLiveHandled = true;
  const command = fieldCommand(kind);
  liveFieldValues.set(field, fieldValue(field));
  fieldsApplyingLive.add(field);
  try {
    await runCommand(command, fieldPayload(field, command));
  } finally {
    fieldsApplyingLive.delete(field);
  }
  mirrorFresh();
}
