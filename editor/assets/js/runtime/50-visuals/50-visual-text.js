// Text objects in the player are drawn through their kind's one view, from the played copy's linked
// layout, the slide's page number and the document's type defaults; a link in a shown text opens
// outside the slide.

const EXTERNAL_LINK = /^(?:https?:|mailto:)/i;

objectVisualBuilders.text = function buildTextVisual(player, object, inner, list) {
  inner.classList.add("runtime-text");
  objectKinds.kindView(object)(inner, object, {
    ...RUNTIME_KIND_VIEW_CONTEXT,
    pageNumber: Math.max(0, core.num(player.settings.pageNumberOffset, 0)) + player.currentIndex + 1,
    linkedSliceHtml: (frame) => linkedSliceHtml(player, frame.id),
    effectiveStyle: (frame) => effectiveTextStyleOf(player, frame),
    typography: player.settings.typographyDefaults,
    objects: list,
  });
  keepLinksOnStage(inner);
};

// The style the frame shares with its story, where the page has the linked text module.
function effectiveTextStyleOf(player, object) {
  const flow = window.TarvoDtpTextFlow;
  const style = flow ? flow.effectiveTextStyle(player.project, object) : null;
  return isRecord(style) ? style : object.style;
}

// The HTML of this frame's slice in the layout of the current render, when the frame is part of a story.
function linkedSliceHtml(player, id) {
  const layout = player.linkedLayout;
  if (!layout) return null;
  const slice = layout instanceof Map ? layout.get(id) : layout[id];
  return isRecord(slice) && typeof slice.html === "string" ? slice.html : null;
}

// A link in a shown text never advances the slide nor takes the player page away; outside addresses
// open through the page's platform where it has one.
function keepLinksOnStage(inner) {
  inner.addEventListener("click", (event) => {
    const link = event.target && typeof event.target.closest === "function" ? event.target.closest("a") : null;
    if (!link || !inner.contains(link)) return;
    event.preventDefault();
    event.stopPropagation();
    const href = (link.getAttribute("href") || "").trim();
    const platform = window.TarvoPlatform;
    if (EXTERNAL_LINK.test(href) && platform) {
      Promise.resolve(platform.openExternal(href)).catch((error) => console.warn(`${RUNTIME_LOG}: link`, error));
    }
  });
}
