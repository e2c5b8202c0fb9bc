// The editor's command interface `TarvoSlidesEditor`, through which the ribbon, the host bridge and the
// recording controller reach the document.

function createSlidesEditorInterface() {
  return Object.freeze({
    execute: (command, payload = {}) => runEditorCommand(command, payload),
    getState: () => ({ ...ribbonSelectionState(), ready: true, theme: currentUiTheme(), activeTool, inkColor }),
    refresh() {
      editorSeams.notifyRibbonState();
      return { ready: true, ...ribbonSelectionState() };
    },
    async insertObject(type, options) {
      const result = await runEditorCommand("insert", { type, options: ruleIsRecord(options) ? options : {} });
      requestAnimationFrame(() => editorSeams.refreshRulers());
      editorSeams.notifyRibbonState();
      return result === true;
    },
    // The text being edited takes a link on its characters, anything else on the selected object.
    async insertLink() {
      if (!inlineTextEditId) return editSelectedObjectLink();
      openInlineLinkEditor();
      return true;
    },
    openSymbolPicker: (anchor) => openSymbolPicker(anchor),
    createQrCode: () => createQrCodeObject(),
    createBarcode: () => createBarcodeObject(),
    getProjectSnapshot: () => (project ? handedOutDocument(project) : null),
    reportPrintStopped: () => reportPrintStopped(),
    reportPreviewStopped: () => reportPreviewStopped(),
    reportRecordingStopped: () => showToast(ruleText("recordingStopped", "The recording stopped."), "error"),
    setPresentationRecording(metadata) {
      if (!project) return false;
      return performEdit(() => {
        if (ruleIsRecord(metadata)) setProjectMember("recording", presentationCore().clone(metadata));
        else removeProjectMember("recording");
        return true;
      }, { redraw: () => editorSeams.notifyRibbonState() });
    },
    clearPresentationRecording() {
      if (project && project.recording !== null) {
        performEdit(() => {
          setProjectMember("recording", null);
        }, { redraw: () => editorSeams.notifyRibbonState() });
      }
      return true;
    },
    getPresentationRecording: () => (project ? handedOutDocument(project.recording) : undefined),
    getPresentationId: () => (project && project.metadata ? project.metadata.id : undefined),
  });
}
