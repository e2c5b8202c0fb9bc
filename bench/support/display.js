// The host needs a display: a benchmark that drives it calls this first, and is run again under
// xvfb-run when there is none.
"use strict";

const { spawnSync } = require("node:child_process");

function runWithDisplay(script) {
  if (process.env.DISPLAY || process.env.TARVO_BENCH_UNDER_XVFB) return;
  const run = spawnSync("xvfb-run", ["-a", "-s", "-screen 0 1920x1080x24 -noreset", process.execPath, script, ...process.argv.slice(2)], {
    stdio: "inherit",
    env: { ...process.env, TARVO_BENCH_UNDER_XVFB: "1" },
  });
  process.exit(run.status ?? 1);
}

module.exports = { runWithDisplay };
