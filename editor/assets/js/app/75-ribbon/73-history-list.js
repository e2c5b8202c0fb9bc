// The undo history list: a popover with one row per history entry (label, local time), the current row
// and the redo branch marked, and a counter; choosing a row restores that entry. Labels are worked out
// only while the list is open, so the history does no label work for a closed list.

function toggleHistoryPopover(anchor) {
  const popover = historyPopoverElement();
  if (!popover) return;
  if (!popover.classList.contains("hidden")) {
    hideHistoryPopover();
    return;
  }
  popover.classList.remove("hidden");
  renderHistoryList();
  placeHistoryPopover(popover, anchor || historyPopoverAnchor());
  setHistoryButtonExpanded(true);
}

function hideHistoryPopover() {
  const popover = historyPopoverElement();
  if (!popover || popover.classList.contains("hidden")) return;
  popover.classList.add("hidden");
  setHistoryButtonExpanded(false);
}

// Draws the rows while the popover is open; a closed list is left as it is.
function renderHistoryList() {
  const popover = historyPopoverElement();
  const list = document.getElementById("historyList");
  if (!popover || !list || popover.classList.contains("hidden")) return;
  const counter = document.getElementById("historyCountLabel");
  if (counter) counter.textContent = history.length ? historyCounterText() : "";
  list.replaceChildren(...historyListRows().map((row) => {
    const button = document.createElement("button");
    button.type = "button";
    button.className = "history-row";
    button.setAttribute("role", "menuitem");
    button.dataset.historyIndex = String(row.index);
    button.classList.toggle("current", row.current);
    button.classList.toggle("redo-branch", row.redoBranch);
    if (row.current) button.setAttribute("aria-current", "step");
    const label = document.createElement("span");
    label.className = "history-row-label";
    label.textContent = row.label;
    const time = document.createElement("time");
    time.className = "history-row-time";
    time.textContent = row.time;
    button.append(label, time);
    button.addEventListener("click", () => restoreHistoryFromList(row.index));
    return button;
  }));
}

// ---- helpers

function restoreHistoryFromList(index) {
  if (restoreHistory(index)) notifyRibbonState();
  renderHistoryList();
}

function historyPopoverElement() {
  return document.getElementById("historyPopover");
}

// The ribbon's history button when the ribbon is on the page.
function historyPopoverAnchor() {
  return document.querySelector('[data-tarvo-command="history"]');
}

function placeHistoryPopover(popover, anchor) {
  const ui = window.TarvoUI;
  if (anchor && ui) {
    ui.positionFloating(popover, anchor);
    return;
  }
  popover.style.left = "8px";
  popover.style.top = "8px";
}

function setHistoryButtonExpanded(expanded) {
  const button = historyPopoverAnchor();
  if (button) button.setAttribute("aria-expanded", expanded ? "true" : "false");
}
