// The editor's Evidence of Authorship dialog as a user opens and reads it.
"use strict";

const { until } = require("./waits");

// Opens the dialog from its ribbon control (a stand-in carrying the control's attribute while the
// ribbon has none) and answers the heading, the two lines once filled, and what the page announced.
const OPEN_EVIDENCE_DIALOG = `
  if (!window.viewedEvidence) {
    window.viewedEvidence = [];
    document.addEventListener("tarvo:authorship-evidence-viewed", (event) => window.viewedEvidence.push(event.detail));
  }
  window.viewedEvidence.length = 0;
  let control = document.querySelector("[data-tarvo-zunda-evidence-open]");
  if (!control) {
    control = document.createElement("button");
    control.setAttribute("data-tarvo-zunda-evidence-open", "");
    control.append(document.createElement("span"));
    document.body.append(control);
  }
  control.click();
  return null;`;
const READ_EVIDENCE_DIALOG = `
  const dialog = document.getElementById("tarvoZundaEvidenceDialog");
  const lines = dialog ? [...dialog.querySelectorAll(".tarvo-zunda-evidence-body p")].map((line) => line.textContent) : [];
  if (lines.length !== 2) return null;
  return { open: dialog.open, title: document.getElementById("tarvoZundaEvidenceTitle").textContent, lines,
    viewed: window.viewedEvidence.map((detail) => ({ signed: detail.signed, dirty: detail.dirty, projectId: typeof detail.projectId })) };`;

async function evidenceDialog(host) {
  await host.evaluate(OPEN_EVIDENCE_DIALOG);
  const shown = await until(() => host.evaluate(READ_EVIDENCE_DIALOG), { what: "the evidence dialog" });
  await host.evaluate(`TarvoZundaEvidenceUI.close(); return null;`);
  return shown;
}

module.exports = { evidenceDialog };
