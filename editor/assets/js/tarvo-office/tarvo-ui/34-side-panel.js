// The side panel: a non-modal panel at the right edge of the window (gradient editor, chart format), one
// at a time. Escape anywhere cancels it, except while a surface above it is open: that one closes first.

ui.createSidePanel = function createSidePanel(options = {}) {
  requireDom("createSidePanel");
  const previous = window.__tarvoUiActiveSidePanel;
  if (previous && typeof previous.close === "function") previous.close("cancel");

  const title = options.title ?? "";
  const panel = kitElement("aside", ["tarvo-ui-side-panel", "tarvo-ui-owned", options.panelClass], {
    role: "complementary", "aria-label": title || "Properties",
  });
  const header = kitElement("header", "tarvo-ui-side-panel-header");
  const heading = document.createElement("h2");
  heading.textContent = title;
  const closeButton = kitElement("button", "tarvo-ui-side-panel-close", {
    type: "button", "data-tarvo-side-close": "", "aria-label": options.closeLabel ?? "Close",
  });
  fillCloseButton(closeButton, options.icon);
  header.append(heading, closeButton);
  const body = kitElement("div", ["tarvo-ui-side-panel-body", options.bodyClass]);
  panel.append(header, body);
  let footer = null;
  if (options.showFooter !== false) {
    footer = kitElement("footer", "tarvo-ui-side-panel-actions");
    if (options.showCancel !== false) footer.append(kitButton(null, options.cancelLabel ?? "Cancel", { "data-tarvo-side-cancel": "" }));
    if (options.showApply !== false) footer.append(kitButton("primary", options.applyLabel ?? "Apply", { "data-tarvo-side-apply": "" }));
    panel.append(footer);
  }
  applySidePanelBounds(panel, { width: options.width ?? 390, top: options.top, bottom: options.bottom });

  let cleaned = false;
  const onEscapeFirst = (event) => {
    if (event.key !== "Escape" || event.defaultPrevented) return;
    // A menu, picker or dialog above the panel owns this Escape (see onEscapeLast).
    if (openFloatingSurfaces().length || dialogShownAbovePanel()) return;
    event.preventDefault();
    event.stopPropagation();
    finish("cancel");
  };
  // Reached when no surface handled the Escape itself (the focus stayed in the panel while a colour
  // popover was open, for example): that surface closes and the panel stays with its edits.
  const onEscapeLast = (event) => {
    if (event.key !== "Escape" || event.defaultPrevented) return;
    const inner = topmostSurface(openFloatingSurfaces());
    if (!inner) return;
    event.preventDefault();
    closeSurfaceForEscape(inner);
  };

  const cleanUp = (reason) => {
    cleaned = true;
    panel.remove();
    if (window.__tarvoUiActiveSidePanel === handle) window.__tarvoUiActiveSidePanel = null;
    if (!window.__tarvoUiActiveSidePanel && document.body) document.body.classList.remove("tarvo-ui-side-panel-open");
    document.removeEventListener("keydown", onEscapeFirst, true);
    document.removeEventListener("keydown", onEscapeLast);
    if (typeof options.onClose === "function") options.onClose(reason);
  };
  const finish = (action) => {
    if (cleaned) return false;
    const reason = action === "apply" ? "apply" : "cancel";
    cleanUp(reason);
    const next = reason === "apply" ? options.onApply : options.onCancel;
    if (typeof next === "function") next(handle);
    return true;
  };

  const handle = Object.freeze({
    panel,
    header,
    body,
    footer,
    close: finish,
    destroy(reason = "destroy") {
      if (cleaned) return false;
      cleanUp(reason);
      return true;
    },
    setTitle(text) {
      heading.textContent = text ?? "";
      panel.setAttribute("aria-label", text ? String(text) : "Properties");
    },
    setBounds(bounds = {}) {
      applySidePanelBounds(panel, bounds);
    },
  });

  panel.addEventListener("click", (event) => {
    const target = event.target instanceof Element ? event.target : null;
    if (!target) return;
    if (target.closest("[data-tarvo-side-apply]")) finish("apply");
    else if (target.closest("[data-tarvo-side-cancel], [data-tarvo-side-close]")) finish("cancel");
  });
  (options.appendTo || document.body).append(panel);
  if (document.body) document.body.classList.add("tarvo-ui-side-panel-open");
  window.__tarvoUiActiveSidePanel = handle;
  document.addEventListener("keydown", onEscapeFirst, true);
  document.addEventListener("keydown", onEscapeLast);
  redrawIcons(panel);
  return handle;
};

// Pages keep their own dialogs in the document while closed (hidden), so only a shown one counts.
function dialogShownAbovePanel() {
  return [...document.querySelectorAll(".tarvo-ui-dialog-layer, .modal-backdrop, .modal, dialog[open]")].some(surfaceIsOpen);
}

function applySidePanelBounds(panel, bounds) {
  if ("width" in bounds) setPanelLength(panel, "--tarvo-ui-side-panel-width", bounds.width, 280);
  if ("top" in bounds) setPanelLength(panel, "--tarvo-ui-side-panel-top", bounds.top, 0);
  if ("bottom" in bounds) setPanelLength(panel, "--tarvo-ui-side-panel-bottom", bounds.bottom, 0);
}

// A finite number is pixels, never below the floor; other text is a CSS length as given; nothing
// (null, undefined or empty) leaves the style sheet's default.
function setPanelLength(panel, property, value, floor) {
  if (typeof value === "number" && Number.isFinite(value)) panel.style.setProperty(property, `${Math.max(floor, value)}px`);
  else if (value === undefined || value === null || String(value).trim() === "") panel.style.removeProperty(property);
  else panel.style.setProperty(property, String(value));
}
