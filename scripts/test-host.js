#!/usr/bin/env node
// Runs the host test files (or the files given) over several X servers at once. A host test moves the
// real pointer and keyboard of its display and finds its window by name, so two hosts must never share
// a display: each shard has its own Xvfb, and its own HOME, XDG and temporary folders for what the
// tests, GTK, GStreamer and the web view keep there, removed once the shard's processes have gone. The shards take files from one queue, largest file first, so a shard that
// draws short files takes more of them and no table of durations has to be kept up to date. Each file
// runs in its own `node --test`, one test at a time; its output is printed whole, under the file's
// name, once it ends. Fails if any file fails.
//
// TARVO_HOST_SHARDS sets the number of shards (default: one per three cores, at least one).
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { spawn } = require("node:child_process");

const root = path.resolve(__dirname, "..");

function shardCount() {
  const forced = process.env.TARVO_HOST_SHARDS;
  if (forced === undefined || forced === "") return Math.max(1, Math.floor((os.availableParallelism() + 1) / 3));
  const count = Number(forced);
  if (!Number.isInteger(count) || count < 1) throw new Error(`TARVO_HOST_SHARDS must be a whole number above 0, not "${forced}"`);
  return count;
}

function testFiles(given) {
  const folder = path.join(root, "tests/host");
  const files = given.length > 0
    ? given.map((file) => path.resolve(file))
    : fs.readdirSync(folder).filter((name) => name.endsWith(".test.js")).map((name) => path.join(folder, name));
  return files.map((file) => ({ file, size: fs.statSync(file).size })).sort((a, b) => b.size - a.size).map(({ file }) => file);
}

// An X server on a free display. With -displayfd the server picks the number itself and hands it back
// once it takes connections, so servers started at once (here or by another run) never collide.
// -noreset keeps it up between hosts: a host started just as the previous one left would otherwise
// find a resetting server and no display.
function startDisplay() {
  const server = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1920x1080x24", "-noreset", "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "pipe", "pipe"],
  });
  let said = "";
  server.stderr.on("data", (chunk) => { said = (said + chunk).slice(-2000); });
  const display = new Promise((resolve, reject) => {
    let number = "";
    server.stdio[3].on("data", (chunk) => {
      number += chunk;
      if (number.includes("\n")) resolve(`:${number.trim()}`);
    });
    server.on("error", reject);
    server.on("exit", (code, signal) => reject(new Error(`Xvfb exited (${code ?? signal}) before it took connections: ${said}`)));
  });
  const stop = () => new Promise((resolve) => {
    if (server.exitCode !== null || server.signalCode !== null) return resolve();
    server.once("exit", resolve);
    server.kill();
  });
  return { display, stop };
}

// The environment entry that marks every process a shard starts, whatever it does with its home.
const SHARD_MARK = "TARVO_HOST_SHARD";

// Each shard keeps everything it makes in one folder: its home, its XDG folders and the temporary
// folder every test and host of the shard makes its own folders in. A host's web processes may still
// be writing there (their storage, Mesa's shader cache) for a while after the host has gone, so the
// folder is removed once no process of the shard is left, never while one can still add files.
function shardEnvironment(display) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-host-shard-"));
  const env = { ...process.env, DISPLAY: display, HOME: folder, TMPDIR: path.join(folder, "tmp"), [SHARD_MARK]: folder };
  delete env.XAUTHORITY;
  fs.mkdirSync(env.TMPDIR);
  for (const [name, sub] of [["XDG_CONFIG_HOME", "config"], ["XDG_CACHE_HOME", "cache"], ["XDG_DATA_HOME", "data"],
    ["XDG_STATE_HOME", "state"], ["XDG_RUNTIME_DIR", "runtime"]]) {
    env[name] = path.join(folder, sub);
    fs.mkdirSync(env[name], { mode: 0o700 });
  }
  return { env, remove: () => removeShardFolder(folder) };
}

// The processes still running with the shard's mark (a zombie has no environment left to read).
function shardProcesses(folder) {
  const mark = `${SHARD_MARK}=${folder}`;
  const found = [];
  for (const name of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      if (fs.readFileSync(`/proc/${name}/environ`, "latin1").split("\0").includes(mark)) found.push(Number(name));
    } catch {
      // The process ended while it was read, or is not ours to read.
    }
  }
  return found;
}

async function whenShardProcessesGone(folder, timeout) {
  const deadline = Date.now() + timeout;
  for (let left = shardProcesses(folder); left.length > 0; left = shardProcesses(folder)) {
    if (Date.now() > deadline) return left;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return [];
}

// Web processes leave within seconds of their host; one still there after half a minute is stuck and
// is ended, as it would otherwise hold the folder for good.
async function removeShardFolder(folder) {
  const stuck = await whenShardProcessesGone(folder, 30000);
  for (const pid of stuck) {
    try {
      process.kill(pid, "SIGKILL");
    } catch {
      // It has just ended.
    }
  }
  if (stuck.length > 0) console.log(`host tests: ended ${stuck.length} process(es) of ${folder} that outlived their hosts`);
  const left = await whenShardProcessesGone(folder, 5000);
  try {
    if (left.length > 0) throw new Error(`processes ${left.join(", ")} would not end`);
    fs.rmSync(folder, { recursive: true, force: true });
  } catch (error) {
    console.log(`host tests: left ${folder} behind: ${error.message}`);
  }
}

const running = new Set();
let interrupted = false;

// One file's run: its whole output, whether it passed, and the counts of its runner's summary.
function runFile(file, env) {
  return new Promise((resolve) => {
    const child = spawn(process.execPath, ["--test", "--test-reporter=tap", "--test-concurrency=1", "--test-timeout=600000", file], {
      cwd: root, env, stdio: ["ignore", "pipe", "pipe"],
    });
    running.add(child);
    let output = "";
    child.stdout.on("data", (chunk) => { output += chunk; });
    child.stderr.on("data", (chunk) => { output += chunk; });
    child.on("close", (code, signal) => {
      running.delete(child);
      const count = (word) => Number((new RegExp(`^# ${word} (\\d+)$`, "m").exec(output) || [0, 0])[1]);
      resolve({ output, passed: code === 0, exit: code ?? signal, pass: count("pass"), fail: count("fail"), skipped: count("skipped") });
    });
  });
}

async function runShard(index, queue, totals) {
  const shard = { index, display: "none", files: 0, seconds: 0 };
  const server = startDisplay();
  const started = Date.now();
  let environment;
  try {
    shard.display = await server.display;
    environment = shardEnvironment(shard.display);
    for (let file = queue.shift(); file && !interrupted; file = queue.shift()) {
      const fileStarted = Date.now();
      const result = await runFile(file, environment.env);
      const seconds = Math.round((Date.now() - fileStarted) / 1000);
      const name = path.relative(root, file);
      shard.files += 1;
      totals.pass += result.pass;
      totals.fail += result.fail;
      totals.skipped += result.skipped;
      if (!result.passed) totals.failed.push(name);
      const verdict = result.passed ? "passed" : `FAILED (exit ${result.exit})`;
      process.stdout.write(`== ${name} (shard ${index}, display ${shard.display}): ${verdict} in ${seconds} s\n${result.output}`);
    }
  } catch (error) {
    totals.failed.push(`shard ${index}: ${error.message}`);
  } finally {
    shard.seconds = Math.round((Date.now() - started) / 1000);
    await server.stop();
    if (environment) await environment.remove();
  }
  return shard;
}

async function main() {
  const queue = testFiles(process.argv.slice(2));
  const count = Math.min(shardCount(), queue.length);
  const totals = { pass: 0, fail: 0, skipped: 0, failed: [] };
  const interrupt = () => {
    interrupted = true;
    for (const child of running) child.kill();
  };
  process.on("SIGINT", interrupt);
  process.on("SIGTERM", interrupt);
  console.log(`host tests: ${queue.length} files over ${count} shards`);
  const shards = await Promise.all(Array.from({ length: count }, (_, index) => runShard(index + 1, queue, totals)));
  console.log("== time per host test shard");
  for (const shard of shards) console.log(`${String(shard.seconds).padStart(5)} s  shard ${shard.index} (display ${shard.display}): ${shard.files} files`);
  for (const name of totals.failed) console.log(`failed: ${name}`);
  if (queue.length > 0) console.log(`not run: ${queue.map((file) => path.relative(root, file)).join(" ")}`);
  console.log(`host tests: ${totals.pass} passed, ${totals.fail} failed, ${totals.skipped} skipped`);
  process.exitCode = totals.failed.length > 0 || queue.length > 0 || interrupted ? 1 : 0;
}

main();
