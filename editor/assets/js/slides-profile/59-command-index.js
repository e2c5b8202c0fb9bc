// The ribbon's controls by command. The mirror asks for them dozens of times on every state change
// (every typed letter); one walk of the ribbon serves all of that until an element carrying a command
// is added, removed or re-pointed.

let commandIndex = null;

function controlsByCommand() {
  if (!commandIndex || commandIndex.root !== ribbonRoot) {
    if (commandIndex) commandIndex.observer.disconnect();
    const observer = new MutationObserver((records) => {
      if (commandIndex && commandIndex.observer === observer && records.some(changesCommandControls)) commandIndex.byCommand = null;
    });
    observer.observe(ribbonRoot, { subtree: true, childList: true, attributes: true, attributeFilter: ["data-slides-command"] });
    commandIndex = { root: ribbonRoot, observer, byCommand: null };
  }
  // Changes made earlier in this same task have not reached the observer's callback yet.
  if (commandIndex.observer.takeRecords().some(changesCommandControls)) commandIndex.byCommand = null;
  if (!commandIndex.byCommand) {
    const byCommand = new Map();
    for (const control of ribbonRoot.querySelectorAll("[data-slides-command]")) {
      const command = control.getAttribute("data-slides-command");
      if (!byCommand.has(command)) byCommand.set(command, []);
      byCommand.get(command).push(control);
    }
    commandIndex.byCommand = byCommand;
  }
  return commandIndex.byCommand;
}

// Captions rewritten as text change nothing here; elements coming or going, or a command renamed, do.
function changesCommandControls(record) {
  if (record.type === "attributes") return true;
  const isElement = (node) => node.nodeType === 1;
  return [...record.addedNodes].some(isElement) || [...record.removedNodes].some(isElement);
}

function commandControls(command, predicate) {
  const all = [...(controlsByCommand().get(command) || [])];
  return predicate ? all.filter((control) => predicate(parsePayload(control))) : all;
}

function allCommandControls() {
  return [...controlsByCommand().values()].flat();
}
