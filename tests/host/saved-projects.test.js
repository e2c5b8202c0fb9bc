"use strict";
// Files saved by earlier builds open in today's: each fixture under fixtures/saved-projects/<build>/
// (made by make.js there, with that build) is opened with File → Open and must show the slides the
// build saved, every medium with the digest of the bytes put in, its narrated take, and its record of
// authorship with its events, verified, in the Evidence of Authorship dialog.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { until, startEditor } = require("./support/editor");
const { evidenceDialog } = require("./support/evidence-dialog");
const { HELD_SLIDES, MEDIA_DIGESTS } = require("./support/saved-projects");

const FIXTURES = path.join(__dirname, "fixtures", "saved-projects");
const builds = fs.readdirSync(FIXTURES).filter((name) => fs.existsSync(path.join(FIXTURES, name, "made.json")));

test("projects saved by earlier builds open with their slides, media, take and verified record", async (t) => {
  assert.ok(builds.length >= 2, `fixtures of at least two builds, found ${builds.join(", ")}`);
  const folder = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-saved-projects-")));
  const host = await startEditor();
  t.after(async () => {
    await host.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  });
  for (const build of builds) {
    const made = JSON.parse(fs.readFileSync(path.join(FIXTURES, build, "made.json"), "utf8"));
    for (const [name, expected] of Object.entries(made).filter(([key]) => key.endsWith(".tslid"))) {
      await t.test(`${build}/${name}`, async () => {
        // A copy, so the opening leaves the kept file as it is.
        const file = path.join(folder, `${build}-${name}`);
        fs.copyFileSync(path.join(FIXTURES, build, name), file);
        await host.answerFileDialog(file);
        assert.equal(await host.evaluate(`return TarvoSlidesEditor.execute("file-open");`), true);
        await until(async () => (await host.evaluate("return tarvoDesktop.getProjectPath();")) === file, { what: `${name} opened` });

        assert.deepEqual(await host.evaluate(HELD_SLIDES), expected.slides);
        assert.deepEqual(await host.evaluate(MEDIA_DIGESTS), expected.media);
        const take = await host.evaluate(`const take = TarvoSlidesEditor.getPresentationRecording();
          return take ? { sha256: take.sha256 } : null;`);
        assert.deepEqual(take, expected.recording);
        assert.deepEqual(await host.evaluate(`return (await tarvoDesktop.getCurrentEvidence()).authorship.events.map((event) => event.type);`),
          expected.events);
        assert.equal((await evidenceDialog(host)).lines[0], `File signature: ${expected.verdict}`);
      });
    }
  }
});
