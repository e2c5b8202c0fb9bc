// The project status: the status bar's badge while media are missing, and the status dialog with the
// document's counts, the errors of a validation report and the missing media, each of which can be
// supplied again from a file ("Locate file…").

const MISSING_MEDIA_ICONS = Object.freeze({ image: "image", audio: "music", video: "video" });

let projectStatusRows = [];
let projectStatusReport = null;

// Every picture, sound or video that has nothing to show, with its layer and place.
function missingMediaAssets() {
  if (!project) return [];
  return validationObjectEntries()
    .filter((entry) => mediaSourceMissing(entry.object))
    .map((entry) => ({
      objectId: entry.object.id,
      type: entry.object.type,
      name: validationObjectName(entry.object),
      scope: entry.location.scope,
      slideId: entry.location.slideId || "",
      masterPageId: entry.location.masterPageId || "",
      place: missingMediaPlace(entry),
    }));
}

// "{slides} slides · {missing} missing" with a warning mark while media are missing; the plain
// button otherwise.
function renderProjectStatusBadge() {
  const button = document.getElementById("projectStatusButton");
  const label = document.getElementById("projectStatusLabel");
  if (!button || !label || !project) return;
  const missing = missingMediaAssets().length;
  button.classList.toggle("has-missing-media", missing > 0);
  setIfChanged(label, "textContent", missing > 0
    ? `⚠ ${ruleText("projectStatusBadge", "{slides} slides · {missing} missing", { slides: project.slides.length, missing })}`
    : ruleText("projectStatus", "Project status"));
}

// Opens the dialog on a fresh validation report, or on the one given (a blocked export's).
function openProjectStatusDialog(report = null) {
  const dialog = document.getElementById("projectStatusDialog");
  if (!dialog || !project) return false;
  projectStatusReport = report && Array.isArray(report.issues) ? report : null;
  renderProjectStatusDialog();
  dialog.classList.remove("hidden");
  const done = document.getElementById("doneProjectStatusButton");
  if (done) done.focus();
  return true;
}

function closeProjectStatusDialog() {
  hideDialog("projectStatusDialog");
  projectStatusReport = null;
}

// Supplies the medium of one listed row again from a file; one history step.
async function repairMissingAsset(index) {
  const row = projectStatusRows[index];
  if (!row) return false;
  const object = missingMediaObject(row);
  if (!object) return false;
  const media = await editorSeams.pickMedia(row.type);
  if (!media) return false;
  performEdit(() => {
    object.content = { ...(ruleIsRecord(object.content) ? object.content : {}), src: media.dataUrl, fileName: media.name };
    if (objectKinds.kindCan(object, "playsVideo")) Object.assign(object.content, { videoUrl: "", embedUrl: "" });
  });
  renderProjectStatusDialog();
  showToast(ruleText("assetReplaced", "Asset replaced."));
  return true;
}

// ---- dialog

function renderProjectStatusDialog() {
  const report = projectStatusReport || projectValidationReport();
  const summary = document.getElementById("projectStatusSummary");
  if (summary) {
    const stats = report.stats;
    const facts = [
      [ruleText("slides", "Slides"), stats.slides],
      [ruleText("objects", "Objects"), stats.objects],
      [ruleText("embeddedAssets", "Embedded assets"), stats.embeddedMediaCount],
      [ruleText("embeddedSize", "Embedded size"), humanBytes(stats.embeddedMediaBytes)],
      [ruleText("errors", "Errors"), report.errors],
      [ruleText("warnings", "Warnings"), report.warnings],
    ];
    const list = document.createElement("dl");
    list.className = "project-status-facts";
    for (const [name, value] of facts) {
      const term = document.createElement("dt");
      term.textContent = name;
      const detail = document.createElement("dd");
      detail.textContent = String(value);
      list.append(term, detail);
    }
    const errors = document.createElement("ul");
    errors.className = "project-status-errors";
    for (const issue of report.issues.filter((entry) => entry.severity === "error")) {
      const item = document.createElement("li");
      item.textContent = issue.message;
      errors.append(item);
    }
    const validate = document.createElement("button");
    validate.type = "button";
    validate.className = "project-status-validate";
    validate.textContent = ruleText("validateProject", "Validate");
    validate.addEventListener("click", () => {
      closeProjectStatusDialog();
      validateAndShow();
    });
    summary.replaceChildren(list, ...(errors.children.length ? [errors] : []), validate);
  }
  projectStatusRows = missingMediaAssets();
  const rows = document.getElementById("missingAssetsList");
  const empty = document.getElementById("missingAssetsEmpty");
  if (rows) rows.replaceChildren(...projectStatusRows.map(missingMediaRow));
  if (empty) empty.classList.toggle("hidden", projectStatusRows.length > 0);
  if (rows) hydrateIcons(rows);
}

function missingMediaRow(row, index) {
  const item = document.createElement("li");
  item.className = "missing-asset-row";
  item.append(lucideIcon(MISSING_MEDIA_ICONS[row.type] || "file"));
  const text = document.createElement("span");
  text.className = "missing-asset-text";
  const name = document.createElement("strong");
  name.textContent = row.name;
  const place = document.createElement("span");
  place.className = "muted-text";
  place.textContent = `${row.place} · ${ruleText(row.type, row.type)}`;
  text.append(name, place);
  const locate = document.createElement("button");
  locate.type = "button";
  locate.textContent = ruleText("locateFile", "Locate file…");
  locate.addEventListener("click", () => {
    repairMissingAsset(index).catch((error) => warnQuietly("Locate file", error));
  });
  item.append(text, locate);
  return item;
}

function missingMediaPlace(entry) {
  if (entry.location.scope === "slide") return documentText(entry.page.name).trim() || t("slide");
  return documentText(entry.page.name).trim() || ruleText("master", "Master");
}

// The listed object, found again: in its master page (the main one when that page is gone) or its slide.
function missingMediaObject(row) {
  let list = [];
  if (row.scope === "slide") {
    const slide = project.slides.find((entry) => entry.id === row.slideId);
    list = slide && Array.isArray(slide.objects) ? slide.objects : [];
  } else {
    const page = masterPageById(row.masterPageId) || defaultMasterPage();
    const key = row.scope === "masterTop" ? "topObjects" : "objects";
    list = page && Array.isArray(page[key]) ? page[key] : [];
  }
  return list.find((object) => object && object.id === row.objectId) || null;
}
