// The presentation properties dialog (title, author, description, dates and edit protection) on the UI
// kit's properties dialog, where protection is switched on and off.
// The document stores only the hash of the protection password; the password lives in the dialog's
// fields while it is open and is never kept, logged or shown.

function openPresentationProperties() {
  const ui = window.TarvoUI;
  if (!project || !ui) {
    openProjectSettings();
    return false;
  }
  const settings = project.settings;
  if (!ruleIsRecord(settings.protection)) settings.protection = { enabled: false, passwordHash: "" };
  const locked = presentationProtected();
  const hasHash = documentText(settings.protection.passwordHash) !== "";
  ui.openPropertiesDialog({
    title: ruleText("presentationProperties", "Presentation properties"),
    applyLabel: ruleText("apply", "Apply"),
    cancelLabel: ruleText("cancel", "Cancel"),
    closeLabel: ruleText("close", "Close"),
    moreLabel: ruleText("moreSettingsEllipsis", "More Settings\u2026"),
    fields: presentationPropertiesFields(locked, hasHash),
    onApply: (values) => applyPresentationProperties(values),
    onMore: (values, handle) => {
      if (presentationProtected()) {
        editorSeams.showToast(ruleText("unprotectFirst", "Unprotect the presentation first."), "error");
        return;
      }
      if (handle) handle.close(false);
      openProjectSettings();
    },
  });
  return true;
}

// The dialog's apply step: false (and the dialog stays open) when a password check refuses; then
// nothing in the document has changed, not even the title.
async function applyPresentationProperties(values) {
  if (!project) return false;
  const fields = ruleIsRecord(values) ? values : {};
  const stored = documentText(project.settings.protection && project.settings.protection.passwordHash);
  const refuse = (key, english) => {
    editorSeams.showToast(ruleText(key, english), "error");
    return false;
  };
  if (presentationProtected() && stored && !(await passwordMatches(fields.currentPassword, stored))) {
    return refuse("incorrectPassword", "Incorrect password.");
  }
  const newPassword = documentText(fields.newPassword);
  if (newPassword !== documentText(fields.confirmPassword)) return refuse("passwordsDoNotMatch", "Passwords do not match.");
  const enabled = fields.protectEditing === true;
  if (enabled && !stored && !newPassword) return refuse("passwordRequired", "A password is required to enable protection.");
  let passwordHash = enabled ? stored : "";
  if (newPassword) passwordHash = await protectionHash(newPassword);
  performEdit(() => {
    project.metadata.title = documentText(fields.title).trim() || ruleText("newPresentation", "New presentation");
    project.metadata.author = documentText(fields.author).trim();
    project.metadata.description = documentText(fields.description).trim();
    project.metadata.updatedAt = new Date().toISOString();
    project.settings.protection = { enabled, passwordHash };
    setDirty(true);
  });
  applyPresentationProtectionState();
  editorSeams.notifyRibbonState();
  return true;
}

// ---- helpers

function presentationPropertiesFields(locked, hasHash) {
  const metadata = project.metadata;
  const fields = [
    { type: "section", label: ruleText("general", "General") },
    { key: "title", label: ruleText("title", "Title"), value: documentText(metadata.title) },
    { key: "author", label: ruleText("author", "Author"), value: documentText(metadata.author) },
    { key: "description", type: "textarea", wide: true, label: ruleText("description", "Description"), value: documentText(metadata.description) },
    { key: "created", readonly: true, label: ruleText("created", "Created"), value: localDateText(metadata.createdAt) },
    { key: "modified", readonly: true, label: ruleText("modified", "Modified"), value: localDateText(metadata.updatedAt) },
    { type: "section", label: ruleText("protection", "Protection") },
  ];
  if (locked && hasHash) {
    fields.push({ key: "currentPassword", type: "password", wide: true, autocomplete: "current-password",
      label: ruleText("currentPassword", "Current password") });
  }
  fields.push(
    { key: "protectEditing", type: "checkbox", wide: true, value: locked, label: ruleText("protectEditing", "Protect from editing") },
    { key: "newPassword", type: "password", autocomplete: "new-password",
      label: locked ? ruleText("newPasswordOptional", "New password (optional)") : ruleText("password", "Password") },
    { key: "confirmPassword", type: "password", autocomplete: "new-password", label: ruleText("confirmPassword", "Confirm password") },
  );
  return fields;
}

function localDateText(value) {
  return interfaceDateText(value) ?? documentText(value);
}

async function passwordMatches(password, storedHash) {
  const ui = window.TarvoUI;
  if (!ui) return false;
  return (await ui.verifyProtectionPassword(documentText(password), storedHash)) === true;
}

async function protectionHash(password) {
  const ui = window.TarvoUI;
  if (!ui) throw new Error(ruleText("protectionUnavailable", "Protection is not available."));
  return ui.protectionPasswordHash(password);
}
