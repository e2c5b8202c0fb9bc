// The editor's commands, one entry each (the `72-commands-*.js` tables), and the one dispatcher that
// runs them for the ribbon and the command interface (`execute` of `TarvoSlidesEditor`), the keyboard
// and the context menus. An entry holds:
// - `name`, and `run(payload)`: what it does; its answer is the command's answer.
// - `whileProtected(payload)`: true where the command leaves a protected presentation as it is; any
//   other command is refused there with the protection sentence.
// - `keys`: the presses that run it ({key in lower case, mod, shift, alt (left out: either), payload,
//   inFields: also while a text field has the focus}).
// - `edit`: the step's options, for a command whose `run` only changes the document (synchronously,
//   answering false when it changed nothing): the edit dispatcher (`performEdit`) records the step and
//   redraws, and the ribbon hears of it after.
// - `enabled(state)` and `label(state)`: what the ribbon shows of it, from the ribbon's snapshot.
// - `published: false` for the commands only the keyboard and the menus run: `execute` knows them not.
// A name without a published entry is no error: it answers nothing and changes nothing.

const EDITOR_COMMAND_ENTRIES = Object.freeze([...EDIT_COMMANDS, ...ARRANGE_COMMANDS, ...SLIDE_COMMANDS, ...TEXT_COMMANDS,
  ...OBJECT_COMMANDS, ...INSERT_COMMANDS, ...FILE_VIEW_COMMANDS, ...TABLE_CELL_COMMANDS]);
const EDITOR_COMMANDS = new Map(EDITOR_COMMAND_ENTRIES.map((entry) => [entry.name, entry]));
const EDITOR_KEY_BINDINGS = Object.freeze(EDITOR_COMMAND_ENTRIES.flatMap((entry) => (entry.keys || []).map((binding) => ({ ...binding, entry }))));

// The command interface's road: answers a promise of the command's answer; unknown names answer undefined.
function runEditorCommand(command, payload = {}) {
  const entry = typeof command === "string" ? EDITOR_COMMANDS.get(command) : undefined;
  if (!entry || entry.published === false) return Promise.resolve(undefined);
  return runCommandEntry(entry, payload);
}

// Every road ends here.
async function runCommandEntry(entry, payload = {}) {
  const args = ruleIsRecord(payload) ? payload : {};
  if (presentationProtected() && !runsWhileProtected(entry, args)) {
    editorSeams.showToast(ruleText("presentationProtected", "Presentation is protected."), "error");
    return false;
  }
  if (!entry.edit) return entry.run(args);
  const answer = performEdit(() => entry.run(args), entry.edit);
  editorSeams.notifyRibbonState();
  return answer;
}

// Runs the command a context menu's item names ([name, payload]).
function runMenuCommand([name, payload]) {
  return runCommandEntry(EDITOR_COMMANDS.get(name), payload);
}

function runsWhileProtected(entry, payload) {
  return Boolean(entry.whileProtected && entry.whileProtected(payload));
}

// The binding a key press runs, or null; `inField` leaves only the bindings that act in text fields.
function keyBindingFor(event, key, inField) {
  return EDITOR_KEY_BINDINGS.find((binding) => binding.key === key && binding.mod === modKey(event)
    && (binding.shift === undefined || binding.shift === event.shiftKey)
    && (binding.alt === undefined || binding.alt === event.altKey)
    && (!inField || binding.inFields === true)) || null;
}

// What the ribbon shows of the commands, added to its snapshot: which are enabled and the captions that
// change ({key, text}: the catalogue key and its English).
function ribbonCommandFacets(state) {
  const commandsEnabled = {};
  const commandLabels = {};
  for (const entry of EDITOR_COMMAND_ENTRIES) {
    if (entry.enabled) commandsEnabled[entry.name] = entry.enabled(state) === true;
    if (entry.label) {
      const [key, text] = entry.label(state);
      commandLabels[entry.name] = { key, text };
    }
  }
  return { commandsEnabled, commandLabels };
}

function always() {
  return true;
}

function notifiedTrue() {
  editorSeams.notifyRibbonState();
  return true;
}
