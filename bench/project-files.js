// Opening (pick_project) and saving (write_project) a 50 MB and a 200 MB project archive through the
// real command channel of the host under Xvfb: wall time, and the peak memory of the host process and
// of its web processes. `sha256sum` and `cp` of the same file are printed beside them as the floor
// that reading and writing the bytes cannot beat.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");

require("./support/display").runWithDisplay(__filename);

const { startHost } = require("../tests/host/support/host");
const { projectArchive } = require("../tests/host/support/project-archive");
const { peakKb, webPeakKb, mb } = require("./support/memory");

const MB = 1024 * 1024;

function timed(work) {
  const start = process.hrtime.bigint();
  const value = work();
  return { value, ms: Number(process.hrtime.bigint() - start) / 1e6 };
}

async function timedAsync(work) {
  const start = process.hrtime.bigint();
  const value = await work();
  return { value, ms: Number(process.hrtime.bigint() - start) / 1e6 };
}

async function measure(folder, sizeMb) {
  const file = path.join(folder, `Bench-${sizeMb}.tslid`);
  // Entries of at most 50 MB: the host refuses any entry over 128 MiB.
  const media = {};
  for (let part = 0; part * 50 < sizeMb; part += 1) {
    const payload = Buffer.alloc(Math.min(50, sizeMb - part * 50) * MB - 400);
    for (let i = 0; i < payload.length; i += 4096) payload[i] = (i >> 12) & 0xff;
    media[`media/payload-${part}.bin`] = payload;
  }
  fs.writeFileSync(file, projectArchive(media));

  const hash = timed(() => execFileSync("sha256sum", [file]));
  const copy = timed(() => execFileSync("cp", [file, `${file}.copy`]));
  fs.rmSync(`${file}.copy`);

  const host = await startHost();
  try {
    await host.waitForPage();
    await host.answerFileDialog(file);
    const open = await timedAsync(() => host.evaluate(`
      window.benchTarget = await TarvoHostInterface.invoke("pick_project", {});
      return window.benchTarget.packageBase64.length;`));
    const afterOpen = { host: peakKb(host.pid), web: webPeakKb(host.pid) };
    const write = await timedAsync(() => host.evaluate(`
      return await TarvoHostInterface.invoke("write_project", { token: benchTarget.token, bytesBase64: benchTarget.packageBase64 });`));
    const afterWrite = { host: peakKb(host.pid), web: webPeakKb(host.pid) };
    console.log(`${sizeMb} MB archive`);
    console.log(`  pick_project   ${open.ms.toFixed(0).padStart(6)} ms   peak host ${mb(afterOpen.host)}, web ${mb(afterOpen.web)}`);
    console.log(`  write_project  ${write.ms.toFixed(0).padStart(6)} ms   peak host ${mb(afterWrite.host)}, web ${mb(afterWrite.web)}`);
    console.log(`  floor: sha256sum ${hash.ms.toFixed(0)} ms, cp ${copy.ms.toFixed(0)} ms`);
  } finally {
    await host.stop();
    fs.rmSync(file, { force: true });
    fs.rmSync(`${file}.bak`, { force: true });
  }
}

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-"));
  try {
    for (const sizeMb of [50, 200]) await measure(folder, sizeMb);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
