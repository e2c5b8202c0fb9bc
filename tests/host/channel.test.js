"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { spawnSync } = require("node:child_process");
const path = require("node:path");
const { startHost, makeConfigHome } = require("./support/host");
const { startEditor } = require("./support/editor");
const { scaled } = require("./support/waits");

test("the editor page talks to the host over the command channel", async (t) => {
  // The editor names its document in the title once it has started; the titles set here come after.
  const host = await startEditor();
  t.after(() => host.stop());

  const facts = await host.evaluate(`return {
    url: location.href,
    label: TarvoHostInterface.currentWindow().label,
    secure: isSecureContext,
    digest: typeof crypto.subtle.digest,
    uuid: /^[0-9a-f-]{36}$/.test(crypto.randomUUID()),
  };`);
  assert.deepEqual(facts, { url: "tarvo://localhost/editor/index-zunda.html", label: "main", secure: true, digest: "function", uuid: true });

  assert.equal(await host.evaluate(`return TarvoHostInterface.invoke("set_project_dirty", { dirty: false, title: "Deck" });`), null);
  assert.equal(await host.windowTitle(), "Deck");
  const failures = await host.evaluate(`
    const messageOf = (call) => call.then(() => "resolved", (error) => [error instanceof Error, error.message]);
    return [
      await messageOf(TarvoHostInterface.invoke("no_such_command", {})),
      await messageOf(TarvoHostInterface.invoke("set_project_dirty", { dirty: true })),
      await messageOf(TarvoHostInterface.invoke("host:window-set-fullscreen", { fullscreen: "yes" })),
      await messageOf(TarvoHostInterface.invoke("evidence_verify", { publicKey: "\\ud800", signature: "\\ud800", payload: "x" })),
      await messageOf(TarvoHostInterface.invoke("host:clipboard-write-text", { text: ["not", "text"] })),
      await messageOf(TarvoHostInterface.invoke("decompress_package_entry", { encoded: "A".repeat(1 << 22), size: -1 })),
    ];`);
  assert.deepEqual(failures, [
    [true, "Command no_such_command not found"],
    [true, "invalid args `title` for command `set_project_dirty`: command set_project_dirty missing required key title"],
    [true, "invalid args `fullscreen` for command `host:window-set-fullscreen`: invalid type: string \"yes\", expected a boolean"],
    [true, "The host received a malformed command call."],
    "resolved",
    [true, "invalid args `size` for command `decompress_package_entry`: invalid value: integer `-1`, expected a non-negative whole number"],
  ]);
  // The host is still there after every one of them.
  assert.equal(await host.evaluate(`return TarvoHostInterface.invoke("set_project_dirty", { dirty: false, title: "Still here" });`), null);
  assert.equal(await host.windowTitle(), "Still here");
});

test("the policy admits the page's own inline script by its hash and blocks inline handlers", async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();
  const result = await host.evaluate(`
    window.inlineRan = false;
    const button = document.createElement("button");
    button.setAttribute("onclick", "window.inlineRan = true");
    document.body.append(button);
    button.click();
    const inline = document.querySelector("script:not([src])").textContent;
    const digest = await crypto.subtle.digest("SHA-256", new TextEncoder().encode(inline));
    const hash = "'sha256-" + btoa(String.fromCharCode(...new Uint8Array(digest))) + "'";
    const page = await fetch(location.pathname);
    const policy = page.headers.get("content-security-policy");
    const missing = await fetch("/editor/missing.js");
    return {
      inlineRan: window.inlineRan,
      admitted: policy.includes("script-src 'self' " + hash + ";"),
      status: missing.status,
      text: await missing.text(),
    };`);
  assert.deepEqual(result, { inlineRan: false, admitted: true, status: 404, text: "Asset not found: /editor/missing.js" });
});

test("local storage and IndexedDB survive a restart of the host", async () => {
  const configHome = makeConfigHome();
  const first = await startHost({ configHome });
  await first.waitForPage();
  await first.evaluate(`
    localStorage.setItem("tarvo-test", "kept");
    await new Promise((resolve, reject) => {
      const open = indexedDB.open("tarvo-test", 1);
      open.onupgradeneeded = () => open.result.createObjectStore("kv");
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const write = open.result.transaction("kv", "readwrite");
        write.objectStore("kv").put("kept too", "key");
        write.oncomplete = () => { open.result.close(); resolve(); };
      };
    });
    return null;`);
  await first.stop();

  const second = await startHost({ configHome });
  await second.waitForPage();
  const stored = await second.evaluate(`
    const fromDb = await new Promise((resolve, reject) => {
      const open = indexedDB.open("tarvo-test", 1);
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const read = open.result.transaction("kv").objectStore("kv").get("key");
        read.onsuccess = () => resolve(read.result);
      };
    });
    return [localStorage.getItem("tarvo-test"), fromDb];`);
  await second.stop();
  assert.deepEqual(stored, ["kept", "kept too"]);
});

test("without a display the host exits with code 101 and says why", () => {
  const binary = path.resolve(__dirname, "../../build/tarvo-slidora");
  const env = { ...process.env, XDG_CONFIG_HOME: makeConfigHome() };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const run = spawnSync(binary, [], { env, encoding: "utf8", timeout: scaled(15000) });
  assert.equal(run.status, 101);
  assert.match(run.stderr, /^Tarvo Slidora could not start: /m);
});
