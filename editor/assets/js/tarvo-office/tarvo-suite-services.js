/*
 * The suite services (`TarvoOfficeSuiteServices`, installed as `TarvoSuite`): the settings store over one
 * settings object, the list of recent documents, and the receiving side of requests from other pages to
 * open a document. The page's platform facade supplies the storage; nothing is cached here, so every read
 * sees what another window wrote last.
 */
(function () {
  "use strict";

  const VERSION = "0.74.0";
  const SETTINGS_KEY = "settings";
  const INTENT_QUEUE_KEY = "zunda:intents:v1";
  const INTENT_CHANNEL = "tarvo-zunda-suite-intents-v1";
  const INTENT_QUEUE_LIMIT = 100;
  const KEY_LIMIT = 160;
  const RECENT_CEILING = 100;
  const RECENT_DEFAULT = 30;
  const UNSAFE_MEMBERS = Object.freeze(["__proto__", "prototype", "constructor"]);

  // The applications of the suite this program knows: their kind and project format.
  const SUITE_APPS = Object.freeze({
    "tarvo-slidora": Object.freeze({ kind: "presentation", format: "tslid" }),
  });

  const DEFAULT_SETTINGS = Object.freeze({
    ui: { appearance: "system", language: "system", scale: 100 },
    user: { name: "", initials: "", organization: "", email: "" },
    fonts: { disabled: [] },
    files: { autosaveRecovery: true, autosaveIntervalSeconds: 30 },
    updates: { channel: "stable", autoCheck: true },
    recent: { limit: RECENT_DEFAULT },
  });

  function install(win, options) {
    const target = win || window;
    const settings = options || {};
    const service = createSuiteServices(target, {
      platform: settings.platform === undefined ? target.TarvoPlatform : settings.platform,
      appId: settings.appId,
      version: settings.version,
    });
    target.TarvoSuite = service;
    if (target.document && target.document.documentElement) target.document.documentElement.setAttribute("data-suite", "tarvo-zunda");
    return service;
  }

  function createSuiteServices(win, options) {
    const platform = options.platform;
    if (!platform) throw new Error("TarvoPlatform is required for Suite Services.");
    const appId = typeof options.appId === "string" && options.appId ? options.appId : "tarvo-slidora";
    // Changes of one page run one after another, so two started together both land.
    let setChain = Promise.resolve();

    async function readSettings() {
      let stored = null;
      try {
        stored = await platform.suiteStorage.get(SETTINGS_KEY);
      } catch (error) {
        // A damaged store must not lock the user out: the defaults answer, and the next change rewrites it.
        console.warn("[Tarvo] Suite settings could not be read:", error && error.message ? error.message : error);
      }
      return mergeSettings(DEFAULT_SETTINGS, stored);
    }

    const settingsStore = Object.freeze({
      all: () => readSettings(),
      async get(key, fallback) {
        const parts = keyParts(key);
        let value = await readSettings();
        for (const part of parts) {
          if (!isPlainObject(value) || !Object.prototype.hasOwnProperty.call(value, part)) return fallback;
          value = value[part];
        }
        return copy(value);
      },
      set(key, value) {
        let parts;
        try {
          parts = keyParts(key);
        } catch (error) {
          return Promise.reject(error);
        }
        const run = setChain.then(() => writeSetting(parts, value));
        setChain = run.catch(() => undefined);
        return run;
      },
    });

    async function writeSetting(parts, value) {
      const merged = await readSettings();
      let node = merged;
      for (const part of parts.slice(0, -1)) {
        if (!isPlainObject(node[part])) node[part] = {};
        node = node[part];
      }
      node[parts[parts.length - 1]] = copy(value);
      const written = await platform.suiteStorage.set(SETTINGS_KEY, merged);
      dispatch(win, "tarvo:suite-settings-changed", { key: parts.join("."), value: copy(value) });
      return written !== false;
    }

    const recent = Object.freeze({
      async list(listOptions) {
        const filter = listOptions || {};
        const rows = await platform.suiteRecentFiles.list();
        let entries = (Array.isArray(rows) ? rows : []).map((row) => normaliseRecentEntry(row, "")).filter(Boolean);
        if (filter.currentApp === true) entries = entries.filter((entry) => entry.appId === appId && entry.format === ownFormat(appId));
        if (filter.appId) entries = entries.filter((entry) => entry.appId === filter.appId);
        if (filter.kind) entries = entries.filter((entry) => entry.kind === filter.kind);
        const formats = Array.isArray(filter.formats) ? filter.formats.map(formatName).filter(Boolean) : [];
        if (formats.length) entries = entries.filter((entry) => formats.includes(entry.format));
        entries.sort((a, b) => (a.lastOpenedAt < b.lastOpenedAt ? 1 : a.lastOpenedAt > b.lastOpenedAt ? -1 : 0));
        return entries.slice(0, await recentLimit(filter.limit));
      },
      async record(entry) {
        const normalised = normaliseRecentEntry(entry, appId);
        if (!normalised) return recent.list({ currentApp: true });
        return platform.suiteRecentFiles.record(normalised);
      },
      remove: (path) => platform.suiteRecentFiles.remove(path),
    });

    async function recentLimit(requested) {
      let limit = Number(requested);
      if (!Number.isFinite(limit) || limit === 0) limit = Number(await settingsStore.get("recent.limit", RECENT_DEFAULT));
      if (!Number.isFinite(limit) || limit === 0) limit = RECENT_DEFAULT;
      return Math.min(RECENT_CEILING, Math.max(1, Math.floor(limit)));
    }

    const listeners = new Set();

    function deliver(intent) {
      for (const listener of [...listeners]) {
        try {
          listener(copy(intent));
        } catch (error) {
          console.warn("[Tarvo] Suite intent listener failed:", error && error.message ? error.message : error);
        }
      }
      dispatch(win, "tarvo:suite-intent", copy(intent));
    }

    async function readQueue() {
      const stored = await platform.suiteStorage.get(INTENT_QUEUE_KEY);
      return Array.isArray(stored) ? stored.filter(isValidIntent) : [];
    }

    async function writeQueue(rows) {
      await platform.suiteStorage.set(INTENT_QUEUE_KEY, rows.slice(-INTENT_QUEUE_LIMIT));
    }

    const intents = Object.freeze({
      on(callback) {
        if (typeof callback !== "function") return () => {};
        listeners.add(callback);
        return () => listeners.delete(callback);
      },
      async consumePending() {
        const queue = await readQueue();
        const mine = queue.filter((intent) => intent.targetApp === appId);
        if (!mine.length) return [];
        await writeQueue(queue.filter((intent) => intent.targetApp !== appId));
        for (const intent of mine) deliver(intent);
        return mine.map(copy);
      },
    });

    listenOnChannel(win, async (intent) => {
      if (!isValidIntent(intent) || intent.targetApp !== appId) return;
      try {
        const queue = await readQueue();
        await writeQueue(queue.filter((row) => row.id !== intent.id));
      } catch (error) {
        console.warn("[Tarvo] Suite intent queue:", error && error.message ? error.message : error);
      }
      deliver(intent);
    });

    return Object.freeze({ VERSION, appId, version: String(options.version || ""), settings: settingsStore, recent, intents });
  }

  // ---- helpers -------------------------------------------------------------------------------

  function keyParts(key) {
    const text = String(key === undefined || key === null ? "" : key).trim().replace(/^\.+|\.+$/g, "");
    const parts = text.split(".");
    if (!text || text.length > KEY_LIMIT || parts.some((part) => !part || UNSAFE_MEMBERS.includes(part))) {
      throw new Error("Invalid suite setting key.");
    }
    return parts;
  }

  function mergeSettings(defaults, stored) {
    const result = copy(defaults);
    return isPlainObject(stored) ? mergeInto(result, stored) : result;
  }

  function mergeInto(base, stored) {
    for (const [member, value] of Object.entries(stored)) {
      if (UNSAFE_MEMBERS.includes(member)) continue;
      if (isPlainObject(value) && isPlainObject(base[member])) mergeInto(base[member], value);
      else base[member] = copy(value);
    }
    return base;
  }

  function normaliseRecentEntry(row, defaultOwner) {
    if (!isPlainObject(row)) return null;
    const path = String(row.path || row.name || "").trim();
    if (!path) return null;
    const format = formatName(row.format) || formatName(extensionOf(path));
    const formatOwner = Object.keys(SUITE_APPS).find((id) => SUITE_APPS[id].format === format);
    const owner = formatOwner || (typeof row.appId === "string" && row.appId ? row.appId : defaultOwner);
    const kind = formatOwner ? SUITE_APPS[formatOwner].kind
      : (SUITE_APPS[owner] ? SUITE_APPS[owner].kind : String(row.kind || ""));
    const entry = {
      name: String(row.name || path),
      path,
      format,
      appId: owner,
      kind,
      lastOpenedAt: String(row.lastOpenedAt || new Date().toISOString()),
    };
    if (isPlainObject(row.metadata)) entry.metadata = copy(row.metadata);
    return entry;
  }

  function ownFormat(appId) {
    return SUITE_APPS[appId] ? SUITE_APPS[appId].format : "";
  }

  function formatName(value) {
    return String(value || "").trim().replace(/^\.+/, "").toLowerCase();
  }

  function extensionOf(path) {
    const name = path.split(/[\\/]/).pop();
    const dot = name.lastIndexOf(".");
    return dot > 0 ? name.slice(dot + 1) : "";
  }

  function isValidIntent(row) {
    return isPlainObject(row) && row.schema === "tarvo-zunda-intent" && row.version === 1
      && typeof row.id === "string" && typeof row.action === "string"
      && typeof row.targetApp === "string" && Object.prototype.hasOwnProperty.call(SUITE_APPS, row.targetApp);
  }

  function listenOnChannel(win, onMessage) {
    if (typeof win.BroadcastChannel !== "function") return;
    try {
      const channel = new win.BroadcastChannel(INTENT_CHANNEL);
      channel.addEventListener("message", (event) => onMessage(event.data));
    } catch (error) {
      console.warn("[Tarvo] Suite intent channel:", error && error.message ? error.message : error);
    }
  }

  function dispatch(win, name, detail) {
    try {
      win.dispatchEvent(new win.CustomEvent(name, { detail }));
    } catch {
      // A listener's failure is not the caller's.
    }
  }

  function isPlainObject(value) {
    return Boolean(value) && typeof value === "object" && !Array.isArray(value);
  }

  function copy(value) {
    return value === undefined ? undefined : JSON.parse(JSON.stringify(value));
  }

  window.TarvoOfficeSuiteServices = Object.freeze({ VERSION, install, create: createSuiteServices });
})();
