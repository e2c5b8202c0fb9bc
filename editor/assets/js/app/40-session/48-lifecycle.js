// The document lifecycle: replacing the document (new, open by dialog or path, the launch project),
// loading document data, saving and saving under a new name through the host bridge, and the question
// that guards unsaved changes.

// Asks before the current document is replaced; resolves whether it may be.
async function confirmReplaceCurrent() {
  if (!dirty) return true;
  const bridge = desktopBridge();
  if (bridge) {
    const answer = await bridge.confirmReplace();
    if (answer === "save") return saveProject(false);
    if (answer === "discard") {
      await clearRecoveryCopy();
      return true;
    }
    return false;
  }
  return Boolean(await editorSeams.confirm(ruleText("unsavedChangesContinue", "The project has unsaved changes. Continue without saving?")));
}

async function newProject() {
  if (!(await confirmReplaceCurrent())) return false;
  openNewProjectDialog({ properties: false });
  return true;
}

function openProject() {
  return openProjectWith((bridge, reading) => bridge.openProject(reading), "");
}

// Resolves whether the project at the path was opened.
function openProjectPath(path) {
  const target = documentText(path);
  if (!target) return Promise.resolve(false);
  return openProjectWith((bridge, reading) => bridge.openProjectPath(target, reading), target);
}

// Puts document data into the editor: normalised, first slide current, fresh history, not dirty.
function loadProjectData(data, options = {}) {
  const source = ruleIsRecord(data) ? { ...data } : data;
  const draftId = source && documentText(source.authorshipDraftId);
  if (ruleIsRecord(source)) delete source.authorshipDraftId;
  // Normalised first: a document that fails leaves the editor and the journal's draft as they were.
  const documentData = normalizeProject(source);
  // Its media move into the page's store before anything keeps a text of it.
  internDocumentMedia(documentData);
  noteNormalisedDocument(documentData);
  const journal = authorshipJournal();
  if (journal) journal.reset(options.recovery ? { discardPrevious: true, restoreId: draftId } : { discardPrevious: true });
  project = documentData;
  pageFilter = "";
  editorSeams.resetPageSearch();
  showFirstSlideOfNewDocument();
  resetHistory();
  editorSeams.renderOpenedDocument();
  return project;
}

// A document just put in place shows its first slide, on the slide scope, with nothing selected.
function showFirstSlideOfNewDocument() {
  currentSlideId = project.slides[0].id;
  selectedSlideIds = new Set([currentSlideId]);
  pageSelectionAnchorId = currentSlideId;
  activeScope = "slide";
  isolationContext = null;
  clearObjectSelection();
}

// Resolves true when saved; false when cancelled or failed (the failure is shown as a toast).
async function saveProject(asNew = false) {
  withTitleState("setSaving", true);
  try {
    if (!project) throw new Error(ruleText("saveFailed", "Save failed."));
    stampDocumentAuthor();
    const bridge = desktopBridge();
    const method = asNew ? "saveProjectAs" : "saveProject";
    if (!bridge || typeof bridge[method] !== "function") throw new Error(ruleText("desktopSaveUnavailable", "Desktop save API unavailable."));
    const journal = authorshipJournal();
    if (journal) journal.checkpointActivity();
    const draftId = journal ? journal.draftId() : "";
    const events = journal ? journal.pending() : [];
    const savedSnapshot = historySnapshot(project, history[historyIndex]);
    const savedIndex = historyIndex;
    const result = await bridge[method](archivedDocument(project), slugify(project.metadata.title), events, archivedMediumBytes);
    if (!result || result.canceled) return false;
    if (journal) journal.acknowledge(events, draftId);
    const covered = (!journal || journal.draftId() === draftId) && historyIndex === savedIndex
      && historySnapshotsEqual(historySnapshot(project, savedSnapshot), savedSnapshot);
    if (covered) {
      history[historyIndex] = savedSnapshot;
      savedHistoryIndex = historyIndex;
      setDirty(false);
      withTitleState("setRecovered", false);
    }
    if (covered) await clearRecoveryCopy();
    await recordRecentProject(result);
    editorSeams.showToast(ruleText("projectSaved", "Project saved."));
    updateUndoRedo();
    return true;
  } catch (error) {
    editorSeams.showToast(errorMessage(error, ruleText("saveFailed", "Save failed.")), "error");
    return false;
  } finally {
    withTitleState("setSaving", false);
  }
}

// After the first render: the project the program was started with, else a recovery copy.
async function openLaunchProjectOrRecovery() {
  if (splashBackgroundRequested()) return false;
  let launched = null;
  const intake = archiveMediaIntake();
  try {
    launched = await callBridge("getLaunchProject", { longText: intake.longText });
  } catch (error) {
    intake.abandon();
    editorSeams.showToast(errorMessage(error, ruleText("invalidProject", "The file is not a valid Tarvo Slidora project.")), "error");
    launched = null;
  }
  if (typeof launched === "string" && launched) return openProjectPath(launched);
  if (ruleIsRecord(launched) && !launched.canceled && launched.data) {
    try {
      loadProjectData(launched.data);
    } catch (error) {
      intake.abandon();
      editorSeams.showToast(errorMessage(error, ruleText("invalidProject", "The file is not a valid Tarvo Slidora project.")), "error");
      return false;
    }
    editorSeams.fitCanvasToWindow();
    await clearRecoveryCopy();
    await recordRecentProject(launched);
    return true;
  }
  return restoreRecoveryIfAvailable();
}

function splashBackgroundRequested() {
  try {
    return new URLSearchParams(window.location.search).get("splashBackground") === "1";
  } catch {
    return false;
  }
}

// The suggested file name: plain lower-case letters and digits joined by single hyphens.
function slugify(text) {
  const slug = documentText(text).normalize("NFKD").replace(/\p{M}/gu, "").toLowerCase()
    .replace(/[^a-z0-9]+/g, "-").replace(/^-+|-+$/g, "").slice(0, 70).replace(/-+$/, "");
  return slug || "presentation";
}

function clearObjectSelection() {
  selectedObjectId = "";
  selectedObjectIds = new Set();
}

// ---- helpers

async function openProjectWith(request, givenPath) {
  if (!(await confirmReplaceCurrent())) return false;
  const bridge = desktopBridge();
  if (!bridge) return false;
  let previousPath = "";
  try {
    previousPath = documentText(await bridge.getProjectPath());
  } catch {
    previousPath = "";
  }
  // The archive's media enter the store as it is read; an open that does not go through lets them go.
  const intake = archiveMediaIntake();
  try {
    const result = await request(bridge, { longText: intake.longText });
    if (!result || result.canceled) return false;
    if (!result.data) {
      if (givenPath) return false;
      throw new Error(ruleText("codecNoData", "Presentation codec returned no project data."));
    }
    loadProjectData(result.data);
    // The slide is fitted and the notice shown before the host's recovery copy and recent list are
    // brought up to date: those answers change nothing on screen.
    editorSeams.fitCanvasToWindow();
    editorSeams.showToast(ruleText("projectOpened", "Project opened."));
    await clearRecoveryCopy();
    await recordRecentProject(givenPath && !result.path ? { ...result, path: givenPath } : result);
    return true;
  } catch (error) {
    intake.abandon();
    await restoreDesktopProjectPath(previousPath);
    editorSeams.showToast(errorMessage(error, ruleText("invalidProject", "The file is not a valid Tarvo Slidora project.")), "error");
    return false;
  }
}

// Gives the host back the project file that was current before a failed open, or clears it.
async function restoreDesktopProjectPath(previousPath) {
  try {
    if (documentText(previousPath)) await callBridge("adoptProjectPath", previousPath);
    else await callBridge("clearProjectPath");
  } catch (error) {
    warnQuietly("Project path", error);
  }
}

async function recordRecentProject(result) {
  try {
    const suite = window.TarvoSuite;
    if (suite && suite.recent) await suite.recent.record(result);
  } catch (error) {
    warnQuietly("Recent projects", error);
  }
}

// The author fields from the user profile; the creator stays when one is set.
function stampDocumentAuthor() {
  const settings = window.TarvoSettings;
  let profileFields = null;
  try {
    const profile = settings && settings.profile();
    if (profile) profileFields = settings.metadataFromProfile(profile, EDITOR_APP_NAME);
  } catch (error) {
    warnQuietly("User profile", error);
  }
  const fields = ruleIsRecord(profileFields) ? profileFields : { creator: EDITOR_APP_NAME, lastModifiedBy: EDITOR_APP_NAME };
  const metadata = project.metadata;
  if (!documentText(metadata.author).trim()) metadata.author = documentText(fields.creator);
  metadata.lastModifiedBy = documentText(fields.lastModifiedBy);
  metadata.initials = documentText(fields.initials);
  metadata.organization = documentText(fields.organization);
  metadata.authorEmail = documentText(fields.email);
  metadata.updatedAt = new Date().toISOString();
}

function errorMessage(error, fallback) {
  const message = error && typeof error.message === "string" ? error.message.trim() : "";
  return message || fallback;
}
