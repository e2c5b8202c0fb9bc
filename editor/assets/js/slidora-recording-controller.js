// The ribbon's recording group and the Record Presentation dialog: picking a camera and a microphone
// with a live preview and level meter, opening the recording window through the page bridge, playing
// or deleting the stored take, and keeping Play Recording and Delete Recording in step with the open
// presentation's recording. It publishes nothing; it takes the three ribbon commands over before the
// ribbon's own click handling sees them.
(function () {
  "use strict";

  const COMMANDS = Object.freeze({
    "record-presentation": () => openDialog(),
    "play-recording": () => playRecording(),
    "delete-recording": () => deleteRecording(),
  });
  const METER_FFT_SIZE = 256;

  const controller = {
    previewStream: null,
    audioContext: null,
    meterFrame: 0,
    previewToken: 0,
    bound: false,
    dialogOpen: false,
    lastPresentationId: undefined,
    lastRecording: undefined,
  };

  if (window.TarvoSlidesEditor) bind();
  else window.addEventListener("tarvo:slides-ready", bind, { once: true });

  function bind() {
    if (controller.bound) return;
    controller.bound = true;
    document.addEventListener("click", onCommandClick, true);
    const on = (id, handler) => element(id)?.addEventListener("click", handler);
    on("closeRecordPresentationButton", closeDialog);
    on("cancelRecordPresentationButton", closeDialog);
    on("startRecordPresentationButton", () => startRecording());
    for (const id of ["recordCameraSelect", "recordMicrophoneSelect"]) element(id)?.addEventListener("change", () => refreshPreview());
    element("recordPresentationDialog")?.addEventListener("click", (event) => {
      if (event.target === event.currentTarget) closeDialog();
    });
    const bridge = desktop();
    if (typeof bridge.onCurrentRecordingChanged === "function") {
      bridge.onCurrentRecordingChanged((recording) => updateButtons(recording ?? null));
    }
    window.addEventListener("tarvo:locale-changed", () => updateButtons());
    window.addEventListener("tarvo:slides-state", () => {
      const editor = editorInterface();
      const id = editor.getPresentationId?.();
      const recording = editor.getPresentationRecording?.();
      if (id === controller.lastPresentationId && recording === controller.lastRecording) return;
      controller.lastPresentationId = id;
      controller.lastRecording = recording;
      updateButtons();
    });
    updateButtons();
  }

  function onCommandClick(event) {
    const target = event.target instanceof Element ? event.target.closest("[data-slides-command]") : null;
    const run = target ? COMMANDS[target.getAttribute("data-slides-command")] : null;
    if (!run) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    if (!target.disabled) run();
  }

  // ---- ribbon buttons

  // Without a record, the bridge is asked; a bridge that fails counts as no recording.
  function updateButtons(recording) {
    if (recording !== undefined) {
      showRecordingButtons(recording);
      return;
    }
    let info;
    try {
      info = desktop().getCurrentRecordingInfo?.();
    } catch {
      info = null;
    }
    if (info && typeof info.then === "function") info.then(showRecordingButtons, () => showRecordingButtons(null));
    else showRecordingButtons(info ?? null);
  }

  function showRecordingButtons(recording) {
    const has = Boolean(recording);
    for (const box of document.querySelectorAll("[data-recording-playback]")) box.classList.toggle("hidden", !has);
    const canRecord = typeof desktop().startPresentationRecording === "function";
    for (const button of document.querySelectorAll('[data-slides-command="record-presentation"]')) {
      button.classList.toggle("has-recording", has);
      button.classList.toggle("hidden", !canRecord);
    }
  }

  // ---- the dialog

  async function openDialog() {
    const media = navigator.mediaDevices;
    if (!media || typeof media.getUserMedia !== "function" || typeof media.enumerateDevices !== "function") {
      await message(translate("cameraMicrophoneUnavailable", "Camera and microphone access is unavailable."));
      return;
    }
    controller.dialogOpen = true;
    element("recordPresentationDialog").classList.remove("hidden");
    setStatus(translate("preparingCameraMicrophone", "Preparing camera and microphone…"));
    element("recordExistingNote").textContent = (await currentRecordingAsked())
      ? translate("recordingAlreadyStored", "A recording is already stored. Starting a new recording will replace it after you choose Done.")
      : "";
    try {
      await desktop().allowRecordingSetup(true);
      const devices = await listDevices(media);
      if (!controller.dialogOpen) return;
      fillSelect(element("recordCameraSelect"), devices.cameras, translate("camera", "Camera"));
      fillSelect(element("recordMicrophoneSelect"), devices.microphones, translate("microphone", "Microphone"));
      setStatus(devices.cameras.length || devices.microphones.length
        ? ""
        : translate("noCameraOrMicrophone", "No camera or microphone was detected, or access was denied."));
      await refreshPreview();
    } catch (error) {
      setStatus(messageOf(error, translate("mediaDevicesNotListed", "Media devices could not be listed.")), true);
    }
  }

  async function currentRecordingAsked() {
    try {
      return Boolean(await desktop().getCurrentRecordingInfo());
    } catch {
      return false;
    }
  }

  function closeDialog() {
    controller.dialogOpen = false;
    Promise.resolve()
      .then(() => desktop().allowRecordingSetup(false))
      .catch(() => {});
    stopPreview();
    element("recordPresentationDialog").classList.add("hidden");
  }

  // The web view hides labels and ids until access is granted: one short stream of a kind whose
  // devices are all anonymous asks for that access, then the list is read again.
  async function listDevices(media) {
    let devices = await media.enumerateDevices();
    const found = { cameras: [], microphones: [] };
    for (const [kind, key, constraint] of [["videoinput", "cameras", "video"], ["audioinput", "microphones", "audio"]]) {
      let ofKind = devices.filter((device) => device.kind === kind);
      if (ofKind.every((device) => !device.label || !device.deviceId)) {
        try {
          const stream = await media.getUserMedia({ [constraint]: true });
          const track = stream.getTracks()[0];
          const noted = { kind, deviceId: track?.getSettings?.().deviceId || "default", label: track?.label || "" };
          stream.getTracks().forEach((each) => each.stop());
          devices = await media.enumerateDevices();
          ofKind = devices.filter((device) => device.kind === kind);
          if (!ofKind.length) ofKind = [noted];
        } catch {
          // This kind stays as it was listed.
        }
      }
      found[key] = ofKind;
    }
    return found;
  }

  function fillSelect(select, devices, noun) {
    const kept = select.value;
    select.replaceChildren(option("", translate("off", "Off")));
    devices.forEach((device, index) => select.append(option(device.deviceId || "default", device.label || `${noun} ${index + 1}`)));
    const values = [...select.options].map((each) => each.value);
    select.value = kept && values.includes(kept) ? kept : values[1] ?? "";
  }

  function option(value, label) {
    const item = document.createElement("option");
    item.value = value;
    item.textContent = label;
    return item;
  }

  function chosenDevices() {
    return { camera: element("recordCameraSelect").value, microphone: element("recordMicrophoneSelect").value };
  }

  function updateEstimate() {
    const { camera, microphone } = chosenDevices();
    const text = camera && microphone
      ? translate("recordingSizeCameraMicrophone", "Estimated recording size: about 2.4 MB/min with camera.")
      : camera
        ? translate("recordingSizeCameraOnly", "Estimated recording size: about 1.9 MB/min with camera.")
        : microphone
          ? translate("recordingSizeAudioOnly", "Estimated recording size: about 0.5 MB/min for audio only.")
          : translate("recordingSizeNoDevice", "Select a camera and/or microphone.");
    element("recordingSizeEstimate").textContent = text;
  }

  async function refreshPreview() {
    updateEstimate();
    stopPreview();
    const token = controller.previewToken;
    const { camera, microphone } = chosenDevices();
    element("recordCameraOff").classList.toggle("hidden", Boolean(camera));
    if (!camera && !microphone) return;
    try {
      const stream = await navigator.mediaDevices.getUserMedia({
        video: camera ? { ...deviceConstraint(camera), width: { ideal: 1280 }, height: { ideal: 720 } } : false,
        audio: microphone ? { ...deviceConstraint(microphone), echoCancellation: true, noiseSuppression: true, autoGainControl: true } : false,
      });
      if (token !== controller.previewToken) {
        stream.getTracks().forEach((track) => track.stop());
        return;
      }
      controller.previewStream = stream;
      const video = element("recordCameraPreview");
      video.srcObject = stream;
      Promise.resolve(video.play?.()).catch(() => {});
      if (microphone) startMeter(stream, token);
      setStatus("");
    } catch (error) {
      if (token !== controller.previewToken) return;
      setStatus(messageOf(error, translate("selectedDeviceUnavailable", "The selected camera or microphone is unavailable.")), true);
    }
  }

  function startMeter(stream, token) {
    const Context = window.AudioContext || window.webkitAudioContext;
    const track = stream.getAudioTracks()[0];
    if (!Context || !track) return;
    try {
      controller.audioContext = new Context();
      const analyser = controller.audioContext.createAnalyser();
      analyser.fftSize = METER_FFT_SIZE;
      controller.audioContext.createMediaStreamSource(new MediaStream([track])).connect(analyser);
      const data = new Uint8Array(analyser.frequencyBinCount);
      const draw = () => {
        if (token !== controller.previewToken) return;
        analyser.getByteFrequencyData(data);
        const average = data.reduce((sum, value) => sum + value, 0) / (data.length || 1);
        setLevel(Math.min(100, Math.round(average / 1.3)));
        controller.meterFrame = requestAnimationFrame(draw);
      };
      draw();
    } catch {
      // The preview works without a meter.
    }
  }

  function setLevel(percent) {
    const meter = element("recordMicLevel");
    if (!meter) return;
    meter.setAttribute("aria-valuenow", String(percent));
    const bar = meter.firstElementChild;
    if (bar) bar.style.width = `${percent}%`;
  }

  function stopPreview() {
    controller.previewToken += 1;
    cancelAnimationFrame(controller.meterFrame);
    controller.meterFrame = 0;
    controller.previewStream?.getTracks().forEach((track) => track.stop());
    controller.previewStream = null;
    if (controller.audioContext) Promise.resolve(controller.audioContext.close()).catch(() => {});
    controller.audioContext = null;
    const video = element("recordCameraPreview");
    if (video) video.srcObject = null;
    setLevel(0);
  }

  // ---- start, play, delete

  async function startRecording() {
    const { camera, microphone } = chosenDevices();
    if (!camera && !microphone) {
      setStatus(translate("selectCameraOrMicrophoneFirst", "Select a camera and/or microphone before recording."), true);
      return;
    }
    const button = element("startRecordPresentationButton");
    button.disabled = true;
    stopPreview();
    try {
      const snapshot = editorInterface().getProjectSnapshot?.();
      if (!snapshot) throw new Error(translate("presentationDataUnavailable", "Presentation data is unavailable."));
      // The recording window speaks the editor's language.
      const config = { cameraDeviceId: camera, microphoneDeviceId: microphone, camera: Boolean(camera), microphone: Boolean(microphone),
        locale: window.TarvoI18n ? window.TarvoI18n.locale : "en" };
      const opened = await desktop().startPresentationRecording(snapshot, config);
      if (opened === false) throw new Error(translate("recordingWindowNotOpened", "Recording window could not be opened."));
      controller.dialogOpen = false;
      element("recordPresentationDialog").classList.add("hidden");
    } catch (error) {
      await message(messageOf(error, translate("presentationRecordingNotStarted", "Presentation recording could not start.")));
      controller.dialogOpen = true;
      element("recordPresentationDialog").classList.remove("hidden");
      try {
        await desktop().allowRecordingSetup(true);
      } catch {
        // The next Start says what is wrong.
      }
      refreshPreview();
    } finally {
      button.disabled = false;
    }
  }

  async function playRecording() {
    const snapshot = editorInterface().getProjectSnapshot?.();
    if (!snapshot) return;
    try {
      const played = await desktop().playRecording(snapshot, { startAtMs: 0 });
      if (played === false) await message(translate("noPresentationRecording", "No presentation recording is available."));
    } catch (error) {
      await message(messageOf(error, translate("recordingCannotBeDecoded", "Recording cannot be decoded or loaded. Check the recording file.")));
    }
  }

  async function deleteRecording() {
    const confirmed = await ask(translate("deleteStoredRecordingQuestion", "Delete the stored presentation recording?"));
    if (!confirmed) return;
    const buttons = [...document.querySelectorAll('[data-slides-command="delete-recording"]')];
    buttons.forEach((button) => { button.disabled = true; });
    const failed = translate("recordingNotDeleted", "The recording could not be deleted.");
    try {
      if ((await desktop().clearCurrentRecording()) === false) throw new Error(failed);
      editorInterface().clearPresentationRecording?.();
      updateButtons(null);
    } catch (error) {
      await message(messageOf(error, failed));
      updateButtons();
    } finally {
      buttons.forEach((button) => { if (button.isConnected) button.disabled = false; });
    }
  }

  // ---- helpers

  function deviceConstraint(id) {
    return id === "default" ? {} : { deviceId: { exact: id } };
  }

  function setStatus(text, isError = false) {
    const status = element("recordSetupStatus");
    if (!status) return;
    status.textContent = text;
    status.classList.toggle("error", Boolean(text) && isError);
  }

  async function message(text) {
    try {
      await window.alert(text);
    } catch {
      // A message box the host could not show changes nothing.
    }
  }

  async function ask(text) {
    try {
      return Boolean(await window.confirm(text));
    } catch {
      return false;
    }
  }

  function messageOf(error, fallback) {
    return window.TarvoSlidoraCaptureErrors.sentence(error, fallback);
  }

  function desktop() {
    return window.tarvoDesktop || {};
  }

  function editorInterface() {
    return window.TarvoSlidesEditor || {};
  }

  function element(id) {
    return document.getElementById(id);
  }

  function translate(key, fallback) {
    return window.TarvoI18n ? window.TarvoI18n.t(key, fallback) : fallback;
  }
})();
