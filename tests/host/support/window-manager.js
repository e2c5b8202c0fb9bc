// A window manager (openbox) on the test's display, for tests that need real focus, full screen or
// real key presses, and a way to press a key: it reaches the window the window manager focused.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync, spawn } = require("node:child_process");
const { scaled } = require("./waits");

// Starts openbox and answers once it manages the display (its start-up command prints a line).
function startWindowManager() {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-openbox-"));
  const child = spawn("openbox", ["--sm-disable", "--startup", "echo openbox-ready"], {
    env: { ...process.env, HOME: home, XDG_CONFIG_HOME: path.join(home, "config"), XDG_CACHE_HOME: path.join(home, "cache") },
    stdio: ["ignore", "pipe", "pipe"],
  });
  let output = "";
  const ready = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`openbox did not start: ${output}`)), scaled(10000));
    const take = (chunk) => {
      output += chunk;
      if (output.includes("openbox-ready")) { clearTimeout(timer); resolve(); }
    };
    child.stdout.on("data", take);
    child.stderr.on("data", take);
    child.on("error", (error) => { clearTimeout(timer); reject(error); });
    child.on("exit", (code) => { clearTimeout(timer); reject(new Error(`openbox exited (${code}): ${output}`)); });
  });
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      const exited = new Promise((resolve) => child.once("exit", resolve));
      child.kill("SIGTERM");
      await exited;
    }
    fs.rmSync(home, { recursive: true, force: true });
  };
  return { ready, stop };
}

const press = (keysym) => execFileSync("xdotool", ["key", keysym]);

module.exports = { startWindowManager, press };
