/*
 * Tarvo evidence dialog (TarvoZundaEvidenceUI): the small "Evidence of Authorship" dialog that tells
 * the author whether the open project's file signature checks and whether authorship evidence is
 * being kept, opened from the ribbon control marked data-tarvo-zunda-evidence-open.
 */
(function () {
  "use strict";

  const VERSION = "1.3.0";
  const DIALOG_ID = "tarvoZundaEvidenceDialog";
  const TITLE_ID = "tarvoZundaEvidenceTitle";
  const STYLE_ID = "tarvoZundaEvidenceStyle";
  const CONTROL = "[data-tarvo-zunda-evidence-open]";

  const TEXTS = Object.freeze({
    en: Object.freeze({
      title: "Evidence of Authorship",
      group: "Authorship",
      close: "Close",
      loading: "Checking status\u2026",
      signed: "File signature: verified",
      unsigned: "File signature: unsigned",
      invalid: "File signature: verification failed",
      unknown: "File signature: unavailable",
      saving: "Authorship evidence: saved automatically",
      failed: "Authorship evidence: storage or verification failed",
    }),
    hr: Object.freeze({
      title: "Dokaz o autorstvu",
      group: "Autorstvo",
      close: "Zatvori",
      loading: "Provjera statusa\u2026",
      signed: "Potpis datoteke: provjeren",
      unsigned: "Potpis datoteke: nije potpisana",
      invalid: "Potpis datoteke: provjera nije uspjela",
      unknown: "Potpis datoteke: nije dostupan",
      saving: "Dokaz o autorstvu: automatski se sprema",
      failed: "Dokaz o autorstvu: spremanje ili provjera nije uspjela",
    }),
    sl: Object.freeze({
      title: "Dokazilo o avtorstvu",
      group: "Avtorstvo",
      close: "Zapri",
      loading: "Preverjanje stanja\u2026",
      signed: "Podpis datoteke: preverjen",
      unsigned: "Podpis datoteke: ni podpisana",
      invalid: "Podpis datoteke: preverjanje ni uspelo",
      unknown: "Podpis datoteke: ni na voljo",
      saving: "Dokazilo o avtorstvu: shranjuje se samodejno",
      failed: "Dokazilo o avtorstvu: shranjevanje ali preverjanje ni uspelo",
    }),
  });

  const STYLE = `
.tarvo-zunda-evidence-dialog{box-sizing:border-box;width:440px;max-width:calc(100vw - 32px);max-height:calc(100vh - 32px);overflow:auto;padding:0;border-radius:14px;border:1px solid var(--line,#d8dee6);background:var(--panel,#fff);color:var(--text,#17202a);box-shadow:0 24px 64px rgba(15,23,42,.28);font-size:14px;line-height:1.45}
.tarvo-zunda-evidence-dialog::backdrop{background:rgba(13,20,27,.48)}
.tarvo-zunda-evidence-head{display:flex;align-items:center;justify-content:space-between;gap:12px;padding:12px 18px;border-bottom:1px solid var(--line,#d8dee6)}
.tarvo-zunda-evidence-head h2{margin:0;font-size:18px}
.tarvo-zunda-evidence-head form{margin:0}
.tarvo-zunda-evidence-head button{width:34px;height:34px;padding:0;border:0;border-radius:8px;background:transparent;color:inherit;font-size:24px;line-height:1;cursor:pointer}
.tarvo-zunda-evidence-head button:hover{background:var(--surface-subtle,#f3f5f8)}
.tarvo-zunda-evidence-body{padding:16px 18px 18px;overflow-wrap:anywhere;word-break:break-word}
.tarvo-zunda-evidence-body p{margin:0}
.tarvo-zunda-evidence-body p+p{margin-top:10px}
`;

  let dialog = null;
  let request = 0;

  async function open() {
    const ticket = ++request;
    const texts = currentTexts();
    const parts = ensureDialog();
    parts.heading.textContent = texts.title;
    parts.closeButton.setAttribute("aria-label", texts.close);
    if (!isOpen()) showModal(parts.dialog);
    parts.body.replaceChildren(paragraph(texts.loading));

    let info = null;
    try {
      const bridge = window.tarvoDesktop;
      info = await bridge.getCurrentEvidence();
    } catch {
      info = null;
    }
    if (ticket !== request || !isOpen()) return;
    const fresh = currentTexts();
    const signature = signatureLine(info);
    const storage = journalStatus() === "ok" && signature !== "invalid" ? "saving" : "failed";
    parts.body.replaceChildren(paragraph(fresh[signature]), paragraph(fresh[storage]));
    if (info && info.available) {
      const manifest = info.manifest && typeof info.manifest === "object" ? info.manifest : {};
      const owner = info.authorship && typeof info.authorship === "object" ? info.authorship.studentOwner : null;
      const verified = Boolean(info.verification) && info.verification.status === "verified";
      document.dispatchEvent(new CustomEvent("tarvo:authorship-evidence-viewed", {
        detail: {
          projectId: manifest.projectId,
          contentSha256: manifest.contentSha256,
          signed: verified && Boolean(owner && owner.fullName),
          dirty: info.dirty === true,
        },
      }));
    }
  }

  function close() {
    if (!isOpen()) return;
    if (typeof dialog.dialog.close === "function") dialog.dialog.close();
    else dialog.dialog.removeAttribute("open");
  }

  function refreshText() {
    const texts = currentTexts();
    for (const control of document.querySelectorAll(CONTROL)) {
      const spans = control.querySelectorAll("span");
      if (spans.length) spans[spans.length - 1].textContent = texts.title;
      const group = control.closest(".ribbon-group, .office-ribbon-group");
      const groupLabel = group && group.querySelector(".group-label, .ribbon-group-label, .office-ribbon-group-label");
      if (groupLabel) groupLabel.textContent = texts.group;
    }
    if (isOpen()) open();
  }

  window.TarvoZundaEvidenceUI = Object.freeze({ VERSION, TEXTS, open, close, refreshText });

  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", install, { once: true });
  else install();

  // ---- helpers ---------------------------------------------------------------------------------

  function install() {
    document.addEventListener("click", (event) => {
      const target = event.target;
      if (target && typeof target.closest === "function" && target.closest(CONTROL)) open();
    });
    window.addEventListener("tarvo:authorship-journal-change", () => {
      if (isOpen()) open();
    });
    refreshText();
  }

  // No information at all is "unknown"; a status that is neither verified, modified nor unsigned (a
  // check the host could not make) is "unknown" too.
  function signatureLine(info) {
    if (!info || typeof info !== "object") return "unknown";
    const status = info.verification && typeof info.verification === "object" ? info.verification.status : undefined;
    if (status === "verified") return "signed";
    if (status === "modified") return "invalid";
    if (info.available && status !== "unsigned") return "unknown";
    return "unsigned";
  }

  function journalStatus() {
    const journal = window.TarvoAuthorshipJournal;
    try {
      return journal ? journal.status() : "error";
    } catch {
      return "error";
    }
  }

  function ensureDialog() {
    if (dialog) return dialog;
    addStyle();
    const element = document.createElement("dialog");
    element.id = DIALOG_ID;
    element.className = "tarvo-zunda-evidence-dialog";
    element.setAttribute("aria-labelledby", TITLE_ID);
    element.setAttribute("aria-modal", "true");
    const head = document.createElement("header");
    head.className = "tarvo-zunda-evidence-head";
    const heading = document.createElement("h2");
    heading.id = TITLE_ID;
    const form = document.createElement("form");
    form.method = "dialog";
    const closeButton = document.createElement("button");
    closeButton.type = "submit";
    closeButton.autofocus = true;
    closeButton.textContent = "\u00d7";
    form.append(closeButton);
    head.append(heading, form);
    const body = document.createElement("div");
    body.className = "tarvo-zunda-evidence-body";
    body.setAttribute("aria-live", "polite");
    element.append(head, body);
    element.addEventListener("click", (event) => {
      if (event.target !== element) return;
      const box = element.getBoundingClientRect();
      const outside = event.clientX < box.left || event.clientX > box.right || event.clientY < box.top || event.clientY > box.bottom;
      if (outside) close();
    });
    // Without the engine's dialog method the form's submit would try to navigate.
    form.addEventListener("submit", (event) => {
      if (typeof element.close !== "function") {
        event.preventDefault();
        close();
      }
    });
    document.body.append(element);
    dialog = { dialog: element, heading, closeButton, body };
    return dialog;
  }

  function showModal(element) {
    if (typeof element.showModal === "function") element.showModal();
    else element.setAttribute("open", "");
  }

  function isOpen() {
    return Boolean(dialog) && dialog.dialog.hasAttribute("open");
  }

  function paragraph(text) {
    const node = document.createElement("p");
    node.textContent = text;
    return node;
  }

  function addStyle() {
    if (document.getElementById(STYLE_ID)) return;
    const style = document.createElement("style");
    style.id = STYLE_ID;
    style.textContent = STYLE;
    document.head.append(style);
  }

  function currentTexts() {
    const lang = document.documentElement ? document.documentElement.lang : "";
    return TEXTS[String(lang || "").slice(0, 2).toLowerCase()] || TEXTS.en;
  }
})();
