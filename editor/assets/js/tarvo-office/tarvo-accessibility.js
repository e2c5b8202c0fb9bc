// Keyboard and screen-reader helpers shared by the office pages (TarvoAccessibility): the focus trap of
// dialogs, roving focus for toolbars and grids, the ARIA wiring of pop-up triggers, and the mapping of a
// slide object's accessibility settings onto the element that shows it.
(function () {
  "use strict";

  const FOCUSABLE_SELECTOR = [
    "button:not([disabled])", "a[href]", "input:not([disabled])", "select:not([disabled])",
    "textarea:not([disabled])", "[tabindex]:not([tabindex='-1'])", "[contenteditable='true']", "[contenteditable='']",
  ].join(",");
  const ROVING_SELECTOR = "button, [role='tab'], [role='menuitem']";
  const TOOLBAR_SELECTOR = "button:not([disabled]), [role='button']:not([aria-disabled='true']), [role='menuitem']:not([aria-disabled='true'])";
  const GRID_SELECTOR = "[role='gridcell'], button:not([disabled])";
  const TOOLBAR_MARK = "data-tarvo-a11y-toolbar-bound";
  const GRID_MARK = "data-tarvo-a11y-grid-bound";
  const DIALOG_MARK = "data-tarvo-a11y-dialog-bound";
  const HEADING_ROLE = /^heading([1-6])$/;
  const WEBVTT_HEADER = /^WEBVTT(?:$|[\r\n \t])/;
  const WEBVTT_TIME = "(?:\\d{2,}:)?\\d{2}:\\d{2}\\.\\d{3}";
  const WEBVTT_CUE = new RegExp(`^\\s*${WEBVTT_TIME}\\s+-->\\s+${WEBVTT_TIME}(?:\\s|$)`, "m");

  const toolbarBindings = new WeakMap();
  const gridBindings = new WeakMap();

  function focusableElements(container) {
    if (!container || typeof container.querySelectorAll !== "function") return [];
    return [...container.querySelectorAll(FOCUSABLE_SELECTOR)].filter((element) => !isHiddenElement(element, container));
  }

  // The focus traps bound now, the last one on top: only the topmost one answers keys, so a dialog opened
  // over another keeps the keyboard until it closes. The keys are read on the document, so a focus that
  // has slipped out of the dialog (a press on its backdrop) is brought back by the next Tab, and Escape
  // still reaches the dialog's own close.
  const dialogTraps = [];
  // Where each ended trap gave the focus back, by its container. A dialog opened from a control of
  // another dialog that then closed (a "More settings" that swaps one dialog for the next) goes back
  // where that dialog went, since its own opener is hidden or gone.
  const focusHandedBack = new WeakMap();

  // The topmost trap whose dialog is still in the page. A dialog taken out of the page without being
  // closed ends its trap here, without moving the focus, so it no longer holds the keys of those beneath.
  function topmostDialogTrap() {
    for (const trap of [...dialogTraps].reverse()) {
      if (trap.container.isConnected) return trap;
      trap.end(false);
    }
    return null;
  }

  function bindDialogFocus(container, options = {}) {
    if (!isElement(container)) return null;
    const settings = { restoreFocus: true, ...options };
    const doc = container.ownerDocument;
    const previous = doc.activeElement;
    if (!container.hasAttribute("tabindex")) container.setAttribute("tabindex", "-1");
    container.setAttribute(DIALOG_MARK, "true");
    const trap = { container, end };
    const onKeyDown = (event) => {
      if (topmostDialogTrap() !== trap || event.defaultPrevented) return;
      if (event.key === "Escape" && typeof settings.onEscape === "function") {
        event.preventDefault();
        settings.onEscape(event);
        return;
      }
      if (!isTabPress(event)) return;
      const items = focusableElements(container);
      event.preventDefault();
      if (!items.length) {
        container.focus();
        return;
      }
      const index = items.indexOf(doc.activeElement);
      if (event.shiftKey) items[index <= 0 ? items.length - 1 : index - 1].focus();
      else items[index < 0 || index === items.length - 1 ? 0 : index + 1].focus();
    };
    dialogTraps.push(trap);
    doc.addEventListener("keydown", onKeyDown);
    const wanted = () => (isElement(settings.initialFocus) && settings.initialFocus.isConnected ? settings.initialFocus : null);
    const focus = () => (wanted() || focusableElements(container)[0] || container).focus();
    // A dialog that has already put the focus in one of its own fields keeps it there.
    doc.defaultView.requestAnimationFrame(() => {
      if (dialogTraps.includes(trap) && (wanted() || !container.contains(doc.activeElement))) focus();
    });
    let ended = false;
    function end(restore) {
      if (ended) return;
      ended = true;
      doc.removeEventListener("keydown", onKeyDown);
      dialogTraps.splice(dialogTraps.indexOf(trap), 1);
      container.removeAttribute(DIALOG_MARK);
      const back = focusReturn(isElement(settings.restoreFocus) ? settings.restoreFocus : settings.restoreFocus && previous);
      if (back) focusHandedBack.set(container, back);
      if (restore && back) back.focus();
    }
    return { focus, destroy: () => end(true) };
  }

  // The element the focus goes back to: the one given while it can take the focus, else where the
  // closed dialog holding it gave its focus back; null when there is none.
  function focusReturn(element) {
    const seen = new Set();
    let target = element;
    while (isElement(target) && !canTakeFocusBack(target) && !seen.has(target)) {
      seen.add(target);
      let node = target.parentNode;
      while (node && !focusHandedBack.has(node)) node = node.parentNode;
      target = node ? focusHandedBack.get(node) : null;
    }
    return isElement(target) && canTakeFocusBack(target) ? target : null;
  }

  function canTakeFocusBack(element) {
    return element.isConnected && element !== element.ownerDocument.body && !isHiddenElement(element, element.ownerDocument.documentElement);
  }

  function bindRovingTabindex(container, options = {}) {
    if (!isElement(container)) return null;
    const settings = { selector: ROVING_SELECTOR, orientation: "horizontal", loop: true, ...options };
    const items = () => [...container.querySelectorAll(settings.selector)].filter((item) =>
      !item.disabled && item.getAttribute("aria-disabled") !== "true" && item.getAttribute("aria-hidden") !== "true");
    const sync = (chosen) => {
      const list = items();
      const current = list.includes(chosen) ? chosen : list.find((item) => item.getAttribute("tabindex") === "0") || list[0];
      for (const item of list) item.setAttribute("tabindex", item === current ? "0" : "-1");
      return current || null;
    };
    const move = (item) => {
      if (!item) return;
      sync(item);
      item.focus();
    };
    const onKeyDown = (event) => {
      const list = items();
      const index = list.indexOf(event.target);
      if (index < 0) return;
      const forward = settings.orientation === "vertical" ? "ArrowDown" : "ArrowRight";
      const back = settings.orientation === "vertical" ? "ArrowUp" : "ArrowLeft";
      let next = null;
      if (event.key === forward || event.key === back) {
        const step = event.key === forward ? 1 : -1;
        const target = index + step;
        if (target >= 0 && target < list.length) next = list[target];
        else if (settings.loop) next = list[(target + list.length) % list.length];
        else next = list[index];
      } else if (event.key === "Home") {
        next = list[0];
      } else if (event.key === "End") {
        next = list[list.length - 1];
      } else if (event.key === "Enter" || event.key === " ") {
        if (typeof settings.onActivate === "function") {
          event.preventDefault();
          settings.onActivate(list[index], event);
        }
        return;
      } else {
        return;
      }
      event.preventDefault();
      move(next);
    };
    container.addEventListener("keydown", onKeyDown);
    sync();
    return {
      sync,
      destroy() {
        container.removeEventListener("keydown", onKeyDown);
      },
    };
  }

  function bindToolbarNavigation(container, options = {}) {
    if (!isElement(container)) return null;
    if (toolbarBindings.has(container)) return toolbarBindings.get(container);
    if (!container.hasAttribute("role")) container.setAttribute("role", "toolbar");
    const binding = bindRovingTabindex(container, {
      selector: TOOLBAR_SELECTOR,
      ...options,
      onActivate: (item) => item.click(),
    });
    container.setAttribute(TOOLBAR_MARK, "true");
    toolbarBindings.set(container, binding);
    return binding;
  }

  function bindGridNavigation(container, options = {}) {
    if (!isElement(container)) return null;
    if (gridBindings.has(container)) return gridBindings.get(container);
    const settings = { selector: GRID_SELECTOR, columns: 1, loop: true, ...options };
    const columns = Math.max(1, Math.round(Number(settings.columns)) || 1);
    const items = () => [...container.querySelectorAll(settings.selector)].filter((item) => !item.disabled
      && item.getAttribute("aria-disabled") !== "true" && item.getAttribute("aria-hidden") !== "true"
      && !item.classList.contains("hidden"));
    const positions = (list) => list.map((item, index) => {
      const row = Number(item.getAttribute("data-tarvo-grid-row"));
      const col = Number(item.getAttribute("data-tarvo-grid-col"));
      const given = item.hasAttribute("data-tarvo-grid-row") && item.hasAttribute("data-tarvo-grid-col")
        && Number.isInteger(row) && Number.isInteger(col);
      return given ? { item, row, col } : { item, row: Math.floor(index / columns), col: index % columns };
    });
    const sync = (chosen) => {
      const list = items();
      if (!container.hasAttribute("role")) container.setAttribute("role", "grid");
      const current = list.includes(chosen) ? chosen : list.find((item) => item.getAttribute("tabindex") === "0") || list[0];
      for (const item of list) {
        item.setAttribute("tabindex", item === current ? "0" : "-1");
        if (!item.hasAttribute("role")) item.setAttribute("role", "gridcell");
      }
      return current || null;
    };
    const target = (placed, from, key) => {
      const horizontal = key === "ArrowLeft" || key === "ArrowRight";
      const forward = key === "ArrowRight" || key === "ArrowDown";
      const line = placed.filter((entry) => (horizontal ? entry.row === from.row : entry.col === from.col));
      const along = (entry) => (horizontal ? entry.col : entry.row);
      const ahead = line.filter((entry) => (forward ? along(entry) > along(from) : along(entry) < along(from)));
      if (ahead.length) return ahead.reduce((best, entry) => (Math.abs(along(entry) - along(from)) < Math.abs(along(best) - along(from)) ? entry : best));
      if (!settings.loop) return from;
      return line.reduce((far, entry) => ((forward ? along(entry) < along(far) : along(entry) > along(far)) ? entry : far), from);
    };
    const onKeyDown = (event) => {
      const placed = positions(items());
      const from = placed.find((entry) => entry.item === event.target);
      if (!from) return;
      let next = null;
      if (["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown"].includes(event.key)) next = target(placed, from, event.key);
      else if (event.key === "Home") next = placed[0];
      else if (event.key === "End") next = placed[placed.length - 1];
      else if (event.key === "Enter" || event.key === " ") {
        event.preventDefault();
        if (typeof settings.onActivate === "function") settings.onActivate(from.item, event);
        else from.item.click();
        return;
      } else if (event.key === "Escape") {
        if (typeof settings.onEscape === "function") settings.onEscape(event);
        return;
      } else {
        return;
      }
      event.preventDefault();
      sync(next.item);
      next.item.focus({ preventScroll: true });
    };
    container.addEventListener("keydown", onKeyDown);
    container.setAttribute(GRID_MARK, "true");
    sync();
    const binding = {
      sync,
      items,
      destroy() {
        container.removeEventListener("keydown", onKeyDown);
        container.removeAttribute(GRID_MARK);
        gridBindings.delete(container);
      },
    };
    gridBindings.set(container, binding);
    return binding;
  }

  function bindPopupTrigger(trigger, popup, options = {}) {
    if (!isElement(trigger) || !isElement(popup)) return null;
    const settings = { popupRole: "listbox", expanded: true, ...options };
    if (!popup.id) popup.id = `tarvo-popup-${Math.random().toString(36).slice(2, 10)}`;
    trigger.setAttribute("aria-haspopup", settings.popupRole);
    trigger.setAttribute("aria-controls", popup.id);
    trigger.setAttribute("aria-expanded", settings.expanded ? "true" : "false");
    const close = () => {
      trigger.setAttribute("aria-expanded", "false");
      trigger.removeAttribute("aria-activedescendant");
    };
    return {
      id: popup.id,
      open() {
        trigger.setAttribute("aria-expanded", "true");
      },
      close,
      destroy() {
        close();
        trigger.removeAttribute("aria-controls");
        trigger.removeAttribute("aria-haspopup");
      },
    };
  }

  function normalizeObjectMetadata(object) {
    const source = isRecord(object) ? object : {};
    const settings = isRecord(source.accessibility) ? source.accessibility : {};
    const content = isRecord(source.content) ? source.content : {};
    const decorative = settings.decorative === true;
    return {
      decorative,
      label: decorative ? "" : firstText(settings.label, source.title, source.accessibilityTitle, source.name),
      description: decorative ? "" : firstText(settings.description, source.altText, source.description,
        source.accessibilityDescription, content.alt),
      role: firstText(settings.role) || "auto",
      transcript: firstText(settings.transcript),
      captionsVtt: firstText(settings.captionsVtt),
      captionsLanguage: firstText(settings.captionsLanguage),
      captionsLabel: firstText(settings.captionsLabel),
      captionsDefault: settings.captionsDefault !== false,
    };
  }

  function accessibleName(object) {
    const source = isRecord(object) ? object : {};
    const content = isRecord(source.content) ? source.content : {};
    return normalizeObjectMetadata(source).label
      || firstText(content.alt, content.text, content.label, content.question, content.title)
      || firstText(source.tooltip, source.name, source.type);
  }

  function applyToElement(element, object, options = {}) {
    const source = isRecord(object) ? object : {};
    const metadata = normalizeObjectMetadata(source);
    if (!isElement(element)) return metadata;
    const focusable = typeof options.focusable === "boolean" ? options.focusable : source.focusable === true;
    const order = Number(options.tabOrder !== undefined && options.tabOrder !== null ? options.tabOrder : source.tabOrder);
    const tabOrder = Math.max(0, Number.isFinite(order) ? Math.round(order) : 0);
    if (metadata.decorative) {
      element.setAttribute("aria-hidden", "true");
      for (const name of ["role", "aria-label", "aria-description", "tabindex"]) element.removeAttribute(name);
      return metadata;
    }
    element.removeAttribute("aria-hidden");
    const role = firstText(options.role) || metadata.role;
    const heading = HEADING_ROLE.exec(role);
    if (heading) {
      element.setAttribute("role", "heading");
      element.setAttribute("aria-level", heading[1]);
    } else {
      element.removeAttribute("aria-level");
      // Every object carries a name, and a plain element may not: left to itself, an object is a named group.
      element.setAttribute("role", role === "auto" ? "group" : role);
    }
    setOrRemove(element, "aria-label", accessibleName(source));
    setOrRemove(element, "aria-description", metadata.description);
    if (focusable) element.setAttribute("tabindex", String(tabOrder > 0 ? tabOrder : 0));
    else element.removeAttribute("tabindex");
    return metadata;
  }

  function validWebVtt(text) {
    if (typeof text !== "string") return false;
    const body = text.replace(/^\uFEFF/, "");
    return WEBVTT_HEADER.test(body) && WEBVTT_CUE.test(body);
  }

  // WebKitGTK reports Shift+Tab (the ISO_Left_Tab key symbol) with the key "Unidentified"; the physical key
  // still reads Tab. Every Tab handler of the pages asks this.
  function isTabPress(event) {
    return event.key === "Tab" || (event.key === "Unidentified" && event.code === "Tab");
  }

  // ---- helpers

  function isRecord(value) {
    return Boolean(value) && typeof value === "object" && !Array.isArray(value);
  }

  function isElement(value) {
    return Boolean(value) && value.nodeType === 1 && typeof value.setAttribute === "function";
  }

  function firstText(...values) {
    for (const value of values) {
      if (typeof value === "string" && value.trim()) return value.trim();
    }
    return "";
  }

  function setOrRemove(element, name, value) {
    if (value) element.setAttribute(name, value);
    else element.removeAttribute(name);
  }

  function isHiddenElement(element, container) {
    const view = element.ownerDocument.defaultView;
    for (let node = element; node && node !== container.parentNode; node = node.parentElement) {
      if (node.hidden || node.getAttribute("aria-hidden") === "true") return true;
      if (view && view.getComputedStyle(node).display === "none") return true;
    }
    return false;
  }

  window.TarvoAccessibility = Object.freeze({
    VERSION: "1.7.0",
    focusableElements,
    bindDialogFocus,
    bindRovingTabindex,
    bindToolbarNavigation,
    bindGridNavigation,
    bindPopupTrigger,
    normalizeObjectMetadata,
    accessibleName,
    applyToElement,
    validWebVtt,
    isTabPress,
  });
})();
