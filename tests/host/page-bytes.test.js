"use strict";
// The web process extension's road for large payloads in the real web view: a 20 MB project opened
// and saved through it is byte for byte what the asset origin's road gives, and bytes hashed through
// it give Node's SHA-256, as the engine's digest does without it; only the page's main
// frame sees its object; and a host without the extension beside it opens and saves over the asset
// origin.
const test = require("node:test");
const assert = require("node:assert/strict");
const crypto = require("node:crypto");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startHost, harness } = require("./support/host");
const { projectArchive } = require("./support/project-archive");

const noise = crypto.createHash("sha256").update("page bytes").digest();
const twentyMB = Buffer.concat(Array.from({ length: 625000 }, (_, index) => Buffer.from(noise.map((byte) => byte ^ (index & 0xff)))));
const project = projectArchive({ "media/varied.bin": twentyMB });
const sha256 = (bytes) => crypto.createHash("sha256").update(bytes).digest("hex");

function page(body, ...args) {
  return `return await (async function () { ${body} })(...${JSON.stringify(args)});`;
}

// Opens the chosen project on one road and saves the page's bytes to the next chosen file on the same
// road: the page's byte helpers ("helpers", the extension where it runs) or the asset origin's
// addresses called directly. Answers the SHA-256 of the bytes the page held.
const OPEN_AND_SAVE = `
  const [road] = arguments;
  const host = TarvoHostInterface;
  const receive = road === "helpers" ? host.receiveBytes
    : async (token) => new Uint8Array(await (await fetch("/host-bytes/" + token, { cache: "no-store" })).arrayBuffer());
  const send = road === "helpers" ? host.sendBytes
    : async (bytes) => (await fetch("/host-bytes/", { method: "POST", body: bytes, cache: "no-store" })).text();
  const opened = await host.invoke("pick_project", { bytesByToken: true });
  const bytes = await receive(opened.packageToken);
  const digest = [...new Uint8Array(await crypto.subtle.digest("SHA-256", bytes))].map((b) => b.toString(16).padStart(2, "0")).join("");
  const target = await host.invoke("pick_save", { kind: "tslid", title: road });
  await host.invoke("write_project", { token: target.token, bytesBase64: "", bytesToken: await send(bytes, target.token) });
  return digest;`;

// The page's SHA-256 of a few byte arrays (none, a text, a slice of a larger buffer that starts past
// its first byte) against Node's.
const PATTERN_LENGTH = 3000010;
const DIGESTS = `
  const pattern = new Uint8Array(${PATTERN_LENGTH}).map((_, index) => (index * 31 + 7) & 0xff);
  const cases = [new Uint8Array(0), new TextEncoder().encode("abc"), pattern.subarray(3, ${PATTERN_LENGTH} - 7)];
  return Promise.all(cases.map((bytes) => TarvoHostInterface.sha256(bytes)));`;
const pattern = Buffer.from(Array.from({ length: PATTERN_LENGTH }, (_, index) => (index * 31 + 7) & 0xff));
const EXPECTED_DIGESTS = [Buffer.alloc(0), Buffer.from("abc"), pattern.subarray(3, PATTERN_LENGTH - 7)].map(sha256);

async function workFolder(t) {
  const folder = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-page-bytes-")));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  fs.writeFileSync(path.join(folder, "Source.tslid"), project);
  return folder;
}

async function lightHost(t, options = {}) {
  const host = await startHost({ ...options, env: { TARVO_HARNESS_MAIN_PAGE: "viewer/index.html" } });
  t.after(() => host.stop());
  await host.waitForPage();
  return host;
}

async function openAndSave(host, folder, road) {
  await host.answerFileDialog(path.join(folder, "Source.tslid"));
  await host.answerFileDialog(path.join(folder, `${road}.tslid`));
  return host.evaluate(page(OPEN_AND_SAVE, road));
}

test("a 20 MB project opens and saves through the extension byte for byte as over the asset origin", async (t) => {
  const folder = await workFolder(t);
  const host = await lightHost(t);
  assert.equal(await host.evaluate("return typeof TarvoPageBytes;"), "object");
  assert.equal(await host.evaluate(`return await TarvoPageBytes.openSend(1, "no-such-token").catch((error) => error.message);`),
    "Choose a project in the file dialog first.", "a save's bytes go to its own destination's folder");
  assert.deepEqual(await host.evaluate(DIGESTS), EXPECTED_DIGESTS, "hashed by the extension");
  assert.equal(await host.evaluate(`try { TarvoPageBytes.sha256(new ArrayBuffer(4)); } catch (error) { return error.message; }`),
    "Only a Uint8Array can be hashed.");
  for (const road of ["helpers", "asset-origin"]) {
    assert.equal(await openAndSave(host, folder, road), sha256(project), `opened on the ${road} road`);
    assert.ok(fs.readFileSync(path.join(folder, `${road}.tslid`)).equals(project), `saved on the ${road} road`);
  }
  // A second save over the first keeps it as the ".bak" and leaves no temporary file.
  await host.answerFileDialog(path.join(folder, "helpers.tslid"));
  await host.answerFileDialog(path.join(folder, "helpers.tslid"));
  assert.equal(await host.evaluate(page(OPEN_AND_SAVE, "helpers")), sha256(project));
  assert.ok(fs.readFileSync(path.join(folder, "helpers.tslid.bak")).equals(project));
  assert.deepEqual(fs.readdirSync(folder).filter((name) => name.startsWith(".tmp")), []);
});

test("only the page's main frame sees the extension's object, frozen", async (t) => {
  const host = await lightHost(t);
  const seen = await host.evaluate(page(`
    const load = (src) => new Promise((resolve, reject) => {
      const frame = document.createElement("iframe");
      frame.onload = () => resolve(frame);
      frame.onerror = reject;
      frame.src = src;
      document.body.append(frame);
    });
    const same = await load(location.href);
    const blob = await load(URL.createObjectURL(new Blob(["<p>blob</p>"], { type: "text/html" })));
    const replaced = (() => { try { window.TarvoPageBytes = null; } catch { /* read-only */ } return window.TarvoPageBytes !== null; })();
    return {
      main: typeof window.TarvoPageBytes,
      frozen: Object.isFrozen(window.TarvoPageBytes),
      kept: replaced,
      iframe: [same.contentWindow.location.protocol, typeof same.contentWindow.TarvoPageBytes, typeof same.contentWindow.TarvoHostInterface],
      blob: [blob.contentWindow.location.protocol, typeof blob.contentWindow.TarvoPageBytes],
    };`));
  assert.deepEqual(seen, {
    main: "object",
    frozen: true,
    kept: true,
    iframe: ["tarvo:", "undefined", "object"],
    blob: ["blob:", "undefined"],
  });
});

test("a host without the extension beside it opens and saves over the asset origin", async (t) => {
  const folder = await workFolder(t);
  const program = path.join(folder, "tarvo-host-harness");
  fs.copyFileSync(harness, program);
  fs.chmodSync(program, 0o755);
  const host = await lightHost(t, { program });
  assert.equal(await host.evaluate("return typeof TarvoPageBytes;"), "undefined");
  assert.deepEqual(await host.evaluate(DIGESTS), EXPECTED_DIGESTS, "hashed by the engine's digest");
  assert.equal(await openAndSave(host, folder, "helpers"), sha256(project));
  assert.ok(fs.readFileSync(path.join(folder, "helpers.tslid")).equals(project));
});
