// The keyboard of the page's own modal surfaces (its backdrop dialogs, the chart data editor, native modal
// dialogs): each one shown is bound with the kit's dialog focus trap, so it takes the first focus, keeps
// Tab inside, closes on Escape as its close control does, and gives the focus back to the control that
// opened it. The kit's own dialogs bind themselves. While any modal is open the editor's keys stay off.

const MODAL_SURFACE_SELECTOR = ".modal-backdrop, .tarvo-shared-chart-editor, dialog";
// What Escape presses in a surface: its header's close button, the chart editor's, the button of a native
// dialog's closing form, or a control marked for it (a progress dialog's Close, disabled while it runs).
const MODAL_CLOSE_SELECTOR = "[data-dialog-close], .dialog-close, [data-chart-close], form[method='dialog'] button";
const RECENT_FOCUS_LIMIT = 6;

// The trap of each surface bound here, by surface.
const modalFocusTraps = new Map();
// The last elements focused outside every modal, newest last: a menu item that opened a dialog is gone
// by the time it closes, and its menu's button takes the focus back.
const focusOutsideModals = [];

function watchModalSurfaces() {
  const observer = new MutationObserver(() => syncModalFocusTraps(observer));
  observer.observe(document.body, { childList: true });
  document.addEventListener("focusin", rememberFocusOutsideModals, true);
  syncModalFocusTraps(observer);
}

// True while a modal dialog holds the keyboard: one of the page's own shown, or one of the kit's bound.
function modalSurfaceOpen() {
  return [...document.body.children].some((node) => node.matches(MODAL_SURFACE_SELECTOR) && modalShown(node))
    || Boolean(document.querySelector("[aria-modal='true'][data-tarvo-a11y-dialog-bound]"));
}

// ---- helpers

function syncModalFocusTraps(observer) {
  const surfaces = [...document.body.children].filter((node) => node.matches(MODAL_SURFACE_SELECTOR));
  for (const surface of surfaces) {
    observer.observe(surface, { attributes: true, attributeFilter: ["class", "hidden", "open"] });
    if (modalShown(surface) && !modalFocusTraps.has(surface)) bindModalSurface(surface);
  }
  for (const [surface, trap] of modalFocusTraps) {
    if (surface.isConnected && modalShown(surface)) continue;
    modalFocusTraps.delete(surface);
    trap.destroy();
  }
}

function bindModalSurface(surface) {
  const accessibility = window.TarvoAccessibility;
  const card = modalCard(surface);
  if (!accessibility || card.hasAttribute("data-tarvo-a11y-dialog-bound")) return;
  const trap = accessibility.bindDialogFocus(card, {
    restoreFocus: modalOpener() || true,
    onEscape: () => {
      const close = card.querySelector(MODAL_CLOSE_SELECTOR);
      if (close) close.click();
    },
  });
  if (trap) modalFocusTraps.set(surface, trap);
}

function modalShown(surface) {
  if (surface.classList.contains("hidden") || surface.hidden) return false;
  return surface.tagName !== "DIALOG" || surface.hasAttribute("open");
}

function modalCard(surface) {
  if (surface.tagName === "DIALOG" || surface.getAttribute("role") === "dialog") return surface;
  return surface.querySelector("[role='dialog']") || surface;
}

function rememberFocusOutsideModals(event) {
  const target = event.target;
  if (!(target instanceof HTMLElement) || target === document.body || target.closest(MODAL_SURFACE_SELECTOR)) return;
  const known = focusOutsideModals.indexOf(target);
  if (known >= 0) focusOutsideModals.splice(known, 1);
  focusOutsideModals.push(target);
  if (focusOutsideModals.length > RECENT_FOCUS_LIMIT) focusOutsideModals.shift();
}

function modalOpener() {
  for (let index = focusOutsideModals.length - 1; index >= 0; index -= 1) {
    const element = focusOutsideModals[index];
    if (element.isConnected && !element.closest(".hidden, [hidden]")) return element;
  }
  return null;
}

if (typeof document !== "undefined") {
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", watchModalSurfaces, { once: true });
  else watchModalSurfaces();
}
