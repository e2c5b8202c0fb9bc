/*
 * Tarvo platform core (TarvoOfficePlatform): file-name, MIME and Base64 helpers shared by the office
 * library, the browser implementations of what a host would otherwise supply (pickers, saving, a
 * key-value store, recent lists, the suite file hand-off, clipboard, notifications, fonts), and the
 * facade that maps whichever host API a page has onto the one `TarvoPlatform` object.
 * Also loads without a window (Node, workers); then only the helpers are meaningful.
 */
(function (root) {
  "use strict";

  const VERSION = "1.4.0";
  const OCTET_STREAM = "application/octet-stream";
  const OFFICE_MIME = "application/x-tarvo-office";
  const OFFICE_WEB_MIME = `web ${OFFICE_MIME}`;
  const BASE64_SLICE = 0x8000;
  const APP_RECENT_LIMIT = 20;
  const SUITE_RECENT_LIMIT = 100;
  const HANDOFF_PREFIX = "web-open:";
  const INPUT_FOCUS_GRACE_MS = 300;
  const OBJECT_URL_LIFETIME_MS = 1500;

  const MIME = Object.freeze({
    json: "application/json",
    txt: "text/plain",
    html: "text/html",
    htm: "text/html",
    csv: "text/csv",
    svg: "image/svg+xml",
    png: "image/png",
    jpg: "image/jpeg",
    jpeg: "image/jpeg",
    webp: "image/webp",
    gif: "image/gif",
    bmp: "image/bmp",
    pdf: "application/pdf",
    odp: "application/vnd.oasis.opendocument.presentation",
    odt: "application/vnd.oasis.opendocument.text",
    ods: "application/vnd.oasis.opendocument.spreadsheet",
    docx: "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
    xlsx: "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
    pptx: "application/vnd.openxmlformats-officedocument.presentationml.presentation",
    mp3: "audio/mpeg",
    wav: "audio/wav",
    ogg: "audio/ogg",
    m4a: "audio/mp4",
    mp4: "video/mp4",
    webm: "video/webm",
    mov: "video/quicktime",
    m4v: "video/x-m4v",
  });

  // ---- helpers -------------------------------------------------------------------------------

  function fileExt(name) {
    const match = /\.([a-z0-9]+)$/i.exec(String(name ?? ""));
    return match ? match[1].toLowerCase() : "";
  }

  function safeBase(value, strip) {
    let base = String(value ?? "").replace(/[\\/:*?"<>|]+/g, "-").trim();
    if (!base) base = "untitled";
    const extensions = (Array.isArray(strip) ? strip : strip ? [strip] : []).map(cleanExtension).filter(Boolean);
    const ext = fileExt(base);
    if (ext && extensions.includes(ext) && base.length > ext.length + 1) base = base.slice(0, -(ext.length + 1));
    return base;
  }

  function normalizeConfig(input) {
    const source = input && typeof input === "object" ? input : {};
    const extension = cleanExtension(source.extension) || "json";
    const formats = source.formats;
    let listed = [];
    if (Array.isArray(formats)) listed = formats;
    else if (formats && typeof formats === "object" && Array.isArray(formats.supported)) listed = formats.supported;
    const supported = [];
    for (const entry of listed) {
      const format = cleanExtension(entry);
      if (format && !supported.includes(format)) supported.push(format);
    }
    const primaryFormat = cleanExtension(source.primaryFormat)
      || (formats && typeof formats === "object" && !Array.isArray(formats) ? cleanExtension(formats.primary) : "")
      || supported[0] || extension;
    if (!supported.includes(primaryFormat)) supported.unshift(primaryFormat);
    return Object.freeze({
      ...source,
      appName: textOr(source.appName, "Tarvo"),
      appId: textOr(source.appId, "tarvo-app"),
      projectType: textOr(source.projectType, "project"),
      extension,
      mime: textOr(source.mime, "application/json"),
      storageNamespace: textOr(source.storageNamespace, "tarvo-zunda"),
      supportedFormats: Object.freeze(supported),
      primaryFormat,
    });
  }

  function mimeForExt(ext) {
    const key = cleanExtension(ext);
    return Object.prototype.hasOwnProperty.call(MIME, key) ? MIME[key] : OCTET_STREAM;
  }

  function filterTypes(filters, fallbackExt, appName) {
    const list = Array.isArray(filters) && filters.length
      ? filters
      : [{ name: appName || "Tarvo", extensions: [fallbackExt || "dat"] }];
    return list.map((filter) => {
      const accept = {};
      for (const raw of Array.isArray(filter?.extensions) ? filter.extensions : []) {
        const ext = cleanExtension(raw);
        if (!ext) continue;
        const mime = mimeForExt(ext);
        accept[mime] = accept[mime] || [];
        if (!accept[mime].includes(`.${ext}`)) accept[mime].push(`.${ext}`);
      }
      return { description: String(filter?.name || appName || "Tarvo"), accept };
    });
  }

  function inputAccept(filters, fallbackExt, appName) {
    const parts = [];
    for (const type of filterTypes(filters, fallbackExt, appName)) {
      for (const [mime, extensions] of Object.entries(type.accept)) {
        for (const part of [mime, ...extensions]) if (!parts.includes(part)) parts.push(part);
      }
    }
    return parts.join(",");
  }

  function bytesBase64(bytes) {
    const view = toBytes(bytes);
    let binary = "";
    for (let offset = 0; offset < view.length; offset += BASE64_SLICE) {
      binary += String.fromCharCode.apply(null, view.subarray(offset, offset + BASE64_SLICE));
    }
    return root.btoa(binary);
  }

  // One buffer holding the byte arrays `parts` one after another.
  function joinedBytes(parts) {
    const whole = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
    let at = 0;
    for (const part of parts) {
      whole.set(part, at);
      at += part.length;
    }
    return whole;
  }

  // What an error says, for a log line or a host that is told why something failed.
  function errorText(error) {
    return error && typeof error.message === "string" && error.message ? error.message : String(error);
  }

  function base64Bytes(text) {
    let value = String(text ?? "");
    if (value.startsWith("data:")) {
      const comma = value.indexOf(",");
      value = comma >= 0 ? value.slice(comma + 1) : "";
    }
    const binary = root.atob(value);
    const bytes = new Uint8Array(binary.length);
    for (let index = 0; index < binary.length; index += 1) bytes[index] = binary.charCodeAt(index);
    return bytes;
  }

  function bytesText(bytes) {
    return new root.TextDecoder("utf-8").decode(toBytes(bytes));
  }

  function textBlob(text, mime) {
    return new root.Blob([String(text ?? "")], { type: `${mime || "text/plain"};charset=utf-8` });
  }

  // ---- browser primitives --------------------------------------------------------------------

  function createWebPrimitives(win, config) {
    const settings = normalizeConfig(config);
    const namespace = String(settings.storageNamespace).replace(/[^A-Za-z0-9._-]+/g, "-").toLowerCase();
    const appKey = (key) => `${namespace}:platform:${settings.appId}:${key}`;
    const suiteKey = (key) => `${namespace}:suite:${key}`;
    const kv = keyValueStore(win, `${namespace}-platform`);
    const canFsAccess = Boolean(win && win.isSecureContext
      && typeof win.showOpenFilePicker === "function" && typeof win.showSaveFilePicker === "function");

    const localFilterTypes = (filters, fallback = settings.primaryFormat, appName = settings.appName) =>
      filterTypes(filters, fallback, appName);
    const localInputAccept = (filters, fallback = settings.primaryFormat, appName = settings.appName) =>
      inputAccept(filters, fallback, appName);

    const storage = scopedStore(kv, appKey);
    const suiteStorage = scopedStore(kv, suiteKey);

    async function pickFile(filters, fallback) {
      if (canFsAccess) {
        let handles;
        try {
          handles = await win.showOpenFilePicker({
            multiple: false, excludeAcceptAllOption: false, types: localFilterTypes(filters, fallback),
          });
        } catch (error) {
          if (isAbort(error)) return null;
          throw error;
        }
        const handle = handles && handles[0];
        return handle ? { handle, file: await handle.getFile() } : null;
      }
      const file = await pickWithInput(win, localInputAccept(filters, fallback));
      return file ? { handle: null, file } : null;
    }

    async function saveBlob(blob, name, filters, handle) {
      const fileName = String(name || `${safeBase("")}.${settings.primaryFormat}`);
      if (!canFsAccess) return download(win, blob, fileName);
      let target = handle || null;
      if (!target) {
        const types = Array.isArray(filters) && filters.length
          ? localFilterTypes(filters)
          : localFilterTypes([{ name: settings.appName, extensions: [fileExt(fileName) || settings.primaryFormat] }]);
        try {
          target = await win.showSaveFilePicker({ suggestedName: fileName, types });
        } catch (error) {
          if (isAbort(error)) return { canceled: true };
          throw error;
        }
        if (!target) return { canceled: true };
      }
      const writable = await target.createWritable();
      try {
        await writable.write(blob);
        await writable.close();
      } catch (error) {
        if (typeof writable.abort === "function") await writable.abort().catch(() => {});
        throw error;
      }
      return { canceled: false, path: target.name, name: target.name, handle: target, web: true };
    }

    const suiteFileHandoff = Object.freeze({
      get: (key) => readHandoff(suiteStorage, key, false),
      take: (key) => readHandoff(suiteStorage, key, true),
    });

    const recentFiles = recentList(storage, APP_RECENT_LIMIT, (entry, path) => ({
      name: String(entry.name || path),
      path,
      format: String(entry.format || fileExt(path)),
      appId: settings.appId,
      lastOpenedAt: new Date().toISOString(),
    }));
    const suiteRecentFiles = recentList(suiteStorage, SUITE_RECENT_LIMIT, (entry, path) => ({
      name: String(entry.name || path),
      path,
      format: String(entry.format || fileExt(path)),
      appId: String(entry.appId || settings.appId),
      lastOpenedAt: String(entry.lastOpenedAt || new Date().toISOString()),
    }));

    const notifier = Object.freeze({ show: (value) => notify(win, settings, value) });

    return Object.freeze({
      config: settings,
      VERSION,
      MIME,
      fileExt,
      safeBase,
      normalizeConfig,
      mimeForExt,
      filterTypes: localFilterTypes,
      inputAccept: localInputAccept,
      bytesBase64,
      base64Bytes,
      bytesText,
      textBlob,
      canFsAccess,
      pickFile,
      saveBlob,
      readDataUrl: (file) => readDataUrl(win, file),
      storage,
      suiteStorage,
      suiteFileHandoff,
      recentFiles,
      suiteRecentFiles,
      clipboard: browserClipboard(win),
      fonts: Object.freeze({ listSystemFonts: () => listLocalFonts(win) }),
      notifications: notifier,
      suiteNotifications: notifier,
      openExternal: (url) => openInNewContext(win, url),
      print: () => printPage(win),
    });
  }

  // ---- facade --------------------------------------------------------------------------------

  function createFacade(options) {
    const { mode = "web", api = null, web = null, map = {} } = options || {};
    const config = normalizeConfig(options?.config ?? web?.config);
    const hostFn = (...names) => {
      if (!api) return null;
      for (const name of names) {
        if (name && typeof api[name] === "function") return api[name].bind(api);
      }
      return null;
    };
    const unsupported = () => ({ canceled: true, unsupported: true });
    const noop = () => {};

    return Object.freeze({
      VERSION,
      mode,
      config,
      formats: config.supportedFormats,
      primaryFormat: config.primaryFormat,
      async pickMedia(...args) {
        const fn = hostFn(map.pickMedia, "openMedia", "pickImage");
        return fn ? fn(...args) : unsupported();
      },
      async print(...args) {
        const fn = hostFn(map.print, "printDocument", "printHtml");
        if (fn) return fn(...args);
        return web ? web.print(...args) : unsupported();
      },
      async openExternal(url) {
        const fn = hostFn("openExternal");
        if (fn) return fn(url);
        return web ? web.openExternal(url) : false;
      },
      clipboard: Object.freeze({
        async readText() {
          const fn = hostFn("clipboardReadText");
          if (fn) return fn();
          return web ? web.clipboard.readText() : "";
        },
        async writeText(text) {
          const fn = hostFn("clipboardWriteText");
          if (fn) return fn(text);
          return web ? web.clipboard.writeText(text) : false;
        },
        async read() {
          const office = hostFn("clipboardReadOffice");
          if (office) {
            const result = await office();
            if (result && typeof result === "object") return result;
          }
          if (web) return web.clipboard.read();
          const readText = hostFn("clipboardReadText");
          return { text: readText ? String((await readText()) ?? "") : "", html: "", office: "" };
        },
        async write(payload) {
          const office = hostFn("clipboardWriteOffice");
          if (office) return office(payload);
          if (web) return web.clipboard.write(payload);
          const value = payload && typeof payload === "object" ? payload : { text: String(payload ?? "") };
          const writeHtml = hostFn("clipboardWriteHtml");
          if (value.html && writeHtml) return writeHtml(value.html, value.text ?? "");
          const writeText = hostFn("clipboardWriteText");
          return writeText ? writeText(value.text ?? "") : false;
        },
      }),
      recovery: Object.freeze({
        async save(payload) {
          const fn = hostFn("saveRecovery");
          return fn ? fn(payload) : { ok: false, unsupported: true };
        },
        async get() {
          const fn = hostFn("getRecovery");
          return fn ? fn() : null;
        },
        async clear() {
          const fn = hostFn("clearRecovery");
          return fn ? fn() : false;
        },
      }),
      fonts: Object.freeze({
        async listSystemFonts() {
          const fn = hostFn("listSystemFonts");
          if (fn) return fn();
          return web ? web.fonts.listSystemFonts() : [];
        },
      }),
      suiteStorage: Object.freeze({
        async get(key) {
          const fn = hostFn("suiteStorageGet");
          if (fn) return fn(key);
          return web ? web.suiteStorage.get(key) : null;
        },
        async set(key, value) {
          const fn = hostFn("suiteStorageSet");
          if (fn) return fn(key, value);
          return web ? web.suiteStorage.set(key, value) : false;
        },
        async delete(key) {
          const fn = hostFn("suiteStorageDelete");
          if (fn) return fn(key);
          return web ? web.suiteStorage.delete(key) : false;
        },
      }),
      suiteRecentFiles: Object.freeze({
        async list() {
          const fn = hostFn("suiteRecentList");
          if (fn) return fn();
          return web ? web.suiteRecentFiles.list() : [];
        },
        async record(entry) {
          const fn = hostFn("suiteRecentRecord");
          if (fn) return fn(entry);
          return web ? web.suiteRecentFiles.record(entry) : [];
        },
        async remove(path) {
          const fn = hostFn("suiteRecentRemove");
          if (fn) return fn(path);
          return web ? web.suiteRecentFiles.remove(path) : [];
        },
      }),
      suiteNotifications: Object.freeze({
        async show(value) {
          const fn = hostFn("suiteNotify");
          if (fn) return fn(value);
          const notifier = web && (web.suiteNotifications || web.notifications);
          return notifier ? notifier.show(value) : { shown: false, unsupported: true };
        },
      }),
      suiteIntents: Object.freeze({
        async send(intent) {
          const fn = hostFn("suiteIntentSend");
          return fn ? fn(intent) : { delivered: false, launched: false, unavailable: true };
        },
        on(callback) {
          const fn = hostFn("onSuiteIntent");
          const off = fn ? fn(callback) : null;
          return typeof off === "function" ? off : noop;
        },
      }),
    });
  }

  function install(win, options) {
    const settings = options || {};
    const mode = settings.mode === "desktop" ? "desktop" : "web";
    if (mode === "desktop" && currentWindowLabel(win) === "main") bindFullScreenKey(win);
    const facade = createFacade({ ...settings, mode });
    win.TarvoPlatform = facade;
    if (settings.legacyGlobal) win[settings.legacyGlobal] = settings.api;
    for (const alias of Array.isArray(settings.aliases) ? settings.aliases : []) {
      if (alias) win[alias] = facade;
    }
    try {
      win.document.documentElement.setAttribute("data-platform", mode);
    } catch {
      // A page without a document element has nothing to mark.
    }
    return facade;
  }

  // ---- internals -----------------------------------------------------------------------------

  function cleanExtension(value) {
    return String(value ?? "").trim().replace(/^\./, "").toLowerCase();
  }

  function textOr(value, fallback) {
    return typeof value === "string" && value.trim() ? value : fallback;
  }

  function toBytes(bytes) {
    if (bytes instanceof Uint8Array) return bytes;
    if (bytes && typeof bytes.byteLength === "number" && bytes.buffer) {
      return new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    }
    if (bytes && typeof bytes.byteLength === "number") return new Uint8Array(bytes);
    return Uint8Array.from(bytes || []);
  }

  function isAbort(error) {
    return Boolean(error) && error.name === "AbortError";
  }

  // One opened database (or the knowledge that there is none) per page and database name, so
  // every primitives object of the page shares it.
  const openDatabases = new WeakMap();

  function openDatabase(win, name) {
    if (!win) return Promise.resolve(null);
    let perWindow = openDatabases.get(win);
    if (!perWindow) {
      perWindow = new Map();
      openDatabases.set(win, perWindow);
    }
    if (!perWindow.has(name)) {
      perWindow.set(name, new Promise((resolve) => {
        try {
          const factory = win.indexedDB;
          if (!factory || typeof factory.open !== "function") {
            resolve(null);
            return;
          }
          const request = factory.open(name, 1);
          request.onupgradeneeded = () => {
            const db = request.result;
            if (!db.objectStoreNames.contains("kv")) db.createObjectStore("kv");
          };
          request.onsuccess = () => resolve(request.result);
          request.onerror = () => resolve(null);
          request.onblocked = () => resolve(null);
        } catch {
          resolve(null);
        }
      }));
    }
    return perWindow.get(name);
  }

  function keyValueStore(win, databaseName) {
    const local = () => {
      try {
        return win && win.localStorage ? win.localStorage : null;
      } catch {
        return null;
      }
    };
    const inTransaction = (db, mode, work) => new Promise((resolve) => {
      try {
        const transaction = db.transaction("kv", mode);
        const request = work(transaction.objectStore("kv"));
        if (mode === "readonly") {
          request.onsuccess = () => resolve(request.result === undefined ? null : request.result);
          request.onerror = () => resolve(null);
        } else {
          transaction.oncomplete = () => resolve(true);
          transaction.onerror = () => resolve(false);
          transaction.onabort = () => resolve(false);
        }
      } catch {
        resolve(mode === "readonly" ? null : false);
      }
    });
    return Object.freeze({
      async get(key) {
        const db = await openDatabase(win, databaseName);
        if (db) return inTransaction(db, "readonly", (store) => store.get(key));
        try {
          const text = local()?.getItem(key);
          return text == null ? null : JSON.parse(text);
        } catch {
          return null;
        }
      },
      async set(key, value) {
        const db = await openDatabase(win, databaseName);
        if (db) return inTransaction(db, "readwrite", (store) => store.put(value, key));
        try {
          const store = local();
          if (!store) return false;
          store.setItem(key, JSON.stringify(value));
          return true;
        } catch {
          return false;
        }
      },
      async delete(key) {
        const db = await openDatabase(win, databaseName);
        if (db) return inTransaction(db, "readwrite", (store) => store.delete(key));
        try {
          const store = local();
          if (!store) return false;
          store.removeItem(key);
          return true;
        } catch {
          return false;
        }
      },
    });
  }

  function scopedStore(kv, scope) {
    return Object.freeze({
      get: (key) => kv.get(scope(key)),
      set: (key, value) => kv.set(scope(key), value),
      delete: (key) => kv.delete(scope(key)),
    });
  }

  function recentList(store, limit, makeRow) {
    const list = async () => {
      const rows = await store.get("recent-files");
      return Array.isArray(rows) ? rows : [];
    };
    return Object.freeze({
      list,
      async record(entry) {
        const current = await list();
        const source = entry && typeof entry === "object" ? entry : {};
        const path = String(source.path || source.name || "").trim();
        if (!path) return current;
        const rows = [makeRow(source, path), ...current.filter((row) => row?.path !== path)].slice(0, limit);
        await store.set("recent-files", rows);
        return rows;
      },
      async remove(path) {
        const target = String(path ?? "").trim();
        const rows = (await list()).filter((row) => row?.path !== target);
        await store.set("recent-files", rows);
        return rows;
      },
    });
  }

  async function readHandoff(suiteStorage, key, take) {
    const text = String(key ?? "").trim();
    if (!text) return null;
    const storageKey = text.startsWith(HANDOFF_PREFIX) ? text : `${HANDOFF_PREFIX}${text}`;
    const record = await suiteStorage.get(storageKey);
    if (!record || typeof record !== "object") return null;
    if (take) await suiteStorage.delete(storageKey);
    let bytes;
    try {
      bytes = base64Bytes(record.base64 || "");
    } catch {
      return null;
    }
    return { ...record, key: storageKey, bytes };
  }

  function pickWithInput(win, accept) {
    return new Promise((resolve) => {
      const doc = win.document;
      const input = doc.createElement("input");
      input.type = "file";
      input.accept = accept;
      input.style.cssText = "position:fixed;left:-9999px;top:0;opacity:0;";
      let settled = false;
      const settle = (file) => {
        if (settled) return;
        settled = true;
        win.removeEventListener("focus", onFocus);
        input.remove();
        resolve(file || null);
      };
      const onFocus = () => {
        win.setTimeout(() => {
          if (!input.files || input.files.length === 0) settle(null);
        }, INPUT_FOCUS_GRACE_MS);
      };
      input.addEventListener("change", () => settle(input.files && input.files[0]));
      input.addEventListener("cancel", () => settle(null));
      win.addEventListener("focus", onFocus);
      doc.body.appendChild(input);
      input.click();
    });
  }

  function download(win, blob, name) {
    const url = win?.URL;
    if (!win?.document?.body || !url || typeof url.createObjectURL !== "function") {
      return { canceled: true, unsupported: true };
    }
    const address = url.createObjectURL(blob);
    const link = win.document.createElement("a");
    link.href = address;
    link.download = name;
    link.rel = "noopener";
    link.style.display = "none";
    win.document.body.appendChild(link);
    link.click();
    link.remove();
    win.setTimeout(() => url.revokeObjectURL(address), OBJECT_URL_LIFETIME_MS);
    return { canceled: false, path: name, name, web: true, downloaded: true };
  }

  function readDataUrl(win, file) {
    return new Promise((resolve, reject) => {
      if (!win || typeof win.FileReader !== "function") {
        reject(new Error("FileReader is unavailable."));
        return;
      }
      const reader = new win.FileReader();
      reader.onload = () => resolve(String(reader.result));
      reader.onerror = () => reject(new Error("File could not be read."));
      try {
        reader.readAsDataURL(file);
      } catch {
        reject(new Error("File could not be read."));
      }
    });
  }

  function browserClipboard(win) {
    const clip = () => win?.navigator?.clipboard || null;

    async function readText() {
      try {
        const clipboard = clip();
        return clipboard && typeof clipboard.readText === "function" ? String((await clipboard.readText()) ?? "") : "";
      } catch {
        return "";
      }
    }

    async function writeText(text) {
      try {
        const clipboard = clip();
        if (!clipboard || typeof clipboard.writeText !== "function") return false;
        await clipboard.writeText(String(text ?? ""));
        return true;
      } catch {
        return false;
      }
    }

    async function read() {
      const found = { text: "", html: "", office: "", svg: "" };
      try {
        const clipboard = clip();
        if (clipboard && typeof clipboard.read === "function") {
          const items = Array.from((await clipboard.read()) || []);
          for (const item of items) {
            for (const type of item.types || []) {
              const field = type === "text/plain" ? "text"
                : type === "text/html" ? "html"
                  : type === OFFICE_MIME || type === OFFICE_WEB_MIME ? "office"
                    : type === "image/svg+xml" ? "svg" : null;
              if (field && !found[field]) found[field] = await blobText(await item.getType(type));
            }
            if (found.text || found.html || found.office || found.svg) return { ...found, items };
          }
        }
      } catch {
        // Item reading is refused in many contexts; plain text below is the fallback.
      }
      return { text: await readText(), html: "", office: "", svg: "", items: [] };
    }

    async function write(payload) {
      const value = payload && typeof payload === "object" ? payload : { text: String(payload ?? "") };
      const text = String(value.text ?? "");
      const png = pngBlob(win, value.png);
      const rich = Boolean(value.html || value.office || value.svg || png);
      const clipboard = clip();
      if (rich && clipboard && typeof clipboard.write === "function" && typeof win.ClipboardItem === "function") {
        const full = {
          "text/plain": text,
          "text/html": value.html,
          [OFFICE_WEB_MIME]: value.office ? new win.Blob([String(value.office)], { type: OFFICE_MIME }) : null,
          "image/svg+xml": value.svg,
          "image/png": png,
        };
        const reduced = { "text/plain": text, "text/html": value.html, "image/png": png };
        for (const parts of [full, reduced]) {
          try {
            await clipboard.write([new win.ClipboardItem(clipboardParts(win, parts))]);
            return true;
          } catch {
            // Custom formats and SVG are not accepted everywhere; try the next, smaller item.
          }
        }
      }
      return writeText(text);
    }

    return Object.freeze({ readText, writeText, read, write });
  }

  function clipboardParts(win, parts) {
    const entries = {};
    for (const [type, content] of Object.entries(parts)) {
      if (content == null || content === "") continue;
      entries[type] = content instanceof win.Blob ? content : new win.Blob([String(content)], { type });
    }
    return entries;
  }

  function pngBlob(win, value) {
    if (!value) return null;
    if (win?.Blob && value instanceof win.Blob) return value;
    if (typeof value === "string" && value.startsWith("data:image/png;base64,")) {
      try {
        return new win.Blob([base64Bytes(value)], { type: "image/png" });
      } catch {
        return null;
      }
    }
    return null;
  }

  async function blobText(blob) {
    if (!blob) return "";
    if (typeof blob.text === "function") return String(await blob.text());
    return String(blob);
  }

  async function listLocalFonts(win) {
    try {
      if (!win || typeof win.queryLocalFonts !== "function") return [];
      const names = [];
      for (const face of (await win.queryLocalFonts()) || []) {
        const family = String(face?.family ?? "").trim();
        if (family && !names.includes(family)) names.push(family);
      }
      return names;
    } catch {
      return [];
    }
  }

  function notify(win, settings, value) {
    const source = value && typeof value === "object" ? value : {};
    const title = String(source.title || settings.appName);
    const body = String(source.body ?? "");
    const tag = source.tag === undefined ? undefined : String(source.tag);
    try {
      const Notice = win.Notification;
      if (typeof Notice === "function" && Notice.permission === "granted") {
        new Notice(title, { body, tag });
        return { shown: true, method: "notification" };
      }
      win.document.dispatchEvent(new win.CustomEvent("tarvo:notification", { detail: { title, body, tag } }));
      return { shown: true, method: "event" };
    } catch {
      return { shown: false, unsupported: true };
    }
  }

  function openInNewContext(win, url) {
    try {
      win.open(String(url), "_blank", "noopener,noreferrer");
      return true;
    } catch {
      return false;
    }
  }

  function printPage(win) {
    try {
      win.print();
      return { success: true, canceled: false, web: true };
    } catch (error) {
      return { success: false, error: error && error.message ? error.message : String(error) };
    }
  }

  function hostInterface(win) {
    const host = win && win.TarvoHostInterface;
    return host && typeof host === "object" ? host : null;
  }

  function currentWindowLabel(win) {
    try {
      const host = hostInterface(win);
      const current = host ? host.currentWindow() : null;
      return current && typeof current.label === "string" ? current.label : "";
    } catch {
      return "";
    }
  }

  function bindFullScreenKey(win) {
    let toggling = false;
    win.addEventListener("keydown", (event) => {
      if (event.key !== "F11") return;
      event.preventDefault();
      if (event.repeat || toggling) return;
      toggling = true;
      Promise.resolve()
        .then(() => hostInterface(win).invoke("host:window-toggle-maximize", {}))
        .catch((error) => {
          console.warn("[Tarvo] Full screen:", error && error.message ? error.message : error);
        })
        .finally(() => {
          toggling = false;
        });
    });
  }

  const TarvoOfficePlatform = Object.freeze({
    VERSION,
    MIME,
    fileExt,
    safeBase,
    normalizeConfig,
    mimeForExt,
    filterTypes,
    inputAccept,
    bytesBase64,
    base64Bytes,
    joinedBytes,
    errorText,
    bytesText,
    textBlob,
    readDataUrl: (blob) => readDataUrl(root, blob),
    createWebPrimitives,
    createFacade,
    install,
  });

  root.TarvoOfficePlatform = TarvoOfficePlatform;
  if (typeof module === "object" && module && module.exports) module.exports = TarvoOfficePlatform;
})(typeof window !== "undefined" ? window : globalThis);
