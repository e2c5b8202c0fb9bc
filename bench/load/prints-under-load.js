// Prints the teacher's deck (the one bench/pdf-deck-export.js measures) to a file again and again while
// CPU burners run (Debian's stress-ng), and counts the prints the host did not live through. Not a timed
// benchmark, and not run by `make bench`: `node bench/load/prints-under-load.js [prints] [burners]`
// (10 prints beside 8 burners by default). A host that ended is started again for the next print.
"use strict";

require("../support/display").runWithDisplay(__filename);
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { spawn, spawnSync } = require("node:child_process");
const { openInHost, teacherDeck } = require("../support/large-deck");
const { pageCount } = require("../support/anchors");

const PRINTS = Number(process.argv[2]) || 10;
const BURNERS = Number(process.argv[3]) || 8;
// A print that has not written every page by then counts as hung.
const PRINT_LIMIT_MS = 15 * 60 * 1000;
const DECK = teacherDeck("Ispis");

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// How one print ended: "printed", "host ended (code or signal)", "hung" or "failed: why".
async function printOnce(opened, printed) {
  fs.rmSync(printed, { force: true });
  const ended = opened.host.exited.then(({ code, signal }) => `host ended (${signal || code})`);
  const done = (async () => {
    await opened.host.evaluate("return tarvoDesktop.printDocument(TarvoSlidesEditor.getProjectSnapshot());", "main", { timeout: PRINT_LIMIT_MS });
    const deadline = Date.now() + PRINT_LIMIT_MS;
    while (Date.now() < deadline) {
      if (pageCount(printed) === DECK.slides) return "printed";
      await pause(500);
    }
    return "hung";
  })().catch((error) => `failed: ${error.message}`);
  return Promise.race([ended, done]);
}

async function main() {
  if (spawnSync("which", ["stress-ng"]).status !== 0) throw new Error("stress-ng is not installed (apt-get install stress-ng)");
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-prints-under-load-"));
  const printed = path.join(folder, "printed.pdf");
  const open = () => openInHost(DECK, { env: { TARVO_TEST_PRINT_FILE: printed } });
  let opened = await open();
  const burners = spawn("stress-ng", ["--cpu", String(BURNERS), "--timeout", "0"], { stdio: "ignore", detached: true });
  const outcomes = [];
  try {
    for (let print = 1; print <= PRINTS; print += 1) {
      const started = Date.now();
      const outcome = await printOnce(opened, printed);
      outcomes.push(outcome);
      console.log(`print ${print} of ${PRINTS}: ${outcome} after ${((Date.now() - started) / 1000).toFixed(1)} s (load ${os.loadavg()[0].toFixed(1)})`);
      if (outcome.startsWith("host ended")) {
        await opened.close();
        opened = await open();
      }
    }
  } finally {
    process.kill(-burners.pid, "SIGTERM");
    await opened.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
  const exits = outcomes.filter((outcome) => outcome.startsWith("host ended")).length;
  const count = (kind) => outcomes.filter((outcome) => outcome.startsWith(kind)).length;
  console.log(`${PRINTS} prints beside ${BURNERS} CPU burners: ${count("printed")} printed, ${exits} host exits, ${count("hung")} hung, `
    + `${count("failed")} failed`);
  process.exitCode = exits > 0 ? 1 : 0;
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
