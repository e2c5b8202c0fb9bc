// Memory of the host and of the WebKit processes it starts, read from /proc: each process's peak
// (VmHWM), and the whole tree's proportional set size sampled while a measurement runs.
"use strict";

const fs = require("node:fs");
const { execFileSync } = require("node:child_process");

const CLOCK_TICKS = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }).trim()) || 100;

function peakKb(pid) {
  try {
    const match = /VmHWM:\s+(\d+) kB/.exec(fs.readFileSync(`/proc/${pid}/status`, "utf8"));
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
  }
}

// Every process below `root` (the web processes of WebKit are started by the host).
function descendants(root) {
  const children = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {
      // the process has ended
    }
  }
  const found = [];
  const queue = [root];
  while (queue.length) {
    for (const child of children.get(queue.shift()) || []) {
      found.push(child);
      queue.push(child);
    }
  }
  return found;
}

// The largest peak among the host's web processes (one per page).
function webPeakKb(hostPid) {
  let peak = 0;
  for (const pid of descendants(hostPid)) {
    let name = "";
    try { name = fs.readFileSync(`/proc/${pid}/comm`, "utf8").trim(); } catch { continue; }
    if (name.startsWith("WebKitWebProces")) peak = Math.max(peak, peakKb(pid));
  }
  return peak;
}

// Proportional set size, so libraries and buffers the processes share are counted once, not per process.
function pssKb(pid) {
  try {
    const match = /^Pss:\s+(\d+) kB/m.exec(fs.readFileSync(`/proc/${pid}/smaps_rollup`, "utf8"));
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
  }
}

// The host with its web and network processes, now.
function treeKb(root) {
  return [root, ...descendants(root)].reduce((sum, pid) => sum + pssKb(pid), 0);
}

// Samples the tree until `stop()`, which answers the largest total seen (a short peak between two
// samples can be missed; 25 ms is finer than any copy of a large payload).
function sampleTreePeak(root, intervalMs = 25) {
  let peak = treeKb(root);
  const timer = setInterval(() => { peak = Math.max(peak, treeKb(root)); }, intervalMs);
  return {
    stop() {
      clearInterval(timer);
      return Math.max(peak, treeKb(root));
    },
  };
}

// CPU seconds (user and system) the tree's processes have used so far, their waited-for children's
// included; a process that ended unwaited between two readings takes its share with it.
function treeCpuSeconds(root) {
  const ticks = [root, ...descendants(root)].reduce((sum, pid) => {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      // utime, stime, cutime and cstime are fields 14 to 17 of the line, 12 to 15 after the name.
      return sum + fields.slice(11, 15).reduce((total, value) => total + Number(value), 0);
    } catch {
      return sum;
    }
  }, 0);
  return ticks / CLOCK_TICKS;
}

// The tree's proportional set size by process kind: the host itself, WebKit's web processes (one per
// page) and its network process (which holds the page's Blobs), in kB.
function treePartsKb(root) {
  const parts = { host: pssKb(root), web: 0, network: 0, other: 0 };
  for (const pid of descendants(root)) {
    let name = "";
    try { name = fs.readFileSync(`/proc/${pid}/comm`, "utf8").trim(); } catch { continue; }
    const kind = name.startsWith("WebKitWebProces") ? "web" : name.startsWith("WebKitNetworkPr") ? "network" : "other";
    parts[kind] += pssKb(pid);
  }
  return parts;
}

const mb = (kb) => `${(kb / 1024).toFixed(0)} MB`;

module.exports = { peakKb, webPeakKb, treeKb, treePartsKb, sampleTreePeak, descendants, treeCpuSeconds, mb };
