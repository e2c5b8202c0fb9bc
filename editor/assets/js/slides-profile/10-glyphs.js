// Icons the icon module does not carry, drawn in two colours: the ink of the caption and one accent.
const RIBBON_ACCENT = "#2f7d6d";
const RIBBON_GLYPHS = Object.freeze({
  "slidora-master": glyphSvg(24, `<rect x="3" y="4" width="18" height="14" rx="2" stroke="currentColor"/>`
    + `<path d="M3 8h18" stroke="${RIBBON_ACCENT}"/><path d="M7 12h6M7 15h4" stroke="currentColor"/>`),
  "slidora-record": glyphSvg(24, `<circle cx="12" cy="12" r="9" stroke="currentColor"/>`
    + `<circle cx="12" cy="12" r="4.5" fill="#d93b3b" stroke="none"/>`),
  "slidora-record-export": glyphSvg(24, `<circle cx="10" cy="12" r="7" stroke="currentColor"/>`
    + `<circle cx="10" cy="12" r="3" fill="#d93b3b" stroke="none"/><path d="M17 6l4 0 0 4M21 6l-5 5" stroke="${RIBBON_ACCENT}"/>`),
  "columns-3": glyphSvg(24, `<rect x="3" y="4" width="18" height="16" rx="2" stroke="currentColor"/>`
    + `<path d="M9 4v16M15 4v16" stroke="${RIBBON_ACCENT}"/>`),
});

function glyphSvg(size, body) {
  return `<span class="tarvo-office-glyph" aria-hidden="true"><svg viewBox="0 0 ${size} ${size}" fill="none" `
    + `stroke-width="2" stroke-linecap="round" stroke-linejoin="round" focusable="false">${body}</svg></span>`;
}

// Ribbon glyph, then the arrange and alignment glyph tables, then the icon module (a data-lucide host).
function iconNode(name) {
  const tables = [RIBBON_GLYPHS, window.TarvoArrangeIcons, window.TarvoSlidoraAlignmentIcons];
  const table = tables.find((candidate) => candidate && Object.prototype.hasOwnProperty.call(candidate, name));
  if (table) {
    const holder = document.createElement("span");
    holder.innerHTML = table[name];
    return holder.firstElementChild;
  }
  return element("span", "ribbon-icon", { "data-lucide": name, "aria-hidden": "true" });
}
