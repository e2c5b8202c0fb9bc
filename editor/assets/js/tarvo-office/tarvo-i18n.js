// Shared translation runtime of the office pages (TarvoOfficeI18n): the built-in catalogue common to every
// page in English, Croatian and Slovenian, text formatting, and the page loader that merges a page's own
// catalogue files over it and relabels the page.
(function () {
  "use strict";

  // key: [English, Croatian, Slovenian]
  var ROWS = {
    file: ["File", "Datoteka", "Datoteka"],
    home: ["Home", "Polazno", "Osnovno"],
    insert: ["Insert", "Umetanje", "Vstavljanje"],
    design: ["Design", "Dizajn", "Načrt"],
    transitions: ["Transitions", "Prijelazi", "Prehodi"],
    animations: ["Animations", "Animacije", "Animacije"],
    layout: ["Layout", "Raspored", "Postavitev"],
    review: ["Review", "Pregled", "Pregled"],
    view: ["View", "Prikaz", "Pogled"],
    help: ["Help", "Pomoć", "Pomoč"],
    newProject: ["New Project", "Novi projekt", "Nov projekt"],
    open: ["Open", "Otvori", "Odpri"],
    save: ["Save", "Spremi", "Shrani"],
    saveAs: ["Save As", "Spremi kao", "Shrani kot"],
    print: ["Print", "Ispis", "Natisni"],
    export: ["Export", "Izvoz", "Izvozi"],
    settings: ["Settings", "Postavke", "Nastavitve"],
    about: ["About", "O programu", "O programu"],
    undo: ["Undo", "Poništi", "Razveljavi"],
    redo: ["Redo", "Ponovi", "Uveljavi"],
    paste: ["Paste", "Zalijepi", "Prilepi"],
    cut: ["Cut", "Izreži", "Izreži"],
    copy: ["Copy", "Kopiraj", "Kopiraj"],
    duplicate: ["Duplicate", "Dupliciraj", "Podvoji"],
    delete: ["Delete", "Izbriši", "Izbriši"],
    selectAll: ["Select All", "Odaberi sve", "Izberi vse"],
    find: ["Find", "Traži", "Najdi"],
    findNext: ["Find Next", "Traži sljedeće", "Najdi naslednje"],
    matchCase: ["Match case", "Razlikuj velika i mala slova", "Razlikuj velike in male črke"],
    replace: ["Replace", "Zamijeni", "Zamenjaj"],
    replaceAll: ["Replace All", "Zamijeni sve", "Zamenjaj vse"],
    clearFormatting: ["Clear Formatting", "Očisti oblikovanje", "Počisti oblikovanje"],
    text: ["Text", "Tekst", "Besedilo"],
    image: ["Image", "Slika", "Slika"],
    shape: ["Shape", "Oblik", "Oblika"],
    connector: ["Connector", "Spojnica", "Povezovalnik"],
    table: ["Table", "Tablica", "Tabela"],
    chart: ["Chart", "Grafikon", "Grafikon"],
    video: ["Video", "Videozapis", "Videoposnetek"],
    audio: ["Audio", "Zvuk", "Zvok"],
    fill: ["Fill", "Ispuna", "Polnilo"],
    noFill: ["No Fill", "Bez ispune", "Brez polnila"],
    solidFill: ["Solid fill", "Puna ispuna", "Enobarvno polnilo"],
    gradientFill: ["Gradient fill", "Gradijentna ispuna", "Polnilo s prelivanjem"],
    pictureFill: ["Picture fill", "Ispuna slikom", "Polnilo s sliko"],
    line: ["Line", "Linija", "Črta"],
    noLine: ["No Line", "Bez linije", "Brez črte"],
    lineWidth: ["Line width", "Širina linije", "Debelina črte"],
    color: ["Color", "Boja", "Barva"],
    transparency: ["Transparency", "Prozirnost", "Prosojnost"],
    size: ["Size", "Veličina", "Velikost"],
    effects: ["Effects", "Efekti", "Učinki"],
    shadow: ["Shadow", "Sjena", "Senca"],
    glow: ["Glow", "Sjaj", "Žarenje"],
    softEdges: ["Soft Edges", "Meki rubovi", "Mehki robovi"],
    reflection: ["Reflection", "Odraz", "Odsev"],
    reflectionTight: ["Tight", "Uski", "Tesen"],
    arrange: ["Arrange", "Rasporedi", "Razporedi"],
    bringToFront: ["Bring to Front", "Premjesti na vrh", "Postavi v ospredje"],
    bringForward: ["Bring Forward", "Premjesti naprijed", "Premakni naprej"],
    sendBackward: ["Send Backward", "Premjesti natrag", "Premakni nazaj"],
    sendToBack: ["Send to Back", "Premjesti na dno", "Pošlji v ozadje"],
    group: ["Group", "Grupiraj", "Združi v skupino"],
    ungroup: ["Ungroup", "Razgrupiraj", "Razdruži skupino"],
    align: ["Align", "Poravnaj", "Poravnaj"],
    distributeHorizontally: ["Distribute Horizontally", "Raspodijeli vodoravno", "Porazdeli vodoravno"],
    distributeVertically: ["Distribute Vertically", "Raspodijeli okomito", "Porazdeli navpično"],
    rotate: ["Rotate", "Zakreni", "Zasukaj"],
    flipHorizontal: ["Flip Horizontal", "Zrcali vodoravno", "Zrcali vodoravno"],
    flipVertical: ["Flip Vertical", "Zrcali okomito", "Zrcali navpično"],
    cancel: ["Cancel", "Odustani", "Prekliči"],
    ok: ["OK", "U redu", "V redu"],
    apply: ["Apply", "Primijeni", "Uporabi"],
    close: ["Close", "Zatvori", "Zapri"],
    reset: ["Reset", "Vrati na zadano", "Ponastavi"],
    yes: ["Yes", "Da", "Da"],
    no: ["No", "Ne", "Ne"],
    done: ["Done", "Gotovo", "Končano"],
    back: ["Back", "Natrag", "Nazaj"],
    next: ["Next", "Dalje", "Naprej"],
    add: ["Add", "Dodaj", "Dodaj"],
    remove: ["Remove", "Ukloni", "Odstrani"],
    edit: ["Edit", "Uredi", "Uredi"],
    standardColors: ["Standard Colors", "Standardne boje", "Standardne barve"],
    themeColors: ["Theme Colors", "Boje teme", "Barve teme"],
    lastUsedColors: ["Recently Used Colors", "Nedavno korištene boje", "Nedavno uporabljene barve"],
    moreColors: ["More Colors…", "Više boja…", "Več barv …"],
    noColor: ["No Color", "Bez boje", "Brez barve"],
    automaticColor: ["Automatic", "Automatski", "Samodejno"],
    customColor: ["Custom color", "Prilagođena boja", "Barva po meri"],
    hue: ["Hue", "Nijansa", "Odtenek"],
    saturation: ["Saturation", "Zasićenost", "Nasičenost"],
    brightness: ["Brightness", "Svjetlina", "Svetlost"],
    hexColor: ["Hex", "Heksadecimalno", "Šestnajstiško"],
    enterHexColor: ["Enter a hex color", "Unesite heksadecimalnu boju", "Vnesite šestnajstiško barvo"],
    pickColorFromScreen: ["Pick a color from the screen", "Odaberite boju sa zaslona", "Izberite barvo z zaslona"],
    accessibility: ["Accessibility", "Pristupačnost", "Dostopnost"],
    checkAccessibility: ["Check Accessibility", "Provjeri pristupačnost", "Preveri dostopnost"],
    accessibilityNoIssues: ["No accessibility issues found.", "Nisu pronađeni problemi s pristupačnošću.", "Ni najdenih težav z dostopnostjo."],
    altText: ["Alt Text", "Zamjenski tekst", "Nadomestno besedilo"],
    markAsDecorative: ["Mark as decorative", "Označi kao ukrasno", "Označi kot okrasno"],
    description: ["Description", "Opis", "Opis"],
    accessibleName: ["Accessible name", "Pristupačni naziv", "Dostopno ime"],
    accessibilityRole: ["Role", "Uloga", "Vloga"],
    transcript: ["Transcript", "Transkript", "Prepis"],
    captions: ["Captions", "Titlovi", "Podnapisi"],
    captionsLanguage: ["Captions language", "Jezik titlova", "Jezik podnapisov"],
    captionsLabel: ["Captions label", "Oznaka titlova", "Oznaka podnapisov"],
    captionsDefault: ["Show captions by default", "Prema zadanim postavkama prikaži titlove", "Privzeto prikaži podnapise"],
    readingOrder: ["Reading order", "Redoslijed čitanja", "Vrstni red branja"],
    accessibilityMissingName: ["{name} has no accessible name.", "{name} nema pristupačni naziv.", "{name} nima dostopnega imena."],
    accessibilityMissingAltText: ["{name} has no alternative text.", "{name} nema zamjenski tekst.", "{name} nima nadomestnega besedila."],
    accessibilityContrastLow: ["{name}: text contrast is {ratio}:1; at least {required}:1 is recommended.", "{name}: kontrast teksta je {ratio}:1; preporučeno je najmanje {required}:1.", "{name}: kontrast besedila je {ratio}:1; priporočeno je najmanj {required}:1."],
    accessibilityLanguageInvalid: ["{name}: “{value}” is not a valid language tag.", "{name}: „{value}” nije valjana oznaka jezika.", "{name}: »{value}« ni veljavna oznaka jezika."],
    accessibilityCaptionsMissing: ["{name} has no captions.", "{name} nema titlove.", "{name} nima podnapisov."],
    accessibilityCaptionsInvalid: ["{name}: the captions are not valid WebVTT.", "{name}: titlovi nisu valjani WebVTT.", "{name}: podnapisi niso veljaven zapis WebVTT."],
    accessibilityTranscriptMissing: ["{name} has no transcript.", "{name} nema transkript.", "{name} nima prepisa."],
    accessibilityEmptyLink: ["{name} contains a link without text.", "{name} sadrži poveznicu bez teksta.", "{name} vsebuje povezavo brez besedila."],
    accessibilityMissingTitle: ["{name} has no title.", "{name} nema naslov.", "{name} nima naslova."],
    accessibilityTableHeaderMissing: ["{name}: the table has no header row.", "{name}: tablica nema redak zaglavlja.", "{name}: tabela nima vrstice z glavo."],
    accessibilityTextTooSmall: ["{name}: text size {value} pt is too small to read.", "{name}: veličina teksta od {value} pt premala je za čitanje.", "{name}: velikost besedila {value} pt je premajhna za branje."],
    language: ["Language", "Jezik", "Jezik"],
    generalSettings: ["General", "Općenito", "Splošno"],
    appearance: ["Appearance", "Izgled", "Videz"],
    theme: ["Theme", "Tema", "Tema"],
    light: ["Light", "Svijetla", "Svetla"],
    dark: ["Dark", "Tamna", "Temna"],
    useSystemSetting: ["Use system setting", "Koristi postavku sustava", "Uporabi sistemsko nastavitev"],
    interfaceScale: ["Interface scale", "Veličina sučelja", "Velikost vmesnika"],
    fonts: ["Fonts", "Fontovi", "Pisave"],
    systemFonts: ["System fonts", "Fontovi sustava", "Sistemske pisave"],
    documentFonts: ["Document fonts", "Fontovi dokumenta", "Pisave dokumenta"],
    missingFonts: ["Missing fonts", "Fontovi koji nedostaju", "Manjkajoče pisave"],
    user: ["User", "Korisnik", "Uporabnik"],
    name: ["Name", "Ime", "Ime"],
    initials: ["Initials", "Inicijali", "Začetnice"],
    organization: ["Organization", "Organizacija", "Organizacija"],
    email: ["Email", "E-pošta", "E-pošta"],
    files: ["Files", "Datoteke", "Datoteke"],
    recentFiles: ["Recent files", "Nedavne datoteke", "Nedavne datoteke"],
    system: ["System", "Sustav", "Sistem"],
    version: ["Version {version}", "Verzija {version}", "Različica {version}"],
    unsavedChanges: ["Unsaved changes", "Nespremljene promjene", "Neshranjene spremembe"],
    saveBeforeContinuing: ["Do you want to save your changes before continuing?", "Želite li spremiti promjene prije nastavka?", "Ali želite shraniti spremembe, preden nadaljujete?"],
    dontSave: ["Don’t Save", "Nemoj spremiti", "Ne shrani"],
  };
  var LOCALES = ["en", "hr", "sl"];
  var CATALOG = Object.freeze(LOCALES.reduce(function (catalog, locale, column) {
    var table = {};
    Object.keys(ROWS).forEach(function (key) { table[key] = ROWS[key][column]; });
    catalog[locale] = Object.freeze(table);
    return catalog;
  }, {}));

  function normalizeLocale(value) {
    var text = value === undefined || value === null ? "en" : String(value).toLowerCase();
    var locale = text.replace("_", "-").split("-")[0];
    return own(CATALOG, locale) ? locale : "en";
  }

  function format(text, vars) {
    return String(text === undefined || text === null ? "" : text).replace(/\{([A-Za-z0-9_]+)\}/g, function (whole, word) {
      var value = vars && own(vars, word) ? vars[word] : null;
      return value === undefined || value === null ? whole : String(value);
    });
  }

  function t(key, locale, fallback) {
    var table = CATALOG[normalizeLocale(locale === undefined ? "en" : locale)];
    var text = textOf(table, key) || textOf(CATALOG.en, key) || (fallback === undefined || fallback === null ? "" : String(fallback));
    return text || humanizeKey(key);
  }

  // A loader keeps one locale and its merged tables; each load replaces them whole.
  function createLoader(options) {
    var settings = options || {};
    var baseUrl = settings.baseUrl || window.location.href;
    var fetchImpl = typeof settings.fetchImpl === "function" ? settings.fetchImpl : function (url, init) {
      return window.fetch(url, init);
    };
    var state = { locale: "en", catalog: Object.freeze({}), english: Object.freeze({}) };
    var latestLoad = 0;

    async function load(requested) {
      var locale = normalizeLocale(requested === undefined ? "en" : requested);
      var ticket = ++latestLoad;
      var files = await Promise.all([
        fetchTable(fetchImpl, baseUrl, "en.json"),
        locale === "en" ? {} : fetchTable(fetchImpl, baseUrl, locale + ".json"),
      ]);
      var english = Object.freeze(merge([files[0], CATALOG.en]));
      var catalog = Object.freeze(merge([english, files[1], CATALOG[locale]]));
      // A language chosen again while an earlier choice was still loading wins; the earlier one is dropped.
      if (ticket === latestLoad) {
        state = { locale: locale, catalog: catalog, english: english };
        localizeDocument();
        window.dispatchEvent(new CustomEvent("tarvo:locale-changed", { detail: { locale: locale } }));
      }
      return { locale: locale, catalog: catalog, english: english };
    }

    function translate(key, fallback) {
      return textOf(state.catalog, key) || textOf(state.english, key) || t(key, state.locale, fallback);
    }

    function translateFormat(key, vars, fallback) {
      return format(translate(key, fallback), vars);
    }

    function localizeDocument(target) {
      var scope = target || document;
      if (!scope || typeof scope.querySelectorAll !== "function") return;
      eachMarked(scope, "data-i18n", function (element, key) { element.textContent = translate(key); });
      eachMarked(scope, "data-i18n-title", function (element, key) { element.setAttribute("title", translate(key)); });
      eachMarked(scope, "data-i18n-aria-label", function (element, key) { element.setAttribute("aria-label", translate(key)); });
      eachMarked(scope, "data-i18n-placeholder", function (element, key) { element.setAttribute("placeholder", translate(key)); });
      eachMarked(scope, "data-i18n-label", function (element, key) { element.setAttribute("label", translate(key)); });
      var ownerDocument = scope.nodeType === 9 ? scope : scope.ownerDocument;
      if (ownerDocument && ownerDocument.documentElement) ownerDocument.documentElement.setAttribute("lang", state.locale);
    }

    return Object.freeze({
      load: load,
      t: translate,
      tf: translateFormat,
      localizeDocument: localizeDocument,
      get locale() { return state.locale; },
      get catalog() { return state.catalog; },
      get english() { return state.english; },
    });
  }

  window.TarvoOfficeI18n = Object.freeze({
    VERSION: "1.5.0",
    CATALOG: CATALOG,
    normalizeLocale: normalizeLocale,
    format: format,
    t: t,
    createLoader: createLoader,
  });

  // "reportFeedback" reads "Report Feedback"; "save_as-copy" reads "Save as copy".
  function humanizeKey(key) {
    var text = String(key === undefined || key === null ? "" : key)
      .replace(/([a-z])([A-Z])/g, "$1 $2")
      .replace(/[_-]+/g, " ");
    return text.charAt(0).toUpperCase() + text.slice(1);
  }

  // A missing or unreadable catalogue file counts as empty, so a page always gets at least the built-in texts.
  async function fetchTable(fetchImpl, baseUrl, fileName) {
    try {
      var response = await fetchImpl(new URL(fileName, baseUrl).href, { cache: "no-store" });
      if (!response || !response.ok) return {};
      var table = await response.json();
      return table && typeof table === "object" && !Array.isArray(table) ? table : {};
    } catch {
      return {};
    }
  }

  // Later tables win; only non-empty texts count, and "__proto__" never reaches the prototype.
  function merge(tables) {
    var merged = {};
    tables.forEach(function (table) {
      Object.keys(table || {}).forEach(function (key) {
        if (key !== "__proto__" && typeof table[key] === "string" && table[key]) merged[key] = table[key];
      });
    });
    return merged;
  }

  function eachMarked(scope, attribute, apply) {
    var elements = scope.querySelectorAll("[" + attribute + "]");
    for (var index = 0; index < elements.length; index += 1) {
      var key = elements[index].getAttribute(attribute);
      if (key) apply(elements[index], key);
    }
  }

  function textOf(table, key) {
    return table && own(table, key) && typeof table[key] === "string" ? table[key] : "";
  }

  function own(object, key) {
    return Object.prototype.hasOwnProperty.call(object, key);
  }
})();
