// Saving and opening 100 MB and 200 MB project archives in the real host under Xvfb, on both roads
// between page and host: Base64 inside the command (as before) and bytes over the asset origin. A save
// starts with the archive's bytes in the page and ends when write_project answers; an open starts at
// pick_project and ends with the bytes in the page. Beside each time, `sha256sum` and `cp` of the same
// file in the same run: the floor that reading, hashing and writing the bytes cannot beat. Memory is
// the whole process tree (host, web and network processes) sampled while the calls run.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");

require("./support/display").runWithDisplay(__filename);

const { startHost } = require("../tests/host/support/host");
const { projectArchive } = require("../tests/host/support/project-archive");
const { treeKb, sampleTreePeak } = require("./support/memory");
const { recordRow, recordTimeRow, formatMiB, median } = require("./support/summary");

const MB = 1000 * 1000;
const RUNS = 3;
const ROADS = { base64: "Base64 in the command", bytes: "bytes over the asset origin" };

function seconds(work) {
  const start = process.hrtime.bigint();
  work();
  return Number(process.hrtime.bigint() - start) / 1e9;
}

// Varied bytes in entries of at most 50 MB (the host refuses an entry over 128 MiB), stored, so the
// archive is as large as its media.
function writeArchive(file, sizeMb) {
  const media = {};
  for (let part = 0; part * 50 < sizeMb; part += 1) {
    const payload = Buffer.alloc(Math.min(50, sizeMb - part * 50) * MB);
    for (let i = 0; i < payload.length; i += 4096) payload[i] = (i >> 12) & 0xff;
    media[`media/payload-${part}.bin`] = payload;
  }
  fs.writeFileSync(file, projectArchive(media));
}

// sha256sum, then cp, of the file: the median of three.
function floorSeconds(file) {
  const runs = [];
  for (let run = 0; run < RUNS; run += 1) {
    runs.push(seconds(() => execFileSync("sha256sum", [file])) + seconds(() => execFileSync("cp", [file, `${file}.copy`])));
    fs.rmSync(`${file}.copy`);
  }
  return median(runs);
}

// Opens the file into `window.benchBytes` (and its token into `window.benchTarget`) on one road.
const OPEN = (road) => `
  const started = performance.now();
  const byToken = ${road === "bytes"};
  const target = await TarvoHostInterface.invoke("pick_project", { bytesByToken: byToken });
  window.benchTarget = target;
  window.benchBytes = byToken ? await TarvoHostInterface.receiveBytes(target.packageToken) : TarvoOfficePlatform.base64Bytes(target.packageBase64);
  target.packageBase64 = null;
  return (performance.now() - started) / 1000;`;

// Writes `window.benchBytes` back through the opened file's token on one road.
const SAVE = (road) => `
  const started = performance.now();
  const token = window.benchTarget.token;
  if (${road === "bytes"}) {
    const bytesToken = await TarvoHostInterface.sendBytes(window.benchBytes);
    await TarvoHostInterface.invoke("write_project", { token, bytesBase64: "", bytesToken });
  } else {
    await TarvoHostInterface.invoke("write_project", { token, bytesBase64: TarvoOfficePlatform.bytesBase64(window.benchBytes) });
  }
  return (performance.now() - started) / 1000;`;

async function measure(host, file, road) {
  await host.evaluate("window.benchBytes = null; window.benchTarget = null; return true;");
  const idleKb = treeKb(host.pid);
  const opens = [];
  const saves = [];
  let peakKb = idleKb;
  for (let run = 0; run < RUNS; run += 1) {
    const sampler = sampleTreePeak(host.pid);
    await host.answerFileDialog(file);
    opens.push(await host.evaluate(OPEN(road)));
    saves.push(await host.evaluate(SAVE(road)));
    peakKb = Math.max(peakKb, sampler.stop());
  }
  return { open: median(opens), save: median(saves), idleKb, peakKb };
}

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-"));
  const host = await startHost();
  try {
    await host.waitForPage("main", { timeout: 180000 });
    for (const sizeMb of [100, 200]) {
      const file = path.join(folder, `Bench-${sizeMb}.tslid`);
      writeArchive(file, sizeMb);
      const fileBytes = fs.statSync(file).size;
      const floor = floorSeconds(file);
      console.log(`${sizeMb} MB archive; floor (sha256sum + cp) ${floor.toFixed(2)} s`);
      for (const road of Object.keys(ROADS)) {
        const figures = await measure(host, file, road);
        const label = `${sizeMb} MB project, ${ROADS[road]}`;
        const anchor = { anchorName: "sha256sum + cp", anchorSeconds: floor, maxRatio: 3 };
        recordTimeRow({ measure: `save ${label} (write_project from the page's bytes)`, seconds: figures.save, ...anchor });
        recordTimeRow({ measure: `open ${label} (pick_project to the page's bytes)`, seconds: figures.open, ...anchor });
        const aboveIdle = (figures.peakKb - figures.idleKb) * 1024;
        recordRow({
          measure: `whole process tree during open and save, ${label}`,
          figure: `${formatMiB(figures.peakKb * 1024)} (idle ${formatMiB(figures.idleKb * 1024)})`,
          anchor: `the file: ${formatMiB(fileBytes)}`,
          ratio: aboveIdle / fileBytes,
          target: "≤ idle + 3 × the file",
          holds: aboveIdle <= 3 * fileBytes,
        });
      }
      fs.rmSync(file, { force: true });
      fs.rmSync(`${file}.bak`, { force: true });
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
