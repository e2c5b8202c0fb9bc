#!/usr/bin/env node
// Runs the host test layer (scripts/test-host.js) several times in a row beside CPU burners (Debian's
// stress-ng, at the lowest priority), and counts the failed test files and what each run left in the
// temporary folder (each run gets a temporary folder of its own, so other work on the machine cannot
// be taken for its leftovers). Not a timed benchmark, and not run by `make bench`:
// `node bench/load/host-tests-under-load.js [runs] [burners] [test files...]` (5 runs beside 8 burners
// by default, every host test file). Run it on a clean checkout after `make build`.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { spawn, spawnSync } = require("node:child_process");

const root = path.resolve(__dirname, "../..");
const RUNS = Number(process.argv[2]) || 5;
const BURNERS = Number(process.argv[3]) || 8;
const FILES = process.argv.slice(4);

// One run of the layer, its output passed through: its exit code and the files it named as failed.
function runLayer(temporary) {
  return new Promise((resolve) => {
    const child = spawn(process.execPath, [path.join(root, "scripts/test-host.js"), ...FILES], {
      cwd: root, env: { ...process.env, TMPDIR: temporary }, stdio: ["ignore", "pipe", "inherit"],
    });
    let output = "";
    child.stdout.on("data", (chunk) => {
      output += chunk;
      process.stdout.write(chunk);
    });
    child.on("close", (code) => {
      const failed = [...output.matchAll(/^failed: (.+)$/gm)].map((match) => match[1]);
      resolve({ code, failed, summary: (/^host tests: \d+ passed.*$/m.exec(output) || ["no summary"])[0] });
    });
  });
}

async function main() {
  if (spawnSync("which", ["stress-ng"]).status !== 0) throw new Error("stress-ng is not installed (apt-get install stress-ng)");
  const burners = spawn("nice", ["-n", "19", "stress-ng", "--cpu", String(BURNERS), "--timeout", "0"], { stdio: "ignore", detached: true });
  const rows = [];
  try {
    for (let run = 1; run <= RUNS; run += 1) {
      const temporary = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-host-load-"));
      const started = Date.now();
      const result = await runLayer(temporary);
      const left = fs.readdirSync(temporary);
      fs.rmSync(temporary, { recursive: true, force: true });
      rows.push({ run, ...result, left, seconds: Math.round((Date.now() - started) / 1000), load: os.loadavg()[0] });
    }
  } finally {
    process.kill(-burners.pid, "SIGTERM");
  }
  console.log(`== the host test layer ${RUNS} times beside ${BURNERS} CPU burners`);
  for (const row of rows) {
    console.log(`run ${row.run}: exit ${row.code}, ${row.summary}, ${row.seconds} s, load ${row.load.toFixed(1)}`
      + `${row.failed.length ? `; failed: ${row.failed.join(", ")}` : ""}${row.left.length ? `; left in the temporary folder: ${row.left.join(", ")}` : ""}`);
  }
  const failedRuns = rows.filter((row) => row.code !== 0).length;
  const leftovers = rows.reduce((sum, row) => sum + row.left.length, 0);
  console.log(`runs that failed: ${failedRuns} of ${RUNS} (target 0); failed files: ${rows.reduce((sum, row) => sum + row.failed.length, 0)}; folders left behind: ${leftovers}`);
  process.exitCode = failedRuns > 0 || leftovers > 0 ? 1 : 0;
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
