"use strict";
// The platform core: helpers, browser primitives (storage, recent lists, hand-offs, clipboard,
// notifications) and the facade with its install step.
const test = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const { loadScripts } = require("../support/page-loader");

const PLATFORM = "editor/assets/js/tarvo-office/tarvo-platform.js";
const json = (value) => JSON.parse(JSON.stringify(value));

function page(options = {}) {
  return loadScripts([PLATFORM], options);
}

// Without a window the module still gives its helpers (Node, workers).
const nodePlatform = require(path.resolve(__dirname, "../../../editor/assets/js/tarvo-office/tarvo-platform.js"));

test("fileExt and safeBase clean names", () => {
  const { fileExt, safeBase } = nodePlatform;
  const extCases = [
    ["Report.TSLID", "tslid"], ["archive.tar.gz", "gz"], ["noext", ""], ["trailing.", ""], ["a.b-c", ""], ["", ""],
  ];
  for (const [name, expected] of extCases) assert.equal(fileExt(name), expected, name);
  const baseCases = [
    [["a/b:c"], "a-b-c"],
    [["Report.TSLID", ["tslid"]], "Report"],
    [["Report.tslid.tslid", ["tslid"]], "Report.tslid"],
    [["Report.pdf", ["tslid"]], "Report.pdf"],
    [[""], "untitled"],
    [[undefined], "untitled"],
    [["  <<>>  "], "-"],
    [['Class 7/B: Plants'], "Class 7-B- Plants"],
    [["a\\\\b*?\"|c"], "a-b-c"],
    [["Notes.Slides", [".slides"]], "Notes"],
  ];
  for (const [args, expected] of baseCases) assert.equal(safeBase(...args), expected, JSON.stringify(args));
});

test("normalizeConfig fills defaults and orders the formats", () => {
  const cases = [
    [undefined, { appName: "Tarvo", appId: "tarvo-app", projectType: "project", extension: "json", mime: "application/json",
      storageNamespace: "tarvo-zunda", supportedFormats: ["json"], primaryFormat: "json" }],
    [{ extension: ".TSLID" }, { extension: "tslid", supportedFormats: ["tslid"], primaryFormat: "tslid" }],
    [{ formats: ["PDF", ".pdf", "", "odp"] }, { supportedFormats: ["pdf", "odp"], primaryFormat: "pdf" }],
    [{ formats: { primary: "odp", supported: ["pdf"] } }, { supportedFormats: ["odp", "pdf"], primaryFormat: "odp" }],
    [{ primaryFormat: ".Docx", formats: { primary: "odp", supported: ["odp", "docx"] } },
      { supportedFormats: ["odp", "docx"], primaryFormat: "docx" }],
    [{ extension: "tslid", formats: [] }, { supportedFormats: ["tslid"], primaryFormat: "tslid" }],
    [{ version: "0.9.11", appName: "Tarvo Slidora" }, { version: "0.9.11", appName: "Tarvo Slidora" }],
  ];
  for (const [input, expected] of cases) {
    const config = nodePlatform.normalizeConfig(input);
    assert.ok(Object.isFrozen(config));
    for (const [field, value] of Object.entries(expected)) {
      assert.deepEqual(json(config[field]), value, `${JSON.stringify(input)} ${field}`);
    }
  }
});

test("mimeForExt, filterTypes and inputAccept", () => {
  const { mimeForExt, filterTypes, inputAccept, MIME } = nodePlatform;
  assert.equal(Object.keys(MIME).length, 27);
  const cases = [["pptx", MIME.pptx], ["JPG", "image/jpeg"], [".m4v", "video/x-m4v"], ["tslid", "application/octet-stream"],
    ["", "application/octet-stream"], ["constructor", "application/octet-stream"]];
  for (const [ext, mime] of cases) assert.equal(mimeForExt(ext), mime, ext);

  const images = [{ name: "Images", extensions: ["png", "jpg", ".JPEG", "", "svg"] }];
  assert.deepEqual(json(filterTypes(images)), [{ description: "Images",
    accept: { "image/png": [".png"], "image/jpeg": [".jpg", ".jpeg"], "image/svg+xml": [".svg"] } }]);
  assert.deepEqual(json(filterTypes([], undefined, "Tarvo Slidora")),
    [{ description: "Tarvo Slidora", accept: { "application/octet-stream": [".dat"] } }]);
  assert.equal(inputAccept(images), "image/png,.png,image/jpeg,.jpg,.jpeg,image/svg+xml,.svg");
  assert.equal(inputAccept([{ name: "A", extensions: ["png"] }, { name: "B", extensions: ["png", "pdf"] }]),
    "image/png,.png,application/pdf,.pdf");
});

test("Base64 helpers round-trip bytes and strip data address prefixes", () => {
  const { bytesBase64, base64Bytes, bytesText } = nodePlatform;
  const bytes = new Uint8Array(100000);
  for (let index = 0; index < bytes.length; index += 1) bytes[index] = (index * 7919 + 13) % 256;
  const text = bytesBase64(bytes);
  assert.equal(text, Buffer.from(bytes).toString("base64"));
  assert.ok(Buffer.from(base64Bytes(text)).equals(Buffer.from(bytes)));
  assert.deepEqual([...base64Bytes(`data:application/pdf;base64,${Buffer.from("%PDF-").toString("base64")}`)],
    [...Buffer.from("%PDF-")]);
  assert.equal(bytesBase64(new Uint8Array(0)), "");
  assert.equal(bytesBase64(new Uint8Array([104, 105]).buffer), bytesBase64(new Uint8Array([104, 105])));
  assert.equal(bytesText(new TextEncoder().encode("Različica ✓")), "Različica ✓");
  assert.equal(nodePlatform.textBlob("x", "text/html").type, "text/html;charset=utf-8");

  // The page's copy (the window's atob/btoa) gives the same bytes.
  const window = page();
  assert.equal(window.TarvoOfficePlatform.bytesBase64(bytes), text);
});

test("storage falls back to local storage under the scoped keys when IndexedDB is unavailable", async () => {
  const failingIndexedDb = {
    open() {
      const request = {};
      setTimeout(() => request.onerror && request.onerror(new Error("blocked")), 0);
      return request;
    },
  };
  for (const indexedDB of [undefined, failingIndexedDb]) {
    const window = page({ beforeScripts(w) { if (indexedDB) w.indexedDB = indexedDB; } });
    const web = window.TarvoOfficePlatform.createWebPrimitives(window,
      { appId: "tarvo-slidora", storageNamespace: "Tarvo Zunda!!" });
    assert.equal(await web.storage.set("recovery", { data: { slides: 2 } }), true);
    assert.equal(window.localStorage.getItem("tarvo-zunda-:platform:tarvo-slidora:recovery"), '{"data":{"slides":2}}');
    assert.equal(json(await web.storage.get("recovery")).data.slides, 2);
    assert.equal(await web.suiteStorage.set("settings", { a: 1 }), true);
    assert.ok(window.localStorage.getItem("tarvo-zunda-:suite:settings"));
    assert.equal(await web.storage.get("missing"), null);
    assert.equal(await web.storage.delete("recovery"), true);
    assert.equal(await web.storage.get("recovery"), null);
    window.localStorage.setItem("tarvo-zunda-:suite:broken", "{not json");
    assert.equal(await web.suiteStorage.get("broken"), null);
  }
});

test("recent lists keep one row per path, newest first, within their caps", async () => {
  const window = page();
  const web = window.TarvoOfficePlatform.createWebPrimitives(window, { appId: "tarvo-slidora" });
  assert.deepEqual(json(await web.recentFiles.record({ path: "  " })), []);
  await web.recentFiles.record({ path: "a.tslid" });
  await web.recentFiles.record({ name: "b.tslid" });
  const rows = json(await web.recentFiles.record({ path: "a.tslid", name: "Lesson A" }));
  assert.deepEqual(rows.map((row) => [row.path, row.name, row.format, row.appId]),
    [["a.tslid", "Lesson A", "tslid", "tarvo-slidora"], ["b.tslid", "b.tslid", "tslid", "tarvo-slidora"]]);
  assert.ok(!Number.isNaN(Date.parse(rows[0].lastOpenedAt)));

  for (let index = 0; index < 21; index += 1) await web.recentFiles.record({ path: `p${index}.tslid` });
  const app = json(await web.recentFiles.list());
  assert.equal(app.length, 20);
  assert.equal(app[0].path, "p20.tslid");
  assert.ok(!app.some((row) => row.path === "a.tslid" || row.path === "b.tslid"));
  assert.deepEqual(json(await web.recentFiles.remove("p20.tslid")).map((row) => row.path)[0], "p19.tslid");

  for (let index = 0; index < 101; index += 1) {
    await web.suiteRecentFiles.record({ path: `s${index}.odp`, appId: "tarvo-other", lastOpenedAt: "2020-01-01T00:00:00.000Z" });
  }
  const suite = json(await web.suiteRecentFiles.list());
  assert.equal(suite.length, 100);
  assert.deepEqual([suite[0].path, suite[0].appId, suite[0].lastOpenedAt, suite[0].format],
    ["s100.odp", "tarvo-other", "2020-01-01T00:00:00.000Z", "odp"]);
  assert.equal(suite.at(-1).path, "s1.odp");
});

test("suite file hand-off: get reads, take removes, bad entries read as none", async () => {
  const window = page();
  const web = window.TarvoOfficePlatform.createWebPrimitives(window, { appId: "tarvo-slidora" });
  const record = { version: 1, name: "Lesson.tslid", type: "application/zip", format: "tslid", appId: "tarvo-files",
    createdAt: "2024-01-01T00:00:00.000Z", size: 3, base64: Buffer.from([1, 2, 3]).toString("base64") };
  window.localStorage.setItem("tarvo-zunda:suite:web-open:abc", JSON.stringify(record));
  const read = await web.suiteFileHandoff.get("web-open:abc");
  assert.equal(read.key, "web-open:abc");
  assert.deepEqual([...read.bytes], [1, 2, 3]);
  assert.ok(window.localStorage.getItem("tarvo-zunda:suite:web-open:abc"), "get leaves the entry");
  const taken = await web.suiteFileHandoff.take("web-open:abc");
  assert.equal(taken.name, "Lesson.tslid");
  assert.equal(window.localStorage.getItem("tarvo-zunda:suite:web-open:abc"), null);
  assert.equal(await web.suiteFileHandoff.take("web-open:abc"), null);
  window.localStorage.setItem("tarvo-zunda:suite:web-open:bad", JSON.stringify({ base64: "%%%" }));
  assert.equal(await web.suiteFileHandoff.get("web-open:bad"), null);
});

test("clipboard primitives read the rich item and fall back to plain text", async () => {
  const writes = [];
  let failWrites = 0;
  const window = page({
    beforeScripts(w) {
      w.ClipboardItem = class { constructor(parts) { this.parts = parts; } };
      const items = [{
        types: ["image/png", "text/plain", "web application/x-tarvo-office", "text/html"],
        getType: async (type) => ({ text: async () => `<${type}>` }),
      }];
      Object.defineProperty(w.navigator, "clipboard", { value: {
        read: async () => items,
        readText: async () => "plain",
        writeText: async (text) => { writes.push({ text }); },
        write: async ([item]) => {
          if (failWrites > 0) { failWrites -= 1; throw new Error("refused"); }
          writes.push(Object.keys(item.parts));
        },
      } });
    },
  });
  const web = window.TarvoOfficePlatform.createWebPrimitives(window, {});
  const read = await web.clipboard.read();
  assert.deepEqual([read.text, read.html, read.office, read.svg, read.items.length],
    ["<text/plain>", "<text/html>", "<web application/x-tarvo-office>", "", 1]);

  const png = `data:image/png;base64,${Buffer.from([137, 80, 78, 71]).toString("base64")}`;
  assert.equal(await web.clipboard.write({ text: "t", html: "<b>t</b>", office: "{}", svg: "<svg/>", png }), true);
  failWrites = 1;
  assert.equal(await web.clipboard.write({ text: "t", html: "<b>t</b>", office: "{}" }), true);
  failWrites = 2;
  assert.equal(await web.clipboard.write({ text: "t", html: "<b>t</b>" }), true);
  assert.equal(await web.clipboard.write({ text: "only" }), true);
  assert.deepEqual(json(writes), [
    ["text/plain", "text/html", "web application/x-tarvo-office", "image/svg+xml", "image/png"],
    ["text/plain", "text/html"],
    { text: "t" },
    { text: "only" },
  ]);
});

test("notifications use the system notifier when granted, else a document event", async () => {
  const shown = [];
  const window = page({
    beforeScripts(w) {
      w.Notification = class { constructor(title, options) { shown.push([title, options.body, options.tag]); } };
      w.Notification.permission = "default";
    },
  });
  const web = window.TarvoOfficePlatform.createWebPrimitives(window, { appName: "Tarvo Slidora" });
  const events = [];
  window.document.addEventListener("tarvo:notification", (event) => events.push(json(event.detail)));
  assert.deepEqual(json(web.notifications.show({ body: "Saved", tag: "save" })), { shown: true, method: "event" });
  assert.deepEqual(events, [{ title: "Tarvo Slidora", body: "Saved", tag: "save" }]);
  window.Notification.permission = "granted";
  assert.deepEqual(json(web.suiteNotifications.show({ title: "T", body: "B" })), { shown: true, method: "notification" });
  assert.deepEqual(shown, [["T", "B", undefined]]);
});

test("readDataUrl and the hidden file input", async () => {
  const window = page();
  const web = window.TarvoOfficePlatform.createWebPrimitives(window, {});
  const file = new window.File(["hello"], "a.txt", { type: "text/plain" });
  assert.equal(await web.readDataUrl(file), "data:text/plain;base64,aGVsbG8=");
  await assert.rejects(web.readDataUrl({}), /File could not be read\./);

  // No File System Access pickers in jsdom: a hidden input is offered and settles once.
  const picking = web.pickFile([{ name: "Images", extensions: ["png"] }]);
  const input = window.document.querySelector("input[type=file]");
  assert.equal(input.accept, "image/png,.png");
  input.dispatchEvent(new window.Event("cancel"));
  assert.equal(await picking, null);
  assert.equal(window.document.querySelector("input[type=file]"), null, "the input is removed");

  const chosen = web.pickFile([{ name: "Files", extensions: ["txt"] }]);
  const second = window.document.querySelector("input[type=file]");
  Object.defineProperty(second, "files", { value: [file] });
  second.dispatchEvent(new window.Event("change"));
  second.dispatchEvent(new window.Event("cancel"));
  const picked = await chosen;
  assert.equal(picked.handle, null);
  assert.equal(picked.file.name, "a.txt");

  const bare = loadScripts([PLATFORM], { beforeScripts(w) { delete w.FileReader; } });
  await assert.rejects(bare.TarvoOfficePlatform.createWebPrimitives(bare, {}).readDataUrl(file), /FileReader is unavailable\./);
});

test("saveBlob writes through a handle, asks the picker otherwise, and treats abort as cancel", async () => {
  const asked = [];
  const written = [];
  let abort = false;
  const fileHandle = (name) => ({
    name,
    async createWritable() {
      return { write: async (blob) => written.push([name, blob.size]), close: async () => {} };
    },
  });
  const window = page({
    beforeScripts(w) {
      Object.defineProperty(w, "isSecureContext", { value: true });
      w.showOpenFilePicker = async () => [];
      w.showSaveFilePicker = async (options) => {
        asked.push(json(options));
        if (abort) throw Object.assign(new Error("closed"), { name: "AbortError" });
        return fileHandle(options.suggestedName);
      };
    },
  });
  const web = window.TarvoOfficePlatform.createWebPrimitives(window, { appName: "Tarvo Slidora", extension: "tslid" });
  assert.equal(web.canFsAccess, true);
  const blob = new window.Blob(["abc"]);
  const first = await web.saveBlob(blob, "Lesson.tslid");
  assert.deepEqual([first.canceled, first.name, first.path, first.web], [false, "Lesson.tslid", "Lesson.tslid", true]);
  assert.deepEqual(asked[0].types, [{ description: "Tarvo Slidora", accept: { "application/octet-stream": [".tslid"] } }]);
  await web.saveBlob(blob, "ignored.tslid", null, first.handle);
  assert.equal(asked.length, 1, "a given handle is written without asking");
  abort = true;
  assert.deepEqual(json(await web.saveBlob(blob, "x.pdf")), { canceled: true });
  assert.deepEqual(written, [["Lesson.tslid", 3], ["Lesson.tslid", 3]]);
});

test("the facade prefers mapped host functions and answers unsupported without them", async () => {
  const window = page();
  const { createFacade } = window.TarvoOfficePlatform;
  const calls = [];
  const api = {
    openMedia(kind) { calls.push(["openMedia", kind, this === api]); return { canceled: false }; },
    pickImage() { calls.push(["pickImage"]); },
    clipboardReadText: async () => "host text",
    clipboardWriteHtml: async (html, text) => { calls.push(["html", html, text]); return true; },
    clipboardWriteText: async (text) => { calls.push(["text", text]); return true; },
    onSuiteIntent: () => "not a function",
  };
  const facade = createFacade({ mode: "desktop", api, config: { extension: "tslid" }, web: null, map: { pickMedia: "pickImage" } });
  assert.ok(Object.isFrozen(facade));
  assert.deepEqual([facade.mode, facade.primaryFormat, json(facade.formats)], ["desktop", "tslid", ["tslid"]]);
  await facade.pickMedia("image");
  assert.deepEqual(calls.pop(), ["pickImage"]);
  assert.equal(await facade.clipboard.readText(), "host text");
  assert.deepEqual(json(await facade.clipboard.read()), { text: "host text", html: "", office: "" });
  await facade.clipboard.write({ html: "<i>x</i>", text: "x" });
  await facade.clipboard.write({ text: "y" });
  assert.deepEqual(calls.splice(0), [["html", "<i>x</i>", "x"], ["text", "y"]]);
  assert.equal(typeof facade.suiteIntents.on(() => {}), "function");

  const bare = createFacade({ mode: "web", api: { openMedia: 1 }, web: null });
  const answers = await Promise.all([
    bare.pickMedia("image"), bare.print(), bare.openExternal("https://example.org"), bare.clipboard.readText(),
    bare.clipboard.writeText("x"), bare.clipboard.write({ text: "x" }), bare.recovery.save({ data: 1 }), bare.recovery.get(),
    bare.recovery.clear(), bare.fonts.listSystemFonts(), bare.suiteStorage.get("k"), bare.suiteStorage.set("k", 1),
    bare.suiteStorage.delete("k"), bare.suiteRecentFiles.list(), bare.suiteNotifications.show({}),
    bare.suiteIntents.send({ action: "open" }),
  ]);
  assert.deepEqual(json(answers), [
    { canceled: true, unsupported: true }, { canceled: true, unsupported: true }, false, "", false, false,
    { ok: false, unsupported: true }, null, false, [], null, false, false, [], { shown: false, unsupported: true },
    { delivered: false, launched: false, unavailable: true },
  ]);
});

test("install publishes the facade, the legacy global, aliases and the platform mark", () => {
  const window = page();
  const api = { getProjectPath: () => "" };
  const facade = window.TarvoOfficePlatform.install(window, {
    mode: "web", api, config: {}, web: null, legacyGlobal: "tarvoDesktop", aliases: ["TarvoPlatformAlias"],
  });
  assert.equal(window.TarvoPlatform, facade);
  assert.equal(window.tarvoDesktop, api);
  assert.equal(window.TarvoPlatformAlias, facade);
  assert.equal(window.document.documentElement.getAttribute("data-platform"), "web");
});

test("F11 in the main window toggles maximize once per press; other windows ignore it", async () => {
  for (const label of ["main", "slidora-preview"]) {
    const invoked = [];
    let release;
    const window = page({
      beforeScripts(w) {
        w.TarvoHostInterface = Object.freeze({
          invoke: (command, args) => { invoked.push([command, args]); return new Promise((resolve) => { release = resolve; }); },
          listen: () => () => {},
          currentWindow: () => ({ label }),
        });
      },
    });
    window.TarvoOfficePlatform.install(window, { mode: "desktop", api: {}, config: {} });
    const press = (repeat) => {
      const event = new window.KeyboardEvent("keydown", { key: "F11", repeat, cancelable: true, bubbles: true });
      window.document.body.dispatchEvent(event);
      return event.defaultPrevented;
    };
    press(false);
    press(true);
    await new Promise((resolve) => setTimeout(resolve, 0));
    press(false); // still toggling
    if (label === "main") {
      assert.deepEqual(json(invoked), [["host:window-toggle-maximize", {}]]);
      release(true);
      await new Promise((resolve) => setTimeout(resolve, 0));
      assert.equal(press(false), true);
      await new Promise((resolve) => setTimeout(resolve, 0));
      assert.equal(invoked.length, 2);
    } else {
      assert.deepEqual(invoked, []);
    }
  }
});
