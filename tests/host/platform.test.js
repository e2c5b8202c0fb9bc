"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { startHost } = require("./support/host");

test("inside the host the editor page installs the desktop variant of the platform", async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();
  const installed = await host.evaluate(`return {
    mode: TarvoPlatform.mode,
    mark: document.documentElement.getAttribute("data-platform"),
    bridge: typeof TarvoSlidoraHost.bridge,
    evidence: typeof TarvoHostEvidence.sign,
    recent: Array.isArray(await tarvoDesktop.getRecentProjects()),
  };`);
  assert.deepEqual(installed, { mode: "desktop", mark: "desktop", bridge: "function", evidence: "function", recent: true });
});
