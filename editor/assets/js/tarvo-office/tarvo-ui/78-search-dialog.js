// A ready find and replace dialog for pages that do not bring their own: the fields, the two match
// options, a status line, and the caller's find and replace-all steps.

ui.openSearchReplaceDialog = function openSearchReplaceDialog(options = {}) {
  requireDom("openSearchReplaceDialog");
  const replaceMode = options.mode === "replace";
  const label = (key, fallback) => (options[key] !== undefined && options[key] !== null ? String(options[key]) : fallback);
  const titleId = `tarvo-search-replace-${Math.random().toString(36).slice(2, 12)}`;
  const overlay = kitElement("div", ["tarvo-ui-dialog-layer", "tarvo-ui-owned", "tarvo-search-replace-layer"], { role: "presentation" });
  const card = kitElement("section", ["dialog-card", "tarvo-ui-dialog-card", "tarvo-search-replace-dialog"], {
    role: "dialog", "aria-modal": "true", "aria-labelledby": titleId,
  });
  const header = kitElement("header", "tarvo-ui-dialog-header");
  const heading = kitElement("h2", null, { id: titleId });
  heading.textContent = label("title", label("findLabel", "Find"));
  const headerClose = kitElement("button", "tarvo-ui-dialog-close", { type: "button", "aria-label": label("closeLabel", "Close") });
  headerClose.textContent = "\u00d7";
  header.append(heading, headerClose);
  const body = kitElement("div", ["dialog-body", "tarvo-ui-dialog-body", "tarvo-search-fields"]);
  const row = (text, control) => {
    const wrap = kitElement("label", "tarvo-search-row");
    const caption = kitElement("span", "tarvo-search-label");
    caption.textContent = text;
    wrap.append(caption, control);
    body.append(wrap);
    return control;
  };
  const findInput = row(label("findLabel", "Find"), kitElement("input", null, { type: "text", spellcheck: "false" }));
  findInput.value = String(options.initialFind ?? "");
  const replaceInput = replaceMode ? row(label("replaceLabel", "Replace With"), kitElement("input", null, { type: "text", spellcheck: "false" })) : null;
  if (replaceInput) replaceInput.value = String(options.initialReplace ?? "");
  const scopes = (Array.isArray(options.scopeOptions) ? options.scopeOptions : []).filter((entry) => entry && entry.value !== undefined && entry.value !== null && entry.value !== "");
  let scope = null;
  if (scopes.length) {
    scope = document.createElement("select");
    for (const entry of scopes) {
      const option = new Option(String(entry.label ?? entry.value), String(entry.value));
      option.selected = String(entry.value) === String(options.defaultScope ?? "");
      scope.append(option);
    }
    row(label("scopeLabel", "Scope"), scope);
  }
  const check = (text) => {
    const wrap = kitElement("label", "tarvo-search-check");
    const box = kitElement("input", null, { type: "checkbox" });
    const caption = document.createElement("span");
    caption.textContent = text;
    wrap.append(box, caption);
    body.append(wrap);
    return box;
  };
  const matchCase = check(label("matchCaseLabel", "Match case"));
  const wholeWords = check(label("wholeWordsLabel", "Whole words"));
  const status = kitElement("div", "tarvo-search-status", { role: "status", "aria-live": "polite" });
  body.append(status);
  const footer = kitElement("footer", ["dialog-actions", "tarvo-ui-dialog-actions"]);
  const closeButton = kitButton(null, label("closeLabel", "Close"));
  const findButton = kitButton(replaceMode ? null : "primary", label("findNextLabel", "Find next"));
  footer.append(closeButton, findButton);
  const replaceButton = replaceMode ? kitButton("primary", label("replaceAllLabel", "Replace All")) : null;
  if (replaceButton) footer.append(replaceButton);
  card.append(header, body, footer);
  overlay.append(card);
  (options.appendTo || document.body).append(overlay);

  let closed = false;
  const accessibility = accessibilityModule();
  const trap = accessibility
    ? accessibility.bindDialogFocus(card, { restoreFocus: true, initialFocus: findInput }) || null : null;
  if (!trap) requestAnimationFrame(() => { if (!closed) focusWithoutScroll(findInput); });
  const setStatus = (text) => { status.textContent = String(text ?? ""); };
  const readOptions = () => ({
    matchCase: matchCase.checked, wholeWords: wholeWords.checked,
    scope: scope ? scope.value : String(options.defaultScope ?? ""),
  });
  const close = () => {
    if (closed) return;
    closed = true;
    if (trap && typeof trap.destroy === "function") trap.destroy();
    overlay.remove();
  };
  const context = () => ({ setStatus, dialog: handle });
  const find = async () => {
    if (!findInput.value) {
      focusWithoutScroll(findInput);
      return;
    }
    if (typeof options.onFind === "function") await options.onFind(findInput.value, readOptions(), context());
  };
  const replaceAll = async () => {
    if (!findInput.value) {
      focusWithoutScroll(findInput);
      return;
    }
    if (typeof options.onReplaceAll === "function") await options.onReplaceAll(findInput.value, replaceInput ? replaceInput.value : "", readOptions(), context());
  };
  closeButton.addEventListener("click", close);
  headerClose.addEventListener("click", close);
  findButton.addEventListener("click", () => { find().catch(reportApplyFailure); });
  if (replaceButton) replaceButton.addEventListener("click", () => { replaceAll().catch(reportApplyFailure); });
  overlay.addEventListener("click", (event) => { if (event.target === overlay) close(); });
  overlay.addEventListener("keydown", (event) => {
    if (event.key === "Escape" && !event.defaultPrevented) {
      event.preventDefault();
      close();
    } else if (event.key === "Enter" && replaceMode && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      replaceAll().catch(reportApplyFailure);
    } else if (event.key === "Enter" && !event.shiftKey && !event.altKey && !(event.target instanceof Element && event.target.tagName === "TEXTAREA")
      && !(event.target instanceof Element && event.target.tagName === "BUTTON")) {
      event.preventDefault();
      find().catch(reportApplyFailure);
    }
  });
  const handle = { overlay, card, body, footer, findInput, replaceInput, scope, status, setStatus, close, find, replaceAll };
  return handle;
};
