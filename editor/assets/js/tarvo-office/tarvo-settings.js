/*
 * The settings of the page (`TarvoOfficeSettings`, published as `TarvoSettings` once loaded): applies the
 * stored language, theme and interface scale, offers the Settings dialog (General, Fonts, User, Files),
 * answers the profile and font preferences, asks the "Unsaved changes" question, and keeps the window
 * title in step with the document's state. The stored values live in the suite store (`TarvoSuite`).
 */
(function () {
  "use strict";

  const VERSION = "1.2.0";
  const SCALES = Object.freeze([100, 125, 150, 175, 200]);
  const LANGUAGES = Object.freeze(["en", "hr", "sl"]);
  const INITIALS_LIMIT = 12;
  const DIALOG_ID = "tarvoOfficeSettingsDialog";
  const FONT_CATEGORIES = Object.freeze(["sans-serif", "serif", "display", "handwriting", "monospace", "other"]);
  const CATEGORY_LABELS = Object.freeze({
    "sans-serif": "fontCategorySansSerif", serif: "fontCategorySerif", display: "fontCategoryDisplay",
    handwriting: "fontCategoryHandwriting", monospace: "fontCategoryMonospace", other: "fontCategoryOther",
  });
  // The order in which Save stores the values, each awaited before the next.
  const SAVED_KEYS = Object.freeze(["ui.language", "ui.appearance", "ui.scale", "user.name", "user.initials",
    "user.organization", "user.email", "fonts.disabled", "recent.limit", "files.autosaveRecovery",
    "files.autosaveIntervalSeconds"]);

  const DEFAULTS = Object.freeze({
    ui: { language: "system", appearance: "system", scale: 100 },
    user: { name: "", initials: "", organization: "", email: "" },
    fonts: { disabled: [] },
    files: { autosaveRecovery: true, autosaveIntervalSeconds: 30 },
    recent: { limit: 30 },
  });

  // The dialog's own texts; the shared catalogue is asked first (see `label`).
  const TEXTS = Object.freeze({
    en: Object.freeze({
      settings: "Settings", general: "General", fonts: "Fonts", user: "User", files: "Files",
      language: "Interface language", appearance: "Appearance", interfaceScaling: "Interface Scaling", system: "System",
      light: "Light", dark: "Dark", name: "Name", initials: "Initials", organization: "Organization", email: "Email",
      fontSearch: "Search fonts", fontCategorySansSerif: "Sans Serif", fontCategorySerif: "Serif",
      fontCategoryDisplay: "Display", fontCategoryHandwriting: "Handwriting", fontCategoryMonospace: "Monospace",
      fontCategoryOther: "Other", selectAll: "Select all", selectNone: "Select none", bundled: "Bundled",
      systemFonts: "System fonts", recentLimit: "Recent documents limit",
      autosave: "Save recovery information automatically", autosaveInterval: "Recovery interval (seconds)",
      cancel: "Cancel", save: "Save",
      metadataHelp: "These details are used as author metadata in Office files and for future comments/review features.",
      fontHelp: "Disabled fonts stay readable in existing documents but are hidden from new font choices.",
      unsavedChanges: "Unsaved changes", saveBeforeContinuing: "Save your changes before continuing?",
      dontSave: "Don\u2019t Save", close: "Close",
    }),
    hr: Object.freeze({
      settings: "Postavke", general: "Općenito", fonts: "Fontovi", user: "Korisnik", files: "Datoteke",
      language: "Jezik sučelja", appearance: "Izgled", interfaceScaling: "Skaliranje sučelja", system: "Sustav",
      light: "Svijetlo", dark: "Tamno", name: "Ime i prezime", initials: "Inicijali", organization: "Organizacija",
      email: "E-mail", fontSearch: "Pretraži fontove", fontCategorySansSerif: "Beserifni", fontCategorySerif: "Serifni",
      fontCategoryDisplay: "Naslovni", fontCategoryHandwriting: "Rukopisni", fontCategoryMonospace: "Jednake širine",
      fontCategoryOther: "Ostalo", selectAll: "Odaberi sve", selectNone: "Poništi sve", bundled: "Ugrađeni",
      systemFonts: "Sistemski fontovi", recentLimit: "Broj nedavnih dokumenata",
      autosave: "Automatski spremaj podatke za oporavak", autosaveInterval: "Interval oporavka (sekunde)",
      cancel: "Odustani", save: "Spremi",
      metadataHelp: "Ovi se podaci koriste kao metapodaci autora u Office datotekama te za buduće komentare i praćenje izmjena.",
      fontHelp: "Deaktivirani fontovi ostaju čitljivi u postojećim dokumentima, ali se ne nude za novi odabir.",
      unsavedChanges: "Nespremljene izmjene", saveBeforeContinuing: "Želite li spremiti izmjene prije nastavka?",
      dontSave: "Nemoj spremiti", close: "Zatvori",
    }),
    sl: Object.freeze({
      settings: "Nastavitve", general: "Splošno", fonts: "Pisave", user: "Uporabnik", files: "Datoteke",
      language: "Jezik vmesnika", appearance: "Videz", interfaceScaling: "Povečava vmesnika", system: "Sistem",
      light: "Svetlo", dark: "Temno", name: "Ime in priimek", initials: "Inicialke", organization: "Organizacija",
      email: "E-pošta", fontSearch: "Išči pisave", fontCategorySansSerif: "Brez serifov", fontCategorySerif: "Serifne",
      fontCategoryDisplay: "Naslovne", fontCategoryHandwriting: "Rokopisne", fontCategoryMonospace: "Enake širine",
      fontCategoryOther: "Drugo", selectAll: "Izberi vse", selectNone: "Počisti izbor", bundled: "Vgrajene",
      systemFonts: "Sistemske pisave", recentLimit: "Število nedavnih dokumentov",
      autosave: "Samodejno shranjuj podatke za obnovitev", autosaveInterval: "Interval obnovitve (sekunde)",
      cancel: "Prekliči", save: "Shrani",
      metadataHelp: "Ti podatki se uporabljajo kot metapodatki avtorja v Office datotekah ter za prihodnje komentarje in sledenje spremembam.",
      fontHelp: "Onemogočene pisave ostanejo berljive v obstoječih dokumentih, vendar niso ponujene za novo izbiro.",
      unsavedChanges: "Neshranjene spremembe", saveBeforeContinuing: "Ali želite shraniti spremembe pred nadaljevanjem?",
      dontSave: "Ne shrani", close: "Zapri",
    }),
  });

  let suite = null;
  let cached = normaliseSettings(copy(DEFAULTS));
  let dialog = null;
  let wheelGuardBound = false;

  async function install(win, options) {
    const target = win || window;
    const settings = options || {};
    suite = settings.suiteServices || target.TarvoSuite || null;
    if (!suite) return null;
    await load();
    applyRuntime();
    target.TarvoSettings = api;
    bindPageOnce(target);
    return api;
  }

  async function load() {
    const stored = suite && suite.settings ? await suite.settings.all() : copy(DEFAULTS);
    cached = normaliseSettings(mergeDefaults(stored));
    return copy(cached);
  }

  function current() {
    return copy(cached);
  }

  function profile() {
    return normalizeProfile(cached.user);
  }

  function fontPrefs() {
    return normalizeFontPrefs(cached.fonts);
  }

  function normalizeProfile(value) {
    const source = isRecord(value) ? value : {};
    const name = text(source.name).trim();
    let initials = text(source.initials).trim();
    if (!initials) initials = name.split(/\s+/).filter(Boolean).slice(0, 3).map((word) => word[0].toUpperCase()).join("");
    return {
      name,
      initials: initials.slice(0, INITIALS_LIMIT),
      organization: text(source.organization).trim(),
      email: text(source.email).trim(),
    };
  }

  function metadataFromProfile(value, fallbackCreator) {
    const person = normalizeProfile(value);
    const creator = person.name || text(fallbackCreator).trim() || "Tarvo Zunda";
    return { creator, lastModifiedBy: creator, initialCreator: creator, initials: person.initials,
      organization: person.organization, email: person.email };
  }

  function normalizeFontPrefs(value) {
    const source = isRecord(value) && Array.isArray(value.disabled) ? value.disabled : [];
    const seen = new Set();
    const disabled = [];
    for (const entry of source) {
      const name = text(entry).trim();
      if (!name || seen.has(name.toLowerCase())) continue;
      seen.add(name.toLowerCase());
      disabled.push(name);
    }
    return { disabled };
  }

  function fontIsActive(family, prefs) {
    const name = text(family).trim().toLowerCase();
    if (!name) return false;
    return !normalizeFontPrefs(prefs || fontPrefs()).disabled.some((entry) => entry.toLowerCase() === name);
  }

  function filterFontCatalog(catalog, prefs, documentFonts) {
    const used = new Set((Array.isArray(documentFonts) ? documentFonts : []).map((name) => text(name).trim().toLowerCase()));
    return (Array.isArray(catalog) ? catalog : []).filter((entry) => {
      const family = typeof entry === "string" ? entry : (isRecord(entry) ? text(entry.family) : "");
      return fontIsActive(family, prefs) || used.has(family.trim().toLowerCase());
    });
  }

  function resolveLanguage(raw) {
    if (LANGUAGES.includes(raw)) return raw;
    const browser = String((typeof navigator !== "undefined" && navigator.language) || "").slice(0, 2).toLowerCase();
    return LANGUAGES.includes(browser) ? browser : "en";
  }

  function resolveAppearance(raw) {
    if (raw === "light" || raw === "dark") return raw;
    const query = typeof window.matchMedia === "function" ? window.matchMedia("(prefers-color-scheme: dark)") : null;
    return query && query.matches ? "dark" : "light";
  }

  function resolveInterfaceScale(raw) {
    const value = Number(raw);
    return SCALES.includes(value) ? value : 100;
  }

  function applyRuntime() {
    const ui = isRecord(cached.ui) ? cached.ui : {};
    const language = resolveLanguage(ui.language);
    const appearance = resolveAppearance(ui.appearance);
    const scale = resolveInterfaceScale(ui.scale);
    const root = document.documentElement;
    root.setAttribute("lang", language);
    root.setAttribute("data-theme", appearance);
    root.setAttribute("data-interface-scale", String(scale));
    root.style.setProperty("--tarvo-interface-scale", String(scale / 100));
    return { language, appearance, scale };
  }

  // ---- the Settings dialog ---------------------------------------------------------------------

  async function open() {
    await load();
    applyRuntime();
    const parts = dialog || buildDialog();
    labelDialog(parts);
    const ui = cached.ui;
    parts.fields.language.value = text(ui.language) || "system";
    parts.fields.appearance.value = text(ui.appearance) || "system";
    parts.fields.scale.value = String(resolveInterfaceScale(ui.scale));
    for (const key of ["name", "initials", "organization", "email"]) parts.fields[key].value = text(cached.user[key]);
    parts.fields.recentLimit.value = String(cached.recent && cached.recent.limit !== undefined ? cached.recent.limit : 30);
    parts.fields.autosave.checked = !cached.files || cached.files.autosaveRecovery !== false;
    parts.fields.autosaveInterval.value = String(cached.files && cached.files.autosaveIntervalSeconds !== undefined
      ? cached.files.autosaveIntervalSeconds : 30);
    parts.catalog = await fontCatalogue();
    parts.disabled = new Set(fontPrefs().disabled.map((name) => name.toLowerCase()));
    parts.fields.fontSearch.value = "";
    drawFontList(parts);
    selectTab(parts, "general");
    if (parts.overlay.classList.contains("hidden")) {
      parts.overlay.classList.remove("hidden");
      parts.focusTrap = trapFocus(parts.card, parts.tabs.general);
    }
  }

  function buildDialog() {
    const overlay = element("div", "tarvo-ui-dialog-layer tarvo-settings-layer hidden", { id: DIALOG_ID, role: "presentation" });
    const card = element("section", "dialog-card tarvo-ui-dialog-card tarvo-settings-dialog",
      { role: "dialog", "aria-modal": "true", "aria-labelledby": `${DIALOG_ID}Title`, tabindex: "-1" });
    const header = element("header", "tarvo-ui-dialog-header");
    const title = element("h2", "", { id: `${DIALOG_ID}Title` });
    const closeButton = element("button", "tarvo-ui-dialog-close", { type: "button", "data-settings-close": "" });
    closeButton.textContent = "\u00d7";
    header.append(title, closeButton);

    const tabList = element("div", "tarvo-settings-tabs", { role: "tablist" });
    const tabs = {};
    const panels = {};
    const body = element("div", "dialog-body tarvo-ui-dialog-body tarvo-settings-body");
    for (const key of ["general", "fonts", "user", "files"]) {
      tabs[key] = element("button", "tarvo-settings-tab", { type: "button", role: "tab", id: `${DIALOG_ID}-tab-${key}`,
        "aria-controls": `${DIALOG_ID}-panel-${key}`, "data-settings-tab": key });
      panels[key] = element("div", "tarvo-settings-panel", { role: "tabpanel", id: `${DIALOG_ID}-panel-${key}`,
        "aria-labelledby": `${DIALOG_ID}-tab-${key}` });
      tabList.append(tabs[key]);
      body.append(panels[key]);
    }
    const fields = {};
    const labels = {};
    const row = (panel, key, control, labelKey) => {
      const wrapper = element("label", "tarvo-settings-row");
      labels[key] = element("span", "tarvo-settings-label", { "data-settings-label": labelKey || key });
      wrapper.append(labels[key], control);
      panel.append(wrapper);
      fields[key] = control;
    };
    row(panels.general, "language", select([["system", ""], ["en", "English"], ["hr", "Hrvatski"], ["sl", "Slovenščina"]]));
    row(panels.general, "appearance", select([["system", ""], ["light", ""], ["dark", ""]]));
    row(panels.general, "scale", select(SCALES.map((scale) => [String(scale), `${scale}%`])), "interfaceScaling");

    const fontHelp = element("p", "tarvo-settings-help", { "data-settings-label": "fontHelp" });
    fields.fontSearch = element("input", "tarvo-settings-search", { type: "search" });
    const selectAll = element("button", "", { type: "button", "data-settings-label": "selectAll" });
    const selectNone = element("button", "", { type: "button", "data-settings-label": "selectNone" });
    const fontTools = element("div", "tarvo-settings-font-tools");
    fontTools.append(fields.fontSearch, selectAll, selectNone);
    const fontList = element("div", "tarvo-settings-font-list");
    panels.fonts.append(fontHelp, fontTools, fontList);

    panels.user.append(element("p", "tarvo-settings-help", { "data-settings-label": "metadataHelp" }));
    row(panels.user, "name", element("input", "", { type: "text", autocomplete: "name" }));
    row(panels.user, "initials", element("input", "", { type: "text", maxlength: String(INITIALS_LIMIT) }));
    row(panels.user, "organization", element("input", "", { type: "text", autocomplete: "organization" }));
    row(panels.user, "email", element("input", "", { type: "email", autocomplete: "email" }));

    row(panels.files, "recentLimit", element("input", "", { type: "number", min: "1", max: "100", step: "1" }));
    row(panels.files, "autosave", element("input", "", { type: "checkbox" }));
    row(panels.files, "autosaveInterval", element("input", "", { type: "number", min: "15", max: "300", step: "5" }));

    const footer = element("footer", "dialog-actions tarvo-ui-dialog-actions");
    const cancelButton = element("button", "", { type: "button", "data-settings-close": "" });
    const saveButton = element("button", "primary", { type: "button", "data-settings-save": "" });
    const status = element("p", "tarvo-settings-status", { role: "alert" });
    footer.append(status, cancelButton, saveButton);
    card.append(header, tabList, body, footer);
    overlay.append(card);
    document.body.append(overlay);

    const parts = { overlay, card, title, closeButton, cancelButton, saveButton, status, tabs, panels, fields, labels,
      fontHelp, selectAll, selectNone, fontList, catalog: [], disabled: new Set(), focusTrap: null };
    bindDialog(parts);
    dialog = parts;
    return parts;
  }

  function bindDialog(parts) {
    parts.overlay.addEventListener("pointerdown", (event) => {
      if (event.target === parts.overlay) hideDialog(parts);
    });
    parts.card.addEventListener("click", (event) => {
      const target = event.target instanceof Element ? event.target : null;
      if (!target) return;
      const tab = target.closest("[data-settings-tab]");
      if (tab) selectTab(parts, tab.getAttribute("data-settings-tab"));
      else if (target.closest("[data-settings-close]")) hideDialog(parts);
      else if (target.closest("[data-settings-save]")) saveDialog(parts);
      else if (target === parts.selectAll || target === parts.selectNone) setDrawnFonts(parts, target === parts.selectAll);
    });
    parts.card.addEventListener("keydown", (event) => {
      if (event.key === "Escape") {
        event.preventDefault();
        event.stopPropagation();
        hideDialog(parts);
      }
    });
    parts.fields.fontSearch.addEventListener("input", () => drawFontList(parts));
    parts.fontList.addEventListener("change", (event) => onFontToggle(parts, event.target));
  }

  function labelDialog(parts) {
    parts.title.textContent = label("settings");
    parts.closeButton.setAttribute("aria-label", label("close"));
    parts.cancelButton.textContent = label("cancel");
    parts.saveButton.textContent = label("save");
    parts.status.textContent = "";
    for (const key of Object.keys(parts.tabs)) parts.tabs[key].textContent = label(key);
    for (const node of parts.card.querySelectorAll("[data-settings-label]")) node.textContent = label(node.getAttribute("data-settings-label"));
    parts.labels.autosaveInterval.textContent = label("autosaveInterval");
    parts.labels.recentLimit.textContent = label("recentLimit");
    parts.labels.autosave.textContent = label("autosave");
    parts.fields.fontSearch.setAttribute("placeholder", label("fontSearch"));
    parts.fields.fontSearch.setAttribute("aria-label", label("fontSearch"));
    for (const field of [parts.fields.language, parts.fields.appearance]) {
      for (const option of field.options) {
        if (option.value === "system" || option.value === "light" || option.value === "dark") option.textContent = label(option.value);
      }
    }
  }

  function selectTab(parts, key) {
    for (const [name, tab] of Object.entries(parts.tabs)) {
      const chosen = name === key;
      tab.setAttribute("aria-selected", String(chosen));
      tab.setAttribute("tabindex", chosen ? "0" : "-1");
      tab.classList.toggle("active", chosen);
      parts.panels[name].hidden = !chosen;
    }
  }

  function hideDialog(parts) {
    if (parts.overlay.classList.contains("hidden")) return;
    parts.overlay.classList.add("hidden");
    if (parts.focusTrap) parts.focusTrap.destroy();
    parts.focusTrap = null;
  }

  async function saveDialog(parts) {
    const values = readDialog(parts);
    parts.saveButton.disabled = true;
    parts.status.textContent = "";
    try {
      for (const key of SAVED_KEYS) {
        const [group, member] = key.split(".");
        await suite.settings.set(key, values[group][member]);
      }
      await load();
      cached.user = values.user;
      cached.fonts = values.fonts;
      applyRuntime();
      hideDialog(parts);
      window.dispatchEvent(new CustomEvent("tarvo:office-settings-applied", { detail: copy(cached) }));
    } catch (error) {
      // What was stored stays stored; the dialog stays open with the reason.
      parts.status.textContent = error && error.message ? error.message : String(error);
    } finally {
      parts.saveButton.disabled = false;
    }
  }

  function readDialog(parts) {
    const fields = parts.fields;
    const catalogueNames = new Map(parts.catalog.map((entry) => [entry.family.toLowerCase(), entry.family]));
    return {
      ui: {
        language: fields.language.value || "system",
        appearance: fields.appearance.value || "system",
        scale: resolveInterfaceScale(fields.scale.value),
      },
      user: normalizeProfile({ name: fields.name.value, initials: fields.initials.value,
        organization: fields.organization.value, email: fields.email.value }),
      fonts: { disabled: [...parts.disabled].map((name) => catalogueNames.get(name) || name) },
      recent: { limit: boundedNumber(fields.recentLimit.value, 1, 100) },
      files: { autosaveRecovery: fields.autosave.checked === true,
        autosaveIntervalSeconds: boundedNumber(fields.autosaveInterval.value, 15, 300) },
    };
  }

  // A number between the bounds; 0 or anything that is not a number counts as 30.
  function boundedNumber(raw, low, high) {
    const value = Number(String(raw).trim() || "0");
    return Math.min(high, Math.max(low, Number.isFinite(value) && value !== 0 ? value : 30));
  }

  async function fontCatalogue() {
    const fonts = window.TarvoFonts;
    if (!fonts) return [];
    const platform = window.TarvoPlatform;
    let systemFonts = [];
    try {
      systemFonts = await fonts.enumerateSystemFonts(platform && platform.fonts ? platform.fonts : null);
    } catch {
      systemFonts = [];
    }
    const categories = new Map((fonts.BUNDLED || []).map((entry) => [entry.family.toLowerCase(), entry.category]));
    return fonts.buildCatalog({ systemFonts }).filter((entry) => entry.bundled || entry.system).map((entry) => ({
      family: entry.family,
      bundled: entry.bundled,
      category: FONT_CATEGORIES.includes(categories.get(entry.family.toLowerCase())) ? categories.get(entry.family.toLowerCase()) : "other",
    }));
  }

  function drawFontList(parts) {
    const search = parts.fields.fontSearch.value.trim().toLowerCase();
    const collator = new Intl.Collator("en", { sensitivity: "base" });
    const shown = parts.catalog.filter((entry) => entry.family.toLowerCase().includes(search));
    const groups = [];
    for (const category of FONT_CATEGORIES) {
      const members = shown.filter((entry) => entry.category === category).sort((a, b) => collator.compare(a.family, b.family));
      if (!members.length) continue;
      const group = element("div", "tarvo-settings-font-group", { "data-font-category": category });
      const heading = element("label", "tarvo-settings-font-heading");
      const box = element("input", "", { type: "checkbox", "data-font-group": category });
      const name = element("span", "");
      name.textContent = `${label(CATEGORY_LABELS[category])} (${members.length})`;
      heading.append(box, name);
      group.append(heading);
      for (const entry of members) {
        const row = element("label", "tarvo-settings-font-row");
        const check = element("input", "", { type: "checkbox", "data-font-family": entry.family });
        check.checked = !parts.disabled.has(entry.family.toLowerCase());
        const sample = element("span", "tarvo-settings-font-name");
        sample.textContent = entry.family;
        sample.style.fontFamily = `"${entry.family.replace(/["\\]/g, "")}"`;
        const mark = element("span", "tarvo-settings-font-mark");
        mark.textContent = label(entry.bundled ? "bundled" : "systemFonts");
        row.append(check, sample, mark);
        group.append(row);
      }
      groups.push(group);
      syncGroupBox(group);
    }
    parts.fontList.replaceChildren(...groups);
  }

  function onFontToggle(parts, input) {
    if (!(input instanceof HTMLInputElement)) return;
    const group = input.closest(".tarvo-settings-font-group");
    const rows = input.hasAttribute("data-font-group") && group ? [...group.querySelectorAll("[data-font-family]")] : [input];
    for (const row of rows) {
      row.checked = input.checked;
      const key = row.getAttribute("data-font-family").toLowerCase();
      if (input.checked) parts.disabled.delete(key);
      else parts.disabled.add(key);
    }
    if (group) syncGroupBox(group);
  }

  function setDrawnFonts(parts, active) {
    for (const row of parts.fontList.querySelectorAll("[data-font-family]")) {
      row.checked = active;
      const key = row.getAttribute("data-font-family").toLowerCase();
      if (active) parts.disabled.delete(key);
      else parts.disabled.add(key);
    }
    for (const group of parts.fontList.querySelectorAll(".tarvo-settings-font-group")) syncGroupBox(group);
  }

  function syncGroupBox(group) {
    const rows = [...group.querySelectorAll("[data-font-family]")];
    const box = group.querySelector("[data-font-group]");
    const checked = rows.filter((row) => row.checked).length;
    box.checked = checked === rows.length;
    box.indeterminate = checked > 0 && checked < rows.length;
  }

  // ---- the unsaved-changes question ------------------------------------------------------------

  function confirmUnsavedChanges(options) {
    const settings = options || {};
    if (typeof document === "undefined" || !document.body) return Promise.resolve("cancel");
    return new Promise((resolve) => {
      const overlay = element("div", "tarvo-ui-dialog-layer tarvo-unsaved-layer", { role: "presentation" });
      const card = element("section", "dialog-card tarvo-ui-dialog-card tarvo-unsaved-dialog",
        { role: "alertdialog", "aria-modal": "true", tabindex: "-1" });
      const heading = element("h2", "", { id: "tarvoUnsavedChangesTitle" });
      heading.textContent = text(settings.title) || ownText("unsavedChanges");
      const detail = element("p", "", { id: "tarvoUnsavedChangesDetail" });
      detail.textContent = text(settings.detail) || ownText("saveBeforeContinuing");
      card.setAttribute("aria-labelledby", heading.id);
      card.setAttribute("aria-describedby", detail.id);
      const footer = element("footer", "dialog-actions tarvo-ui-dialog-actions");
      const button = (answer, caption, className) => {
        const node = element("button", className, { type: "button", "data-unsaved-answer": answer });
        node.textContent = caption;
        footer.append(node);
        return node;
      };
      button("discard", text(settings.dontSaveLabel) || ownText("dontSave"), "");
      button("cancel", text(settings.cancelLabel) || ownText("cancel"), "");
      const save = button("save", text(settings.saveLabel) || ownText("save"), "primary");
      card.append(heading, detail, footer);
      overlay.append(card);
      let answered = false;
      let focusTrap = null;
      const answer = (value) => {
        if (answered) return;
        answered = true;
        overlay.remove();
        if (focusTrap) focusTrap.destroy();
        resolve(value);
      };
      overlay.addEventListener("pointerdown", (event) => {
        if (event.target === overlay) answer("cancel");
      });
      footer.addEventListener("click", (event) => {
        const chosen = event.target instanceof Element ? event.target.closest("[data-unsaved-answer]") : null;
        if (chosen) answer(chosen.getAttribute("data-unsaved-answer"));
      });
      card.addEventListener("keydown", (event) => {
        if (event.key === "Escape") {
          event.preventDefault();
          event.stopPropagation();
          answer("cancel");
        }
      });
      document.body.append(overlay);
      focusTrap = trapFocus(card, save);
    });
  }

  // ---- the document title state ----------------------------------------------------------------

  function createDocumentState(options) {
    const settings = options || {};
    const appName = text(settings.appName);
    let state = { dirty: false, saving: false, recovered: false, readOnly: false, title: "" };

    function sync(patch) {
      state = { ...state, ...(isRecord(patch) ? patch : {}) };
      let title = text(state.title).trim();
      if (!title && typeof settings.getTitle === "function") {
        try {
          title = text(settings.getTitle()).trim();
        } catch {
          title = "";
        }
      }
      title = title || "Untitled";
      const ui = window.TarvoUI;
      const label = ui
        ? ui.documentWindowTitle({ title, appName, dirty: state.dirty, saving: state.saving, recovered: state.recovered, readOnly: state.readOnly })
        : `${state.dirty ? "\u2022 " : ""}${title} \u2014 ${appName}`;
      document.title = label;
      const desktop = settings.desktop;
      callQuietly(desktop, "setDocumentTitle", title);
      callQuietly(desktop, "setDirtyState", state.dirty);
      if (typeof settings.onChange === "function") settings.onChange(Object.freeze({ state: Object.freeze({ ...state }), title, label }));
      return label;
    }

    return Object.freeze({
      sync,
      setTitle: (title) => sync({ title: text(title) }),
      setDirty: (flag) => sync({ dirty: Boolean(flag) }),
      setSaving: (flag) => sync({ saving: Boolean(flag) }),
      setRecovered: (flag) => sync({ recovered: Boolean(flag) }),
      setReadOnly: (flag) => sync({ readOnly: Boolean(flag) }),
      reset: () => sync({ dirty: false, saving: false, recovered: false, readOnly: false }),
      state: () => Object.freeze({ ...state }),
    });
  }

  // ---- helpers -------------------------------------------------------------------------------

  function bindPageOnce(win) {
    if (wheelGuardBound) return;
    wheelGuardBound = true;
    // The web view would zoom the whole page on Ctrl+wheel; the canvas has its own zoom.
    win.addEventListener("wheel", (event) => {
      if (event.ctrlKey || event.metaKey) event.preventDefault();
    }, { capture: true, passive: false });
    win.document.addEventListener("click", (event) => {
      const trigger = event.target instanceof Element ? event.target.closest("[data-tarvo-office-settings-open]") : null;
      if (!trigger) return;
      event.preventDefault();
      open().catch((error) => console.warn("[Tarvo] Settings dialog:", error && error.message ? error.message : error));
    });
  }

  // The shared catalogue in the current interface language, then English, then the dialog's own table.
  function label(key) {
    const loader = window.TarvoI18n;
    const shared = window.TarvoOfficeI18n && window.TarvoOfficeI18n.CATALOG;
    const language = pageLanguage();
    return (loader && (textOf(loader.catalog, key) || textOf(loader.english, key)))
      || (shared && (textOf(shared[language], key) || textOf(shared.en, key)))
      || ownText(key);
  }

  function ownText(key) {
    return textOf(TEXTS[pageLanguage()], key) || textOf(TEXTS.en, key) || key;
  }

  function pageLanguage() {
    const language = String(document.documentElement.getAttribute("lang") || "").slice(0, 2).toLowerCase();
    return LANGUAGES.includes(language) ? language : resolveLanguage(cached.ui && cached.ui.language);
  }

  function textOf(table, key) {
    return isRecord(table) && Object.prototype.hasOwnProperty.call(table, key) && typeof table[key] === "string" ? table[key] : "";
  }

  // Tab and Shift+Tab stay inside the dialog, and the focus goes back where it was when it closes.
  function trapFocus(card, initialFocus) {
    const accessibility = window.TarvoAccessibility;
    const trap = accessibility
      ? accessibility.bindDialogFocus(card, { restoreFocus: true, initialFocus }) : null;
    initialFocus.focus({ preventScroll: true });
    return trap || { destroy() {} };
  }

  function select(options) {
    const field = element("select", "");
    for (const [value, caption] of options) {
      const option = element("option", "", { value });
      option.textContent = caption;
      field.append(option);
    }
    return field;
  }

  function element(tag, className, attributes) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    for (const [name, value] of Object.entries(attributes || {})) node.setAttribute(name, value);
    return node;
  }

  function callQuietly(target, method, value) {
    if (!target || typeof target[method] !== "function") return;
    try {
      Promise.resolve(target[method](value)).catch(() => undefined);
    } catch {
      // The title state never fails its caller over the host.
    }
  }

  function mergeDefaults(stored) {
    const result = copy(DEFAULTS);
    if (!isRecord(stored)) return result;
    for (const [group, value] of Object.entries(stored)) {
      if (group === "__proto__" || group === "prototype" || group === "constructor") continue;
      result[group] = isRecord(value) && isRecord(result[group]) ? { ...result[group], ...copy(value) } : copy(value);
    }
    return result;
  }

  function normaliseSettings(settings) {
    return { ...settings, user: normalizeProfile(settings.user), fonts: normalizeFontPrefs(settings.fonts) };
  }

  function isRecord(value) {
    return Boolean(value) && typeof value === "object" && !Array.isArray(value);
  }

  function text(value) {
    return value === undefined || value === null ? "" : String(value);
  }

  function copy(value) {
    return value === undefined ? undefined : JSON.parse(JSON.stringify(value));
  }

  const api = Object.freeze({
    VERSION, SCALES, TEXTS, install, load, current, profile, fontPrefs, normalizeProfile, metadataFromProfile,
    normalizeFontPrefs, fontIsActive, filterFontCatalog, resolveLanguage, resolveAppearance, resolveInterfaceScale,
    applyRuntime, open, confirmUnsavedChanges, createDocumentState,
  });

  window.TarvoOfficeSettings = api;
})();
