"use strict";
// The main window through the desktop bridge: the window title composed from the reported title, the
// project file and the dirty flag (sent to the host without waiting), and the close question the host's
// dirty-close event opens (save, discard, cancel, Escape, a click outside, a second request).
const test = require("node:test");
const assert = require("node:assert/strict");
const { bridgePage, createFakeHost, deferred, flush, presentation } = require("../support/host-bridge-env");

const lastTitle = (page) => page.host.callsOf("set_project_dirty").at(-1);

test("the window title: reported name, else the file name without .tslid, a star while dirty", async () => {
  const page = bridgePage();
  const rows = [
    // [what happens, expected title, expected dirty flag]
    [() => page.desktop.setDirtyState(false), "Tarvo Slidora", false],
    [() => page.desktop.setDirtyState(true), "Tarvo Slidora", true],
    [() => page.desktop.setDocumentTitle("Trees"), "Trees * — Tarvo Slidora", true],
    [() => page.desktop.setDirtyState("yes"), "Trees — Tarvo Slidora", false],
    [async () => {
      page.host.saveAnswers.push("/school/Leaves.TSLID");
      await page.desktop.saveProject(presentation("Trees"), "trees", []);
    }, "Trees — Tarvo Slidora", false],
    [() => page.desktop.setDocumentTitle(""), "Leaves — Tarvo Slidora", false],
    [() => page.desktop.setDirtyState(true), "Leaves * — Tarvo Slidora", true],
    [() => page.desktop.setDocumentTitle("  Oak  "), "Oak * — Tarvo Slidora", true],
    [() => page.desktop.clearProjectPath(), "Oak * — Tarvo Slidora", true],
    [() => page.desktop.setDocumentTitle(null), "Tarvo Slidora", true],
  ];
  for (const [step, title, dirty] of rows) {
    await step();
    assert.equal(page.window.document.title, title);
    assert.deepEqual(lastTitle(page), { title, dirty });
  }
});

test("a title report is sent without waiting and a refused one is only logged", async () => {
  const answer = deferred();
  const host = createFakeHost({ handlers: { set_project_dirty: () => answer.promise } });
  const page = bridgePage({ host });
  const warnings = [];
  page.window.console.warn = (...parts) => warnings.push(parts.join(" "));
  assert.equal(page.desktop.setDocumentTitle("Trees"), undefined);
  assert.equal(page.desktop.setDirtyState(true), undefined);
  assert.deepEqual(host.callsOf("set_project_dirty"), [{ title: "Trees — Tarvo Slidora", dirty: false }, { title: "Trees * — Tarvo Slidora", dirty: true }]);
  answer.reject(new Error("Wrong window."));
  await flush();
  assert.deepEqual(warnings, ["[Tarvo Slidora] Could not update the window title: Wrong window.", "[Tarvo Slidora] Could not update the window title: Wrong window."]);
});

// A page whose editor registered its close callback as the editor does: save, then report the outcome.
async function closingPage({ saveAnswers = [] } = {}) {
  const page = bridgePage();
  page.host.saveAnswers.push(...saveAnswers);
  const saves = [];
  page.unsubscribe = page.desktop.onRequestSaveAndClose(async () => {
    const result = await page.desktop.saveProject(presentation(), "volcanoes", []);
    saves.push(result.canceled ? "canceled" : "saved");
    await page.desktop.closeSaveResult(!result.canceled);
  });
  page.saves = saves;
  await page.desktop.saveRecovery({ data: presentation() });
  page.desktop.setDirtyState(true);
  return page;
}

const question = (page) => page.window.document.querySelector(".tarvo-close-question");

async function askToClose(page) {
  page.host.emit("tarvo-dirty-close", null);
  await flush();
  return question(page);
}

async function waitFor(check, timeout = 2000) {
  const deadline = Date.now() + timeout;
  while (!check()) {
    if (Date.now() > deadline) throw new Error("timed out");
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
}

const answers = {
  save: (card) => card.querySelector("[data-tarvo-dialog-apply]").click(),
  discard: (card) => card.querySelector("[data-tarvo-close-discard]").click(),
  cancel: (card) => card.querySelector("[data-tarvo-dialog-cancel]").click(),
  escape: (card) => card.dispatchEvent(new card.ownerDocument.defaultView.KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true })),
  outside: (card) => {
    const overlay = card.parentElement;
    overlay.dispatchEvent(new card.ownerDocument.defaultView.MouseEvent("mousedown", { bubbles: true }));
    overlay.dispatchEvent(new card.ownerDocument.defaultView.MouseEvent("click", { bubbles: true }));
  },
};

test("the close question: each answer and what it leaves behind", async () => {
  const rows = [
    // answer, save dialog answers, finish_close calls, saves, recovery copy kept
    { answer: "save", saveAnswers: ["/school/volcanoes.tslid"], closes: 1, saves: ["saved"], recovery: true },
    { answer: "save", saveAnswers: [null], closes: 0, saves: ["canceled"], recovery: true },
    { answer: "discard", saveAnswers: [], closes: 1, saves: [], recovery: false },
    { answer: "cancel", saveAnswers: [], closes: 0, saves: [], recovery: true },
    { answer: "escape", saveAnswers: [], closes: 0, saves: [], recovery: true },
    { answer: "outside", saveAnswers: [], closes: 0, saves: [], recovery: true },
  ];
  for (const row of rows) {
    const label = `${row.answer} (${row.saveAnswers.join() || "-"})`;
    const page = await closingPage(row);
    const card = await askToClose(page);
    assert.ok(card, label);
    assert.match(card.textContent, /Unsaved changes.*save the changes/s, label);
    answers[row.answer](card);
    await waitFor(() => page.saves.length === row.saves.length);
    await new Promise((resolve) => setTimeout(resolve, 20));
    assert.equal(question(page), null, `${label}: the question is gone`);
    assert.equal(page.host.callsOf("finish_close").length, row.closes, label);
    assert.deepEqual(page.saves, row.saves, label);
    assert.equal(Boolean(await page.desktop.getRecovery()), row.recovery, label);
  }
});

test("a second close request while the question is open is ignored; a later one asks again", async () => {
  const page = await closingPage();
  const card = await askToClose(page);
  page.host.emit("tarvo-dirty-close", null);
  await flush();
  assert.equal(page.window.document.querySelectorAll(".tarvo-close-question").length, 1);
  answers.cancel(card);
  await flush();
  assert.ok(await askToClose(page), "the question opens again after it was answered");
  page.unsubscribe();
  answers.cancel(question(page));
  await flush();
  page.host.emit("tarvo-dirty-close", null);
  await flush();
  assert.equal(question(page), null, "an unsubscribed editor is not asked");
});

test("the close question prefers the settings module's own unsaved-changes dialog", async () => {
  const page = bridgePage();
  let asked = 0;
  page.window.TarvoSettings = { confirmUnsavedChanges: async () => { asked += 1; return "discard"; } };
  page.desktop.onRequestSaveAndClose(() => {});
  page.host.emit("tarvo-dirty-close", null);
  await new Promise((resolve) => setTimeout(resolve, 20));
  assert.equal(asked, 1);
  assert.equal(question(page), null);
  assert.equal(page.host.callsOf("finish_close").length, 1);
});
