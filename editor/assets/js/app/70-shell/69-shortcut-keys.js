// How a key press reads as a shortcut, and running the operation it stands for.

// Letters compare in lower case, so Caps Lock never changes a shortcut.
function shortcutKey(event) {
  return typeof event.key === "string" ? event.key.toLowerCase() : "";
}

function modKey(event) {
  return event.ctrlKey || event.metaKey;
}

// Runs the operation a shortcut stands for; an operation that fails is logged, and the key counts as
// taken either way, so the browser never runs its own meaning of an editor shortcut.
function runShortcutOperation(operation, ...args) {
  try {
    const result = operation(...args);
    if (result && typeof result.then === "function") result.catch((error) => warnQuietly("Shortcut", error));
  } catch (error) {
    warnQuietly("Shortcut", error);
  }
  return true;
}
