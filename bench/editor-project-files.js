// Opening and saving a 100 MB project through the editor's whole path in the real host: File → Open
// until the first slide shows its picture, and File → Save until the save answers (archive build,
// signing, bytes to the host, write). Beside each round, `sha256sum` and `cp` of the same file, taken
// alternately with the editor's runs: the floor. Memory is the whole process tree, sampled meanwhile.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");

require("./support/display").runWithDisplay(__filename);

const { startEditor, writeArchiveScript } = require("../tests/host/support/editor");
const { until } = require("../tests/host/support/waits");
const { deckExpression } = require("./support/large-deck");
const { treeKb, sampleTreePeak } = require("./support/memory");
const { recordRow, recordTimeRow, formatMiB, median } = require("./support/summary");

const ROUNDS = Number(process.env.TARVO_BENCH_ROUNDS || 3);
const SIZE_MB = Number(process.env.TARVO_BENCH_PROJECT_MB || 100);
const TITLE = `Bench ${SIZE_MB}`;

function seconds(work) {
  const start = process.hrtime.bigint();
  work();
  return Number(process.hrtime.bigint() - start) / 1e9;
}

const floorSeconds = (file) => seconds(() => execFileSync("sha256sum", [file]))
  + seconds(() => { execFileSync("cp", [file, `${file}.copy`]); fs.rmSync(`${file}.copy`); });

// The first slide is shown once the canvas holds a decoded picture of the opened deck.
const FIRST_SLIDE_SHOWN = `
  const picture = document.querySelector("#canvasFrame img");
  return document.title.startsWith(${JSON.stringify(TITLE)}) && Boolean(picture) && picture.complete && picture.naturalWidth > 0;`;

async function openOnce(host, file) {
  await host.evaluate(`document.title = "opening"; return null;`);
  await host.answerFileDialog(file);
  const start = process.hrtime.bigint();
  await host.evaluate(`setTimeout(() => TarvoSlidesEditor.execute("file-open"), 0); return null;`);
  await until(() => host.evaluate(FIRST_SLIDE_SHOWN), { timeout: 600000, interval: 20, what: "the opened deck" });
  return Number(process.hrtime.bigint() - start) / 1e9;
}

async function saveOnce(host) {
  // A change, so the save has content to write (and the evidence a modification to record).
  await host.evaluate(`await TarvoSlidesEditor.execute("page-add"); return null;`);
  const start = process.hrtime.bigint();
  const saved = await host.evaluate(`return await TarvoSlidesEditor.execute("file-save");`);
  if (saved !== true) throw new Error("the save did not finish");
  return Number(process.hrtime.bigint() - start) / 1e9;
}

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-editor-files-"));
  const file = path.join(folder, "Bench.tslid");
  // JPEG noise as data addresses: the archive holds their Base64, a third more than their bytes.
  const deck = { title: TITLE, slides: 40, texts: 2, pictures: 40, pictureBytes: Math.round(SIZE_MB * 1e6 * 0.75) };
  const host = await startEditor();
  try {
    // Written by this host, whose signing identity the project's owner is then bound to.
    await host.answerFileDialog(file);
    await host.evaluate(writeArchiveScript(null, `await ${deckExpression(deck)}`));
    const fileBytes = fs.statSync(file).size;
    const idleKb = treeKb(host.pid);
    const floors = [];
    const opens = [];
    const saves = [];
    let openPeakKb = idleKb;
    let savePeakKb = idleKb;
    for (let round = 0; round < ROUNDS; round += 1) {
      floors.push(floorSeconds(file));
      let sampler = sampleTreePeak(host.pid);
      opens.push(await openOnce(host, file));
      openPeakKb = Math.max(openPeakKb, sampler.stop());
      floors.push(floorSeconds(file));
      sampler = sampleTreePeak(host.pid);
      saves.push(await saveOnce(host));
      savePeakKb = Math.max(savePeakKb, sampler.stop());
    }
    const floor = median(floors);
    const load = os.loadavg().map((value) => value.toFixed(1)).join(" ");
    console.log(`${formatMiB(fileBytes)} project, ${ROUNDS} rounds; floor (sha256sum + cp) ${floor.toFixed(3)} s; load ${load}`);
    console.log(`opens ${opens.map((value) => value.toFixed(2)).join(" ")} s; saves ${saves.map((value) => value.toFixed(2)).join(" ")} s`);
    const anchor = { anchorName: "sha256sum + cp", anchorSeconds: floor, maxRatio: 3 };
    recordTimeRow({ measure: `File → Open of a ${SIZE_MB} MB project to its first slide shown`, seconds: median(opens), ...anchor });
    recordTimeRow({ measure: `File → Save of a ${SIZE_MB} MB project`, seconds: median(saves), ...anchor });
    for (const [what, peakKb] of [["open", openPeakKb], ["save", savePeakKb]]) {
      const aboveIdle = (peakKb - idleKb) * 1024;
      recordRow({
        measure: `whole process tree during the ${what}`,
        figure: `${formatMiB(peakKb * 1024)} (idle ${formatMiB(idleKb * 1024)})`,
        anchor: `the file: ${formatMiB(fileBytes)}`,
        ratio: aboveIdle / fileBytes,
        target: "≤ idle + 3 × the file",
        holds: aboveIdle <= 3 * fileBytes,
      });
    }
  } finally {
    await host.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
