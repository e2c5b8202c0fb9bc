// TEMPORARY: the typeof guards on our modules' members that the no-guarded-module-member rule lets stand
// for now, by source file. Two scripts keep their test of the host's byte road, whose Base64 fallback
// their unit tests still drive; and three editor scripts test for bridge members that neither the desktop bridge
// nor the browser's has (the host's full screen, a stored template library, a link file chooser), which
// the host either gains or the editor drops. Whoever removes a file's guards removes its entry; the
// list then goes.
"use strict";

const BYTE_ROAD = new Set(["sendBytes", "receiveBytes"]);

const waiting = new Map([
  ["slidora-native-export.js", BYTE_ROAD],
  ["viewer/recording-host.js", BYTE_ROAD],
  ["app/70-shell/80-preview.js", new Set(["onFullscreenChange", "enterFullscreen"])],
  ["app/50-slides/54-templates.js", new Set(["savePageTemplateLibrary"])],
  ["app/75-ribbon/79-object-links.js", new Set(["pickLinkFile"])],
]);

// Whether the guard on `member` in source file `file` may stand for now.
function mayStand(file, member) {
  if (!waiting.has(file)) return false;
  const members = waiting.get(file);
  return members.has(member);
}

module.exports = { waiting, mayStand };
