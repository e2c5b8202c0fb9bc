// Small writes to the page's elements: an element's text by its id, and a property or attribute written
// only when it changed (written again, even the same value makes WebKitGTK lay out and repaint the
// window around it); text typed where the caret is, and the platform's text clipboard.

function setIfChanged(target, name, value) {
  if (target[name] !== value) target[name] = value;
}

function setAttributeIfChanged(element, name, value) {
  if (element.getAttribute(name) !== value) element.setAttribute(name, value);
}

function setElementText(id, text) {
  const element = document.getElementById(id);
  if (element) element.textContent = text;
}

function platformTextClipboard() {
  const platform = window.TarvoPlatform;
  return (platform && platform.clipboard) || null;
}

function insertTypedText(text) {
  try {
    return text ? document.execCommand("insertText", false, text) : document.execCommand("delete");
  } catch {
    return false;
  }
}
