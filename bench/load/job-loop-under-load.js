// The mixed job loop on the teacher's deck (the one bench/pdf-deck-export.js measures) beside Debian's
// stress-ng with CPU, memory and I/O pressure: PDF exports, prints to a file, slide pictures and the
// preview opened and closed, one after another in random order, while web processes other than the
// editor's are killed at random moments. Counts the host exits and the jobs that ended with neither a
// file nor a sentence. Not a timed benchmark, and not run by `make bench`:
// `node bench/load/job-loop-under-load.js [minutes]` (60 by default). A host that ended is started
// again; its stderr's last lines are printed.
"use strict";

require("../support/display").runWithDisplay(__filename);
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { spawn, spawnSync } = require("node:child_process");
const { openInHost, teacherDeck } = require("../support/large-deck");
const { pageCount } = require("../support/anchors");
const { launchedWebProcesses, ticksOf, webProcesses } = require("../../tests/host/support/web-processes");

const MINUTES = Number(process.argv[2]) || 60;
const STRESS = ["--cpu", "16", "--vm", "4", "--vm-bytes", "1G", "--io", "2"];
// A job that has not ended by then counts as hung.
const JOB_LIMIT_MS = 15 * 60 * 1000;
// Half the jobs see a kill, at a moment up to this long after they start.
const KILL_WITHIN_MS = 20000;
const DECK = teacherDeck("Petlja");
const PRINT_WENT = "The print preview was closed.";

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Every toast the editor shows from now on, in `loadToasts`.
const WATCH_TOASTS = `window.loadToasts = [];
  new MutationObserver((records) => {
    for (const record of records) {
      for (const node of record.addedNodes) if (node.classList && node.classList.contains("toast")) window.loadToasts.push(node.textContent);
    }
  }).observe(document.body, { childList: true, subtree: true });
  return true;`;

const SNAPSHOT = "TarvoSlidesEditor.getProjectSnapshot()";

// Each job answers "file", "sentence: …" or "no outcome: …"; a host that ends meanwhile wins the race.
const jobs = {
  async export(opened, folder) {
    const file = path.join(folder, "export.pdf");
    fs.rmSync(file, { force: true });
    await opened.host.answerFileDialog(file);
    const outcome = await opened.evaluate(`return tarvoDesktop.exportPdf(${SNAPSHOT}, "Petlja", {}).then(() => "written", (error) => "sentence: " + error.message);`,
      "main", { timeout: JOB_LIMIT_MS });
    if (outcome !== "written") return outcome;
    return pageCount(file) === DECK.slides ? "file" : `no outcome: ${pageCount(file)} pages exported`;
  },
  async print(opened, folder) {
    const file = path.join(folder, "printed.pdf");
    fs.rmSync(file, { force: true });
    await opened.evaluate("window.loadToasts.length = 0; return true;");
    await opened.evaluate(`return tarvoDesktop.printDocument(${SNAPSHOT});`, "main", { timeout: JOB_LIMIT_MS });
    const deadline = Date.now() + JOB_LIMIT_MS;
    while (Date.now() < deadline) {
      if (pageCount(file) === DECK.slides) return "file";
      const shown = await opened.evaluate(`return window.loadToasts.find((text) => text.includes(${JSON.stringify(PRINT_WENT)})) || "";`);
      if (shown) return `sentence: ${shown}`;
      await pause(500);
    }
    return "no outcome: hung";
  },
  async pictures(opened, folder) {
    const file = path.join(folder, "pictures.zip");
    fs.rmSync(file, { force: true });
    await opened.host.answerFileDialog(file);
    const outcome = await opened.evaluate(`return tarvoDesktop.exportAllSlideImages(${SNAPSHOT}, "jpg", "Petlja", { percent: 50 })
      .then((result) => "count " + result.count, (error) => "sentence: " + error.message);`, "main", { timeout: JOB_LIMIT_MS });
    if (outcome.startsWith("sentence")) return outcome;
    return outcome === `count ${DECK.slides}` && fs.existsSync(file) ? "file" : `no outcome: ${outcome}`;
  },
  async preview(opened) {
    await opened.evaluate(`return TarvoHostInterface.invoke("open_preview", { payload: { project: ${SNAPSHOT}, title: "Petlja" } });`);
    await opened.host.waitForPage("slidora-preview", { timeout: JOB_LIMIT_MS });
    await pause(Math.random() * 5000);
    await opened.host.requestClose("slidora-preview").catch(() => null);
    return "file";
  },
};


// Kills one web process other than the editor's (`editor`), picked at random, after `delay`.
async function killLater(opened, editor, delay, killed) {
  await pause(delay);
  const others = launchedWebProcesses(opened.host.pid).filter((pid) => pid !== editor);
  if (others.length === 0) return;
  const pid = others[Math.floor(Math.random() * others.length)];
  try {
    process.kill(pid, "SIGKILL");
    killed.count += 1;
  } catch {
    // gone meanwhile
  }
}

async function openEditor(folder) {
  const opened = await openInHost(DECK, { env: { TARVO_TEST_PRINT_FILE: path.join(folder, "printed.pdf") } });
  await opened.evaluate(WATCH_TOASTS);
  // The editor's web process is the one that has worked most by now.
  const editor = webProcesses(opened.host.pid).reduce((most, pid) => (ticksOf(pid) > ticksOf(most) ? pid : most));
  return { opened, editor };
}

async function main() {
  if (spawnSync("which", ["stress-ng"]).status !== 0) throw new Error("stress-ng is not installed (apt-get install stress-ng)");
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-job-loop-"));
  let { opened, editor } = await openEditor(folder);
  const stress = spawn("nice", ["-n", "19", "stress-ng", ...STRESS, "--timeout", "0"], { stdio: "ignore", detached: true });
  const ends = Date.now() + MINUTES * 60 * 1000;
  const counts = new Map();
  const killed = { count: 0 };
  let exits = 0;
  try {
    for (let round = 1; Date.now() < ends; round += 1) {
      const names = Object.keys(jobs);
      const name = names[Math.floor(Math.random() * names.length)];
      const started = Date.now();
      const kill = Math.random() < 0.5 ? killLater(opened, editor, Math.random() * KILL_WITHIN_MS, killed) : null;
      const ended = opened.host.exited.then(({ code, signal }) => `host ended (${signal || code})`);
      let outcome = await Promise.race([ended, jobs[name](opened, folder).catch((error) => `no outcome: ${error.message}`)]);
      // A job whose host ended under it failed for that reason.
      if (outcome.startsWith("no outcome")) outcome = await Promise.race([ended, pause(1000).then(() => outcome)]);
      await kill;
      const kind = outcome.split(/[:(]/)[0].trim();
      counts.set(kind, (counts.get(kind) || 0) + 1);
      console.log(`${round} ${name}${kill ? " (killed)" : ""}: ${outcome} after ${((Date.now() - started) / 1000).toFixed(1)} s `
        + `(load ${os.loadavg()[0].toFixed(1)})`);
      if (outcome.startsWith("host ended")) {
        exits += 1;
        console.log(opened.host.stderr.split("\n").slice(-15).join("\n"));
        await opened.close();
        ({ opened, editor } = await openEditor(folder));
      }
    }
  } finally {
    process.kill(-stress.pid, "SIGTERM");
    await opened.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
  console.log(`${MINUTES} minutes beside stress-ng ${STRESS.join(" ")}, ${killed.count} web processes killed: `
    + [...counts].map(([kind, count]) => `${count} ${kind}`).join(", "));
  process.exitCode = exits > 0 || counts.has("no outcome") ? 1 : 0;
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
