// A loop of exports, prints and slide pictures of a photo deck whose views' web processes are killed
// at chosen moments: the editor and its document live through every round, each job ends with its
// file or its sentence (a print's in the editor's toast), and a print afterwards writes the size the
// deck's first print wrote.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { startEditorWithFolder } = require("./support/editor");
const { NOISE_PICTURE } = require("./support/noise-pictures");
const { printedFile } = require("./support/pdf");
const { until } = require("./support/waits");
const { launchedWebProcesses, ticksOf, webProcesses } = require("./support/web-processes");

const SLIDES = 10;
const JOB_LIMIT_MS = 240000;
// The sentences of a view that went away, as each job words them.
const EXPORT_WENT = ["The PDF preview was closed.", "The PDF renderer stopped."];
const PICTURES_WENT = ["The slide image window was closed.", "The slide image renderer stopped."];
const PRINT_WENT = "The print preview was closed.";
// When a view's web process is killed, by the processor time it has used since the job began: when
// the first export's page (in a fresh window) has laid its slides out and is printed, about 50 ticks
// here; as its page starts; and well into the job. Only once the host has finished launching it (see
// launchedWebProcesses).
const MOMENTS = [{ name: "as its slides are laid out", ticks: 50 }, { name: "as its page starts", ticks: 5 },
  { name: "well into its work", ticks: 250 }];

// Page code: `loopDeck`, SLIDES slides each showing a grainy photo larger than its box (a JPEG, as a
// camera gives it), and `loopToasts`, every toast the editor shows from now on.
const SETUP = `${NOISE_PICTURE}
  const photo = noisePicture(2400, 1600, { seed: 11 });
  window.loopDeck = { metadata: { id: "deck-loop", title: "Loop" }, settings: { width: 1280, height: 720 },
    master: { objects: [], topObjects: [] },
    slides: Array.from({ length: ${SLIDES} }, (_, index) => ({ id: "slide-" + index, name: "Slide " + index, background: { color: "#ffffff" },
      objects: [{ id: "photo", type: "image", x: 80 + index * 10, y: 60, width: 900, height: 600, content: { src: photo }, style: {} }] })) };
  window.loopToasts = [];
  new MutationObserver((records) => {
    for (const record of records) {
      for (const node of record.addedNodes) if (node.classList && node.classList.contains("toast")) window.loopToasts.push(node.textContent);
    }
  }).observe(document.body, { childList: true, subtree: true });
  return true;`;

test("a job loop whose views' web processes are killed leaves the editor, its document and its prints as they were", async (t) => {
  const { host, folder } = await startEditorWithFolder(t, "tarvo-job-loop-",
    (folder) => ({ env: { TARVO_TEST_PRINT_FILE: path.join(folder, "printed.pdf") } }));
  const printed = path.join(folder, "printed.pdf");
  await host.evaluate(SETUP);
  const slidesBefore = await host.evaluate("return TarvoSlidesEditor.getProjectSnapshot().slides.length;");
  // The editor's web process is the one that has worked most by now: the spare beside it only started.
  const editorProcess = webProcesses(host.pid).reduce((most, pid) => (ticksOf(pid) > ticksOf(most) ? pid : most));
  const editorStays = async (round) => {
    assert.ok(webProcesses(host.pid).includes(editorProcess), `${round}: the editor's web process lives`);
    assert.equal(await host.evaluate("return TarvoSlidesEditor.getProjectSnapshot().slides.length;"), slidesBefore,
      `${round}: the editor's document stays`);
  };

  // Kills the first web process other than the editor's that has worked the moment's ticks since the
  // job began: the first of the job's views at work (a print's window lays its slides out first).
  // Nothing when the job settled first.
  const killAt = async (moment, settled) => {
    const before = new Map(webProcesses(host.pid).map((pid) => [pid, ticksOf(pid)]));
    const atWork = () => launchedWebProcesses(host.pid)
      .find((pid) => pid !== editorProcess && ticksOf(pid) - (before.get(pid) || 0) >= moment.ticks);
    const victim = await until(() => settled.done || atWork(), { timeout: JOB_LIMIT_MS, every: 20, what: "a view's web process at work" });
    if (settled.done) return 0;
    process.kill(victim, "SIGKILL");
    return 1;
  };

  const printSentenceShown = () => host.evaluate(`return window.loopToasts.some((text) => text.includes(${JSON.stringify(PRINT_WENT)}));`);
  // The print's outcome: the file with every page, or the editor's sentence that it did not go out.
  const printOutcome = () => until(async () => {
    if (await printSentenceShown()) return "sentence";
    try {
      await printedFile(printed, SLIDES, { timeout: 1 });
      return "printed";
    } catch {
      return null;
    }
  }, { timeout: JOB_LIMIT_MS, every: 250, what: "the print's file or its sentence" });

  const print = async () => {
    fs.rmSync(printed, { force: true });
    await host.evaluate("window.loopToasts.length = 0; return true;");
    assert.deepEqual(await host.evaluate("return tarvoDesktop.printDocument(loopDeck);"), { success: true, canceled: false });
    return printOutcome();
  };

  const jobs = {
    async export(round, settle) {
      const file = path.join(folder, `${round}.pdf`);
      await host.answerFileDialog(file);
      const outcome = await host.evaluate(`return tarvoDesktop.exportPdf(loopDeck, "Loop", {}).then(() => "written", (error) => error.message);`,
        "main", { timeout: JOB_LIMIT_MS });
      await settle();
      if (outcome === "written") return assert.equal((await printedFile(file, SLIDES)).pages, SLIDES);
      assert.ok(EXPORT_WENT.includes(outcome), `${round}: the export ended with "${outcome}"`);
      assert.ok(!fs.existsSync(file), `${round}: nothing is written`);
    },
    // A print whose window's page was killed says so; one that lost only its PDF's view prints
    // through its window.
    async print(round, settle) {
      await print();
      await settle();
    },
    async pictures(round, settle) {
      const file = path.join(folder, `${round}.zip`);
      await host.answerFileDialog(file);
      const outcome = await host.evaluate(`return tarvoDesktop.exportAllSlideImages(loopDeck, "png", "Loop", { percent: 50 })
        .then((result) => result.count, (error) => error.message);`, "main", { timeout: JOB_LIMIT_MS });
      await settle();
      if (outcome === SLIDES) return assert.ok(fs.statSync(file).size > 0, `${round}: the pictures are written`);
      assert.ok(PICTURES_WENT.includes(outcome), `${round}: the slide pictures ended with "${outcome}"`);
    },
  };

  assert.equal(await print(), "printed", "the deck's first print");
  const usualSize = fs.statSync(printed).size;

  for (const moment of MOMENTS) {
    for (const [name, job] of Object.entries(jobs)) {
      const round = `${name} killed ${moment.name}`;
      await t.test(round, async () => {
        const settled = { done: false };
        const kill = killAt(moment, settled);
        // Once the job has ended: how many processes were killed. A job that ended before its views
        // were at work kills nothing; it still has to end well.
        const settle = () => {
          settled.done = true;
          return kill;
        };
        await job(round, settle);
        t.diagnostic(`${round}: ${await settle()} web processes killed`);
        await editorStays(round);
      });
    }
  }

  await t.test("a later print writes the usual size", async () => {
    assert.equal(await print(), "printed");
    const size = fs.statSync(printed).size;
    assert.ok(Math.abs(size - usualSize) <= usualSize * 0.05, `printed ${size} bytes where the first print wrote ${usualSize}`);
  });
});
