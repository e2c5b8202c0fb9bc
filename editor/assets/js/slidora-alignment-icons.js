// The vertical text-alignment glyphs (top, middle, bottom) of the ribbon and the text toolbars: a green
// guide line showing where the text sits, and two text lines in the current text colour.
(function () {
  "use strict";

  window.TarvoSlidoraAlignmentIcons = Object.freeze({
    "align-v-top": glyph(4, [[5, 19, 9], [8, 16, 13]]),
    "align-v-middle": glyph(12, [[5, 19, 6], [8, 16, 18]]),
    "align-v-bottom": glyph(20, [[8, 16, 11], [5, 19, 15]]),
  });

  // lines: [x from, x to, y] of each text line.
  function glyph(guideY, lines) {
    var guide = '<path d="M3 ' + guideY + 'H21" stroke="#027d6b" stroke-width="2.3" stroke-linecap="round"/>';
    var text = lines.map(function (line) {
      return '<path d="M' + line[0] + " " + line[2] + "H" + line[1] +
        '" stroke="currentColor" stroke-width="2" stroke-linecap="round"/>';
    }).join("");
    return '<span class="tarvo-office-glyph" aria-hidden="true">' +
      '<svg viewBox="0 0 24 24" fill="none" focusable="false">' + guide + text + "</svg></span>";
  }
})();
