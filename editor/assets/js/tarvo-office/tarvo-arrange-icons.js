// The ribbon's arrange glyphs (align and distribute objects): frames on a guide rail, coloured through the
// style variables --arrange-fill, --arrange-outline and --arrange-guide so each theme can tint them.
(function () {
  "use strict";

  var DRAWINGS = {
    left: { rails: ["M3 3V21"], frames: [[6, 4, 12, 6], [6, 14, 7, 6]] },
    center: { rails: ["M12 2.5V21.5"], frames: [[5, 5, 14, 5], [8, 14, 8, 5]] },
    right: { rails: ["M21 3V21"], frames: [[6, 4, 12, 6], [11, 14, 7, 6]] },
    distribute: {
      rails: ["M2 4V20", "M22 4V20", "M7.8 19.5H10.3", "M13.7 19.5H16.2"],
      frames: [[4.5, 9, 3, 7], [10.5, 6, 3, 10], [16.5, 11, 3, 5]],
    },
  };

  window.TarvoArrangeIcons = Object.freeze({
    "object-align-left": glyph(DRAWINGS.left, false),
    "object-align-center": glyph(DRAWINGS.center, false),
    "object-align-right": glyph(DRAWINGS.right, false),
    "object-align-top": glyph(DRAWINGS.left, true),
    "object-align-middle": glyph(DRAWINGS.center, true),
    "object-align-bottom": glyph(DRAWINGS.right, true),
    "object-distribute-horizontal": glyph(DRAWINGS.distribute, false),
    "object-distribute-vertical": glyph(DRAWINGS.distribute, true),
  });

  // The vertical variants are the horizontal drawings turned a quarter turn about the view box.
  function glyph(drawing, turned) {
    var parts = drawing.rails.map(function (d) {
      return '<path d="' + d + '" style="stroke:var(--arrange-guide)"/>';
    }).concat(drawing.frames.map(function (frame) {
      return '<rect x="' + frame[0] + '" y="' + frame[1] + '" width="' + frame[2] + '" height="' + frame[3] +
        '" rx="1.1" style="fill:var(--arrange-fill);stroke:var(--arrange-outline)"/>';
    })).join("");
    var content = turned ? '<g transform="translate(24 0) rotate(90)">' + parts + "</g>" : parts;
    return '<span class="tarvo-office-glyph tarvo-arrange-glyph" aria-hidden="true">' +
      '<svg viewBox="0 0 24 24" fill="none" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"' +
      ' focusable="false">' + content + "</svg></span>";
  }
})();
