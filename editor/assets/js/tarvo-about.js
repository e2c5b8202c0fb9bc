/*
 * The About box (`TarvoAbout`): product name, icon, version and the warranty note in the page's
 * language, with a link to the maker's web site. Built on first opening and reused; keeps the focus
 * inside while open and hands it back on closing.
 */
(function () {
  "use strict";

  const WEBSITE_URL = "https://tarvo.hr/";

  const TEXTS = Object.freeze({
    en: Object.freeze({
      version: "Version",
      website: "Web site",
      close: "Close",
      ok: "OK",
      disclaimer: "The application is provided without warranty. You use it at your own risk. "
        + "Check your calculations and keep backup copies of important data.",
    }),
    hr: Object.freeze({
      version: "Verzija",
      website: "Web stranica",
      close: "Zatvori",
      ok: "U redu",
      disclaimer: "Aplikacija se isporučuje bez jamstva. Koristite je na vlastitu odgovornost. "
        + "Sami provjerite izračune i čuvajte sigurnosne kopije važnih podataka.",
    }),
    sl: Object.freeze({
      version: "Različica",
      website: "Spletna stran",
      close: "Zapri",
      ok: "V redu",
      disclaimer: "Aplikacija je na voljo brez jamstva. Uporabljate jo na lastno odgovornost. "
        + "Sami preverite izračune in hranite varnostne kopije pomembnih podatkov.",
    }),
  });

  let box = null;
  let returnFocus = null;

  function open() {
    const parts = box || build();
    const config = aboutConfig();
    const texts = textsForPage();
    parts.closeButton.setAttribute("aria-label", texts.close);
    parts.closeButton.title = texts.close;
    parts.title.textContent = config.product;
    parts.heading.textContent = config.product;
    if (config.icon) parts.icon.src = config.icon;
    else parts.icon.removeAttribute("src");
    parts.version.textContent = config.version ? `${texts.version} ${config.version}` : "";
    parts.disclaimer.textContent = texts.disclaimer;
    parts.website.textContent = texts.website;
    parts.ok.textContent = texts.ok;
    if (parts.overlay.classList.contains("hidden")) {
      returnFocus = document.activeElement;
      parts.overlay.classList.remove("hidden");
    }
    parts.ok.focus({ preventScroll: true });
  }

  function close() {
    if (!box || box.overlay.classList.contains("hidden")) return;
    box.overlay.classList.add("hidden");
    const target = returnFocus;
    returnFocus = null;
    if (target && target.isConnected && typeof target.focus === "function") target.focus({ preventScroll: true });
  }

  // ---- helpers -------------------------------------------------------------------------------

  function aboutConfig() {
    const config = window.TarvoAboutConfig && typeof window.TarvoAboutConfig === "object" ? window.TarvoAboutConfig : {};
    return {
      product: String(config.product ?? ""),
      version: String(config.version ?? ""),
      icon: String(config.icon ?? ""),
    };
  }

  function textsForPage() {
    const language = String(document.documentElement.lang || "").split("-")[0].toLowerCase();
    return Object.prototype.hasOwnProperty.call(TEXTS, language) ? TEXTS[language] : TEXTS.en;
  }

  function element(tag, className, parent) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (parent) parent.appendChild(node);
    return node;
  }

  function build() {
    const overlay = element("div", "tarvo-about-overlay hidden");
    overlay.setAttribute("role", "dialog");
    overlay.setAttribute("aria-modal", "true");
    overlay.setAttribute("aria-labelledby", "tarvoAboutTitle");

    const dialog = element("div", "tarvo-about-dialog", overlay);
    const header = element("div", "tarvo-about-header", dialog);
    const title = element("div", "tarvo-about-title", header);
    title.id = "tarvoAboutTitle";
    const closeButton = element("button", "tarvo-about-close", header);
    closeButton.type = "button";
    element("span", "", closeButton).setAttribute("data-lucide", "x");

    const body = element("div", "tarvo-about-body", dialog);
    const icon = element("img", "tarvo-about-app-icon", body);
    icon.alt = "";
    const heading = element("h2", "", body);
    const version = element("p", "tarvo-about-version", body);
    const disclaimer = element("p", "tarvo-about-disclaimer", body);

    const actions = element("div", "tarvo-about-actions", dialog);
    const website = element("button", "tarvo-about-website", actions);
    website.type = "button";
    const ok = element("button", "tarvo-about-ok", actions);
    ok.type = "button";

    closeButton.addEventListener("click", close);
    ok.addEventListener("click", close);
    website.addEventListener("click", openWebsite);
    overlay.addEventListener("click", (event) => {
      if (event.target === overlay) close();
    });
    overlay.addEventListener("keydown", onKeyDown);

    document.body.appendChild(overlay);
    const icons = window.TarvoIcons;
    if (icons) icons.hydrate(overlay);

    box = { overlay, dialog, title, closeButton, icon, heading, version, disclaimer, website, ok };
    return box;
  }

  function onKeyDown(event) {
    if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      close();
      return;
    }
    if (!window.TarvoAccessibility.isTabPress(event)) return;
    const buttons = Array.from(box.overlay.querySelectorAll("button"));
    if (!buttons.length) return;
    const first = buttons[0];
    const last = buttons[buttons.length - 1];
    if (event.shiftKey && document.activeElement === first) {
      event.preventDefault();
      last.focus({ preventScroll: true });
    } else if (!event.shiftKey && document.activeElement === last) {
      event.preventDefault();
      first.focus({ preventScroll: true });
    }
  }

  function openWebsite() {
    const facade = window.TarvoPlatform;
    if (facade) {
      Promise.resolve(facade.openExternal(WEBSITE_URL)).catch((error) => {
        console.warn("[Tarvo] Web site:", error && error.message ? error.message : error);
      });
      return;
    }
    window.open(WEBSITE_URL, "_blank", "noopener,noreferrer");
  }

  window.TarvoAbout = Object.freeze({ TEXTS, open, close });
})();
