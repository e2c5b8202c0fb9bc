"use strict";
// The Evidence of Authorship dialog: the two status lines for each kind of project, the latest
// request winning, refills on journal changes, the viewed event and the ribbon control's labels.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

const DIALOG = "editor/assets/js/tarvo-office/tarvo-zunda-evidence-ui.js";
const RIBBON = "<div class=\"ribbon-group\"><button data-tarvo-zunda-evidence-open><i></i><span>old</span></button><span class=\"group-label\">old group</span></div>";

async function dialogPage({ lang = "en", evidence = async () => ({ available: false, reason: "unsaved", app: "Tarvo Slidora" }), status = "ok" } = {}) {
  const journal = { status };
  const window = loadScripts([DIALOG], {
    html: `<!doctype html><html lang="${lang}"><head></head><body>${RIBBON}</body></html>`,
    beforeScripts(win) {
      win.tarvoDesktop = { getCurrentEvidence: (...args) => evidence(...args) };
      win.TarvoAuthorshipJournal = { status: () => journal.status };
    },
  });
  const viewed = [];
  window.document.addEventListener("tarvo:authorship-evidence-viewed", (event) => viewed.push(JSON.stringify(event.detail)));
  // The module installs itself once the document is ready, as it does at the end of the editor page's body.
  if (window.document.readyState === "loading") await new Promise((resolve) => window.document.addEventListener("DOMContentLoaded", resolve));
  const lines = () => [...window.document.querySelectorAll("#tarvoZundaEvidenceDialog .tarvo-zunda-evidence-body p")].map((p) => p.textContent);
  return { window, document: window.document, ui: window.TarvoZundaEvidenceUI, journal, viewed, lines };
}

const available = (status, extra = {}) => async () => ({
  available: true, app: "Tarvo Slidora", path: "/p/a.tslid", dirty: false,
  manifest: { projectId: "p-1", contentSha256: "c".repeat(64) },
  authorship: { studentOwner: { fullName: "Ana Horvat" } },
  verification: status === undefined ? undefined : { status, signerId: "s" },
  ...extra,
});

test("the two lines for each kind of project", async () => {
  const cases = [
    ["unsaved project", undefined, "ok", ["File signature: unsigned", "Authorship evidence: saved automatically"]],
    ["verified", available("verified"), "ok", ["File signature: verified", "Authorship evidence: saved automatically"]],
    ["unsigned", available("unsigned"), "ok", ["File signature: unsigned", "Authorship evidence: saved automatically"]],
    ["modified", available("modified"), "ok", ["File signature: verification failed", "Authorship evidence: storage or verification failed"]],
    ["host could not check", available("unavailable"), "ok", ["File signature: unavailable", "Authorship evidence: saved automatically"]],
    ["bridge failed", async () => { throw new Error("no bridge"); }, "ok", ["File signature: unavailable", "Authorship evidence: saved automatically"]],
    ["storage failed", available("verified"), "error", ["File signature: verified", "Authorship evidence: storage or verification failed"]],
  ];
  for (const [name, evidence, status, expected] of cases) {
    const { ui, lines } = await dialogPage({ evidence, status });
    await ui.open();
    assert.equal(JSON.stringify(lines()), JSON.stringify(expected), name);
  }
});

test("the dialog's markup, language and closing", async () => {
  const { window, document, ui, lines } = await dialogPage({ lang: "hr-HR" });
  const pending = ui.open();
  const dialog = document.getElementById("tarvoZundaEvidenceDialog");
  assert.equal(dialog.tagName, "DIALOG");
  assert.equal(dialog.hasAttribute("open"), true);
  assert.equal(dialog.getAttribute("aria-labelledby"), "tarvoZundaEvidenceTitle");
  assert.equal(document.getElementById("tarvoZundaEvidenceTitle").textContent, "Dokaz o autorstvu");
  assert.equal(JSON.stringify(lines()), JSON.stringify(["Provjera statusa…"]));
  assert.equal(dialog.querySelector(".tarvo-zunda-evidence-body").getAttribute("aria-live"), "polite");
  const close = dialog.querySelector("form button");
  assert.equal(close.textContent, "×");
  assert.equal(close.getAttribute("aria-label"), "Zatvori");
  await pending;
  assert.equal(JSON.stringify(lines()), JSON.stringify(["Potpis datoteke: nije potpisana", "Dokaz o autorstvu: automatski se sprema"]));

  close.click();
  assert.equal(dialog.hasAttribute("open"), false);
  await ui.open();
  dialog.getBoundingClientRect = () => ({ left: 100, right: 540, top: 100, bottom: 300 });
  dialog.dispatchEvent(new window.MouseEvent("click", { bubbles: true, clientX: 200, clientY: 200 }));
  assert.equal(dialog.hasAttribute("open"), true);
  dialog.dispatchEvent(new window.MouseEvent("click", { bubbles: true, clientX: 20, clientY: 20 }));
  assert.equal(dialog.hasAttribute("open"), false);
  assert.equal(document.querySelectorAll("#tarvoZundaEvidenceDialog").length, 1);
});

test("opening twice quickly fills the dialog once, from the later request", async () => {
  const answers = [];
  const evidence = () => new Promise((resolve) => answers.push(resolve));
  const { ui, lines, viewed } = await dialogPage({ evidence });
  const first = ui.open();
  const second = ui.open();
  answers[1]((await available("verified")()));
  await second;
  answers[0]((await available("modified")()));
  await first;
  assert.equal(lines()[0], "File signature: verified");
  assert.equal(viewed.length, 1);
});

test("an open dialog refills when the journal changes, so a storage failure shows at once", async () => {
  const { window, ui, journal, lines } = await dialogPage({ evidence: available("verified") });
  await ui.open();
  journal.status = "error";
  window.dispatchEvent(new window.Event("tarvo:authorship-journal-change"));
  await new Promise((resolve) => setTimeout(resolve, 0));
  assert.equal(lines()[1], "Authorship evidence: storage or verification failed");
  ui.close();
  journal.status = "ok";
  window.dispatchEvent(new window.Event("tarvo:authorship-journal-change"));
  await new Promise((resolve) => setTimeout(resolve, 0));
  assert.equal(lines()[1], "Authorship evidence: storage or verification failed");
});

test("the viewed event: sent for available projects only, signed only for a verified owned record", async () => {
  const cases = [
    [available("verified", { dirty: true }), { projectId: "p-1", contentSha256: "c".repeat(64), signed: true, dirty: true }],
    [available("verified", { authorship: { studentOwner: { fullName: "" } } }), { projectId: "p-1", contentSha256: "c".repeat(64), signed: false, dirty: false }],
    [available("unsigned", { dirty: "yes" }), { projectId: "p-1", contentSha256: "c".repeat(64), signed: false, dirty: false }],
  ];
  for (const [evidence, detail] of cases) {
    const { ui, viewed } = await dialogPage({ evidence });
    await ui.open();
    assert.equal(JSON.stringify(viewed), JSON.stringify([JSON.stringify(detail)]));
  }
  const unsaved = await dialogPage();
  await unsaved.ui.open();
  assert.equal(unsaved.viewed.length, 0);
});

test("the ribbon control opens the dialog and is relabelled with the group", async () => {
  const { window, document, ui } = await dialogPage();
  const control = document.querySelector("[data-tarvo-zunda-evidence-open]");
  assert.equal(control.querySelector("span").textContent, "Evidence of Authorship");
  assert.equal(document.querySelector(".group-label").textContent, "Authorship");
  control.querySelector("i").dispatchEvent(new window.MouseEvent("click", { bubbles: true }));
  assert.equal(document.getElementById("tarvoZundaEvidenceDialog").hasAttribute("open"), true);
  document.documentElement.lang = "sl";
  ui.refreshText();
  assert.equal(control.querySelector("span").textContent, "Dokazilo o avtorstvu");
  assert.equal(document.querySelector(".group-label").textContent, "Avtorstvo");
  assert.equal(document.getElementById("tarvoZundaEvidenceTitle").textContent, "Dokazilo o avtorstvu");
  assert.equal(Object.isFrozen(ui), true);
  assert.equal(ui.VERSION, "1.3.0");
});
