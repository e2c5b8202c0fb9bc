"use strict";
// The student owner: how names are cleaned and checked, the record that binds them to a project and
// a signing key, and the "Sign and save" prompt (one pending prompt, Escape and Cancel, validation).
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

const SCRIPTS = ["editor/assets/js/tarvo-office/tarvo-student-owner.js", "editor/assets/js/tarvo-office/tarvo-student-owner-ui.js",
  "editor/assets/js/tarvo-office/tarvo-accessibility.js"];

function page(lang = "en", beforeScripts) {
  const window = loadScripts(SCRIPTS, { html: `<!doctype html><html lang="${lang}"><head></head><body><main><button id="outside">x</button></main></body></html>`, beforeScripts });
  return { window, document: window.document, rules: window.TarvoStudentOwner, ui: window.TarvoStudentOwnerUI };
}

const INVALID = "Enter a valid first name and family name (2–80 characters each).";

function outcome(run) {
  try {
    return JSON.stringify(run());
  } catch (error) {
    return error.message;
  }
}

test("names are cleaned to NFC with single inner spaces and checked against the name rules", () => {
  const { rules } = page();
  const cases = [
    [{ firstName: "  Ana \t\t Marija ", lastName: " Horvat  " }, { firstName: "Ana Marija", lastName: "Horvat" }],
    [{ firstName: "O'Neil", lastName: "D\u2019Arcy-Smith" }, { firstName: "O'Neil", lastName: "D\u2019Arcy-Smith" }],
    [{ firstName: "J. R.", lastName: "Šimić" }, { firstName: "J. R.", lastName: "Šimić" }],
    [{ firstName: "Zo\u0065\u0301", lastName: "Ko" }, { firstName: "Zo\u00e9", lastName: "Ko" }],
    [{ firstName: "A", lastName: "Horvat" }, INVALID],
    [{ firstName: "Ana", lastName: "1van" }, INVALID],
    [{ firstName: "-Ana", lastName: "Horvat" }, INVALID],
    [{ firstName: "Ana!", lastName: "Horvat" }, INVALID],
    [{ firstName: "Ana2", lastName: "Horvat" }, INVALID],
    [{ firstName: "A".repeat(81), lastName: "Horvat" }, INVALID],
    [{ firstName: "A".repeat(80), lastName: "Horvat" }, { firstName: "A".repeat(80), lastName: "Horvat" }],
    [{ firstName: "   ", lastName: "Horvat" }, INVALID],
    [{ lastName: "Horvat" }, INVALID],
    [null, "First name and family name are required."],
    ["Ana Horvat", "First name and family name are required."],
  ];
  for (const [input, expected] of cases) {
    assert.equal(outcome(() => rules.names(input)), typeof expected === "string" ? expected : JSON.stringify(expected), JSON.stringify(input));
  }
});

test("an owner record binds the cleaned names to the project and the signer; any drift breaks the binding", () => {
  const { rules } = page();
  const owner = rules.create({ firstName: "Ana ", lastName: "Horvat" }, "project-1", "abc123", "2024-05-01T09:30:00.000Z");
  assert.equal(JSON.stringify(owner), JSON.stringify({ version: 1, firstName: "Ana", lastName: "Horvat", fullName: "Ana Horvat", projectId: "project-1", signerId: "abc123", lockedAt: "2024-05-01T09:30:00.000Z" }));
  assert.throws(() => rules.create({ firstName: "Ana", lastName: "Horvat" }, "", "abc123", "t"), { message: "A project ID and signing identity are required." });
  assert.throws(() => rules.create({ firstName: "Ana", lastName: "Horvat" }, "p", null, "t"), { message: "A project ID and signing identity are required." });

  assert.equal(rules.checkBinding(owner, "project-1", "abc123"), true);
  const drift = [
    ["another project", owner, "project-2", "abc123"],
    ["another signer", owner, "project-1", "zzz"],
    ["two spaces in the full name", { ...owner, fullName: "Ana  Horvat" }, "project-1", "abc123"],
    ["a trailing space", { ...owner, lastName: "Horvat ", fullName: "Ana Horvat " }, "project-1", "abc123"],
    ["version 2", { ...owner, version: 2 }, "project-1", "abc123"],
    ["no lock time", { ...owner, lockedAt: "" }, "project-1", "abc123"],
    ["not an object", null, "project-1", "abc123"],
  ];
  for (const [name, candidate, projectId, signerId] of drift) assert.equal(rules.checkBinding(candidate, projectId, signerId), false, name);

  const decomposed = rules.create({ firstName: "Zoe\u0301", lastName: "Ko" }, "p", "s", "t");
  assert.equal(rules.sameNames(decomposed, { firstName: "Zo\u00e9", lastName: " Ko" }), true);
  assert.equal(rules.sameNames(decomposed, { firstName: "Zoe", lastName: "Ko" }), false);
  assert.throws(() => rules.sameNames(decomposed, { firstName: "Z", lastName: "Ko" }), { message: INVALID });
});

test("the lock event must carry the owner's names, project and signer", () => {
  const { rules } = page();
  const owner = rules.create({ firstName: "Ana", lastName: "Horvat" }, "p", "s", "t");
  const lock = { type: "student-owner-locked", details: { firstName: "Ana", lastName: "Horvat", projectId: "p", signerId: "s", legacyDocument: false } };
  assert.equal(rules.hasLockEvent({ studentOwner: owner, events: [{ type: "save" }, lock] }), true);
  assert.equal(rules.hasLockEvent({ studentOwner: owner, events: [{ ...lock, details: { ...lock.details, signerId: "other" } }] }), false);
  assert.equal(rules.hasLockEvent({ studentOwner: owner, events: [{ ...lock, type: "save" }] }), false);
  assert.equal(rules.hasLockEvent({ events: [lock] }), false);
  assert.equal(rules.hasLockEvent({ studentOwner: owner, events: "x" }), false);
});

function fill(document, first, last, confirm) {
  const form = document.querySelector(".tarvo-owner-dialog");
  form.elements.firstName.value = first;
  form.elements.lastName.value = last;
  form.elements.confirm.checked = confirm;
  return form;
}

test("the prompt: a labelled modal form with focus on the first name; one prompt while it is open", async () => {
  const { window, document, ui } = page("hr");
  const first = ui.prompt();
  const second = ui.prompt();
  assert.equal(first, second);
  assert.equal(document.querySelectorAll(".tarvo-owner-backdrop").length, 1);
  assert.equal(document.querySelectorAll("#tarvoOwnerStyle").length, 1);
  const form = document.querySelector(".tarvo-owner-backdrop > form.tarvo-owner-dialog");
  assert.equal(form.getAttribute("role"), "dialog");
  assert.equal(form.getAttribute("aria-modal"), "true");
  assert.equal(form.getAttribute("aria-labelledby"), "tarvoOwnerTitle");
  assert.equal(document.getElementById("tarvoOwnerTitle").textContent, "Potpis prezentacije");
  assert.equal(document.querySelector(".tarvo-owner-primary").textContent, "Potpiši i spremi");
  assert.equal(document.activeElement, form.elements.firstName);
  for (const name of ["firstName", "lastName"]) {
    assert.equal(form.elements[name].required, true);
    assert.equal(form.elements[name].maxLength, 80);
    assert.equal(form.elements[name].getAttribute("autocomplete"), "off");
  }
  assert.equal(form.elements.confirm.required, true);
  assert.equal(document.querySelector(".tarvo-owner-error").getAttribute("role"), "alert");

  // Tab from outside the dialog comes back to the first field, Shift+Tab (as WebKitGTK reports it) to the last button.
  const outside = document.getElementById("outside");
  for (const [init, expected] of [[{ key: "Tab" }, form.elements.firstName],
    [{ key: "Unidentified", code: "Tab", shiftKey: true }, form.querySelector(".tarvo-owner-primary")]]) {
    outside.focus();
    outside.dispatchEvent(new window.KeyboardEvent("keydown", { ...init, bubbles: true, cancelable: true }));
    assert.equal(document.activeElement, expected, init.key);
  }

  form.querySelector(".tarvo-owner-primary").click();
  assert.equal(document.querySelector(".tarvo-owner-error").textContent, "Unesite svoje ime.");
  fill(document, " Ana  ", "Horvat", true);
  form.querySelector(".tarvo-owner-primary").click();
  const answer = await first;
  assert.equal(JSON.stringify(answer), JSON.stringify({ firstName: "Ana", lastName: "Horvat" }));
  assert.equal(document.querySelector(".tarvo-owner-backdrop"), null);
  assert.notEqual(ui.prompt(), first);
});

test("the prompt: Escape wins over other handlers, Cancel answers null, invalid input keeps it open", async () => {
  const { window, document, ui } = page("de");
  let editorSawEscape = false;
  document.addEventListener("keydown", () => { editorSawEscape = true; });
  const escaped = ui.prompt();
  assert.equal(document.getElementById("tarvoOwnerTitle").textContent, "Sign this presentation");
  document.activeElement.dispatchEvent(new window.KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true }));
  assert.equal(await escaped, null);
  assert.equal(editorSawEscape, false);
  window.dispatchEvent(new window.KeyboardEvent("keydown", { key: "Escape" }));

  const cancelled = ui.prompt();
  [...document.querySelectorAll(".tarvo-owner-dialog footer button")].find((button) => button.textContent === "Cancel").click();
  assert.equal(await cancelled, null);

  const pending = ui.prompt();
  const error = document.querySelector(".tarvo-owner-error");
  // Each missing answer is named by the dialog's own sentence, and the focus goes to it.
  for (const [first, last, confirmed, sentence, field] of [["", "Horvat", true, "Enter your first name.", "firstName"],
    ["   ", "Horvat", true, "Enter your first name.", "firstName"], ["Ana", "", false, "Enter your family name.", "lastName"],
    ["Ana", "Horvat", false, "Confirm the declaration to sign.", "confirm"], ["A", "Horvat", true, INVALID, null]]) {
    const form = fill(document, first, last, confirmed);
    form.querySelector(".tarvo-owner-primary").click();
    assert.equal(error.textContent, sentence, JSON.stringify([first, last, confirmed]));
    if (field) assert.equal(document.activeElement, form.elements[field]);
  }
  assert.notEqual(document.querySelector(".tarvo-owner-backdrop"), null);
  const form = document.querySelector(".tarvo-owner-dialog");
  fill(document, "Ana", "Horvat", true);
  form.querySelector(".tarvo-owner-primary").click();
  assert.equal(JSON.stringify(await pending), JSON.stringify({ firstName: "Ana", lastName: "Horvat" }));
});

test("the prompt's language follows the localisation module's locale first", async () => {
  const { document, ui } = page("en", (window) => { window.TarvoI18n = { locale: "sl-SI" }; });
  const pending = ui.prompt();
  assert.equal(document.getElementById("tarvoOwnerTitle").textContent, "Podpis predstavitve");
  document.querySelector(".tarvo-owner-dialog footer button").click();
  assert.equal(await pending, null);
});
