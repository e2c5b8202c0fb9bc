// A change of the interface language rebuilds the whole ribbon in the new language (the first one, the
// catalogue loaded at start-up, builds it). The mirrored state outlives the old ribbon, so the new one
// shows the same pressed states and values at once.

function refreshAfterLocaleChange() {
  const evidence = window.TarvoZundaEvidenceUI;
  if (evidence) evidence.refreshText();
  if (!ribbonRoot) return;
  for (const panel of ribbonRoot.querySelectorAll("[data-tarvo-overflow-ready]")) layOutPanelOverflow(panel);
}

function rebuildRibbon() {
  const heading = document.querySelector(".slides-panel .panel-heading strong");
  if (heading) heading.textContent = translate("slides", "Slides");
  const history = document.getElementById("historyPopover");
  if (history) document.body.append(history);
  if (overflowController) overflowController.dispose();
  overflowController = null;
  if (ribbonRoot) ribbonRoot.remove();
  ribbonRoot = null;
  ribbon.build();
}

window.addEventListener("tarvo:locale-changed", refreshAfterLocaleChange);
window.addEventListener("tarvo:locale-changed", rebuildRibbon);
