// Selection handles: the eight resize handles and the rotation handle drawn inside a selected
// object's node (or the multi-selection box).

function selectionHandleDescriptors({ rotation = true } = {}) {
  const handles = RESIZE_HANDLES.map((handle) => ({ kind: "resize", handle }));
  return rotation ? [...handles, { kind: "rotate", handle: "rotate" }] : handles;
}

function renderSelectionHandles(target, {
  rotation = true, locked = false, resizeClass = "resize-handle", rotationClass = "rotation-handle", resizeDataset = "handle",
  rotationDataset = "rotateHandle", clearSelector = "[data-tarvo-graphics-handle]", rotateTitle = "Rotate",
  rotationAtBottom = false, selectionBox = true,
} = {}) {
  if (!target || typeof target.querySelectorAll !== "function") return [];
  const owner = target.ownerDocument;
  for (const node of [...target.querySelectorAll(clearSelector)]) node.remove();
  target.classList.add("tarvo-graphics-selection-host");
  if (locked) return [];
  const span = (classes, kind) => {
    const node = owner.createElement("span");
    node.className = classes.filter(Boolean).join(" ");
    node.setAttribute("aria-hidden", "true");
    node.dataset.tarvoGraphicsHandle = kind;
    return node;
  };
  const made = [];
  if (selectionBox) made.push(span(["tarvo-graphics-selection-box"], "selection-box"));
  for (const descriptor of selectionHandleDescriptors({ rotation })) {
    if (descriptor.kind === "resize") {
      const node = span([resizeClass, descriptor.handle, "tarvo-graphics-resize-handle"], "resize");
      node.dataset[resizeDataset] = descriptor.handle;
      made.push(node);
    } else {
      const node = span([rotationClass, rotationAtBottom ? "bottom" : "", "tarvo-graphics-rotation-handle"], "rotate");
      node.dataset[rotationDataset] = "1";
      node.title = rotateTitle;
      made.push(node);
    }
  }
  for (const node of made) target.appendChild(node);
  return made;
}
