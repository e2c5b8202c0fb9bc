// Floating surfaces: every menu, popover and picker of the kit is placed, fitted into the viewport and
// closed here, with the one dismissal event that openers listen for. The state lives on the surface itself.

const DIALOG_LAYER_Z = 2147483600;

ui.positionFloating = function positionFloating(node, anchor, options = {}) {
  if (!node || !anchor || typeof anchor.getBoundingClientRect !== "function") return;
  const gap = numberOption(options.gap, 5);
  const margin = numberOption(options.margin, 8);
  const viewWidth = window.innerWidth;
  const viewHeight = window.innerHeight;
  const anchorBox = anchor.getBoundingClientRect();
  const ownBox = node.getBoundingClientRect();
  const width = Math.max(120, Math.min(ownBox.width || 240, viewWidth - 2 * margin));
  const height = Math.max(80, Math.min(ownBox.height || 120, viewHeight - 2 * margin));
  const left = Math.min(Math.max(anchorBox.left, margin), Math.max(margin, viewWidth - width - margin));
  let top = anchorBox.bottom + gap;
  if (top + height > viewHeight - margin) top = Math.max(margin, anchorBox.top - height - gap);
  node.style.left = `${left}px`;
  node.style.top = `${top}px`;
};

ui.openPopover = function openPopover(node, options = {}) {
  if (!kitHasDom() || !node) return null;
  const anchor = options.anchor || null;
  const gap = numberOption(options.gap, 5);
  const margin = numberOption(options.margin, 8);
  const placement = String(options.placement || "bottom-start");
  ui.hydrate(node);
  node.classList.add("tarvo-ui-floating", "tarvo-ui-popover");
  node.setAttribute("data-tarvo-ui-remove-on-close", "0");
  node.__tarvoUiReturnFocus = options.returnFocus || anchor || document.activeElement;
  const measured = measureSurface(node);
  let x;
  let y;
  if (anchor) {
    const a = anchor.getBoundingClientRect();
    const farEdge = placement.endsWith("end");
    if (placement.startsWith("right") || placement.startsWith("left")) {
      x = placement.startsWith("right") ? a.right + gap : a.left - measured.width - gap;
      y = farEdge ? a.bottom - measured.height : a.top;
    } else {
      x = farEdge ? a.right - measured.width : a.left;
      y = placement.startsWith("top") ? a.top - measured.height - gap : a.bottom + gap;
    }
  } else {
    x = pointOption(options.x, margin);
    y = pointOption(options.y, margin);
  }
  const box = fitIntoViewport(node, measured, x, y, { margin });
  showSurface(node);
  if (anchor) {
    anchor.setAttribute("aria-expanded", "true");
    node.__tarvoUiAnchor = anchor;
  }
  if (options.focusFirst) queueMicrotask(() => focusWithoutScroll(menuItems(node)[0]));
  return box;
};

ui.closePopover = function closePopover(node, options = {}) {
  if (node && node.__tarvoUiAnchor) {
    node.__tarvoUiAnchor.setAttribute("aria-expanded", "false");
    node.__tarvoUiAnchor = null;
  }
  return ui.closeFloating(node, options);
};

ui.closeFloating = function closeFloating(node, options = {}) {
  if (!node) return false;
  if (node.__tarvoUiAnchor) {
    node.__tarvoUiAnchor.setAttribute("aria-expanded", "false");
    node.__tarvoUiAnchor = null;
  }
  const remove = options.remove ?? node.getAttribute("data-tarvo-ui-remove-on-close") === "1";
  node.setAttribute("aria-hidden", "true");
  node.style.removeProperty("visibility");
  if (remove) node.remove();
  else node.classList.add("hidden");
  const returnFocus = node.__tarvoUiReturnFocus;
  node.__tarvoUiReturnFocus = null;
  try {
    if (options.dispatch !== false && !node.__tarvoUiClosing) {
      node.__tarvoUiClosing = true;
      try {
        node.dispatchEvent(new CustomEvent("tarvo-ui-floating-dismiss", { bubbles: true }));
      } finally {
        node.__tarvoUiClosing = false;
      }
    }
  } finally {
    if (options.restoreFocus !== false && returnFocus && returnFocus.isConnected) {
      queueMicrotask(() => {
        if (returnFocus.isConnected) focusWithoutScroll(returnFocus);
      });
    }
  }
  return true;
};

function numberOption(value, fallback) {
  const number = Number(value);
  return value === undefined || value === null || value === "" || !Number.isFinite(number) ? fallback : number;
}

// A point coordinate of openPopover: missing counts as 0, anything that is no number as the margin.
function pointOption(value, margin) {
  if (value === undefined || value === null) return 0;
  return typeof value === "number" && Number.isFinite(value) ? value : margin;
}

// Shows the surface unseen at the viewport's origin so that its rendered box can be measured.
function measureSurface(node) {
  node.style.left = "0px";
  node.style.top = "0px";
  node.style.visibility = "hidden";
  node.classList.remove("hidden");
  return node.getBoundingClientRect();
}

function showSurface(node) {
  node.style.visibility = "visible";
  node.setAttribute("aria-hidden", "false");
}

// The zoom the interface scale puts on a surface: the inline offsets are divided by it so that the
// surface's corner lands on the wanted viewport point.
function surfaceZoom(node, measured) {
  const current = Number(node.currentCSSZoom);
  if (Number.isFinite(current) && current > 0) return current;
  const computed = parseFloat(window.getComputedStyle(node).zoom);
  if (Number.isFinite(computed) && computed > 0) return computed;
  const layoutWidth = node.offsetWidth;
  const ratio = measured.width / Math.max(1, layoutWidth);
  return layoutWidth > 0 && Number.isFinite(ratio) && ratio > 0 ? ratio : 1;
}

// Clamps the point (x, y) plus the offsets into the visual viewport less the margin and writes the inline offsets.
function fitIntoViewport(node, measured, x, y, { offsetX = 0, offsetY = 0, margin = 8 } = {}) {
  const zoom = surfaceZoom(node, measured);
  const view = window.visualViewport;
  const minX = (view ? view.offsetLeft : 0) + margin;
  const minY = (view ? view.offsetTop : 0) + margin;
  const maxX = minX + (view ? view.width : window.innerWidth) - 2 * margin;
  const maxY = minY + (view ? view.height : window.innerHeight) - 2 * margin;
  const left = Math.min(Math.max(x + offsetX, minX), Math.max(minX, maxX - measured.width));
  const top = Math.min(Math.max(y + offsetY, minY), Math.max(minY, maxY - measured.height));
  const inlineLeft = (left - measured.left) / zoom;
  const inlineTop = (top - measured.top) / zoom;
  node.style.left = `${inlineLeft}px`;
  node.style.top = `${inlineTop}px`;
  return { left: inlineLeft, top: inlineTop, width: measured.width, height: measured.height };
}

function surfaceIsOpen(node) {
  if (!node.isConnected || node.classList.contains("hidden") || node.getAttribute("aria-hidden") === "true") return false;
  const style = window.getComputedStyle(node);
  return style.display !== "none" && style.visibility !== "hidden";
}

function openFloatingSurfaces() {
  return [...document.querySelectorAll(".tarvo-ui-floating")].filter(surfaceIsOpen);
}

function stackLevel(node) {
  const level = parseInt(window.getComputedStyle(node).zIndex, 10);
  return Number.isFinite(level) ? level : 0;
}

// The surface drawn on top: the highest z-index, the later one in the document on a tie.
function topmostSurface(surfaces) {
  let top = null;
  for (const surface of surfaces) {
    if (!top || stackLevel(surface) >= stackLevel(top)) top = surface;
  }
  return top;
}

// Escape meant for an inner surface (a picker over a dialog, a colour popover over the side panel) closes
// that surface alone, the way its own Escape would.
function closeSurfaceForEscape(surface) {
  const isMenu = surface.getAttribute("data-tarvo-ui-menu-bound") === "1";
  if (surface.classList.contains("tarvo-ui-popover")) ui.closePopover(surface);
  else ui.closeFloating(surface);
  if (isMenu) surface.dispatchEvent(new CustomEvent("tarvo-ui-menu-dismiss", { bubbles: true }));
}

// Surfaces that belong above a dialog: ones inside its layer and pickers raised over dialogs.
function surfacesAboveDialog(overlay) {
  return openFloatingSurfaces().filter((surface) => overlay.contains(surface)
    || surface.classList.contains("modal-owned-popover") || stackLevel(surface) > DIALOG_LAYER_Z);
}
