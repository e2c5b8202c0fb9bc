"use strict";
// Editor start-up in the real host window: the editor becomes ready with its frozen command interface,
// no start-up error, and nothing on the page's console at error level (script errors, console.error,
// refusals of the content security policy); started with a ".tslid" on the command line it shows that
// project, not a blank one.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startHost } = require("./support/host");
const { scaled, until } = require("./support/waits");

// WebKit writes every console message of the page, with its source and level, to the web process's
// standard error, which the harness's child inherits: "[url:line:col: ]CONSOLE [SOURCE ]LEVEL text".
// Policy refusals arrive there as "SECURITY ERROR", uncaught exceptions and rejections as "JS ERROR".
const CONSOLE_ENV = { TARVO_CONSOLE_TO_STDOUT: "1" };
const CONSOLE_ERROR = /CONSOLE (?:[A-Z-]+ )?ERROR /;

function consoleErrors(host, from = 0) {
  return host.stderr.slice(from).split("\n").filter((line) => CONSOLE_ERROR.test(line));
}

// Lets messages still on their way from the web process arrive before the console is read.
const settle = (ms) => new Promise((resolve) => setTimeout(resolve, scaled(ms)));

async function waitForConsoleError(host, from, pattern, timeout = 3000) {
  const deadline = Date.now() + scaled(timeout);
  while (Date.now() < deadline) {
    const line = consoleErrors(host, from).find((text) => pattern.test(text));
    if (line) return line;
    await settle(50);
  }
  return null;
}

const waitReady = (host) => until(() => host.evaluate(`return document.documentElement.getAttribute("data-tarvo-editor-ready") === "1";`),
  { timeout: 30000, what: "the editor start-up" });

const STARTED = `
  const editor = window.TarvoSlidesEditor;
  return {
    ready: document.documentElement.getAttribute("data-tarvo-editor-ready"),
    initError: document.documentElement.getAttribute("data-tarvo-editor-init-error"),
    fatal: document.querySelectorAll(".startup-fatal-error").length,
    frozen: Boolean(editor) && Object.isFrozen(editor),
    title: editor ? editor.getProjectSnapshot().metadata.title : null,
    slides: editor ? editor.getProjectSnapshot().slides.map((slide) => slide.name) : [],
    canUndo: editor ? editor.getState().canUndo : null,
  };`;

// Faults planted in the started page, each of which the console check must see.
const PLANTED_FAULTS = [
  {
    name: "an inline event handler",
    body: `const button = document.createElement("button");
      button.setAttribute("onclick", "window.__plantedHandlerRan = true");
      document.body.append(button);
      button.click();
      button.remove();
      return window.__plantedHandlerRan === true;`,
    ran: false,
    pattern: /SECURITY ERROR .*inline event handler/,
  },
  {
    name: "an inline script",
    body: `const script = document.createElement("script");
      script.textContent = "window.__plantedScriptRan = true";
      document.body.append(script);
      script.remove();
      return window.__plantedScriptRan === true;`,
    ran: false,
    pattern: /SECURITY ERROR .*script-src/,
  },
  {
    name: "an uncaught exception",
    body: `setTimeout(() => { throw new Error("planted uncaught fault"); }, 0);
      await new Promise((resolve) => setTimeout(resolve, 50));
      return false;`,
    ran: false,
    pattern: /JS ERROR .*planted uncaught fault/,
  },
  {
    name: "console.error",
    body: `console.error("planted console fault");
      return false;`,
    ran: false,
    pattern: /ERROR planted console fault/,
  },
];

test("the editor starts in the host window without console errors", async (t) => {
  const host = await startHost({ env: CONSOLE_ENV });
  t.after(() => host.stop());
  await host.waitForPage();
  await waitReady(host);
  const result = await host.evaluate(STARTED);
  assert.equal(result.ready, "1");
  assert.equal(result.initError, null);
  assert.equal(result.fatal, 0);
  assert.equal(result.frozen, true);
  assert.equal(result.slides.length, 1);
  assert.equal(result.canUndo, false);
  // The launch and recovery checks run after the first render; give them time to speak up.
  await settle(1000);
  assert.deepEqual(consoleErrors(host), [], "no console error or policy refusal during start-up");

  await t.test("the console check sees planted faults", async () => {
    for (const fault of PLANTED_FAULTS) {
      const from = host.stderr.length;
      const ran = await host.evaluate(fault.body);
      assert.equal(ran, fault.ran, `${fault.name}: ran`);
      const line = await waitForConsoleError(host, from, fault.pattern);
      assert.ok(line, `${fault.name}: reported (saw ${JSON.stringify(consoleErrors(host, from))})`);
    }
  });
});

test("a project named on the command line is opened at start-up", async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-host-launch-"));
  const file = path.join(folder, "rivers.tslid");

  // The first run writes a real project archive through the host's own commands.
  const writer = await startHost();
  await writer.waitForPage();
  await writer.answerFileDialog(file);
  await waitReady(writer);
  await writer.evaluate(`
    if (!window.TarvoHostEvidence) throw new Error("the host bridge has no signing service");
    const documentData = TarvoSlidesEditor.getProjectSnapshot();
    documentData.metadata.title = "Rivers";
    documentData.slides[0].name = "Danube";
    const options = { schema: "tarvo.slidora", version: 1, mime: "application/vnd.tarvo.slidora+zip", app: "Tarvo Slidora",
      kind: "presentation", contentPath: "presentation.json" };
    const built = await TarvoZundaPackageBrowser.build(documentData, { ...options, studentOwnerMode: "required",
      studentOwner: { firstName: "Ana", lastName: "Horvat" }, eventType: "create-and-save" });
    const target = await TarvoHostInterface.invoke("pick_save", { kind: "tslid", title: "Rivers" });
    await TarvoHostInterface.invoke("write_project", { token: target.token, bytesBase64: TarvoOfficePlatform.bytesBase64(built.buffer) });
    return true;`);
  await writer.stop();
  assert.ok(fs.statSync(file).size > 0);

  const host = await startHost({ args: [file], env: CONSOLE_ENV });
  t.after(() => host.stop());
  await host.waitForPage();
  await until(() => host.evaluate(`const editor = window.TarvoSlidesEditor;
    return Boolean(editor) && editor.getProjectSnapshot().metadata.title === "Rivers";`), { timeout: 30000, what: "the launched project" });
  const result = await host.evaluate(STARTED);
  assert.equal(result.initError, null);
  assert.equal(result.title, "Rivers");
  assert.deepEqual(result.slides, ["Danube"]);
  assert.equal(result.canUndo, false, "a launched project starts with a clean history");
  await settle(500);
  assert.deepEqual(consoleErrors(host), [], "no console error or policy refusal while opening the launched project");
});
