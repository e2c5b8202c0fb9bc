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
const { eachDeckInBothEngines, megabytes } = require("./support/large-deck");
const { recordMsRow } = require("./support/summary");
const { clickObject } = require("./support/pointer");

const FAMILIES = 400;
const LAYOUTS = 30;
const ROUNDS = 40;
const ONE_SLIDE = { title: "Ribbon 1", slides: 1, texts: 1 };
const LARGE = { title: "Ribbon 100", slides: 100, texts: 2, pictures: 20, pictureBytes: 20e6 };

const prelude = `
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

async function main() {
  const results = await eachDeckInBothEngines([ONE_SLIDE, LARGE], async (opened) => {
    const mirror = opened.deck.slides === 1 ? await opened.evaluate(prelude + mirrorBody) : null;
    return { mirror, deck: opened.deck, ...(await opened.evaluate(prelude + keystrokeBody)) };
  });
  const fewFonts = "one family, no layouts";
  for (const [engine, [one, large]] of Object.entries(results)) {
    const { kept, rewritten, anchor } = one.mirror;
    console.log(`${engine}: mirror with ${FAMILIES} font families and ${LAYOUTS} layouts, median of ${ROUNDS}`);
    recordMsRow({ measure: `${engine}: mirror, font list kept`, value: kept, anchorName: fewFonts, anchor });
    recordMsRow({ measure: `${engine}: mirror, font list rewritten`, value: rewritten, anchorName: fewFonts, anchor });
    console.log(`${engine}: one keystroke of the size field (command, commit, render, state read, mirror)`);
    recordMsRow({ measure: `${engine}: size keystroke, one slide`, value: one.keystroke, anchorName: "the command alone", anchor: one.command });
    const size = `${large.deck.slides} slides, ${megabytes(large.deck.bytes)}`;
    recordMsRow({ measure: `${engine}: size keystroke (${size})`, value: large.keystroke, anchorName: "one-slide deck", anchor: one.keystroke });
    recordMsRow({ measure: `${engine}: size command alone (${size})`, value: large.command, anchorName: "one-slide deck", anchor: one.command });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
