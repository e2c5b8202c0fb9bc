// The ribbon's mirror with a 400-family font catalogue and 30 presentation layouts in the snapshot: one
// mirror whose font list stays (kept by its markup) and one whose used fonts change (the list rewritten),
// beside the anchor of a mirror with one family and no layouts; then one keystroke of the size field on a
// selected text frame (the command, its commit and render, a state read and the mirror), beside the
// command alone, on a one-slide deck and on a 100-slide deck with 20 MB of photos (printed beside its
// size, with the one-slide keystroke as its anchor). In Chromium and in the host (WebKitGTK), on the
// served editor page. The mirror runs at least twice per command, so a mirror is worth a few
// milliseconds at most.
"use strict";

require("./support/display").runWithDisplay(__filename);
const { megabytes } = require("./support/large-deck");
const { roundsOnDecks, engineRows } = require("./support/deck-rounds");
const { benchmark } = require("./support/runner");
const { scaled } = require("../tests/host/support/waits");
const { clickObject } = require("./support/pointer");

const FAMILIES = 400;
const LAYOUTS = 30;
const ROUNDS = 20;
const ONE_SLIDE = { title: "Ribbon 1", slides: 1, texts: 1 };
const LARGE = { title: "Ribbon 100", slides: 100, texts: 2, pictures: 20, pictureBytes: 20e6 };

const prelude = `
  const deadline = Date.now() + ${scaled(30000)};
  while (!(window.TarvoSlidesRibbon && window.TarvoSlidesEditor && window.TarvoSlidesRibbon.state().ready) && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const ribbon = window.TarvoSlidesRibbon;
  const editor = window.TarvoSlidesEditor;
  const median = (run) => {
    const times = [];
    for (let round = 0; round < ${ROUNDS}; round += 1) {
      const begin = performance.now();
      run(round);
      times.push(performance.now() - begin);
    }
    times.sort((a, b) => a - b);
    return times[Math.floor(times.length / 2)];
  };`;

const mirrorBody = `
  const catalogue = window.TarvoFontCatalog;
  const families = Array.from({ length: ${FAMILIES} }, (_, index) => ({ family: "Family " + String(index).padStart(3, "0") }));
  const layouts = Array.from({ length: ${LAYOUTS} }, (_, index) => ({ name: "layout-" + index, displayName: "Layout " + (index + 1),
    placeholders: Array.from({ length: 6 }, (_unused, slot) => ({ object: "text", xPct: slot * 10, yPct: slot * 12, wPct: 40, hPct: 10 })) }));
  const state = editor.getState();
  window.TarvoFontCatalog = [{ family: "Inter" }];
  median(() => ribbon.mirror({ ...state }));
  const anchor = median(() => ribbon.mirror({ ...state, slideLayouts: [], usedFonts: [] }));
  window.TarvoFontCatalog = families;
  const kept = median(() => ribbon.mirror({ ...state, slideLayouts: layouts, usedFonts: ["Family 001"] }));
  const rewritten = median((round) => ribbon.mirror({ ...state, slideLayouts: layouts, usedFonts: ["Family " + String(round % 3).padStart(3, "0")] }));
  window.TarvoFontCatalog = catalogue;
  ribbon.mirror({ ...state, slideLayouts: [], usedFonts: [] });
  return { anchor, kept, rewritten };`;

const keystrokeBody = `
  // The size field acts on a selected frame (apply, commit, render); a click on the first slide's first
  // frame selects it.
  ${clickObject("text-0-0")}
  if (editor.getState().selectionType !== "text") throw new Error("the text frame is not selected");
  const sizes = [];
  const commands = [];
  for (let round = 0; round < ${ROUNDS}; round += 1) {
    let begin = performance.now();
    await editor.execute("text-font-size", { value: String(12 + (round % 10)) });
    ribbon.mirror({ ready: true, ...editor.getState() });
    sizes.push(performance.now() - begin);
    begin = performance.now();
    await editor.execute("text-font-size", { value: String(24 + (round % 10)) });
    commands.push(performance.now() - begin);
  }
  const sized = editor.getProjectSnapshot().slides[0].objects.find((object) => object.id === "text-0-0");
  if (Number(sized.style.fontSize) !== 24 + ((${ROUNDS} - 1) % 10)) throw new Error("the size field did not size the frame");
  sizes.sort((a, b) => a - b);
  commands.sort((a, b) => a - b);
  return { keystroke: sizes[Math.floor(sizes.length / 2)], command: commands[Math.floor(commands.length / 2)] };`;

benchmark("ribbon-mirror", async (bench) => {
  const { series, decks } = await roundsOnDecks(bench, [LARGE, ONE_SLIDE], async (opened, engine, index) => ({
    ...(index === 1 ? await opened.evaluate(prelude + mirrorBody) : {}),
    ...(await opened.evaluate(prelude + keystrokeBody)),
  }));
  const fewFonts = "one family, no layouts";
  engineRows(bench, series, { measure: "mirror, font list kept", figure: "kept", subject: 1, anchor: 1, anchorFigure: "anchor", anchorName: fewFonts });
  engineRows(bench, series, { measure: "mirror, font list rewritten", figure: "rewritten", subject: 1, anchor: 1, anchorFigure: "anchor", anchorName: fewFonts });
  engineRows(bench, series, { measure: "size keystroke, one slide", figure: "keystroke", subject: 1, anchor: 1, anchorFigure: "command", anchorName: "the command alone" });
  const size = `${decks[0].slides} slides, ${megabytes(decks[0].bytes)}`;
  engineRows(bench, series, { measure: `size keystroke (${size})`, figure: "keystroke", anchorName: "one-slide deck" });
  engineRows(bench, series, { measure: `size command alone (${size})`, figure: "command", anchorName: "one-slide deck" });
});
