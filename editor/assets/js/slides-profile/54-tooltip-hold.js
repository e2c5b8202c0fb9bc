// A pressed button shows no tooltip until the pointer leaves it: the host draws a tooltip above the
// page, so one left on a button that opened a menu, a gallery or a dialog covered what it opened.

function holdTooltipsOfPressedButtons(root) {
  root.addEventListener("pointerdown", (event) => {
    const button = event.target instanceof Element ? event.target.closest("button[title]") : null;
    if (!button || !root.contains(button)) return;
    const title = button.getAttribute("title");
    // The tooltip's text may be all that names an icon button; it names it while the tooltip is held.
    const namedHere = !button.hasAttribute("aria-label");
    button.removeAttribute("title");
    if (namedHere) button.setAttribute("aria-label", title);
    button.addEventListener("pointerleave", () => {
      // A change of language meanwhile has already given the button its new tooltip.
      if (!button.hasAttribute("title")) button.setAttribute("title", title);
      if (namedHere) button.removeAttribute("aria-label");
    }, { once: true });
  });
}
