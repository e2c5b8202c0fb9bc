// What a saved project holds, read in the editor that opened it: the fixtures' maker records it with
// the build that saves them, and the test of earlier builds' files compares today's build with it.
"use strict";

// Page script: the slides as the editor holds them, with each object's id, type and text.
const HELD_SLIDES = `return TarvoSlidesEditor.getProjectSnapshot().slides.map((slide) => ({ id: slide.id, name: slide.name,
  objects: slide.objects.map((object) => ({ id: object.id, type: object.type, text: object.content?.text ?? null })) }));`;

// Page script: the SHA-256 of the bytes of each object's medium (a data address), by object id.
const MEDIA_DIGESTS = `
  const digests = {};
  for (const slide of TarvoSlidesEditor.getProjectSnapshot().slides) {
    for (const object of slide.objects) {
      const source = object.content?.src;
      if (typeof source !== "string" || !source.startsWith("data:")) continue;
      const bytes = Uint8Array.from(atob(source.slice(source.indexOf(",") + 1)), (char) => char.charCodeAt(0));
      const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
      digests[object.id] = [...digest].map((byte) => byte.toString(16).padStart(2, "0")).join("");
    }
  }
  return digests;`;

module.exports = { HELD_SLIDES, MEDIA_DIGESTS };
