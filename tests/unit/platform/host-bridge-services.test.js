"use strict";
// The smaller services of the desktop bridge: the signing service over the host's evidence commands,
// settings in the host's settings file with the browser store behind it, recent files, the recovery
// copy's project path, the evidence of the current project, links, and a plain browser without any of it.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { loadScripts } = require("../support/page-loader");
const { BRIDGE_SCRIPTS, bridgePage, createFakeHost, json, presentation } = require("../support/host-bridge-env");

test("the page globals: the signing service and the bridge factory in the host, nothing in a plain browser", () => {
  const page = bridgePage();
  assert.equal(page.window.TarvoPlatform.mode, "desktop");
  assert.ok(Object.isFrozen(page.window.TarvoSlidoraHost));
  assert.deepEqual(Object.keys(page.window.TarvoSlidoraHost), ["bridge"]);
  assert.deepEqual(Object.keys(page.window.TarvoHostEvidence), ["identity", "sign", "verify", "sha256"]);

  const browser = loadScripts(BRIDGE_SCRIPTS.filter((script) => !script.endsWith("tarvo-ui.js")));
  assert.equal(browser.TarvoSlidoraHost, undefined);
  assert.equal(browser.TarvoHostEvidence, undefined);
  assert.equal(browser.TarvoPlatform.mode, "web");
});

// The names a host source table serves: `{"name",` at the start of an entry.
function hostCommandNames(file) {
  const source = fs.readFileSync(path.resolve(__dirname, "../../../host/src/core", file), "utf8");
  return [...source.matchAll(/^\s*\{"([a-z_]+|host:[a-z-]+)",/gm)].map((match) => match[1]);
}

test("the bridge keeps every member of the web variant and asks the host only for commands it serves", () => {
  const page = bridgePage();
  const web = loadScripts(BRIDGE_SCRIPTS.filter((script) => !script.endsWith("tarvo-slidora-host.js"))).tarvoDesktop;
  const missing = Object.keys(web).filter((name) => typeof page.desktop[name] !== "function");
  assert.deepEqual(missing, [], "a member the browser offers is there in the host too");

  const served = new Set([...hostCommandNames("dispatcher.cpp"), ...hostCommandNames("facilities.cpp")]);
  assert.ok(served.has("write_project") && served.has("host:open-url"), "the host's tables are read");
  const bridgeSource = fs.readFileSync(path.resolve(__dirname, "../../../editor/assets/js/tarvo-slidora-host.js"), "utf8");
  const asked = new Set([...bridgeSource.matchAll(/"([a-z]+(?:_[a-z]+)+|host:[a-z-]+)"/g)].map((match) => match[1]));
  assert.ok(asked.has("pick_save"), "the bridge's commands are read");
  assert.deepEqual([...asked].filter((name) => !served.has(name)), [], "every command the bridge asks for is in a host table");
});

test("the signing service passes its arguments to the evidence commands and answers theirs", async () => {
  const page = bridgePage();
  const evidence = page.window.TarvoHostEvidence;
  const identity = await evidence.identity("");
  await evidence.identity(identity.signerId);
  const signature = await evidence.sign(identity.signerId, "{\"a\":1}");
  assert.equal(await evidence.verify(identity.publicSpki, signature, "{\"a\":1}"), true);
  assert.equal(await evidence.verify(identity.publicSpki, signature, "{\"a\":2}"), false);
  assert.deepEqual(page.host.calls.map((call) => [call.command, Object.keys(call.args)]), [
    ["evidence_identity", ["signerId"]], ["evidence_identity", ["signerId"]], ["evidence_sign", ["signerId", "payload"]],
    ["evidence_verify", ["publicKey", "signature", "payload"]], ["evidence_verify", ["publicKey", "signature", "payload"]],
  ]);
  assert.equal(page.host.calls[0].args.signerId, null, "an empty id asks for the default identity");
  assert.equal(page.host.calls[1].args.signerId, identity.signerId);
});

test("settings come from the host's file, else from the browser store; other keys stay in the browser", async () => {
  const page = bridgePage();
  const store = page.window.TarvoOfficePlatform.createWebPrimitives(page.window, { appId: "tarvo-slidora" }).suiteStorage;
  assert.equal(await page.desktop.suiteStorageGet("settings"), null, "no file and nothing stored");
  await store.set("settings", { theme: "light" });
  for (const hostAnswer of [null, {}]) {
    page.host.settings = hostAnswer;
    assert.deepEqual(json(await page.desktop.suiteStorageGet("settings")), { theme: "light" });
  }
  assert.equal(await page.desktop.suiteStorageSet("settings", { theme: "dark", language: "hr" }), true);
  assert.deepEqual(json(await page.desktop.suiteStorageGet("settings")), { theme: "dark", language: "hr" });
  assert.deepEqual(json(await store.get("settings")), { theme: "light" }, "the browser copy is left alone");

  assert.equal(await page.desktop.suiteStorageSet("recent-files", [{ path: "a" }]), true);
  assert.deepEqual(json(await store.get("recent-files")), [{ path: "a" }]);
  assert.deepEqual(json(await page.desktop.suiteStorageGet("recent-files")), [{ path: "a" }]);
  assert.equal(page.host.callsOf("preferences_write").length, 1);

  const failing = bridgePage({ host: createFakeHost({ handlers: { preferences_read: () => { throw new Error("The settings file is damaged."); } } }) });
  await assert.rejects(failing.desktop.suiteStorageGet("settings"), { message: "The settings file is damaged." });
});

test("recent files, the recovery copy's path, the current evidence and links", async () => {
  const page = bridgePage();
  page.host.recent = ["/school/Trees.tslid", "C:\\Users\\ana\\Leaves.tslid"];
  assert.deepEqual(json(await page.desktop.getRecentProjects()), [
    { path: "/school/Trees.tslid", name: "Trees.tslid", format: "tslid" },
    { path: "C:\\Users\\ana\\Leaves.tslid", name: "Leaves.tslid", format: "tslid" },
  ]);

  await page.desktop.saveRecovery({ data: { slides: [] } });
  assert.equal((await page.desktop.getRecovery()).projectPath, "");
  assert.deepEqual(json(await page.desktop.getCurrentEvidence()), { available: false, reason: "unsaved", app: "Tarvo Slidora" });

  page.host.saveAnswers.push("/school/Trees.tslid");
  const saved = await page.desktop.saveProject(presentation("Trees"), "trees", []);
  page.desktop.setDirtyState(true);
  await page.desktop.saveRecovery({ data: { slides: [] }, projectPath: "/elsewhere.tslid" });
  const record = await page.desktop.getRecovery();
  assert.equal(record.projectPath, "/school/Trees.tslid");
  assert.deepEqual(json(record.data), { slides: [] });
  const evidence = await page.desktop.getCurrentEvidence();
  assert.deepEqual(json(evidence), {
    available: true, app: "Tarvo Slidora", path: "/school/Trees.tslid", manifest: json(saved.manifest),
    authorship: json(saved.authorship), verification: json(saved.verification), dirty: true,
  });

  assert.equal(await page.desktop.openExternal("https://example.org/help"), true);
  assert.deepEqual(page.host.callsOf("host:open-url"), [{ url: "https://example.org/help" }]);
  const refusing = bridgePage({ host: createFakeHost({ handlers: { "host:open-url": () => { throw new Error("The address is outside the link scope."); } } }) });
  await assert.rejects(refusing.desktop.openExternal("file:///etc/passwd"), { message: "The address is outside the link scope." });
});

// Every byte value, so the data address made in the page matches the host's Base64 exactly.
const EVERY_BYTE = Buffer.from(Array.from({ length: 256 }, (_, value) => value)).toString("base64");

test("picked media: the host's answer typed and checked, a file above 80 MiB asked for without its bytes", async () => {
  const answers = [
    { name: "Clip.MOV", extension: "mov", size: 256, bytesBase64: EVERY_BYTE },
    { name: "Song.m4a", extension: "m4a", size: 3, bytesBase64: "AAAA" },
    { name: "photo.png", extension: "png", size: 3, bytesBase64: "AAAA" },
    { name: "big.mp4", extension: "mp4", size: 90 * 1024 * 1024 },
    null,
    { name: "bad.png", extension: "png", size: -1, bytesBase64: "AAAA" },
  ];
  const host = createFakeHost({ handlers: { pick_attachment: () => answers.shift() } });
  const page = bridgePage({ host });
  const pick = (kind) => page.desktop.openMedia(kind).then((value) => json(value), (error) => error.message);
  const clip = await pick("video");
  assert.deepEqual([clip.mime, clip.dataUrl, clip.bytesBase64, clip.fileName, clip.canceled],
    ["video/quicktime", `data:video/quicktime;base64,${EVERY_BYTE}`, EVERY_BYTE, "Clip.MOV", false]);
  assert.equal((await pick("audio")).mime, "audio/mp4");
  assert.equal((await pick("image")).url, "data:image/png;base64,AAAA");
  const big = await pick("video");
  assert.deepEqual([big.tooLarge, big.size, big.dataUrl], [true, 90 * 1024 * 1024, undefined]);
  assert.deepEqual(await pick("video"), { canceled: true });
  assert.equal(await pick("image"), "The file could not be loaded.");
  assert.deepEqual(host.callsOf("pick_attachment")[0],
    { kind: "video", maxBytes: 80 * 1024 * 1024, language: "en", bytesByToken: true });
});

test("slide pictures are offered where the user agent names Linux, and reach the export module's image", async () => {
  const page = bridgePage();
  const agents = [
    ["Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15", true],
    ["Mozilla/5.0 (X11; linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36", true],
    ["Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36 Edg/120.0", false],
  ];
  const calls = [];
  page.window.TarvoSlidoraNativeExport = { image: async (...args) => calls.push(args) && { canceled: true } };
  for (const [agent, offered] of agents) {
    Object.defineProperty(page.window.navigator, "userAgent", { value: agent, configurable: true });
    const desktop = page.window.TarvoSlidoraHost.bridge({});
    assert.equal(typeof desktop.exportSlideImage === "function", offered, agent);
    assert.equal(typeof desktop.exportAllSlideImages === "function", offered, agent);
    if (!offered) continue;
    await desktop.exportSlideImage("deck", "s2", "png", "Deck - Two", { percent: 200 });
    await desktop.exportAllSlideImages("deck", "webp", "Deck", { quality: 50 });
  }
  assert.deepEqual(calls.slice(0, 2), [["deck", "s2", "png", "Deck - Two", { percent: 200 }], ["deck", null, "webp", "Deck", { quality: 50 }]]);
});

test("the clip capture members call their host commands in order and hand back the host's answers", async () => {
  const host = createFakeHost({ handlers: {
    begin_asset_capture: () => null,
    append_asset_capture_chunk: ({ track }) => { if (track !== "audio" && track !== "video") throw new Error("Unknown asset recording track."); return null; },
    encode_asset_capture: () => ({ mimeType: "audio/wav", size: 44 }),
    read_asset_capture_chunk: () => "UklGRg==",
    discard_asset_capture: () => null,
  } });
  const page = bridgePage({ host });
  const desktop = page.desktop;
  assert.equal(await desktop.beginAssetCapture(), null);
  assert.equal(await desktop.appendAssetCaptureChunk("audio", "AAAA"), null);
  await assert.rejects(desktop.appendAssetCaptureChunk("Audio", "AAAA"), { message: "Unknown asset recording track." });
  assert.deepEqual(json(await desktop.encodeAssetCapture(48000, 10, 2000, false)), { mimeType: "audio/wav", size: 44 });
  assert.equal(await desktop.readAssetCaptureChunk(0, 262144), "UklGRg==");
  assert.equal(await desktop.discardAssetCapture(), null);
  assert.deepEqual(host.sequence(), ["begin_asset_capture", "append_asset_capture_chunk", "append_asset_capture_chunk",
    "encode_asset_capture", "read_asset_capture_chunk", "discard_asset_capture"]);
  assert.deepEqual(host.callsOf("append_asset_capture_chunk")[0], { track: "audio", bytes: "AAAA" });
  assert.deepEqual(host.callsOf("encode_asset_capture")[0], { sampleRate: 48000, frameRate: 10, durationMs: 2000, camera: false });
  assert.deepEqual(host.callsOf("read_asset_capture_chunk")[0], { offset: 0, length: 262144 });
});

test("text to curves hands the laid-out words to the host and answers its layers with the frame's box", async () => {
  const layers = [{ fill: "#ff0000", subpaths: [{ closed: true, nodes: [] }] }];
  const host = createFakeHost({ handlers: { text_to_curves: () => ({ layers }) } });
  const desktop = bridgePage({ host }).desktop;
  const frame = (id, x) => ({ id, type: "text", x, y: 20, width: 300, height: 90, rotation: 12, style: { flipX: true } });
  const deck = {
    slides: [{ id: "s1", objects: [frame("t", 10)] }, { id: "s2", objects: [frame("t", 500)] }],
    master: { id: "m", objects: [], topObjects: [frame("top", 40)] },
    masterPages: [{ id: "m2", objects: [frame("lower", 70)] }],
  };
  const layout = { width: 300, height: 90, runs: [{ text: "Hi", x: 0, top: 0, height: 20, fontFamily: "Inter", fontSize: 16 }] };
  const geometry = (x) => ({ x, y: 20, width: 300, height: 90, rotation: 12, flipX: true, flipY: false });
  const cases = [["s2", "slide", "t", geometry(500)], ["s1", "masterTop", "top", geometry(40)], ["s1", "master", "lower", geometry(70)],
    ["s1", "master", "top", {}]];
  for (const [slideId, scope, id, expected] of cases) {
    const answer = json(await desktop.convertTextToCurves(deck, slideId, scope, id, layout));
    assert.deepEqual(answer, { layers, geometry: expected }, `${scope} ${id}`);
  }
  assert.deepEqual(json(host.callsOf("text_to_curves")[0]), { layout });
});
