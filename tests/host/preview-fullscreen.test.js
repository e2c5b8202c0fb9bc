// The preview window under a real window manager (openbox on the test's display), so that full screen
// can happen: the editor's preview opens on the first slide, the arrow keys move through the slides,
// full screen is entered and reported, and Escape closes the window.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync, spawn } = require("node:child_process");
const { startHost } = require("./support/host");
const { scaled, until: waitUntil } = require("./support/waits");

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

const until = (check, what) => waitUntil(check, { timeout: 15000, every: 50, what });

// The name of the slide the preview shows, once its runtime is mounted and focused.
const shownSlide = `
  const stage = document.querySelector("#previewWindowHost .tarvo-runtime-stage[aria-label]");
  const root = document.querySelector("#previewWindowHost > *");
  return stage && root && document.activeElement === root ? stage.getAttribute("aria-label") : null;`;

// Presses a real key on the display: it reaches the window the window manager focused.
const press = (keysym) => execFileSync("xdotool", ["key", keysym]);

test("the preview window under a window manager navigates with the arrow keys, goes full screen and closes on Escape", async (t) => {
  const manager = startWindowManager();
  t.after(() => manager.stop());
  await manager.ready;
  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();

  await waitUntil(() => host.evaluate("return Boolean(window.TarvoSlidesEditor);"), { timeout: 30000, what: "the editor start-up" });
  const names = await host.evaluate(`
    await TarvoSlidesEditor.execute("page-add");
    await TarvoSlidesEditor.execute("page-add");
    return TarvoSlidesEditor.getProjectSnapshot().slides.map((slide) => slide.name);`);
  assert.equal(names.length, 3);
  assert.equal(new Set(names).size, 3, "the slides can be told apart by name");

  assert.equal(await host.evaluate(`return (await TarvoSlidesEditor.execute("preview", { fromCurrent: false })) ?? null;`), null);
  await host.waitForPage("slidora-preview");
  const slide = () => host.evaluate(shownSlide, "slidora-preview");
  assert.equal(await until(slide, "the preview shows a focused slide"), names[0], "the preview starts at slide 1");

  for (const [key, expected] of [["Right", 1], ["Right", 2], ["Left", 1]]) {
    press(key);
    assert.equal(await until(async () => (await slide()) === names[expected] && names[expected], `${key} shows ${names[expected]}`),
      names[expected]);
  }

  const control = (action) => host.evaluate(`return TarvoHostInterface.invoke("control_preview", { action: "${action}" });`, "slidora-preview");
  assert.equal(await control("fullscreen"), false);
  assert.equal(await control("enter"), true);
  assert.equal(await until(() => control("fullscreen"), "the window manager made the preview full screen"), true);
  await until(() => host.evaluate(`return innerWidth === screen.width && innerHeight === screen.height;`, "slidora-preview"),
    "the page fills the screen");
  assert.equal(await host.evaluate(`return TarvoHostInterface.invoke("control_preview", { action: "fullscreen" }).then(String, (e) => e.message);`),
    "Wrong window.", "the editor window is not the preview");

  press("Escape");
  await until(() => host.evaluate("return false;", "slidora-preview").catch(() => true), "Escape closed the preview window");
  assert.equal(await host.evaluate("return TarvoHostInterface.currentWindow().label;"), "main", "the editor window stays");
});
