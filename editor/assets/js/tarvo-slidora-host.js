/*
 * The editor's bridge to the native host. In the desktop shell (the page has the host's script
 * interface) it publishes `TarvoHostEvidence`, the signing service the archive module seals and checks
 * creation evidence with (and hashes a project's content with, far faster than the engine's digest),
 * and `TarvoSlidoraHost`, whose `bridge` turns the browser variant of the host API into the desktop
 * one: projects open and save through the host's file tokens, the window title and dirty flag go to
 * the host, the close question runs when the host holds a dirty window open, settings live in the
 * host's settings file, and a committed recording take is read into the next save.
 * In a plain browser it defines nothing.
 */
(function () {
  "use strict";

  const host = window.TarvoHostInterface;
  if (!host) return;

  const APP_NAME = "Tarvo Slidora";
  const PROJECT_EXT = "tslid";
  const LOG_PREFIX = "[Tarvo Slidora]";
  const DIRTY_CLOSE_EVENT = "tarvo-dirty-close";
  const RECORDING_COMMITTED_EVENT = "tarvo-recording-committed";
  // The host closed a print window whose page ended: nothing of that print went out.
  const PRINT_STOPPED_EVENT = "tarvo-print-stopped";
  // The host closed the preview window, whose page ended.
  const PREVIEW_STOPPED_EVENT = "tarvo-preview-stopped";
  // The host closed the recording window, whose page ended: its unfinished take is gone.
  const RECORDING_STOPPED_EVENT = "tarvo-recording-stopped";
  const DEFAULT_EXPORT_PATH = "export.pdf";
  // The largest file a page embeds; a larger one is named and measured by the host but not sent.
  const MEDIA_MAX_BYTES = 80 * 1024 * 1024;
  const MEDIA_TYPES_BY_EXTENSION = Object.freeze({ mov: "video/quicktime", m4v: "video/mp4", m4a: "audio/mp4", ogg: "audio/ogg" });
  const BASE64_TEXT = /^[A-Za-z0-9+/]*={0,2}$/;
  const PRESET_FILE_MAX_BYTES = 1024 * 1024;
  const PACKAGE_OPTIONS = Object.freeze({
    schema: "tarvo.slidora",
    version: 1,
    mime: "application/vnd.tarvo.slidora+zip",
    app: APP_NAME,
    kind: "presentation",
    contentPath: "presentation.json",
  });

  function invoke(command, args) {
    return host.invoke(command, args === undefined ? {} : args);
  }

  // Archives, previews, recording takes, picked media and exported files cross as bytes (far less
  // copying than Base64 inside JSON text).
  async function writeFile(token, bytes) {
    return writeSentFile(token, await host.sendBytes(bytes, token));
  }

  // The file of save token `token` written from the bytes the host already took under `bytesToken`.
  function writeSentFile(token, bytesToken) {
    return invoke("write_project", { token, bytesBase64: "", bytesToken });
  }

  // pick_project, open_recent_project and launch_project, with the package's bytes read either way.
  async function openCommand(command, args) {
    const target = await invoke(command, { ...args, bytesByToken: true });
    if (!target) return target;
    const bytes = typeof target.packageToken === "string"
      ? await host.receiveBytes(target.packageToken)
      : platformHelpers().base64Bytes(target.packageBase64);
    return { ...target, bytes };
  }

  async function recordingTakeBytes(id) {
    return host.receiveBytes((await invoke("read_recording_take", { id, bytesByToken: true })).takeToken);
  }

  // On the byte road the document goes as a small JSON text with its media as references, and the
  // media's bytes beside it (`TarvoPreviewMedia`); `lookup` finds the editor's stored media. The window
  // is started empty first, so it opens and loads its page while the media are decoded and passed on.
  async function openPreview(payload, lookup) {
    const started = invoke("start_preview", { title: typeof payload.title === "string" ? payload.title : "" });
    started.catch(() => {});
    let tokens;
    try {
      tokens = await sendPreviewParts(payload, lookup || (() => null));
    } catch (error) {
      await closeStartedPreview(started);
      throw error;
    }
    const { previewId } = await started;
    const [payloadToken, mediaToken] = tokens;
    await invoke("fill_preview", { previewId, payloadToken, ...(mediaToken ? { mediaToken } : {}) });
    return true;
  }

  // The payload's text and its media's bytes, each sent to the host; answers their tokens (the second
  // "" when there are no media). Where the web process extension takes pieces, the media leave through
  // one small buffer, so the editor never holds them whole: a copy of a large document's media kept
  // the editor's memory up long after the preview had closed.
  async function sendPreviewParts(payload, lookup) {
    const media = window.TarvoPreviewMedia;
    if (!host.pieces) {
      const { text, bytes } = media.build(payload, lookup);
      return Promise.all([host.sendBytes(text), bytes.length ? host.sendBytes(bytes) : ""]);
    }
    const { text, token } = await media.send(payload, lookup, (size) => host.pieces.open(size));
    return [await host.sendBytes(text), token];
  }

  // A started window whose document could not be passed on would stay blank beside the preview the
  // editor plays instead: a fill with no payload is refused, and the host closes the window it refuses.
  async function closeStartedPreview(started) {
    try {
      const { previewId } = await started;
      await invoke("fill_preview", { previewId, payloadToken: "" });
    } catch {
      // The window was never started, or is closed now: either way none is left blank.
    }
  }

  window.TarvoHostEvidence = Object.freeze({
    identity: (signerId) => invoke("evidence_identity", { signerId: signerId ? String(signerId) : null }),
    sign: (signerId, payload) => invoke("evidence_sign", { signerId, payload }),
    verify: (publicKey, signature, payload) => invoke("evidence_verify", { publicKey, signature, payload }),
    sha256: (bytes) => host.sha256(bytes),
  });

  window.TarvoSlidoraHost = Object.freeze({ bridge });

  // A copy of the browser host API with the members the host serves replaced.
  function bridge(webApi) {
    const web = webApi && typeof webApi === "object" ? webApi : {};
    const state = {
      project: null,
      previous: null,
      dirty: false,
      title: "",
      savePending: false,
      closePending: false,
      pendingTake: null,
      recordingProjectId: "",
      recordingListeners: new Set(),
    };
    let suiteStore = null;

    host.listen(PRINT_STOPPED_EVENT, () => callEditor("reportPrintStopped"));
    host.listen(PREVIEW_STOPPED_EVENT, () => callEditor("reportPreviewStopped"));
    host.listen(RECORDING_STOPPED_EVENT, () => callEditor("reportRecordingStopped"));
    host.listen(RECORDING_COMMITTED_EVENT, (event) => {
      const metadata = event ? event.payload : null;
      state.pendingTake = { projectId: state.recordingProjectId, metadata };
      if (activeTake(state, editorPresentationId())) callEditor("setPresentationRecording", metadata);
      notifyRecording(state);
    });

    const desktop = {
      ...web,

      // `reading` ({longText}, optional): what the content holds in place of each medium (see
      // TarvoZundaPackageBrowser.inspect); the editor takes its media by reference this way.
      async openProject(reading) {
        return openedOrCanceled(state, await openCommand("pick_project", { language: interfaceLanguage() }), reading);
      },
      async openProjectPath(path, reading) {
        return openedOrCanceled(state, await openCommand("open_recent_project", { path: String(path ?? "") }), reading);
      },
      async getLaunchProject(reading) {
        const target = await openCommand("launch_project", {});
        return target ? openTarget(state, target, reading) : null;
      },
      // `mediumBytes` (optional): the bytes that stand in the archive for a text of `data` (see
      // TarvoZundaPackageBrowser.build).
      saveProject(data, title, events, mediumBytes) {
        return serialSave(state, data, title, events, false, mediumBytes);
      },
      saveProjectAs(data, title, events, mediumBytes) {
        return serialSave(state, data, title, events, true, mediumBytes);
      },
      async saveExportFile(spec) {
        return saveExport(spec);
      },
      async getProjectPath() {
        return currentPath(state);
      },
      async adoptProjectPath(path) {
        if (state.previous && state.previous.path === String(path ?? "")) state.project = state.previous;
        state.previous = null;
        updateTitle(state);
        notifyRecording(state);
        return currentPath(state);
      },
      async clearProjectPath() {
        state.project = null;
        state.previous = null;
        updateTitle(state);
        notifyRecording(state);
        return true;
      },
      async getRecentProjects() {
        const paths = await invoke("list_recent_projects");
        return (Array.isArray(paths) ? paths : []).map((path) => ({ path, name: lastPart(path), format: PROJECT_EXT }));
      },
      async getCurrentEvidence() {
        const project = state.project;
        if (!project || !isRecord(project.authorship)) return { available: false, reason: "unsaved", app: APP_NAME };
        return {
          available: true,
          app: APP_NAME,
          path: project.path,
          manifest: project.manifest,
          authorship: project.authorship,
          verification: project.verification,
          dirty: state.dirty,
        };
      },
      setDocumentTitle(title) {
        state.title = typeof title === "string" ? title.trim() : "";
        updateTitle(state);
      },
      setDirtyState(dirty) {
        state.dirty = dirty === true;
        updateTitle(state);
      },
      saveRecovery(payload) {
        const source = isRecord(payload) ? payload : { data: payload };
        return web.saveRecovery({ ...source, projectPath: currentPath(state) });
      },
      async closeSaveResult(saved) {
        if (saved === true) await invoke("finish_close");
      },
      onRequestSaveAndClose(callback) {
        return host.listen(DIRTY_CLOSE_EVENT, () => askBeforeClose(callback));
      },
      async suiteStorageGet(key) {
        if (key === "settings") {
          const settings = await invoke("preferences_read");
          if (!isEmptySettings(settings)) return settings;
        }
        return browserSuiteStore().get(key);
      },
      async suiteStorageSet(key, value) {
        if (key !== "settings") return browserSuiteStore().set(key, value);
        await invoke("preferences_write", { settings: value });
        return true;
      },
      async listSystemFonts() {
        const families = await invoke("host:list-fonts", {});
        return Array.isArray(families) ? families.filter((family) => typeof family === "string" && family) : [];
      },
      async openExternal(url) {
        await invoke("host:open-url", { url: String(url ?? "") });
        return true;
      },
      async clipboardReadText() {
        return String((await invoke("host:clipboard-read-text", {})) ?? "");
      },
      clipboardWriteText(text) {
        return invoke("host:clipboard-write-text", { text: String(text ?? "") });
      },
      // The HTML and text the host reads; the office envelope travels inside the HTML.
      async clipboardReadOffice() {
        const read = await invoke("read_rich_clipboard");
        return { html: String(read?.html ?? ""), text: String(read?.text ?? "") };
      },
      // Outlines of a text frame's words, laid out as the canvas drew them, from the host's text
      // engine; the paths take the frame's box, rotation and flips.
      async convertTextToCurves(documentCopy, slideId, scope, objectId, layout) {
        const answer = await invoke("text_to_curves", { layout });
        return { layers: isRecord(answer) && Array.isArray(answer.layers) ? answer.layers : [], geometry: frameGeometry(documentCopy, slideId, scope, objectId) };
      },
      openPreviewWindow(project, title, lookup) {
        return openPreview({ project, title }, lookup);
      },
      printDocument(project) {
        return nativeExport().print(project);
      },
      exportPdf(project, title, spec) {
        return nativeExport().pdf(project, title, spec);
      },
      async openMedia(kind) {
        return pickedMedia(await pickAttachment(String(kind ?? ""), MEDIA_MAX_BYTES));
      },
      async openImageAdjustmentPreset() {
        const picked = await pickedMedia(await pickAttachment("preset", PRESET_FILE_MAX_BYTES));
        if (picked.canceled) return { canceled: true };
        if (picked.tooLarge) throw new Error(translate("presetFileTooLarge", "The preset file is too large."));
        return { canceled: false, text: new TextDecoder().decode(platformHelpers().base64Bytes(picked.bytesBase64)) };
      },
      async saveImageAdjustmentPresetFile(spec) {
        const source = isRecord(spec) ? spec : {};
        const target = await invoke("pick_save", { kind: "json", title: `${textOf(source.name) || "image-preset"}.json`, language: interfaceLanguage() });
        if (!target) return { canceled: true };
        const bytes = new TextEncoder().encode(String(source.text ?? ""));
        await writeFile(target.token, bytes);
        return { canceled: false, path: target.path };
      },

      allowRecordingSetup(open) {
        return invoke("allow_recording_setup", { open: open === true });
      },
      beginAssetCapture() {
        return invoke("begin_asset_capture");
      },
      appendAssetCaptureChunk(track, bytes) {
        return invoke("append_asset_capture_chunk", { track: String(track ?? ""), bytes: String(bytes ?? "") });
      },
      encodeAssetCapture(sampleRate, frameRate, durationMs, camera) {
        return invoke("encode_asset_capture", { sampleRate, frameRate, durationMs, camera: camera === true });
      },
      readAssetCaptureChunk(offset, length) {
        return invoke("read_asset_capture_chunk", { offset, length });
      },
      discardAssetCapture() {
        return invoke("discard_asset_capture");
      },
      async startPresentationRecording(project, config) {
        state.recordingProjectId = presentationIdOf(project);
        prepareRecordingCopy(project);
        return invoke("open_recording", { payload: { project, config } });
      },
      getCurrentRecordingInfo() {
        return currentRecording(state);
      },
      async clearCurrentRecording() {
        const take = activeTake(state, editorPresentationId());
        if (take) {
          const removed = await invoke("discard_recording_take", { id: String(take.metadata.id) });
          if (removed !== true) throw new Error("The temporary recording could not be removed.");
          if (state.pendingTake === take) state.pendingTake = null;
        }
        callEditor("clearPresentationRecording");
        notifyRecording(state);
        return true;
      },
      onCurrentRecordingChanged(listener) {
        if (typeof listener !== "function") return () => {};
        state.recordingListeners.add(listener);
        return () => state.recordingListeners.delete(listener);
      },
      async playRecording(project, options) {
        const media = await recordingMedia(state);
        if (!media) return false;
        const startAtMs = Math.max(0, Number(isRecord(options) ? options.startAtMs : 0) || 0);
        openPlaybackOverlay(project, { ...media.recording, startAtMs, size: media.blob.size }, media.blob);
        return true;
      },
    };

    // Pictures of slides need the host's rasteriser, which the Linux host has; WebKitGTK names Linux
    // in its user agent.
    if (/linux/i.test(String(window.navigator ? window.navigator.userAgent : ""))) {
      desktop.exportSlideImage = (project, slideId, format, title, spec) => nativeExport().image(project, slideId, format, title, spec);
      desktop.exportAllSlideImages = (project, format, title, spec) => nativeExport().image(project, null, format, title, spec);
    }

    // The close question: one at a time; Escape or a click outside keeps the window, like cancel.
    async function askBeforeClose(callback) {
      if (state.closePending) return;
      state.closePending = true;
      try {
        const answer = await askUnsavedChanges(web);
        if (answer === "save") {
          if (typeof callback === "function") await callback();
        } else if (answer === "discard") {
          if (typeof web.clearRecovery === "function") await web.clearRecovery();
          await invoke("finish_close");
        }
      } catch (error) {
        console.error(LOG_PREFIX, "The close question failed:", platformHelpers().errorText(error));
      } finally {
        state.closePending = false;
      }
    }

    // The browser store of the suite (same database and keys as the page's own), for every key but settings.
    function browserSuiteStore() {
      if (!suiteStore) {
        const platform = window.TarvoOfficePlatform;
        if (!platform) throw new Error("Tarvo Platform runtime is unavailable.");
        const pageConfig = isRecord(window.TarvoWebPlatformConfig) ? window.TarvoWebPlatformConfig : {};
        suiteStore = platform.createWebPrimitives(window, {
          appName: APP_NAME, appId: "tarvo-slidora", extension: PROJECT_EXT, ...pageConfig,
        }).suiteStorage;
      }
      return suiteStore;
    }

    return desktop;
  }

  // ---- picked files ----------------------------------------------------------------------------

  function pickAttachment(kind, maxBytes) {
    const args = { kind, maxBytes, language: interfaceLanguage() };
    return invoke("pick_attachment", { ...args, bytesByToken: true });
  }

  // The host's answer as the page's picked medium. The answer is checked before the page uses it: a
  // file above the limit carries no bytes and comes back marked too large. Bytes fetched by token are
  // turned into the data address by the web view itself, without Base64 text from the host.
  async function pickedMedia(answer) {
    if (answer === null || answer === undefined) return { canceled: true };
    if (!isRecord(answer)) throw new Error("The file could not be loaded.");
    const name = typeof answer.name === "string" && answer.name ? answer.name : "Attachment";
    const extension = typeof answer.extension === "string" ? answer.extension.toLowerCase() : "";
    const size = Number(answer.size);
    if (!Number.isSafeInteger(size) || size < 0) throw new Error("The file could not be loaded.");
    const mime = MEDIA_TYPES_BY_EXTENSION[extension] || platformHelpers().mimeForExt(extension);
    const picked = { canceled: false, name, fileName: name, extension, size, mime };
    if (typeof answer.bytesToken === "string") {
      const dataUrl = await platformHelpers().readDataUrl(new Blob([await host.receiveBytes(answer.bytesToken)], { type: mime }));
      return { ...picked, bytesBase64: dataUrl.slice(dataUrl.indexOf(",") + 1), url: dataUrl, dataUrl };
    }
    if (typeof answer.bytesBase64 !== "string") return { ...picked, tooLarge: true };
    if (!BASE64_TEXT.test(answer.bytesBase64)) throw new Error("The file could not be loaded.");
    const dataUrl = `data:${mime};base64,${answer.bytesBase64}`;
    return { ...picked, bytesBase64: answer.bytesBase64, url: dataUrl, dataUrl };
  }

  // ---- opening and saving ----------------------------------------------------------------------

  async function openedOrCanceled(state, target, reading) {
    return target ? openTarget(state, target, reading) : { canceled: true };
  }

  async function openTarget(state, target, reading) {
    const bytes = target.bytes;
    const longText = isRecord(reading) ? reading.longText : undefined;
    // The host's answer names the digests it took of the package's large entries as it read them.
    const inspected = await packageRuntime().inspect(bytes, { ...PACKAGE_OPTIONS, rangeDigests: target.rangeDigests, longText });
    const data = schemaRuntime().migrate("slidora", inspected.content).content;
    const manifest = inspected.manifest;
    if (isRecord(manifest) && isRecord(manifest.recording) && (data.recording === undefined || data.recording === null)) {
      data.recording = JSON.parse(JSON.stringify(manifest.recording));
    }
    state.previous = state.project;
    state.pendingTake = null;
    state.project = {
      path: target.path,
      token: target.token,
      bytes,
      manifest,
      authorship: inspected.authorship,
      verification: inspected.verification,
    };
    await recordRecent(target.token);
    notifyRecording(state);
    return {
      canceled: false,
      path: target.path,
      name: lastPart(target.path),
      format: PROJECT_EXT,
      data,
      manifest,
      authorship: inspected.authorship,
      verification: inspected.verification,
    };
  }

  // Saves never overlap: a second request while one runs is answered as cancelled and does nothing.
  async function serialSave(state, data, title, events, saveAs, mediumBytes) {
    if (state.savePending) return { canceled: true };
    state.savePending = true;
    try {
      return await saveArchive(state, data, title, events, saveAs, mediumBytes);
    } finally {
      state.savePending = false;
    }
  }

  // Nothing of the bridge state changes until the archive is written.
  async function saveArchive(state, data, title, events, saveAs, mediumBytes) {
    const suggestedName = textOf(title) || "presentation";
    const current = state.project;
    let target = current && !saveAs ? { path: current.path, token: current.token } : null;
    if (!target) {
      const picked = await invoke("pick_save", { kind: PROJECT_EXT, title: suggestedName, language: interfaceLanguage() });
      if (!picked) return { canceled: true };
      target = { path: picked.path, token: picked.token };
    }
    let studentOwner = null;
    if (!current || !hasStudentOwner(current.authorship)) {
      studentOwner = await ownerPrompt().prompt();
      if (!studentOwner) return { canceled: true };
    }

    const content = schemaRuntime().normalize("slidora", data);
    const removeRecording = content.recording === null;
    const take = removeRecording ? null : activeTake(state, presentationIdOf(content));
    let recording;
    if (take) {
      const takeBytes = await recordingTakeBytes(String(take.metadata.id));
      const metadata = { ...take.metadata, sha256: await packageRuntime().sha256(takeBytes) };
      content.recording = metadata;
      recording = { bytes: takeBytes, metadata };
    }
    const metadataTitle = isRecord(content.metadata) ? textOf(content.metadata.title) : "";
    // Where the host takes bytes in pieces, the archive goes straight into the file being saved and is
    // never held whole in the page.
    const built = await packageRuntime().build(content, {
      ...PACKAGE_OPTIONS,
      ...(host.pieces ? { pieces: host.pieces, saveToken: target.token } : {}),
      previousBytes: current ? current.bytes : undefined,
      recording,
      removeRecording,
      studentOwnerMode: "required",
      studentOwner,
      title: metadataTitle || suggestedName,
      extraEvidenceEvents: Array.isArray(events) ? events : [],
      eventType: !current ? "create-and-save" : saveAs ? "save-as" : "save",
      mediumBytes,
    });
    if (built.bytesToken) await writeSentFile(target.token, built.bytesToken);
    else await writeFile(target.token, built.buffer);

    // The next save names the archive by its bytes, or by its reader where no bytes were kept.
    state.project = {
      path: target.path,
      token: target.token,
      bytes: built.buffer || built.archive,
      archive: built.archive,
      manifest: built.manifest,
      authorship: built.authorship,
      verification: built.verification,
    };
    state.previous = null;
    if (take && state.pendingTake === take) state.pendingTake = null;
    await recordRecent(target.token);
    updateTitle(state);
    return {
      canceled: false,
      path: target.path,
      name: lastPart(target.path),
      format: PROJECT_EXT,
      manifest: built.manifest,
      authorship: built.authorship,
      verification: built.verification,
    };
  }

  // An export file of any kind the host's save dialog knows; its extension picks the kind.
  async function saveExport(spec) {
    const source = isRecord(spec) ? spec : {};
    const defaultPath = textOf(source.defaultPath) || DEFAULT_EXPORT_PATH;
    const bytes = await exportBytes(source);
    const target = await invoke("pick_save", { kind: platformHelpers().fileExt(defaultPath), title: defaultPath, language: interfaceLanguage() });
    if (!target) return { canceled: true };
    await writeFile(target.token, bytes);
    return { canceled: false, path: target.path, name: lastPart(target.path) };
  }

  async function exportBytes(spec) {
    const helpers = platformHelpers();
    if (spec.blob && typeof window.Blob === "function" && spec.blob instanceof window.Blob) return blobBytes(spec.blob);
    if (spec.bytes && typeof spec.bytes.byteLength === "number") return spec.bytes;
    for (const field of ["bytesBase64", "base64", "dataUrl"]) {
      if (typeof spec[field] === "string") return helpers.base64Bytes(spec[field]);
    }
    if (typeof spec.text === "string") return new TextEncoder().encode(spec.text);
    throw new Error("The export has no content to write.");
  }

  function blobBytes(blob) {
    if (typeof blob.arrayBuffer === "function") return blob.arrayBuffer().then((buffer) => new Uint8Array(buffer));
    return new Promise((resolve, reject) => {
      const reader = new FileReader();
      reader.onload = () => resolve(new Uint8Array(reader.result));
      reader.onerror = () => reject(new Error("File could not be read."));
      reader.readAsArrayBuffer(blob);
    });
  }

  async function recordRecent(token) {
    try {
      await invoke("record_recent_project", { token });
    } catch (error) {
      console.warn(`${LOG_PREFIX} Could not update recent files:`, platformHelpers().errorText(error));
    }
  }

  // ---- title, close question, recording --------------------------------------------------------

  // "<name>[ *] — Tarvo Slidora"; the name is the reported title, else the file name without ".tslid".
  function windowTitle(state) {
    const fileName = state.project ? lastPart(state.project.path).replace(/\.tslid$/i, "") : "";
    const name = state.title || fileName;
    if (!name) return APP_NAME;
    return `${name}${state.dirty ? " *" : ""} — ${APP_NAME}`;
  }

  // Sent without waiting, in the order of the reports; the host sets the window title and its dirty flag.
  function updateTitle(state) {
    const title = windowTitle(state);
    if (document.title !== title) document.title = title;
    invoke("set_project_dirty", { title, dirty: state.dirty }).catch((error) => {
      console.warn(`${LOG_PREFIX} Could not update the window title:`, platformHelpers().errorText(error));
    });
  }

  // The settings module's unsaved-changes question when it has one, else the kit's dialog with
  // save, discard and cancel; answers "save", "discard" or "cancel".
  function askUnsavedChanges(web) {
    const settings = window.TarvoSettings;
    const ui = window.TarvoUI;
    if (settings) return settings.confirmUnsavedChanges();
    if (ui) return askWithKit(ui);
    return Promise.resolve(typeof web.confirmReplace === "function" ? web.confirmReplace() : "cancel");
  }

  function askWithKit(ui) {
    return new Promise((resolve) => {
      let answer = "cancel";
      const dialog = ui.createDialog({
        title: translate("unsavedChanges", "Unsaved changes"),
        applyLabel: translate("save", "Save"),
        cancelLabel: translate("cancel", "Cancel"),
        cardClass: "tarvo-close-question",
        onApply() {
          resolve("save");
        },
        onCancel() {
          resolve(answer);
        },
      });
      const message = document.createElement("p");
      message.textContent = translate("saveChangesBeforeClosing", "Do you want to save the changes to this presentation before closing?");
      dialog.body.append(message);
      const discard = document.createElement("button");
      discard.type = "button";
      discard.setAttribute("data-tarvo-close-discard", "");
      discard.textContent = translate("discard", "Discard");
      discard.addEventListener("click", () => {
        answer = "discard";
        dialog.close(false);
      });
      dialog.footer.prepend(discard);
    });
  }

  function activeTake(state, presentationId) {
    const take = state.pendingTake;
    return take && presentationId && take.projectId === presentationId ? take : null;
  }

  // Null when the user removed the recording; else the take of this presentation, else the saved one.
  function currentRecording(state) {
    const editor = window.TarvoSlidesEditor;
    if (editor && editor.getPresentationRecording() === null) return null;
    const take = activeTake(state, editorPresentationId());
    if (take) return take.metadata;
    const manifest = state.project ? state.project.manifest : null;
    return isRecord(manifest) && isRecord(manifest.recording) ? manifest.recording : null;
  }

  function notifyRecording(state) {
    if (!state.recordingListeners.size) return;
    const recording = currentRecording(state);
    for (const listener of [...state.recordingListeners]) {
      try {
        listener(recording);
      } catch (error) {
        console.error(LOG_PREFIX, "A recording listener failed:", platformHelpers().errorText(error));
      }
    }
  }

  // The current recording's bytes (the pending take, else the saved archive's entry), typed by what they
  // are; null when there is none.
  async function recordingMedia(state) {
    const recording = currentRecording(state);
    if (!recording) return null;
    const take = activeTake(state, editorPresentationId());
    let bytes;
    if (take) {
      bytes = await recordingTakeBytes(String(take.metadata.id));
    } else {
      const path = textOf(recording.path);
      if (!path || !state.project) return null;
      const session = state.project.archive || await window.TarvoPackageCore.open(state.project.bytes);
      bytes = await session.read(path);
      if (!bytes) return null;
    }
    const declaredType = textOf(recording.mimeType) || "video/webm";
    const camera = recording.mode === "camera-overlay" ? recording.camera === true : undefined;
    const found = await recordingMediaModule().identify(new Blob([bytes], { type: declaredType }), { camera, declaredType });
    return { recording: JSON.parse(JSON.stringify(recording)), blob: found.blob };
  }

  // The editor's playback overlay: the viewer page in a frame, reading its payload from
  // TarvoSlidoraEmbeddedPlayback. One at a time; Escape or the close button ends it.
  function openPlaybackOverlay(project, recording, blob) {
    document.querySelector("#tarvoSynchronizedPlayback .tarvo-playback-close")?.click();
    const overlay = document.createElement("div");
    overlay.id = "tarvoSynchronizedPlayback";
    overlay.setAttribute("role", "dialog");
    overlay.setAttribute("aria-modal", "true");
    overlay.setAttribute("aria-label", translate("playRecordedPresentation", "Play recorded presentation"));
    overlay.style.cssText = "position:fixed;inset:0;z-index:2147483550;display:flex;flex-direction:column;gap:8px;"
      + "padding:16px;box-sizing:border-box;background:rgba(9,14,23,.92);";
    const bar = document.createElement("div");
    bar.style.cssText = "display:flex;align-items:center;justify-content:space-between;";
    const title = document.createElement("span");
    title.textContent = translate("playRecording", "Play Recording");
    title.style.cssText = "color:#fff;font-weight:600;font-size:14px;";
    const close = document.createElement("button");
    close.type = "button";
    close.className = "tarvo-playback-close";
    close.textContent = "✕";
    close.setAttribute("aria-label", translate("closeRecordingPlayback", "Close recording playback"));
    close.style.cssText = "width:38px;height:34px;border:1px solid #64748b;border-radius:6px;background:transparent;color:#fff;cursor:pointer;";
    bar.append(title, close);
    const frame = document.createElement("iframe");
    frame.title = translate("recordedPresentationPlayback", "Recorded presentation and camera playback");
    frame.allow = "autoplay";
    frame.style.cssText = "flex:1 1 auto;width:100%;border:0;border-radius:8px;background:#000;";
    overlay.append(bar, frame);

    const sourceUrl = URL.createObjectURL(blob);
    const playback = Object.freeze({
      payload: { project, recording: { ...recording, sourceUrl } },
      close: closeOverlay,
      overlay,
    });
    window.TarvoSlidoraEmbeddedPlayback = playback;
    const onKey = (event) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      event.stopPropagation();
      closeOverlay();
    };
    let closed = false;
    function closeOverlay() {
      if (closed) return;
      closed = true;
      if (window.TarvoSlidoraEmbeddedPlayback === playback) delete window.TarvoSlidoraEmbeddedPlayback;
      frame.src = "about:blank";
      overlay.remove();
      URL.revokeObjectURL(sourceUrl);
      window.removeEventListener("keydown", onKey, true);
    }
    close.addEventListener("click", closeOverlay);
    window.addEventListener("keydown", onKey, true);
    document.body.append(overlay);
    frame.src = "../viewer/index.html?playback=1&embedded=1";
    close.focus();
  }

  // The recording window plays the copy from its first slide, full screen, without the player's chrome.
  function prepareRecordingCopy(project) {
    if (!isRecord(project)) return;
    const settings = isRecord(project.settings) ? project.settings : {};
    const slides = Array.isArray(project.slides) ? project.slides : [];
    project.settings = {
      ...settings,
      startSlideId: slides.length && isRecord(slides[0]) ? slides[0].id : settings.startSlideId,
      startup: { ...(isRecord(settings.startup) ? settings.startup : {}), showLoading: false, showStartScreen: false, autoFullscreen: true },
      navigation: {
        ...(isRecord(settings.navigation) ? settings.navigation : {}), show: false, showCounter: false, keyboard: true, clickAdvance: true,
      },
    };
  }

  function editorPresentationId() {
    const editor = window.TarvoSlidesEditor;
    return editor ? textOf(editor.getPresentationId()) : "";
  }

  // Loaded before the bridge; a page without it cannot play a take and says so as a script error.
  function recordingMediaModule() {
    const module = window.TarvoSlidoraRecordingMedia;
    if (!module) throw new Error("TarvoSlidoraRecordingMedia is not loaded.");
    return module;
  }

  // Loaded after the bridge; a page without it cannot export and says so as a script error.
  function nativeExport() {
    const module = window.TarvoSlidoraNativeExport;
    if (!module) throw new Error("TarvoSlidoraNativeExport is not loaded.");
    return module;
  }

  function callEditor(name, ...args) {
    const editor = window.TarvoSlidesEditor;
    if (editor && typeof editor[name] === "function") editor[name](...args);
  }

  // ---- helpers ---------------------------------------------------------------------------------

  // The box of an object of a slide or of the edited master pages' lower or upper layer; {} when the
  // document has no such object.
  function frameGeometry(documentCopy, slideId, scope, objectId) {
    const source = isRecord(documentCopy) ? documentCopy : {};
    const pages = scope === "master" || scope === "masterTop"
      ? [source.master, ...(Array.isArray(source.masterPages) ? source.masterPages : [])]
      : (Array.isArray(source.slides) ? source.slides : []).filter((slide) => isRecord(slide) && slide.id === slideId);
    const key = scope === "masterTop" ? "topObjects" : "objects";
    const object = pages.filter(isRecord).flatMap((page) => (Array.isArray(page[key]) ? page[key] : []))
      .find((entry) => isRecord(entry) && entry.id === objectId);
    if (!object) return {};
    const style = isRecord(object.style) ? object.style : {};
    return {
      x: object.x, y: object.y, width: object.width, height: object.height, rotation: object.rotation, parentId: object.parentId,
      flipX: style.flipX === true, flipY: style.flipY === true,
    };
  }

  function currentPath(state) {
    return state.project ? String(state.project.path || "") : "";
  }

  function presentationIdOf(project) {
    return isRecord(project) && isRecord(project.metadata) ? textOf(project.metadata.id) : "";
  }

  function hasStudentOwner(authorship) {
    return isRecord(authorship) && isRecord(authorship.studentOwner);
  }

  function isEmptySettings(value) {
    return !value || (isRecord(value) && Object.keys(value).length === 0);
  }

  function lastPart(path) {
    const text = String(path ?? "");
    return text.slice(Math.max(text.lastIndexOf("/"), text.lastIndexOf("\\")) + 1);
  }

  // The host's own dialogs speak the interface's language.
  function interfaceLanguage() {
    return window.TarvoI18n.locale;
  }

  function translate(key, fallback) {
    const i18n = window.TarvoI18n;
    const text = i18n ? i18n.t(key, fallback) : "";
    return typeof text === "string" && text ? text : fallback;
  }

  function platformHelpers() {
    const platform = window.TarvoOfficePlatform;
    if (!platform) throw new Error("Tarvo Platform runtime is unavailable.");
    return platform;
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

  function ownerPrompt() {
    const prompt = window.TarvoStudentOwnerUI;
    if (!prompt) throw new Error("The student name dialog is unavailable.");
    return prompt;
  }

  function textOf(value) {
    return typeof value === "string" && value.trim() ? value.trim() : "";
  }

  function isRecord(value) {
    return value !== null && typeof value === "object" && !Array.isArray(value);
  }
})();
