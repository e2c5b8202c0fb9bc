// The editor page's host bridge in jsdom over a recording fake of the host's script interface: the
// project commands keep files by token as the host does, the evidence commands sign with a real
// Ed25519 key, the owner question is scripted, and every call lands in one log in order.
"use strict";

const crypto = require("node:crypto");
const { loadScripts } = require("./page-loader");
const { OFFICE, createSigningIdentity, installWebView } = require("./archive-env");

const BRIDGE_SCRIPTS = [
  `${OFFICE}tarvo-i18n.js`,
  "assets/i18n/i18n.js",
  `${OFFICE}tarvo-platform.js`,
  `${OFFICE}tarvo-package-core.js`,
  `${OFFICE}tarvo-student-owner.js`,
  `${OFFICE}tarvo-entry-stream.js`,
  `${OFFICE}tarvo-zunda-package-browser.js`,
  `${OFFICE}tarvo-zunda-schema.js`,
  "editor/assets/js/slidora-platform-config.js",
  "editor/assets/js/tarvo-slidora-host.js",
  "editor/assets/js/tarvo-web-platform.js",
  `${OFFICE}tarvo-ui.js`,
];

const OWNER = Object.freeze({ firstName: "Ana", lastName: "Horvat" });

function deferred() {
  let resolve;
  let reject;
  const promise = new Promise((ok, fail) => { resolve = ok; reject = fail; });
  return { promise, resolve, reject };
}

// The key under which a command asked for bytes by token answers its token, where the answer is bytes
// alone; in an answer object `packageBase64` becomes `packageToken` and `bytesBase64` `bytesToken`.
const TOKEN_KEYS = Object.freeze({ read_recording_take: "takeToken" });

// `handlers` overrides single commands: (args, fake) -> answer (a throw rejects with its message).
// The interface takes posted bytes and offers bytes by token, as the host does; the handlers still see
// and answer Base64, translated where the page crosses to the host.
function createFakeHost({ identity = createSigningIdentity(), handlers = {} } = {}) {
  const fake = {
    calls: [],
    listeners: new Map(),
    files: new Map(), // token -> { path, bytes (Buffer or null) }
    saveAnswers: [], // paths (or null) the save dialog answers, oldest first
    openAnswers: [], // paths (or null) the open dialog answers
    launchPath: null,
    recent: [],
    takes: new Map(), // take id -> Buffer
    settings: null,
    ownerAnswers: [], // the owner question's answers (an answer object, or null for cancel)
    nextToken: 1,
    // Names of the project and window commands in the order they were called (evidence calls left out).
    sequence() {
      return fake.calls.map((call) => call.command).filter((name) => !name.startsWith("evidence_"));
    },
    callsOf(command) {
      return fake.calls.filter((call) => call.command === command).map((call) => call.args);
    },
    emit(name, payload) {
      for (const handler of [...(fake.listeners.get(name) || [])]) handler({ event: name, payload });
    },
    addFile(path, bytes) {
      const token = `token-${fake.nextToken++}`;
      fake.files.set(token, { path, bytes: bytes ? Buffer.from(bytes) : null });
      return token;
    },
    target(path) {
      const entry = [...fake.files.entries()].find(([, file]) => file.path === path);
      if (!entry || !entry[1].bytes) throw new Error("The file could not be opened.");
      return { path, token: fake.addFile(path, entry[1].bytes), packageBase64: entry[1].bytes.toString("base64") };
    },
  };

  const defaults = {
    evidence_identity: () => ({ signerId: identity.signerId, publicSpki: identity.publicSpki }),
    evidence_sign: ({ payload }) => crypto.sign(null, Buffer.from(payload, "utf8"), identity.privateKey).toString("base64"),
    evidence_verify: ({ publicKey, signature, payload }) =>
      crypto.verify(null, Buffer.from(payload, "utf8"), crypto.createPublicKey(publicKey), Buffer.from(signature, "base64")),
    pick_save: ({ kind }) => {
      const path = fake.saveAnswers.shift();
      if (!path) return null;
      return { token: fake.addFile(path, null), path, format: kind };
    },
    write_project: ({ token, bytesBase64 }) => {
      const file = fake.files.get(token);
      if (!file) throw new Error("The file session is unknown.");
      file.bytes = Buffer.from(bytesBase64, "base64");
      for (const other of fake.files.values()) if (other.path === file.path) other.bytes = file.bytes;
      return null;
    },
    pick_project: () => {
      const path = fake.openAnswers.shift();
      return path ? fake.target(path) : null;
    },
    open_recent_project: ({ path }) => fake.target(path),
    launch_project: () => {
      const path = fake.launchPath;
      fake.launchPath = null;
      return path ? fake.target(path) : null;
    },
    record_recent_project: ({ token }) => {
      const path = fake.files.get(token).path;
      fake.recent = [path, ...fake.recent.filter((entry) => entry !== path)];
      return null;
    },
    list_recent_projects: () => fake.recent,
    read_recording_take: ({ id }) => {
      if (!fake.takes.has(id)) throw new Error("The recording take is no longer available.");
      return fake.takes.get(id).toString("base64");
    },
    discard_recording_take: ({ id }) => fake.takes.delete(id),
    allow_recording_setup: () => null,
    open_recording: () => true,
    preferences_read: () => fake.settings,
    preferences_write: ({ settings }) => {
      fake.settings = settings;
      return null;
    },
    set_project_dirty: () => null,
    finish_close: () => null,
    "host:open-url": () => null,
  };
  const commands = { ...defaults, ...handlers };
  // What the fake answers when a test's own handler passes a call on.
  fake.answerAsHost = (command, args) => defaults[command](args, fake);

  const transfers = new Map();
  let nextTransfer = 1;
  const offer = (base64) => {
    const token = `bytes-${nextTransfer++}`;
    transfers.set(token, Buffer.from(base64, "base64"));
    return token;
  };
  const takeTransfer = (token) => {
    const bytes = transfers.get(token);
    transfers.delete(token);
    if (!bytes) throw new Error("The transferred bytes are no longer available.");
    return bytes;
  };
  const postedArgs = (args) => (typeof args.bytesToken === "string"
    ? { ...args, bytesBase64: takeTransfer(args.bytesToken).toString("base64") } : args);
  const offeredAnswer = (command, args, answer) => {
    if (args.bytesByToken !== true) return answer;
    if (typeof answer === "string") return { [TOKEN_KEYS[command]]: offer(answer) };
    for (const [field, tokenField] of [["packageBase64", "packageToken"], ["bytesBase64", "bytesToken"]]) {
      if (!answer || typeof answer[field] !== "string") continue;
      const { [field]: base64, ...rest } = answer;
      return { ...rest, [tokenField]: offer(base64) };
    }
    return answer;
  };

  fake.hostInterface = {
    invoke(command, args) {
      fake.calls.push({ command, args: JSON.parse(JSON.stringify(args)) });
      const handler = commands[command];
      if (!handler) return Promise.reject(new Error(`${command} is not faked.`));
      try {
        return Promise.resolve(handler(postedArgs(args), fake))
          .then((answer) => JSON.parse(JSON.stringify(offeredAnswer(command, args, answer) ?? null)));
      } catch (error) {
        return Promise.reject(new Error(error.message));
      }
    },
    sha256: async (bytes) => crypto.createHash("sha256").update(bytes).digest("hex"),
    sendBytes: async (bytes) => offer(Buffer.from(bytes).toString("base64")),
    receiveBytes: async (token) => new Uint8Array(takeTransfer(token)),
    listen(name, handler) {
      if (!fake.listeners.has(name)) fake.listeners.set(name, new Set());
      fake.listeners.get(name).add(handler);
      return () => fake.listeners.get(name).delete(handler);
    },
    currentWindow: () => ({ label: "main" }),
  };
  return fake;
}

// The editor's host API with the bridge over a fake host. `editor` becomes TarvoSlidesEditor.
function bridgePage({ host = createFakeHost(), editor = null, scripts = BRIDGE_SCRIPTS } = {}) {
  const window = loadScripts(scripts, {
    beforeScripts(win) {
      installWebView(win);
      win.TarvoHostInterface = host.hostInterface;
      win.TarvoStudentOwnerUI = {
        async prompt() {
          host.calls.push({ command: "owner-prompt", args: {} });
          const answer = host.ownerAnswers.length ? host.ownerAnswers.shift() : OWNER;
          return answer ? win.TarvoStudentOwner.names(answer) : null;
        },
      };
      if (editor) win.TarvoSlidesEditor = editor;
    },
  });
  return { window, host, desktop: window.tarvoDesktop };
}

// A presentation document as the editor hands it to a save.
function presentation(title = "Volcanoes", extra = {}) {
  return {
    metadata: { id: "presentation-1", title },
    slides: [{ id: "slide-1", objects: [{ id: "object-1", type: "text", content: { text: "Lava" } }] }],
    ...extra,
  };
}

// What the host holds at a path, inspected by the page's own archive module.
async function inspectFile(page, path) {
  const file = [...page.host.files.values()].find((entry) => entry.path === path && entry.bytes);
  if (!file) throw new Error(`nothing was written to ${path}`);
  const bytes = new page.window.Uint8Array(file.bytes.length);
  bytes.set(file.bytes);
  return page.window.TarvoZundaPackageBrowser.inspect(bytes, {
    schema: "tarvo.slidora", version: 1, mime: "application/vnd.tarvo.slidora+zip", app: "Tarvo Slidora",
    kind: "presentation", contentPath: "presentation.json",
  });
}

const json = (value) => JSON.parse(JSON.stringify(value));
const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

module.exports = { BRIDGE_SCRIPTS, OWNER, bridgePage, createFakeHost, deferred, flush, inspectFile, json, presentation };
