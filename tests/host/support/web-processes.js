// The host's web processes as /proc shows them: which processes named WebKitWebProcess descend from
// the host, and how much processor time each has used, so a test can tell which one a view took.
"use strict";

const fs = require("node:fs");

function statFields(pid) {
  const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
  return { name: stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")")), fields: stat.slice(stat.lastIndexOf(")") + 2).split(" ") };
}

// Processor time a process has used, in clock ticks; 0 once it has gone.
function ticksOf(pid) {
  try {
    const { fields } = statFields(pid);
    return Number(fields[11]) + Number(fields[12]);
  } catch {
    return 0;
  }
}

// The web processes among the descendants of `root`.
function webProcesses(root) {
  const parents = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const { name, fields } = statFields(entry);
      parents.set(Number(entry), { parent: Number(fields[1]), name });
    } catch {
      // gone meanwhile
    }
  }
  const descends = (pid) => {
    for (let at = pid; at > 1; at = parents.get(at) ? parents.get(at).parent : 0) if (at === root) return true;
    return false;
  };
  return [...parents].filter(([pid, { name }]) => name.startsWith("WebKitWebProce") && descends(pid)).map(([pid]) => pid);
}

// Whether the host has finished launching a web process: our web process extension is loaded only
// once the host has read the process's id and sent it its first message. WebKit ends the program when
// a web process it launched dies before that ("readPIDFromPeer: Unexpected short read"), even one that
// has already worked half a second on a busy machine.
function launchFinished(pid) {
  try {
    return fs.readFileSync(`/proc/${pid}/maps`, "utf8").includes("libtarvo-page-bytes.so");
  } catch {
    return false;
  }
}

// The web processes of `root` that a test may kill.
function launchedWebProcesses(root) {
  return webProcesses(root).filter(launchFinished);
}

module.exports = { launchedWebProcesses, ticksOf, webProcesses };
