/*
 * Tarvo student owner prompt (TarvoStudentOwnerUI): the "Sign and save" dialog that asks for the
 * student's first and family name once, before the first signed save locks them to the project.
 * Answers the cleaned names, or null when the student cancels.
 */
(function () {
  "use strict";

  const STYLE_ID = "tarvoOwnerStyle";
  const TITLE_ID = "tarvoOwnerTitle";

  const TEXTS = Object.freeze({
    en: Object.freeze({
      title: "Sign this presentation",
      explain: "Enter your first name and family name. They will be permanently locked to this .tslid presentation at its first signed save. Check spelling carefully.",
      first: "First name",
      last: "Family name",
      agree: "I confirm these are my own details and understand I cannot change the name later.",
      cancel: "Cancel",
      sign: "Sign and save",
      firstMissing: "Enter your first name.",
      lastMissing: "Enter your family name.",
      agreeMissing: "Confirm the declaration to sign.",
      badNames: "Enter a valid first name and family name (2–80 characters each).",
      info: "The signature detects later modifications, but entering a name alone does not independently verify identity.",
    }),
    hr: Object.freeze({
      title: "Potpis prezentacije",
      explain: "Unesite ime i prezime. Pri prvom spremanju bit će trajno povezani s ovom .tslid prezentacijom. Pažljivo provjerite pravopis.",
      first: "Ime",
      last: "Prezime",
      agree: "Potvrđujem da su ovo moji podaci i da se ime i prezime više neće moći mijenjati.",
      cancel: "Odustani",
      sign: "Potpiši i spremi",
      firstMissing: "Unesite svoje ime.",
      lastMissing: "Unesite svoje prezime.",
      agreeMissing: "Za potpis označite potvrdu.",
      badNames: "Unesite ispravno ime i prezime (svako od 2 do 80 znakova).",
      info: "Potpis otkriva naknadne izmjene, ali samo upisivanje imena ne potvrđuje identitet neovisnom provjerom.",
    }),
    sl: Object.freeze({
      title: "Podpis predstavitve",
      explain: "Vnesite ime in priimek. Ob prvem shranjevanju bosta trajno povezana s to datoteko .tslid.",
      first: "Ime",
      last: "Priimek",
      agree: "Potrjujem, da so to moji podatki in da jih pozneje ne morem spremeniti.",
      cancel: "Prekliči",
      sign: "Podpiši in shrani",
      firstMissing: "Vnesite svoje ime.",
      lastMissing: "Vnesite svoj priimek.",
      agreeMissing: "Za podpis potrdite izjavo.",
      badNames: "Vnesite veljavno ime in priimek (vsako od 2 do 80 znakov).",
      info: "Podpis zazna spremembe, vendar sam vnos imena ni neodvisno preverjanje identitete.",
    }),
  });

  const STYLE = `
.tarvo-owner-backdrop{position:fixed;inset:0;z-index:100000;display:flex;align-items:center;justify-content:center;padding:18px;background:rgba(0,0,0,.56);box-sizing:border-box}
.tarvo-owner-dialog{box-sizing:border-box;width:100%;max-width:520px;max-height:100%;overflow:auto;padding:24px;border-radius:14px;border:1px solid var(--line,#d8dee6);background:var(--panel,#fff);color:var(--text,#17202a);box-shadow:0 24px 64px rgba(0,0,0,.28);font:14px/1.5 Inter,system-ui,-apple-system,"Segoe UI",Roboto,Arial,sans-serif}
:root[data-theme="dark"] .tarvo-owner-dialog{background:var(--panel,#1f252d);color:var(--text,#e8edf3);border-color:var(--line,#38414d)}
.tarvo-owner-dialog h2{margin:0 0 8px;font-size:20px;line-height:1.3}
.tarvo-owner-dialog p{margin:0 0 12px}
.tarvo-owner-row{display:grid;grid-template-columns:1fr 1fr;gap:12px;margin:0 0 12px}
.tarvo-owner-row label{display:flex;flex-direction:column;gap:4px;font-weight:600}
.tarvo-owner-row input{font:inherit;font-weight:400;padding:6px 8px;border:1px solid var(--line,#d8dee6);border-radius:6px;background:transparent;color:inherit}
.tarvo-owner-confirm{display:flex;gap:8px;align-items:flex-start;margin:0 0 8px}
.tarvo-owner-error{min-height:18px;color:#bc3636;font-size:12px}
.tarvo-owner-info{font-size:12px;opacity:.75}
.tarvo-owner-dialog footer{display:flex;justify-content:flex-end;gap:10px}
.tarvo-owner-dialog footer button{font:inherit;padding:6px 14px;border-radius:6px;border:1px solid var(--line,#d8dee6);background:transparent;color:inherit;cursor:pointer}
.tarvo-owner-dialog footer .tarvo-owner-primary{background:var(--green,#13875a);border-color:var(--green,#13875a);color:#fff;font-weight:700}
.tarvo-owner-dialog footer .tarvo-owner-primary:hover{filter:brightness(.88)}
@media (max-width:519px){.tarvo-owner-row{grid-template-columns:1fr}}
`;

  let pending = null;

  function prompt() {
    if (pending) return pending;
    pending = new Promise((resolve) => showDialog(resolve));
    return pending;
  }

  window.TarvoStudentOwnerUI = Object.freeze({ TEXTS, prompt });

  // ---- helpers ---------------------------------------------------------------------------------

  function showDialog(resolve) {
    const texts = TEXTS[language()] || TEXTS.en;
    addStyle();
    const backdrop = element("div", "tarvo-owner-backdrop");
    const form = element("form", "tarvo-owner-dialog");
    // The engine would name an empty field in a bubble of its own words and language: the dialog names
    // it itself.
    form.noValidate = true;
    form.setAttribute("role", "dialog");
    form.setAttribute("aria-modal", "true");
    form.setAttribute("aria-labelledby", TITLE_ID);

    const heading = element("h2", null, texts.title);
    heading.id = TITLE_ID;
    const row = element("div", "tarvo-owner-row");
    const firstName = field("firstName");
    const lastName = field("lastName");
    row.append(labelled(texts.first, firstName), labelled(texts.last, lastName));
    const confirmLabel = element("label", "tarvo-owner-confirm");
    const confirm = element("input");
    confirm.type = "checkbox";
    confirm.name = "confirm";
    confirm.required = true;
    confirmLabel.append(confirm, element("span", null, texts.agree));
    const error = element("p", "tarvo-owner-error");
    error.setAttribute("role", "alert");
    error.setAttribute("aria-live", "assertive");
    const info = element("p", "tarvo-owner-info", texts.info);
    const footer = element("footer");
    const cancel = element("button", null, texts.cancel);
    cancel.type = "button";
    const submit = element("button", "tarvo-owner-primary", texts.sign);
    submit.type = "submit";
    footer.append(cancel, submit);
    form.append(heading, element("p", null, texts.explain), row, confirmLabel, error, info, footer);
    backdrop.append(form);
    document.body.append(backdrop);

    const finish = (answer) => {
      window.removeEventListener("keydown", onKey, true);
      backdrop.remove();
      pending = null;
      resolve(answer);
    };
    const onKey = (event) => {
      if (event.key === "Escape") {
        event.preventDefault();
        event.stopImmediatePropagation();
        finish(null);
      } else if (window.TarvoAccessibility.isTabPress(event) && !form.contains(document.activeElement)) {
        event.preventDefault();
        (event.shiftKey ? submit : firstName).focus();
      }
    };
    // Registered on the window in the capture phase, so the dialog sees Escape before the editor does.
    window.addEventListener("keydown", onKey, true);
    cancel.addEventListener("click", () => finish(null));
    form.addEventListener("submit", (event) => {
      event.preventDefault();
      const missing = [[firstName, texts.firstMissing, firstName.value.trim()], [lastName, texts.lastMissing, lastName.value.trim()],
        [confirm, texts.agreeMissing, confirm.checked]].find(([, , filled]) => !filled);
      if (missing) {
        error.textContent = missing[1];
        missing[0].focus();
        return;
      }
      try {
        finish(window.TarvoStudentOwner.names({ firstName: firstName.value, lastName: lastName.value }));
      } catch {
        error.textContent = texts.badNames;
      }
    });
    firstName.focus();
  }

  function field(name) {
    const input = element("input");
    input.type = "text";
    input.name = name;
    input.required = true;
    input.maxLength = 80;
    input.autocomplete = "off";
    return input;
  }

  function labelled(text, input) {
    const label = element("label");
    label.append(element("span", null, text), input);
    return label;
  }

  function element(tag, className, text) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  }

  function addStyle() {
    if (document.getElementById(STYLE_ID)) return;
    const style = element("style");
    style.id = STYLE_ID;
    style.textContent = STYLE;
    document.head.append(style);
  }

  function language() {
    const i18n = window.TarvoI18n;
    const locale = (i18n && i18n.locale)
      || (document.documentElement && document.documentElement.lang)
      || navigator.language
      || "en";
    return String(locale).slice(0, 2).toLowerCase();
  }
})();
