#!/usr/bin/env node
// Kill -9 during File → Save at random moments: the host is ended with its web processes somewhere
// between the command and a little past the time a whole save takes, started again on the same file,
// which must open, and saved once more; after that save no temporary file of ours may be left in the
// folder. 30 trials by default (TARVO_KILL_TRIALS), each moment printed so a failing one can be
// repeated. Needs make build; runs itself under xvfb-run when there is no display.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

require("./support/display").runWithDisplay(__filename);

const { startHost } = require("../tests/host/support/host");
const { writeDeckFile, benchConfigHome } = require("./support/large-deck");
const { benchmark } = require("./support/runner");
const { recordRow } = require("./support/summary");
const { saveThroughEditor, launchedDeck } = require("./support/editor-files");

const TRIALS = Number(process.env.TARVO_KILL_TRIALS) || 30;
const deck = { title: "Killed saves 30 MB", slides: 12, texts: 2, pictures: 6, pictureBytes: 16.5e6, films: 1, filmBytes: 13e6, idPrefix: "k-" };
const temporaries = (folder) => fs.readdirSync(folder).filter((name) => /^\.tmp[A-Za-z0-9]{6}$/.test(name));

async function started(file, configHome) {
  const host = await startHost({ args: [file], configHome });
  await launchedDeck(host, "k-");
  return host;
}

benchmark("killed-saves", async (bench) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-killed-"));
  const file = path.join(folder, "Talk.tslid");
  const failures = [];
  let leftBeforeNextSave = 0;
  try {
    await writeDeckFile(deck, file);
    // Made once the deck is written: the deck's first writing makes the identity that signed it.
    const configHome = benchConfigHome();
    let host = await started(file, configHome);
    const began = Date.now();
    await saveThroughEditor(host);
    const saveMs = Date.now() - began;
    console.log(`  ${bench.name}: a whole save takes ${saveMs} ms here`);
    for (let trial = 1; trial <= TRIALS; trial += 1) {
      const moment = Math.round(Math.random() * saveMs * 1.2);
      host.evaluate(`return TarvoSlidesEditor.execute("file-save");`).catch(() => {});
      await new Promise((resolve) => setTimeout(resolve, moment));
      process.kill(-host.pid, "SIGKILL");
      await host.stop();
      const left = temporaries(folder);
      leftBeforeNextSave += left.length;
      try {
        host = await started(file, configHome);
        await saveThroughEditor(host);
      } catch (error) {
        failures.push(`trial ${trial} (killed at ${moment} ms): ${error.message}`);
        continue;
      }
      const after = temporaries(folder);
      console.log(`  ${bench.name}: trial ${trial}, killed at ${moment} ms: ${left.length} left by the kill, ${after.length} after the next save`);
      if (after.length) failures.push(`trial ${trial} (killed at ${moment} ms): ${after.join(", ")} left after the next save`);
    }
    await host.stop();
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
  recordRow({
    bench: bench.name,
    measure: `kill -9 during File → Save of a 30 MB project at ${TRIALS} random moments, then open and save again`,
    figure: failures.length ? failures.join("; ") : `every file opened; no file of ours left after the next save (${leftBeforeNextSave} left by the kills)`,
    target: "the file opens, nothing of ours left after the next save",
    holds: failures.length === 0,
  });
});
