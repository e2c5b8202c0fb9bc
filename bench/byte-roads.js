// A 100 MB project through the host's road alone (a light page, no editor work): open, from
// pick_project to the bytes in an ArrayBuffer of the page, and save, from that ArrayBuffer to the
// durable file (write_project over the opened file, with its ".bak"). The page's byte helpers take
// the web process extension where it runs. Rounds alternate with the floor, `sha256sum` then `cp` of
// the same file, five of each; medians are printed with each step of the road, and the CPU time of
// the host's whole process tree beside the floor's.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");

require("./support/display").runWithDisplay(__filename);

const { startHost } = require("../tests/host/support/host");
const { projectArchive } = require("../tests/host/support/project-archive");
const { descendants } = require("./support/memory");
const { recordTimeRow, formatSeconds, median } = require("./support/summary");

const MB = 1000 * 1000;
const ROUNDS = 5;
const TICK = 0.01; // seconds of one clock tick of /proc/<pid>/stat (USER_HZ)

// CPU seconds from /proc/<pid>/stat: the process's own, or (children) those of the children it waited for.
function cpuSeconds(pid, children = false) {
  try {
    const fields = fs.readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
    const at = children ? 13 : 11;
    return (Number(fields[at]) + Number(fields[at + 1])) * TICK;
  } catch {
    return 0; // the process has ended
  }
}

const treeCpu = (root) => [root, ...descendants(root)].reduce((sum, pid) => sum + cpuSeconds(pid), 0);

// Varied bytes in two stored 50 MB entries, so the archive is as large as its media.
function varied(size, seed) {
  const bytes = Buffer.alloc(size);
  for (let i = 0; i < size; i += 4096) bytes[i] = (i >> 12) ^ seed;
  return bytes;
}

const OPEN = `
  const t0 = performance.now();
  const target = await TarvoHostInterface.invoke("pick_project", { bytesByToken: true });
  const t1 = performance.now();
  window.benchBytes = await TarvoHostInterface.receiveBytes(target.packageToken);
  window.benchToken = target.token;
  const t2 = performance.now();
  return { road: typeof TarvoPageBytes === "object" ? "extension" : "asset origin", steps: [t1 - t0, t2 - t1].map((ms) => ms / 1000) };`;

const SAVE = `
  const t0 = performance.now();
  const bytesToken = await TarvoHostInterface.sendBytes(window.benchBytes, window.benchToken);
  const t1 = performance.now();
  await TarvoHostInterface.invoke("write_project", { token: window.benchToken, bytesBase64: "", bytesToken });
  const t2 = performance.now();
  return { steps: [t1 - t0, t2 - t1].map((ms) => ms / 1000) };`;

async function hostRound(host, file) {
  await host.answerFileDialog(file);
  const beforeOpen = treeCpu(host.pid);
  const opened = await host.evaluate(OPEN);
  const beforeSave = treeCpu(host.pid);
  const saved = await host.evaluate(SAVE);
  const after = treeCpu(host.pid);
  await host.evaluate("window.benchBytes = null; return true;");
  return { road: opened.road, open: opened.steps, save: saved.steps, openCpu: beforeSave - beforeOpen, saveCpu: after - beforeSave };
}

function floorRound(file) {
  const cpu = cpuSeconds(process.pid, true);
  const start = process.hrtime.bigint();
  execFileSync("sha256sum", [file]);
  execFileSync("cp", [file, `${file}.copy`]);
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  fs.rmSync(`${file}.copy`);
  return { seconds, cpu: cpuSeconds(process.pid, true) - cpu };
}

const sum = (values) => values.reduce((total, value) => total + value, 0);
const loadText = () => os.loadavg().map((load) => load.toFixed(1)).join(" ");

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-bytes-"));
  const file = path.join(folder, "Bench-100.tslid");
  fs.writeFileSync(file, projectArchive({ "media/a.bin": varied(50 * MB, 1), "media/b.bin": varied(50 * MB, 2) }));
  const host = await startHost({ env: { TARVO_HARNESS_MAIN_PAGE: "viewer/index.html" } });
  const loadBefore = loadText();
  const rounds = [];
  const floors = [];
  try {
    await host.waitForPage();
    for (let round = 0; round < ROUNDS; round += 1) {
      rounds.push(await hostRound(host, file));
      floors.push(floorRound(file));
    }
  } finally {
    await host.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  }
  const floor = median(floors.map((entry) => entry.seconds));
  const floorCpu = median(floors.map((entry) => entry.cpu));
  const step = (key, index) => formatSeconds(median(rounds.map((entry) => entry[key][index])));
  console.log(`100 MB project on the ${rounds[0].road} road, ${ROUNDS} rounds alternating with the floor; load average ${loadBefore} before, ${loadText()} after`);
  console.log(`  floor (sha256sum + cp): ${formatSeconds(floor)}, CPU ${formatSeconds(floorCpu)}`);
  console.log(`  open steps: pick_project ${step("open", 0)}, bytes into the page's ArrayBuffer ${step("open", 1)}`);
  console.log(`  save steps: bytes out of the page ${step("save", 0)}, write_project ${step("save", 1)}`);
  const anchor = { anchorName: "sha256sum + cp", anchorSeconds: floor };
  recordTimeRow({ measure: "open 100 MB project to the page's ArrayBuffer, host road", seconds: median(rounds.map((entry) => sum(entry.open))), ...anchor, maxRatio: 1.5 });
  recordTimeRow({ measure: "save 100 MB project from the page's ArrayBuffer to the durable file, host road", seconds: median(rounds.map((entry) => sum(entry.save))), ...anchor, maxRatio: 2 });
  const cpuAnchor = { anchorName: "CPU of sha256sum + cp", anchorSeconds: floorCpu, maxRatio: 2 };
  recordTimeRow({ measure: "CPU of the host's process tree, open of 100 MB", seconds: median(rounds.map((entry) => entry.openCpu)), ...cpuAnchor });
  recordTimeRow({ measure: "CPU of the host's process tree, save of 100 MB", seconds: median(rounds.map((entry) => entry.saveCpu)), ...cpuAnchor });
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
