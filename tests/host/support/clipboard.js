// Another program on the test display's clipboard: `offer` keeps `content` on offer as one target
// through xclip until the returned stop function ends it; `offered` reads a target as others see it.
"use strict";

const { spawn, spawnSync } = require("node:child_process");
const { until } = require("./waits");

function offered(target) {
  return String(spawnSync("xclip", ["-o", "-selection", "clipboard", "-t", target], { timeout: 2000 }).stdout);
}

// `owner` on the stop function is that program's process.
async function offer(target, content) {
  const owner = spawn("xclip", ["-quiet", "-selection", "clipboard", "-t", target, "-i"], { stdio: ["pipe", "ignore", "ignore"] });
  owner.stdin.end(content);
  await until(() => offered(target) === content, { what: `xclip offering ${target}` });
  const stop = () => new Promise((resolve) => {
    if (owner.exitCode !== null || owner.signalCode !== null) return resolve();
    owner.once("exit", resolve);
    owner.kill("SIGCONT");
    owner.kill();
  });
  return Object.assign(stop, { owner });
}

module.exports = { offer, offered };
