// The ribbon's own icons, drawn in two colours: the ink of the caption and one accent.
const RIBBON_ACCENT = "#2f7d6d";
const RIBBON_GLYPHS = Object.freeze({
  "slidora-master": glyphSvg(24, `<rect x="3" y="4" width="18" height="14" rx="2" stroke="currentColor"/>`
    + `<path d="M3 8h18" stroke="${RIBBON_ACCENT}"/><path d="M7 12h6M7 15h4" stroke="currentColor"/>`),
  "slidora-record": glyphSvg(24, `<circle cx="12" cy="12" r="9" stroke="currentColor"/>`
    + `<circle cx="12" cy="12" r="4.5" fill="#d93b3b" stroke="none"/>`),
  "slidora-record-export": glyphSvg(24, `<circle cx="10" cy="12" r="7" stroke="currentColor"/>`
    + `<circle cx="10" cy="12" r="3" fill="#d93b3b" stroke="none"/><path d="M17 6l4 0 0 4M21 6l-5 5" stroke="${RIBBON_ACCENT}"/>`),
  "clipboard-paste": glyphSvg(24, `<rect x="5" y="4" width="12" height="16" rx="2" stroke="currentColor"/>`
    + `<rect x="8" y="2" width="6" height="4" rx="1" stroke="${RIBBON_ACCENT}"/><path d="M13 12h7M17 9l3 3-3 3" stroke="${RIBBON_ACCENT}"/>`),
  scissors: glyphSvg(24, `<circle cx="6" cy="6" r="3" stroke="${RIBBON_ACCENT}"/><circle cx="6" cy="18" r="3" stroke="${RIBBON_ACCENT}"/>`
    + `<path d="M8.1 8.1 20 20M8.1 15.9 20 4" stroke="currentColor"/>`),
  copy: glyphSvg(24, `<rect x="9" y="9" width="12" height="12" rx="2" stroke="currentColor"/>`
    + `<path d="M5 15H4a1 1 0 0 1-1-1V4a1 1 0 0 1 1-1h10a1 1 0 0 1 1 1v1" stroke="${RIBBON_ACCENT}"/>`),
  "paint-roller": glyphSvg(24, `<rect x="3" y="3" width="14" height="6" rx="1.5" stroke="${RIBBON_ACCENT}"/>`
    + `<path d="M17 6h3v5h-8v3M10 14h4v7h-4z" stroke="currentColor"/>`),
  "list-chevrons-up-down": glyphSvg(24, `<path d="M11 6h10M11 12h10M11 18h10" stroke="currentColor"/>`
    + `<path d="m3 8 3-3 3 3M3 16l3 3 3-3" stroke="${RIBBON_ACCENT}"/>`),
  "list-indent-decrease": glyphSvg(24, `<path d="M21 6H11M21 12H11M21 18H11" stroke="currentColor"/><path d="m7 8-4 4 4 4" stroke="${RIBBON_ACCENT}"/>`),
  "list-indent-increase": glyphSvg(24, `<path d="M21 6H11M21 12H11M21 18H11" stroke="currentColor"/><path d="m3 8 4 4-4 4" stroke="${RIBBON_ACCENT}"/>`),
  list: glyphSvg(24, `<path d="M9 6h12M9 12h12M9 18h12" stroke="currentColor"/>`
    + `<circle cx="4" cy="6" r="1.2" fill="${RIBBON_ACCENT}" stroke="none"/><circle cx="4" cy="12" r="1.2" fill="${RIBBON_ACCENT}" stroke="none"/>`
    + `<circle cx="4" cy="18" r="1.2" fill="${RIBBON_ACCENT}" stroke="none"/>`),
  "list-ordered": glyphSvg(24, `<path d="M10 6h11M10 12h11M10 18h11" stroke="currentColor"/>`
    + `<path d="M4 4h1v4M4 8h2M4 11h2l-2 3h2M4 16h2v4H4M4 18h2" stroke="${RIBBON_ACCENT}" stroke-width="1.5"/>`),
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
