// The modal one-line text question of the editor page (`textInputDialog`): asks for a name and answers
// the trimmed text, or null when the user cancels. A second question answers the waiting one with null.
// The binding of its controls serves the page's other one-field name dialogs too.

// The answer of the open text dialog, waiting for its button.
let textInputDialogResolve = null;

let textInputDialogBound = false;

function openTextInputDialog(options = {}) {
  const dialog = document.getElementById("textInputDialog");
  const input = document.getElementById("textInputDialogInput");
  if (!dialog || !input) return Promise.resolve(null);
  bindTextInputDialog(dialog, input);
  answerTextInputDialog(null);
  const settings = ruleIsRecord(options) ? options : {};
  const text = (value, fallback) => (value === undefined || value === null || value === "" ? fallback : String(value));
  setElementText("textInputDialogTitle", text(settings.title, t("name")));
  setElementText("textInputDialogLabel", text(settings.label, t("name")));
  const confirmButton = document.getElementById("confirmTextInputDialogButton");
  if (confirmButton) {
    const label = confirmButton.querySelector("span") || confirmButton;
    label.textContent = text(settings.confirmLabel, t("save"));
  }
  input.value = text(settings.value, "");
  dialog.classList.remove("hidden");
  const answer = new Promise((resolve) => {
    textInputDialogResolve = resolve;
  });
  requestAnimationFrame(() => {
    input.focus();
    input.select();
  });
  return answer;
}

// The controls of a modal one-field dialog: the confirm button and Enter in the field answer the
// trimmed text (an empty field keeps the focus instead); the cancel buttons, a press on the backdrop
// and Escape answer null.
function bindNameDialog(dialog, input, { confirm: confirmId, cancel: cancelIds, answer }) {
  const confirm = () => {
    const value = input.value.trim();
    if (value) answer(value);
    else input.focus();
  };
  const cancel = () => answer(null);
  const onClick = (id, handler) => {
    const button = document.getElementById(id);
    if (button) button.addEventListener("click", handler);
  };
  onClick(confirmId, confirm);
  for (const id of cancelIds) onClick(id, cancel);
  dialog.addEventListener("click", (event) => {
    if (event.target === dialog) cancel();
  });
  dialog.addEventListener("keydown", (event) => {
    if (event.key === "Enter" && event.target === input) {
      event.preventDefault();
      confirm();
    } else if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      cancel();
    }
  });
}

// ---- helpers

function bindTextInputDialog(dialog, input) {
  if (textInputDialogBound) return;
  textInputDialogBound = true;
  bindNameDialog(dialog, input, {
    confirm: "confirmTextInputDialogButton",
    cancel: ["cancelTextInputDialogButton", "closeTextInputDialogButton"],
    answer: answerTextInputDialog,
  });
}

// Hides the dialog and answers the waiting question, if any.
function answerTextInputDialog(value) {
  const resolve = textInputDialogResolve;
  textInputDialogResolve = null;
  const dialog = document.getElementById("textInputDialog");
  if (dialog) dialog.classList.add("hidden");
  if (resolve) resolve(value);
}
