// Small writes to the page's elements: an element's text by its id, and a property or attribute written
// only when it changed (written again, even the same value makes WebKitGTK lay out and repaint the
// window around it).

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
