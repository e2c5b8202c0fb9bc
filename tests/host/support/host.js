// Starts the real host (build/tarvo-host-harness) under the display the test layer runs in, and
// drives it: evaluate script in a window's page, request a close, open a secondary window.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const readline = require("node:readline");
const { spawn } = require("node:child_process");
const { scaled, pause, until, within } = require("./waits");
const { stuckReport } = require("./stuck-report");

const harness = path.resolve(__dirname, "../../../build/tarvo-host-harness");
// What WebKit answers when it fails to hand a page's value back.
const HANDED_BACK_BADLY = "Unsupported result type";

function makeConfigHome() {
  return fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-host-test-"));
}

// `configHome` is the XDG config folder the host keeps its files in; reuse it to test persistence.
// `program` is another copy of the harness (one without the web process extension beside it).
async function startHost({ configHome = makeConfigHome(), args = [], env = {}, program = harness } = {}) {
  // Its own process group, so that a host that will not stop is ended with the web processes it
  // started: one left holding the output pipe would keep the test file from ever ending.
  const child = spawn(program, args, {
    env: { ...process.env, XDG_CONFIG_HOME: configHome, ...env },
    stdio: ["pipe", "pipe", "pipe"],
    detached: true,
  });
  const groupAlive = () => {
    try {
      process.kill(-child.pid, 0);
      return true;
    } catch {
      return false;
    }
  };
  const killGroup = () => {
    try {
      process.kill(-child.pid, "SIGKILL");
    } catch {
      // The group has already gone.
    }
  };
  let nextId = 1;
  let nextAnswer = 1;
  const pending = new Map();
  const events = [];
  let stderr = "";
  child.stderr.on("data", (chunk) => { stderr += chunk; });
  // Once the host has gone, why (its exit and the last lines it wrote), for every request then and after.
  let gone = null;
  const exited = new Promise((resolve) => child.on("exit", (code, signal) => {
    const lastSaid = stderr.trimEnd().split("\n").slice(-12).join("\n");
    gone = `the host exited (${code ?? signal})${lastSaid ? `; it last wrote:\n${lastSaid}` : ""}`;
    // A request the host can no longer answer fails instead of leaving the test waiting.
    for (const waiter of pending.values()) waiter.reject(new Error(gone));
    pending.clear();
    resolve({ code, signal });
  }));
  const ready = new Promise((resolve, reject) => {
    readline.createInterface({ input: child.stdout }).on("line", (line) => {
      let message;
      try { message = JSON.parse(line); } catch { return; }
      if (message.event === "ready") resolve();
      if (message.event) events.push(message);
      const waiter = pending.get(message.id);
      if (!waiter) return;
      pending.delete(message.id);
      if ("error" in message) waiter.reject(new Error(message.error)); else waiter.resolve(message.ok);
    });
    exited.then(({ code }) => reject(new Error(`the host exited (${code}) before it was ready: ${stderr}`)));
  });

  // A request the page never answers (a promise that never settles, a stalled web process) fails after
  // a few minutes, so one stuck page costs its test and not the whole run.
  function send(request, timeout = 180000) {
    if (gone) return Promise.reject(new Error(gone));
    const id = nextId++;
    const answered = new Promise((resolve, reject) => {
      pending.set(id, { resolve, reject });
      child.stdin.write(`${JSON.stringify({ id, ...request })}\n`);
    });
    const what = `an answer to ${JSON.stringify(request).slice(0, 160)}`;
    return within(answered, timeout, what).catch((error) => {
      // A short limit is a test letting a request that may go unanswered fail (see `evaluate`).
      if (!error.deadline || gone || timeout < 30000) throw error;
      throw new Error(`${error.message}\nWhere the host and its web processes stood:\n${stuckReport(child.pid)}`);
    }).finally(() => pending.delete(id));
  }

  // How the window's web process ended, as the host said it after `since` (a length of its error
  // output), or null. WebKit hands back no answer at all once a page's process has gone.
  function processEndedSince(window, since) {
    const said = stderr.slice(since).split("\n").map((line) => /^The web process of window (.+) ended \((.+)\)\.$/.exec(line));
    const ended = said.find((match) => match && match[1] === window);
    return ended ? ended[2] : null;
  }

  // The text the page kept for an answer, read again while WebKit fails to hand it back. The failure
  // has been seen to last through six reads spread over 1.5 s (a camera stream running in a full run),
  // so the reads go on for about 12 s, at most a second apart; a page whose process ended has no
  // answer to read, which is said at once.
  async function readKeptAnswer(window, answer, timeout, since) {
    for (let read = 1; ; read += 1) {
      try {
        return await send({ window, eval: `const kept = window.tarvoTestAnswer;
          return kept && kept.answer === ${answer} ? { text: kept.text } : null;` }, timeout);
      } catch (error) {
        if (error.message !== HANDED_BACK_BADLY) throw error;
        const ended = processEndedSince(window, since);
        if (ended) throw new Error(`${HANDED_BACK_BADLY}: the web process of window ${window} ended (${ended})`);
        if (read >= 16) throw new Error(`${HANDED_BACK_BADLY}, even for the kept answer, read ${read} times`);
        await pause(Math.min(1000, 50 * 2 ** (read - 1)));
      }
    }
  }

  const host = {
    configHome,
    // The harness process (the benchmarks read its memory figures).
    pid: child.pid,
    events,
    exited,
    get stderr() { return stderr; },
    // Runs an async function body in the window's page and answers its value.
    // The page hands its value over as JSON text, and keeps it: WebKit now and then fails to hand even a
    // text back ("Unsupported result type", seen while a camera stream runs and once in a full run on an
    // idle machine), after the body has run; the kept text is then read again (for up to about 12 s, as
    // the read can meet the same failure) instead of running the body twice.
    // A call that makes its own window close may never be answered (the web view goes with the answer):
    // give it a short `timeout` and let it fail.
    evaluate: async (body, window = "main", { timeout } = {}) => {
      const answer = nextAnswer++;
      const since = stderr.length;
      const text = await send({ window, eval: `const value = await (async () => {\n${body}\n})();
        const text = value === undefined ? null : JSON.stringify(value) ?? null;
        window.tarvoTestAnswer = { answer: ${answer}, text };
        return text;` }, timeout).catch(async (error) => {
        if (error.message !== HANDED_BACK_BADLY) throw error;
        const kept = await readKeptAnswer(window, answer, timeout, since);
        if (!kept) throw new Error(`${HANDED_BACK_BADLY}, and the page kept no answer: the body did not run to its end`);
        return kept.text;
      });
      return typeof text === "string" ? JSON.parse(text) : text;
    },
    requestClose: (window = "main") => send({ close: window }),
    windowTitle: (window = "main") => send({ title: window }),
    // What the display shows in a rectangle of screen pixels: { width, height, rgb: Buffer }.
    screen: async (area) => {
      const shot = await send({ screen: area });
      return { ...shot, rgb: Buffer.from(shot.rgb, "base64") };
    },
    openWindow: (label, page) => send({ open: { label, page } }),
    // The labels of the hidden export windows that wait, loaded, for a next job.
    parkedWindows: () => send({ parked: true }),
    // Answers the oldest open native message box (OK when true).
    answerDialog: (ok) => send({ answerDialog: ok }),
    // Answers the oldest open file dialog with a path (null cancels), or the next one to open.
    answerFileDialog: (filePath) => send({ answerFileDialog: filePath }),
    // Waits until the window shows a page of the asset origin that has finished loading; a window
    // that does not exist yet or answers with an error counts as not loaded, unless the host is gone.
    async waitForPage(window = "main", { timeout = 30000 } = {}) {
      await until(async () => {
        const state = await host.evaluate("return [location.protocol, document.readyState];", window);
        if (state[0] !== "tarvo:" || state[1] !== "complete") throw new Error(`the page is at ${state.join(" ")}`);
        return true;
      }, { timeout, tolerate: () => child.exitCode === null && child.signalCode === null, what: `the page of ${window} to load` });
    },
    // The web view's own processes may still be writing its storage after a clean exit (for a second
    // or two after a large write); `storageWritten` waits for them to leave too, for a test that starts
    // another host on the same storage.
    async stop({ storageWritten = false } = {}) {
      if (child.exitCode === null) child.stdin.end();
      const timer = setTimeout(killGroup, scaled(5000));
      const result = await exited;
      clearTimeout(timer);
      child.stdout.destroy();
      child.stderr.destroy();
      if (storageWritten) await until(() => !groupAlive(), { timeout: 30000, what: "the web view's processes to leave" });
      return result;
    },
  };
  try {
    await within(ready, 60000, "the host to start");
  } catch (error) {
    killGroup();
    throw error;
  }
  return host;
}

module.exports = { startHost, makeConfigHome, harness };
