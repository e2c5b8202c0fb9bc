// What the host and its web processes were doing when a request went unanswered: each one's main
// thread's backtrace as gdb prints it (gdb attaches for a moment and lets go; the other threads wait
// on their queues). A page that stopped answering has been seen once in a hundred runs; the report
// names the frames it sat in. Empty without gdb.
"use strict";

const { spawnSync } = require("node:child_process");
const { webProcesses } = require("./web-processes");

const FRAMES = 16;

// The main thread's frames, or null without gdb.
function backtraces(pid) {
  const run = spawnSync("gdb", ["-batch", "-nx", "-p", String(pid), "-ex", `bt ${FRAMES}`],
    { encoding: "utf8", timeout: 60000 });
  if (run.error) return null;
  // Only the frames: gdb's notes on symbols and threads it attached to say nothing of where it stood.
  return run.stdout.split("\n").filter((line) => /^#\d/.test(line)).join("\n");
}

function stuckReport(hostPid) {
  const parts = [];
  for (const [what, pid] of [["host", hostPid], ...webProcesses(hostPid).map((pid) => ["web process", pid])]) {
    const frames = backtraces(pid);
    if (frames === null) return "";
    parts.push(`== ${what} ${pid}\n${frames}`);
  }
  return parts.join("\n");
}

module.exports = { stuckReport };
