// Where an object's quick toolbar stands: `options` (left, top, scale, above) in pixels of its container,
// scaled from the corner nearest the object. The kit places a toolbar it builds with it, and the canvas
// moves the toolbar it keeps with the same rule, without building it again.
function placeQuickToolbar(toolbar, options = {}) {
  const scale = Number.isFinite(Number(options.scale)) && options.scale !== null && options.scale !== "" ? Math.max(0.05, Number(options.scale)) : 1;
  toolbar.classList.toggle("above-selection", Boolean(options.above));
  toolbar.style.left = `${Number.isFinite(Number(options.left)) ? Number(options.left) : 0}px`;
  toolbar.style.top = `${Number.isFinite(Number(options.top)) ? Number(options.top) : 0}px`;
  toolbar.style.transformOrigin = options.above ? "bottom left" : "top left";
  toolbar.style.transform = `scale(${scale})`;
}
