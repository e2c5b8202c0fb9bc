// The recovery copy: while the document has unsaved changes it is written to the platform's recovery
// storage on a timer, shortly after the authorship journal records something, and when the page is
// hidden; at start-up a copy left behind is offered back.

const RECOVERY_DEFAULT_SECONDS = 30;
const RECOVERY_MIN_SECONDS = 15;
const RECOVERY_MAX_SECONDS = 300;
const RECOVERY_JOURNAL_DELAY_MS = 250;
const RECOVERY_JOURNAL_EVENT = "tarvo:authorship-journal-change";

let recoveryEnabled = false;
let recoveryJournalTimer = null;
let recoveryListenersBound = false;
// A trigger came while a write was in flight: the change it announced is written once that write ends.
let recoveryWriteAgain = false;

// Reads the settings once and (re)starts the triggers; a running interval is cancelled first.
function startRecovery() {
  if (recoveryInterval !== null) window.clearInterval(recoveryInterval);
  if (recoveryJournalTimer !== null) window.clearTimeout(recoveryJournalTimer);
  recoveryInterval = null;
  recoveryJournalTimer = null;
  const settings = recoverySettings();
  recoveryEnabled = settings.enabled;
  if (recoveryEnabled) {
    recoveryInterval = window.setInterval(() => {
      if (dirty) persistRecovery();
    }, settings.intervalSeconds * 1000);
  }
  if (!recoveryListenersBound) {
    recoveryListenersBound = true;
    window.addEventListener(RECOVERY_JOURNAL_EVENT, onRecoveryJournalChange);
    document.addEventListener("visibilitychange", onRecoveryVisibilityChange);
  }
  return settings;
}

// One write of the recovery copy; resolves whether it was written. A trigger during a write is not
// lost: the write runs once more when the one in flight ends.
async function persistRecovery() {
  const store = recoveryStore();
  if (!dirty || !project || !store) return false;
  if (recoveryWriteInFlight) {
    recoveryWriteAgain = true;
    return false;
  }
  recoveryWriteInFlight = true;
  try {
    const journal = authorshipJournal();
    const data = handedOutDocument(project);
    data.authorshipDraftId = journal ? journal.draftId() : "";
    const result = await store.save({ data });
    if (result && result.unsupported) return false;
    // The storage answers a refused write as {ok: false}; that is a failure like a thrown one.
    if (result && result.ok === false) throw new Error("The recovery copy was not stored.");
    recoveryFailureShown = false;
    return true;
  } catch (error) {
    warnQuietly("Recovery copy", error);
    if (!recoveryFailureShown) {
      recoveryFailureShown = true;
      editorSeams.showToast(ruleText("recoveryWriteFailed", "Automatic recovery could not be updated."), "error");
    }
    return false;
  } finally {
    recoveryWriteInFlight = false;
    if (recoveryWriteAgain) {
      recoveryWriteAgain = false;
      persistRecovery();
    }
  }
}

// Offers a copy left by an earlier run; resolves whether one was restored. Failures end it quietly.
async function restoreRecoveryIfAvailable() {
  const store = recoveryStore();
  if (!store) return false;
  let record = null;
  try {
    record = await store.get();
    if (!ruleIsRecord(record) || !record.data) return false;
    const question = ruleText("recoveryAvailable", "A recovery copy from {time} is available. Restore it?", { time: recoveryTimeText(record.savedAt) });
    if (!(await editorSeams.confirm(question))) {
      const journal = authorshipJournal();
      if (journal) journal.discard(documentText(record.data.authorshipDraftId));
      await store.clear();
      return false;
    }
    loadProjectData(record.data, { recovery: true });
  } catch (error) {
    warnQuietly("Recovery restore", error);
    return false;
  }
  // The copy is loaded now: whatever fails below, the document must stay marked as unsaved.
  try {
    if (documentText(record.projectPath)) await callBridge("adoptProjectPath", record.projectPath);
    await store.clear();
  } catch (error) {
    warnQuietly("Recovery restore", error);
  }
  withTitleState("setRecovered", true);
  setDirty(true);
  editorSeams.showToast(ruleText("recoveryRestored", "Recovery copy restored. Save the project to keep it."));
  return true;
}

async function clearRecoveryCopy() {
  const store = recoveryStore();
  if (!store) return false;
  try {
    return await store.clear();
  } catch (error) {
    warnQuietly("Recovery clear", error);
    return false;
  }
}

// The `files` group of the user settings: on unless exactly false; the period limited to 15..300 s.
function recoverySettings() {
  const settingsModule = typeof window !== "undefined" ? window.TarvoSettings : null;
  let current = null;
  try {
    current = settingsModule ? settingsModule.current() : null;
  } catch (error) {
    warnQuietly("Recovery settings", error);
  }
  const files = ruleIsRecord(current) && ruleIsRecord(current.files) ? current.files : {};
  return { enabled: files.autosaveRecovery !== false, intervalSeconds: recoveryIntervalSeconds(files.autosaveIntervalSeconds) };
}

// Only a stored number counts: text such as "60" reads as no setting, like any other non-number.
function recoveryIntervalSeconds(value) {
  const seconds = typeof value === "number" && Number.isFinite(value) && value !== 0 ? value : RECOVERY_DEFAULT_SECONDS;
  return Math.min(RECOVERY_MAX_SECONDS, Math.max(RECOVERY_MIN_SECONDS, seconds));
}

// ---- helpers

function onRecoveryJournalChange() {
  if (!recoveryEnabled) return;
  if (recoveryJournalTimer !== null) window.clearTimeout(recoveryJournalTimer);
  recoveryJournalTimer = window.setTimeout(() => {
    recoveryJournalTimer = null;
    persistRecovery();
  }, RECOVERY_JOURNAL_DELAY_MS);
}

function onRecoveryVisibilityChange() {
  if (recoveryEnabled && dirty && document.visibilityState === "hidden") persistRecovery();
}

function recoveryTimeText(savedAt) {
  return interfaceDateText(savedAt) ?? ruleText("recoveryRecent", "recent");
}
