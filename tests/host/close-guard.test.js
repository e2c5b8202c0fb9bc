"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { startHost } = require("./support/host");
const { until } = require("./support/waits");

const countDirtyCloses = `
  window.dirtyCloses = 0;
  TarvoHostInterface.listen("tarvo-dirty-close", (event) => { if (event.payload === null) window.dirtyCloses += 1; });
  return null;`;

test("a dirty editor window is held open on every close request until finish_close", async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();
  await host.evaluate(countDirtyCloses);
  await host.evaluate(`return TarvoHostInterface.invoke("set_project_dirty", { dirty: true, title: "Deck * — Tarvo Slidora" });`);
  assert.equal(await host.windowTitle(), "Deck * — Tarvo Slidora");

  await host.requestClose();
  await host.requestClose();
  await until(() => host.evaluate("return window.dirtyCloses >= 2;"), { what: "two dirty-close events" });
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.equal(await host.evaluate("return window.dirtyCloses;"), 2, "one event per request");

  host.evaluate(`return TarvoHostInterface.invoke("finish_close", {});`).catch(() => {});
  const { code } = await host.exited;
  assert.equal(code, 0);
});

test("a clean editor window closes at once and sends no event", async () => {
  const host = await startHost();
  await host.waitForPage();
  await host.requestClose();
  assert.equal((await host.exited).code, 0);
  assert.equal(host.events.filter((event) => event.event === "dialog").length, 0);
});

test("a question left open does not hold up other commands", async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();
  await host.evaluate(`window.answer = window.confirm("Replace the open presentation?"); return null;`);
  assert.equal(await host.evaluate(`return TarvoHostInterface.invoke("set_project_dirty", { dirty: false, title: "x" });`), null);
  const dialog = host.events.find((event) => event.event === "dialog");
  assert.deepEqual(dialog, { event: "dialog", text: "Replace the open presentation?", ask: true });
  await host.answerDialog(true);
  assert.equal(await host.evaluate("return await window.answer;"), true);
});

test("each window may call only its own commands and facilities", async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();
  await host.openWindow("slidora-preview", "editor/index-zunda.html");
  await host.waitForPage("slidora-preview");
  const outcome = (call) => `${call}.then((value) => ["ok", value], (error) => ["error", error.message])`;

  const fromPreview = await host.evaluate(`return [
    await ${outcome(`TarvoHostInterface.invoke("set_project_dirty", { dirty: true, title: "x" })`)},
    await ${outcome(`TarvoHostInterface.invoke("pick_project", {})`)},
    await ${outcome(`TarvoHostInterface.invoke("host:open-url", { url: "https://example.org" })`)},
    await ${outcome(`TarvoHostInterface.invoke("host:clipboard-write-text", { text: "x" })`)},
  ];`, "slidora-preview");
  assert.deepEqual(fromPreview, [
    ["error", "Wrong window."],
    ["error", "Wrong window."],
    ["error", 'host:open-url is not allowed in the window "slidora-preview" for this address.'],
    ["error", 'host:clipboard-write-text is not allowed in the window "slidora-preview".'],
  ]);

  const fromMain = await host.evaluate(`return [
    await ${outcome(`TarvoHostInterface.invoke("preview_payload", {})`)},
    await ${outcome(`TarvoHostInterface.invoke("host:open-url", { url: "file:///etc/passwd" })`)},
    await ${outcome(`TarvoHostInterface.invoke("host:clipboard-write-text", { text: "copied" })`)},
    await ${outcome(`TarvoHostInterface.invoke("host:clipboard-read-text", {})`)},
  ];`);
  assert.deepEqual(fromMain, [
    ["error", "Wrong window."],
    ["error", 'host:open-url is not allowed in the window "main" for this address.'],
    ["ok", null],
    ["ok", "copied"],
  ]);
});
