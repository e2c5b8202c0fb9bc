/*
 * Tarvo authorship journal (TarvoAuthorshipJournal): the evidence gathered between two saves (time of
 * active work, pasted text, imported media, pasted objects), kept as a draft in local storage so it
 * survives a crash with the recovery copy, handed to the next save and dropped once saved.
 */
(function () {
  "use strict";

  const STORAGE_PREFIX = "tarvo:authorship-draft:";
  const CHANGE_EVENT = "tarvo:authorship-journal-change";
  const IDLE_THRESHOLD_MS = 60000;
  const CHECKPOINT_INTERVAL_MS = 15000;
  const LARGE_WORDS = 50;
  const LARGE_CHARACTERS = 300;
  const VALID_DRAFT_ID = /^[A-Za-z0-9-]{16,80}$/;
  const WORD = /[\p{L}\p{N}]+(?:['\u2019\-\u2010][\p{L}\p{N}]+)*/gu;
  const INPUT_EVENTS = ["pointerdown", "keydown", "wheel", "input"];
  const WORK_AREA = "main, .ribbon-panel, .office-ribbon";
  const MODAL_AREA = "dialog, [role=\"dialog\"], [aria-modal=\"true\"]";

  const state = {
    draftId: "",
    pending: [],
    status: "ok",
    lastInput: null,
    accountedAt: null,
    timer: null,
  };

  function reset(options) {
    const settings = options && typeof options === "object" ? options : {};
    stopCounting();
    if (settings.discardPrevious && settings.restoreId !== state.draftId && state.draftId) {
      removeStored(state.draftId);
    }
    state.draftId = validDraftId(settings.restoreId) ? settings.restoreId : randomId();
    state.pending = [];
    let stored = null;
    try {
      stored = window.localStorage.getItem(storageKey(state.draftId));
    } catch (error) {
      warn(error);
    }
    if (stored !== null) {
      let events = null;
      try {
        events = JSON.parse(stored);
      } catch {
        events = null;
      }
      if (!Array.isArray(events)) {
        // The stored value stays as it is, so nothing that might be recovered by hand is overwritten.
        state.status = "error";
        warn(new Error("Invalid authorship draft."));
        announce();
        return;
      }
      state.pending = events;
    }
    storeAndAnnounce();
  }

  function record(type, details) {
    const extra = details && typeof details === "object" ? details : {};
    state.pending.push({
      id: randomId(),
      type: String(type),
      time: new Date().toISOString(),
      details: { schemaVersion: 1, ...extra },
    });
    storeAndAnnounce();
    return true;
  }

  function paste(text, context) {
    const value = text === undefined || text === null ? "" : String(text);
    if (!value) return false;
    const words = (value.match(WORD) || []).length;
    const characters = Array.from(value).length;
    const extra = context && typeof context === "object" ? context : {};
    return record("text-paste", {
      ...extra,
      words,
      characters,
      large: words >= LARGE_WORDS || characters >= LARGE_CHARACTERS,
    });
  }

  function acknowledge(saved, draftId) {
    if (!Array.isArray(saved) || !saved.length || draftId !== state.draftId) return;
    const ids = new Set(saved.map((event) => (event && typeof event === "object" ? event.id : undefined)));
    state.pending = state.pending.filter((event) => !ids.has(event && event.id));
    storeAndAnnounce();
  }

  function discard(draftId) {
    if (validDraftId(draftId)) removeStored(draftId);
  }

  // Records the activity since the last checkpoint; an input keeps the author active for at most the
  // idle threshold after it, and a run ends once that time has passed.
  function checkpointActivity() {
    if (state.lastInput === null) return;
    const now = clock();
    const end = Math.min(now, state.lastInput + IDLE_THRESHOLD_MS);
    const activeMs = Math.floor(end - state.accountedAt);
    if (activeMs > 0) {
      state.accountedAt += activeMs;
      record("active-work", { activeMs, idleThresholdMs: IDLE_THRESHOLD_MS });
    }
    if (now >= state.lastInput + IDLE_THRESHOLD_MS) stopCounting();
  }

  window.TarvoAuthorshipJournal = Object.freeze({
    reset,
    record,
    paste,
    acknowledge,
    discard,
    checkpointActivity,
    pending: () => JSON.parse(JSON.stringify(state.pending)),
    draftId: () => state.draftId,
    status: () => state.status,
  });

  install();

  // ---- helpers ---------------------------------------------------------------------------------

  function install() {
    for (const type of INPUT_EVENTS) {
      document.addEventListener(type, onInput, { capture: true, passive: true });
    }
    window.addEventListener("blur", stopWithCheckpoint);
    window.addEventListener("pagehide", stopWithCheckpoint);
    document.addEventListener("visibilitychange", () => {
      if (document.visibilityState === "hidden") stopWithCheckpoint();
    });
    reset();
  }

  function onInput(event) {
    if (!event.isTrusted || document.visibilityState !== "visible" || !document.hasFocus()) return;
    const target = event.target;
    if (!target || typeof target.closest !== "function") return;
    if (!target.closest(WORK_AREA) || target.closest(MODAL_AREA)) return;
    const now = clock();
    if (state.lastInput === null || now - state.lastInput >= IDLE_THRESHOLD_MS) {
      checkpointActivity();
      state.accountedAt = now;
    }
    state.lastInput = now;
    if (state.timer === null) state.timer = window.setInterval(checkpointActivity, CHECKPOINT_INTERVAL_MS);
  }

  function stopWithCheckpoint() {
    checkpointActivity();
    stopCounting();
  }

  function stopCounting() {
    if (state.timer !== null) window.clearInterval(state.timer);
    state.timer = null;
    state.lastInput = null;
    state.accountedAt = null;
  }

  function storeAndAnnounce() {
    try {
      const key = storageKey(state.draftId);
      if (state.pending.length) window.localStorage.setItem(key, JSON.stringify(state.pending));
      else window.localStorage.removeItem(key);
      state.status = "ok";
    } catch (error) {
      state.status = "error";
      warn(error);
    }
    announce();
  }

  function announce() {
    window.dispatchEvent(new Event(CHANGE_EVENT));
  }

  function removeStored(draftId) {
    try {
      window.localStorage.removeItem(storageKey(draftId));
    } catch (error) {
      warn(error);
    }
  }

  function storageKey(draftId) {
    return STORAGE_PREFIX + draftId;
  }

  function validDraftId(value) {
    return typeof value === "string" && VALID_DRAFT_ID.test(value);
  }

  function clock() {
    return window.performance.now();
  }

  function warn(error) {
    console.warn("[Tarvo authorship]", error && error.message ? error.message : error);
  }

  function randomId() {
    const source = window.crypto;
    if (source && typeof source.randomUUID === "function") return source.randomUUID();
    const bytes = new Uint8Array(16);
    source.getRandomValues(bytes);
    bytes[6] = (bytes[6] & 0x0f) | 0x40;
    bytes[8] = (bytes[8] & 0x3f) | 0x80;
    const hex = Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");
    return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
  }
})();
