// Small helpers for the page's own controls: a set of buttons bound to their operations, a dialog
// hidden, the side panel's tab chosen, a canvas menu closed.

function activateSideTab(name) {
  for (const tab of document.querySelectorAll(".inspector-panel [data-tab]")) {
    const active = tab.dataset.tab === name;
    tab.classList.toggle("active", active);
    tab.setAttribute("aria-selected", active ? "true" : "false");
    const page = document.getElementById(`${tab.dataset.tab}Tab`);
    if (page) page.classList.toggle("active", active);
  }
}

function bindClicks(handlers) {
  for (const [id, handler] of Object.entries(handlers)) {
    const element = document.getElementById(id);
    if (element) element.addEventListener("click", () => Promise.resolve().then(handler).catch((error) => warnQuietly(id, error)));
  }
}

function hideDialog(id) {
  const dialog = document.getElementById(id);
  if (dialog) dialog.classList.add("hidden");
}

function closeCanvasMenu(menu) {
  const ui = window.TarvoUI;
  if (ui && menu.classList.contains("tarvo-ui-floating")) ui.closeFloating(menu);
  else menu.classList.add("hidden");
}
