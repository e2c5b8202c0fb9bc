// The ribbon's mirror with a 400-family font catalogue and 30 presentation layouts in the snapshot: one
// mirror whose font list stays (kept by its markup) and one whose used fonts change (the list rewritten),
// beside the anchor of a mirror with one family and no layouts; then one keystroke of the size field on a
// selected text frame (the command, its commit and render, a state read and the mirror), beside the
// command alone. In Chromium and in the host (WebKitGTK), on the served editor page.
// The mirror runs at least twice per command, so a mirror is worth a few milliseconds at most.
"use strict";

require("./support/display").runWithDisplay(__filename);
const { inBothEngines } = require("./support/engines");

const FAMILIES = 400;
const LAYOUTS = 30;
const ROUNDS = 40;

const pageBody = `
  const deadline = Date.now() + 30000;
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
  };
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

  await editor.insertObject("text");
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
  sizes.sort((a, b) => a - b);
  commands.sort((a, b) => a - b);
  return { anchor, kept, rewritten, keystroke: sizes[Math.floor(sizes.length / 2)], command: commands[Math.floor(commands.length / 2)],
    slides: editor.getProjectSnapshot().slides.length };`;

inBothEngines(async (evaluate, engine) => {
  const figures = await evaluate(pageBody);
  const ms = (value) => `${value.toFixed(2)} ms`;
  console.log(`${engine}: mirror with ${FAMILIES} font families and ${LAYOUTS} layouts, median of ${ROUNDS}`);
  console.log(`  font list kept ${ms(figures.kept)}, font list rewritten ${ms(figures.rewritten)}; anchor: one family, no layouts ${ms(figures.anchor)}`);
  console.log(`  one keystroke of the size field (command, commit, render, state read, mirror) ${ms(figures.keystroke)}`
    + ` on a deck of ${figures.slides} slide(s); anchor: the command alone ${ms(figures.command)}`);
});
