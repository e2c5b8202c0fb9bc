/*
 * The "Report a bug" button (`TarvoFeedback`) at the right end of the ribbon's tab strip. It opens the
 * maker's feedback page in the system browser, and sends feedback reports that wait in the page's
 * browser database (the program stores none itself, so the database normally stays empty).
 */
(function () {
  "use strict";

  const FEEDBACK_PAGE = "https://tarvo.hr/feedback";
  const DEFAULT_ENDPOINT = "/test/zunda/api/feedback";
  const DATABASE = "tarvo-zunda-feedback";
  const DATABASE_VERSION = 2;
  const STORE = "reports";
  const STRIP_SELECTOR = ".ribbon-tabs, .slides-ribbon-tabs";
  const SLOT_CLASS = "tarvo-feedback-slot";
  const LABELS = Object.freeze({ en: "Report a bug", hr: "Prijavi grešku", sl: "Prijavi napako" });
  const STYLE = `
.tarvo-feedback-button { margin-left: auto; align-self: center; padding: 3px 10px; border: 1px solid var(--tarvo-ui-line, #c8ced6);
  border-radius: 4px; background: transparent; color: inherit; font: inherit; font-size: 12px; cursor: pointer; white-space: nowrap; }
.tarvo-feedback-button:hover, .tarvo-feedback-button:focus-visible { background: var(--tarvo-ui-hover, rgba(0, 0, 0, .06)); }
.tarvo-feedback-slot { display: flex; justify-content: flex-end; padding: 4px 6px; }
.tarvo-feedback-slot.floating { position: fixed; top: 4px; right: 6px; padding: 0; z-index: 10; }`;

  let button = null;
  let pendingCheck = 0;

  function open() {
    const platform = window.TarvoPlatform;
    if (platform) {
      Promise.resolve()
        .then(() => platform.openExternal(FEEDBACK_PAGE))
        .catch((error) => {
          console.error("Feedback page could not be opened:", error);
          // A page of the desktop program never opens outside addresses itself: they would load beside its command channel.
          if (platform.mode !== "desktop") openInNewContext();
        });
      return;
    }
    openInNewContext();
  }

  function endpoint() {
    const config = window.TarvoFeedbackConfig;
    if (config && typeof config.endpoint === "string" && config.endpoint) return config.endpoint;
    const meta = document.querySelector('meta[name="tarvo-feedback-endpoint"]');
    const content = meta ? String(meta.getAttribute("content") || "").trim() : "";
    return content || DEFAULT_ENDPOINT;
  }

  async function flushPending() {
    if (typeof window.indexedDB === "undefined" || !window.indexedDB || typeof window.fetch !== "function") return { ok: true, sent: 0 };
    let sent = 0;
    let database = null;
    try {
      database = await openDatabase();
      const rows = (await storeRequest(database, "readonly", (store) => store.getAll())).filter((row) => row && row.pending === true);
      for (const row of rows) {
        const { id, pending, createdAt, ...report } = row;
        const response = await window.fetch(endpoint(), {
          method: "POST",
          credentials: "same-origin",
          headers: { "Content-Type": "application/json", Accept: "application/json" },
          body: JSON.stringify(report),
        });
        const answer = response && response.ok ? await response.json().catch(() => null) : null;
        if (!answer || answer.ok !== true) break;
        await storeRequest(database, "readwrite", (store) => store.delete(id));
        sent += 1;
      }
    } catch {
      // The remaining reports wait for the next attempt.
    } finally {
      if (database) database.close();
    }
    return { ok: true, sent };
  }

  // ---- the button ------------------------------------------------------------------------------

  function start() {
    if (document.querySelector("[data-tarvo-feedback-button]")) return;
    if (!document.getElementById("tarvoFeedbackStyle")) {
      const style = document.createElement("style");
      style.id = "tarvoFeedbackStyle";
      style.textContent = STYLE;
      document.head.append(style);
    }
    button = document.createElement("button");
    button.type = "button";
    button.className = "tarvo-feedback-button";
    button.setAttribute("data-tarvo-feedback-button", "");
    button.setAttribute("data-i18n", "reportFeedback");
    button.addEventListener("click", open);
    place();
    relabel();
    new MutationObserver(scheduleCheck).observe(document.documentElement, { childList: true, subtree: true });
    new MutationObserver(relabel).observe(document.documentElement, { attributes: true, attributeFilter: ["lang"] });
    for (const name of ["tarvo:locale-changed", "tarvo:slides-ready", "tarvo:suite-settings-changed"]) {
      window.addEventListener(name, () => {
        scheduleCheck();
        setTimeout(ensurePlaced, 150);
      });
    }
    // The page catalogue relabels every marked element too: the button's own text comes after it.
    window.addEventListener("tarvo:locale-changed", () => queueMicrotask(relabel));
    window.addEventListener("tarvo:suite-settings-changed", () => setTimeout(relabel, 0));
    setTimeout(flushPending, 1200);
    window.addEventListener("online", flushPending);
  }

  // One pending check at a time, however many changes the page makes meanwhile.
  function scheduleCheck() {
    // A closing page reports its teardown as changes too; there is nothing left to place then.
    if (pendingCheck || !window.document || !window.document.defaultView) return;
    pendingCheck = requestAnimationFrame(() => {
      pendingCheck = 0;
      ensurePlaced();
      setTimeout(ensurePlaced, 25);
      setTimeout(ensurePlaced, 100);
    });
  }

  function ensurePlaced() {
    const strip = document.querySelector(STRIP_SELECTOR);
    if (!button.isConnected || (strip && button.parentElement !== strip)) place();
  }

  function place() {
    const strip = document.querySelector(STRIP_SELECTOR);
    const oldSlot = button.parentElement && button.parentElement.classList.contains(SLOT_CLASS) ? button.parentElement : null;
    if (strip) {
      const split = [...strip.children].find((child) => child.classList.contains("ribbon-preview-split"));
      if (split) strip.insertBefore(button, split);
      else strip.append(button);
      if (oldSlot && !oldSlot.children.length) oldSlot.remove();
      return;
    }
    if (oldSlot && oldSlot.isConnected) return;
    const slot = document.createElement("div");
    slot.className = SLOT_CLASS;
    const inspector = document.querySelector(".inspector-panel");
    if (inspector) inspector.prepend(slot);
    else {
      slot.classList.add("floating");
      document.body.append(slot);
    }
    slot.append(button);
  }

  function relabel() {
    if (!button) return;
    const text = LABELS[language()];
    if (button.textContent !== text) button.textContent = text;
  }

  function language() {
    const raw = String(document.documentElement.getAttribute("lang") || navigator.language || "").toLowerCase();
    if (raw.startsWith("hr")) return "hr";
    if (raw.startsWith("sl")) return "sl";
    return "en";
  }

  // ---- helpers -------------------------------------------------------------------------------

  function openInNewContext() {
    try {
      window.open(FEEDBACK_PAGE, "_blank", "noopener,noreferrer");
    } catch (error) {
      console.error("Feedback page could not be opened:", error);
    }
  }

  function openDatabase() {
    return new Promise((resolve, reject) => {
      const request = window.indexedDB.open(DATABASE, DATABASE_VERSION);
      request.onupgradeneeded = () => {
        const database = request.result;
        const store = database.objectStoreNames.contains(STORE)
          ? request.transaction.objectStore(STORE)
          : database.createObjectStore(STORE, { keyPath: "id", autoIncrement: true });
        for (const index of ["createdAt", "application", "pending"]) {
          if (!store.indexNames.contains(index)) store.createIndex(index, index);
        }
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  function storeRequest(database, mode, makeRequest) {
    return new Promise((resolve, reject) => {
      const request = makeRequest(database.transaction(STORE, mode).objectStore(STORE));
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  window.TarvoFeedback = Object.freeze({ open, flushPending, endpoint });

  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", start, { once: true });
  else start();
})();
