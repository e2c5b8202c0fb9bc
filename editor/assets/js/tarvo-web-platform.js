/*
 * The editor's host API (`tarvoDesktop`): opening and saving projects, media picking, the recovery copy,
 * the unsaved-changes question, recent files and links. The browser variant below makes the editor
 * work in a plain browser; in the desktop shell the native bridge (`TarvoSlidoraHost.bridge`) takes
 * it and overrides what the host must serve. Then installs the `TarvoPlatform` facade over the result
 * and the suite services `TarvoSuite`. Runs once, at load.
 */
/* global polyclip */
(function () {
  "use strict";

  const platform = window.TarvoOfficePlatform;
  if (!platform) throw new Error("Tarvo Platform runtime is unavailable.");

  const PROJECT_EXT = "tslid";
  const APP_NAME = "Tarvo Slidora";
  const PROJECT_FILTER = Object.freeze({ name: "Tarvo Slidora project", extensions: [PROJECT_EXT] });
  const FACADE_MAP = Object.freeze({ pickMedia: "openMedia", print: "printDocument" });
  const BOOLEAN_ENGINE = Object.freeze({ union: "union", subtract: "difference", intersect: "intersection", exclude: "xor" });

  const DEFAULT_CONFIG = Object.freeze({
    appName: APP_NAME,
    appId: "tarvo-slidora",
    projectType: "presentation",
    extension: PROJECT_EXT,
    primaryFormat: PROJECT_EXT,
    formats: [PROJECT_EXT],
    mime: "application/vnd.tarvo.slidora+zip",
    version: "0.74.0-WIP",
  });

  const pageConfig = window.TarvoWebPlatformConfig && typeof window.TarvoWebPlatformConfig === "object"
    ? window.TarvoWebPlatformConfig : {};
  const config = platform.normalizeConfig({ ...DEFAULT_CONFIG, ...pageConfig });

  const PACKAGE_OPTIONS = Object.freeze({
    schema: "tarvo.slidora",
    version: 1,
    mime: config.mime,
    app: APP_NAME,
    kind: "presentation",
    contentPath: "presentation.json",
  });

  const MEDIA_FILTERS = Object.freeze({
    image: { name: "Images", extensions: ["png", "jpg", "jpeg", "webp", "svg"] },
    icon: { name: "Images", extensions: ["png", "jpg", "jpeg", "webp", "svg"] },
    audio: { name: "Audio", extensions: ["mp3", "wav", "ogg", "m4a", "webm"] },
    video: { name: "Video", extensions: ["mp4", "webm", "mov", "m4v"] },
    file: { name: "Files", extensions: ["pdf", "txt", "html"] },
  });

  // A host that injects its own API keeps it; this page only puts the facade and the suite over it.
  if (window.tarvoDesktop && typeof window.tarvoDesktop === "object") {
    const facade = platform.install(window, {
      mode: "desktop", api: window.tarvoDesktop, config, web: null, map: FACADE_MAP, legacyGlobal: "tarvoDesktop",
    });
    installSuite(facade);
    return;
  }

  const web = platform.createWebPrimitives(window, config);

  const state = {
    projectHandle: null,
    projectName: "",
    previousBytes: null,
    dirty: false,
    manifest: null,
    authorship: null,
    verification: null,
  };

  const noop = () => {};

  const api = {
    async openProject() {
      requireRuntimes();
      const picked = await web.pickFile([PROJECT_FILTER], PROJECT_EXT);
      if (!picked) return { canceled: true };
      const bytes = await readBytes(picked.file);
      return openBytes(bytes, { handle: picked.handle || null, name: picked.file.name });
    },
    async openWebPayload(key, persistent = false) {
      requireRuntimes();
      const record = persistent ? await web.suiteFileHandoff.get(key) : await web.suiteFileHandoff.take(key);
      if (!record) return { canceled: true, missing: true };
      return openBytes(record.bytes, { handle: null, name: record.name ? String(record.name) : cleanName("presentation") });
    },
    // `mediumBytes` (optional): the bytes that stand in the archive for a text of `data` (see
    // TarvoZundaPackageBrowser.build).
    saveProject(data, suggestedName, events, mediumBytes) {
      return saveArchive(data, suggestedName, events, false, mediumBytes);
    },
    saveProjectAs(data, suggestedName, events, mediumBytes) {
      return saveArchive(data, suggestedName, events, true, mediumBytes);
    },
    async openMedia(kind = "file") {
      const filter = MEDIA_FILTERS[kind] || MEDIA_FILTERS.file;
      const picked = await web.pickFile([filter], filter.extensions[0]);
      if (!picked) return { canceled: true };
      const file = picked.file;
      const dataUrl = await web.readDataUrl(file);
      return {
        canceled: false,
        name: file.name,
        fileName: file.name,
        path: "",
        url: dataUrl,
        dataUrl,
        mime: file.type || "",
        size: file.size,
        web: true,
      };
    },
    async openProjectPath() {
      return { canceled: true, unsupported: true };
    },
    async getProjectPath() {
      return state.projectName || "";
    },
    async clearProjectPath() {
      state.projectHandle = null;
      state.projectName = "";
      state.previousBytes = null;
      state.manifest = null;
      state.authorship = null;
      state.verification = null;
      return true;
    },
    async adoptProjectPath(name) {
      state.projectName = cleanName(name || "presentation");
      return state.projectName;
    },
    async printDocument() {
      return web.print();
    },
    async saveRecovery(payload) {
      const source = payload && typeof payload === "object" ? payload : null;
      const record = {
        data: source && "data" in source ? source.data : payload,
        savedAt: new Date().toISOString(),
        projectPath: source && typeof source.projectPath === "string" ? source.projectPath : state.projectName || "",
      };
      return { ok: (await web.storage.set("recovery", record)) === true };
    },
    async getRecovery() {
      return web.storage.get("recovery");
    },
    async clearRecovery() {
      return web.storage.delete("recovery");
    },
    async confirmReplace() {
      const settings = window.TarvoSettings;
      if (settings) return settings.confirmUnsavedChanges();
      // The host's confirm answers with a promise; the browser's answers at once. Await covers both.
      if (await window.confirm("Save changes before continuing?")) return "save";
      return (await window.confirm("Discard unsaved changes?")) ? "discard" : "cancel";
    },
    async generateQrCode(text) {
      return codeGenerator().generateQrCode(text);
    },
    async generateBarcode(text, format) {
      return codeGenerator().generateBarcode(text, format);
    },
    async getLaunchProject() {
      const params = new URLSearchParams(window.location.search);
      if (params.get("splashBackground") === "1") return null;
      const key = String(params.get("webPayloadKey") || "").trim();
      if (!key) return null;
      const result = await api.openWebPayload(key);
      if (result && !result.canceled) removeAddressParameter("webPayloadKey");
      return result;
    },
    async getCurrentEvidence() {
      if (!state.authorship) return { available: false, reason: "unsaved", app: APP_NAME };
      return {
        available: true,
        app: APP_NAME,
        path: state.projectName,
        manifest: state.manifest,
        authorship: state.authorship,
        verification: state.verification,
        dirty: state.dirty,
      };
    },
    async getRecentProjects() {
      return web.recentFiles.list();
    },
    async openExternal(url) {
      return web.openExternal(url);
    },
    setDirtyState(value) {
      state.dirty = value === true;
    },
    setDocumentTitle() {
      return true;
    },
    closeSaveResult() {},
    onOpenProjectPath() {
      return noop;
    },
    onRequestSaveAndClose() {
      return noop;
    },
    clipboardReadText() {
      return web.clipboard.readText();
    },
    clipboardWriteText(text) {
      return web.clipboard.writeText(text);
    },
    // Combines Boolean geometries (lists of polygons of closed [x, y] rings, the first ring the outline)
    // at once: union and intersect and exclude over all operands, subtract takes the others from the
    // first. The engine is joined into this file by the build.
    booleanPolygons(operation, operands) {
      const engine = BOOLEAN_ENGINE[operation];
      if (!engine) throw new Error(`Unknown Boolean operation: ${String(operation)}`);
      const shapes = Array.isArray(operands) ? operands : [];
      if (shapes.length < 2) throw new Error("Two operands are needed.");
      return polyclip[engine](shapes[0], ...shapes.slice(1));
    },
  };

  const bridgeFactory = window.TarvoSlidoraHost;
  const desktop = bridgeFactory ? bridgeFactory.bridge(api) : null;
  const hostApi = desktop && typeof desktop === "object" ? desktop : api;
  const mode = hostApi === api ? "web" : "desktop";

  window.tarvoDesktop = hostApi;
  const facade = platform.install(window, {
    mode, api: hostApi, config, web, map: FACADE_MAP, legacyGlobal: "tarvoDesktop",
  });
  installSuite(facade);

  if (mode === "web") {
    window.addEventListener("beforeunload", (event) => {
      if (!state.dirty) return;
      event.preventDefault();
      event.returnValue = "";
    });
  }

  // ---- helpers -------------------------------------------------------------------------------

  function installSuite(facadeObject) {
    const suite = window.TarvoOfficeSuiteServices;
    if (!suite) return;
    try {
      suite.install(window, { platform: facadeObject, appId: config.appId, version: config.version });
    } catch (error) {
      console.warn("[Tarvo] Suite services:", error && error.message ? error.message : error);
    }
  }

  function packageRuntime() {
    const runtime = window.TarvoZundaPackageBrowser;
    if (!runtime) throw new Error("Tarvo Zunda browser package runtime is unavailable.");
    return runtime;
  }

  function schemaRuntime() {
    const runtime = window.TarvoZundaSchema;
    if (!runtime) throw new Error("Tarvo Zunda schema migration runtime is unavailable.");
    return runtime;
  }

  function requireRuntimes() {
    packageRuntime();
    schemaRuntime();
  }

  function codeGenerator() {
    const generator = window.TarvoCodeGenerator;
    if (!generator) throw new Error("Tarvo code generator is unavailable.");
    return generator;
  }

  function cleanName(name) {
    return `${platform.safeBase(name || "presentation", [PROJECT_EXT])}.${PROJECT_EXT}`;
  }

  function textOf(value) {
    return typeof value === "string" && value.trim() ? value : "";
  }

  async function openBytes(bytes, { handle, name }) {
    const inspected = await packageRuntime().inspect(bytes, PACKAGE_OPTIONS);
    const migrated = await schemaRuntime().migrate("slidora", inspected.content);
    state.projectHandle = handle || null;
    state.projectName = name || cleanName(textOf(inspected.manifest?.title) || "presentation");
    state.previousBytes = bytes;
    state.manifest = inspected.manifest ?? null;
    state.authorship = inspected.authorship ?? null;
    state.verification = inspected.verification ?? null;
    await web.recentFiles.record({ name: state.projectName, path: state.projectName, format: PROJECT_EXT });
    return {
      canceled: false,
      format: PROJECT_EXT,
      data: migrated.content,
      path: state.projectName,
      name: state.projectName,
      verification: state.verification,
      manifest: state.manifest,
      authorship: state.authorship,
      web: true,
    };
  }

  async function saveArchive(data, suggestedName, events, saveAs, mediumBytes) {
    if (!data || typeof data !== "object") throw new Error("Presentation payload is missing.");
    const packages = packageRuntime();
    const content = await schemaRuntime().normalize("slidora", data);
    const metadataTitle = textOf(data.metadata && data.metadata.title);
    const previousBytes = state.previousBytes || null;
    const built = await packages.build(content, {
      ...PACKAGE_OPTIONS,
      previousBytes,
      extraEvidenceEvents: Array.isArray(events) ? events : [],
      title: textOf(suggestedName) || textOf(data.title) || metadataTitle || "Presentation",
      eventType: previousBytes ? (saveAs ? "save-as" : "save") : "create-and-save",
      mediumBytes,
    });
    const name = cleanName(textOf(suggestedName) || state.projectName || textOf(data.title) || metadataTitle || "presentation");
    const blob = new Blob([built.buffer], { type: config.mime });
    const result = await web.saveBlob(blob, name, [PROJECT_FILTER], saveAs ? null : state.projectHandle);
    if (!result || result.canceled) {
      return { ...result, format: PROJECT_EXT, manifest: state.manifest, authorship: state.authorship, verification: state.verification };
    }
    state.projectHandle = result.handle || null;
    state.projectName = result.name || name;
    state.previousBytes = toBytes(built.buffer);
    state.manifest = built.manifest ?? null;
    state.authorship = built.authorship ?? null;
    state.verification = built.verification ?? null;
    state.dirty = false;
    await web.recentFiles.record({ name: state.projectName, path: state.projectName, format: PROJECT_EXT });
    return {
      ...result,
      format: PROJECT_EXT,
      manifest: state.manifest,
      authorship: state.authorship,
      verification: state.verification,
    };
  }

  function toBytes(buffer) {
    if (buffer instanceof Uint8Array) return buffer;
    if (ArrayBuffer.isView(buffer)) return new Uint8Array(buffer.buffer, buffer.byteOffset, buffer.byteLength);
    return new Uint8Array(buffer);
  }

  function readBytes(file) {
    if (file && typeof file.arrayBuffer === "function") return file.arrayBuffer().then((buffer) => new Uint8Array(buffer));
    return new Promise((resolve, reject) => {
      const reader = new FileReader();
      reader.onload = () => resolve(new Uint8Array(reader.result));
      reader.onerror = () => reject(new Error("File could not be read."));
      reader.readAsArrayBuffer(file);
    });
  }

  function removeAddressParameter(name) {
    try {
      const address = new URL(window.location.href);
      address.searchParams.delete(name);
      window.history.replaceState(window.history.state, "", address.toString());
    } catch {
      // An address that cannot be rewritten only keeps its parameter.
    }
  }
})();
