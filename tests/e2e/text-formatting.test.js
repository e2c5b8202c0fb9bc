"use strict";
// Formatting the text being edited on the served editor page in Chromium: the toolbar session that the
// host test repeats in WebKitGTK (same stored html, undone step by step), and the edges of styling
// ranges, lists, links, sizes, the format display and the toolbar's place.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");
const { openDeck } = require("./support/deck");
const { textFormattingDeck, FORMATTING_START_HTML, FORMATTING_STEPS, selectCharactersScript, changeToolbarFieldScript } = require("../unit/fixtures/text-formatting-scenario");

const storedHtml = (page, id = "story") => page.evaluate((objectId) => window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects
  .find((object) => object.id === objectId).content.html, id);
const nextFrames = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

// Double-clicks the frame (after ending any other edit) and waits for the focused surface and its toolbar.
async function editFrame(page, id) {
  await page.keyboard.press("Escape");
  const box = await page.locator(`#canvas .canvas-object[data-object-id="${id}"]`).boundingBox();
  await page.mouse.dblclick(box.x + box.width - 8, box.y + box.height - 8);
  await page.waitForFunction((objectId) => document.activeElement && document.activeElement.classList.contains("inline-text-editing")
    && document.activeElement.closest(".canvas-object").dataset.objectId === objectId && document.querySelector(".inline-text-toolbar"), id);
}

async function selectCharacters(page, start, end) {
  await page.evaluate(`(() => { ${selectCharactersScript(start, end)} })()`);
  await nextFrames(page);
}

async function clickToolbar(page, selector) {
  const box = await page.locator(`.inline-text-toolbar ${selector}`).boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

const changeField = (page, selector, value) => page.evaluate(`(() => { ${changeToolbarFieldScript(selector, value)} })()`);

async function runStep(page, step) {
  await selectCharacters(page, ...step.select);
  if (step.click) await clickToolbar(page, step.click);
  if (step.color) await changeField(page, ".inline-font-color", step.color);
  if (step.paragraphStyle) await changeField(page, ".inline-paragraph-style", step.paragraphStyle);
  if (step.link) {
    await page.waitForFunction(() => document.activeElement && document.activeElement.matches("[data-inline-link-url]"));
    await page.keyboard.type(step.link);
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.querySelector(".inline-link-editor").hidden);
  }
  await nextFrames(page);
}

test("text formatting in Chromium", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await openDeck(browser, textFormattingDeck());

  await t.test("the toolbar session stores the agreed html and undo takes each step back", async () => {
    await editFrame(page, "story");
    for (const step of FORMATTING_STEPS) {
      await runStep(page, step);
      assert.equal(await storedHtml(page), step.html, step.name);
    }
    const before = [FORMATTING_START_HTML, ...FORMATTING_STEPS.map((step) => step.html)].reverse().slice(1);
    for (const [index, html] of before.entries()) {
      await page.keyboard.press("Control+z");
      await page.waitForFunction((value) => window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects[0].content.html === value
        && document.activeElement && document.activeElement.classList.contains("inline-text-editing"), html);
      assert.equal(await storedHtml(page), html, `undo ${index + 1}`);
    }
  });

  await t.test("a colour over parts of three text nodes gives three spans and leaves the rest alone", async () => {
    await editFrame(page, "three");
    await selectCharacters(page, 1, 5);
    await changeField(page, ".inline-font-color", "#00ff00");
    const green = (text) => `<span style="color:rgb(0, 255, 0)">${text}</span>`;
    assert.equal(await storedHtml(page, "three"), `<p>a${green("b")}<b>${green("cd")}</b>${green("e")}f</p>`);
  });

  await t.test("a numbered list pressed again gives one block per item; indent outside a list does nothing", async () => {
    await editFrame(page, "numbered");
    await selectCharacters(page, 1, 5);
    await clickToolbar(page, '[data-rich-command="insertOrderedList"]');
    await nextFrames(page);
    const html = await storedHtml(page, "numbered");
    assert.equal(html, "<div>One</div><div>Two</div>");
    assert.equal(await page.locator('.inline-text-toolbar [data-rich-command="indent"]').isDisabled(), true);
    assert.equal(await page.evaluate(() => window.TarvoSlidesEditor.execute("text-indent", { direction: "in" }).then(() => 0)), 0);
    assert.equal(await storedHtml(page, "numbered"), html);
  });

  await t.test("a link needs selected text or a caret in a link", async () => {
    await selectCharacters(page, 1, 1);
    await clickToolbar(page, '[data-rich-link="create"]');
    await page.waitForFunction(() => [...document.querySelectorAll(".toast.error")].some((toast) => toast.textContent === "Select some text before adding a link."));
    assert.equal(await page.locator(".inline-link-editor").isHidden(), true);
    await selectCharacters(page, 0, 3);
    await clickToolbar(page, '[data-rich-link="create"]');
    await page.keyboard.type("ftp://files.example.org");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => [...document.querySelectorAll(".toast.error")].some((toast) => toast.textContent === "Enter a valid http, https, mailto or anchor URL."));
    assert.equal(await page.evaluate(() => document.activeElement.matches("[data-inline-link-url]")), true, "the field keeps the focus");
    await page.keyboard.press("Escape");
    assert.doesNotMatch(await storedHtml(page, "numbered"), /<a /);
  });

  await t.test("two sizes read as Mixed; a size with only a caret restyles the whole story", async () => {
    await editFrame(page, "sizes");
    await selectCharacters(page, 0, 9);
    const field = () => page.evaluate(() => {
      const input = document.querySelector(".inline-text-toolbar .inline-font-size");
      return { value: input.value, placeholder: input.placeholder, mixed: input.dataset.mixed };
    });
    assert.deepEqual(await field(), { value: "", placeholder: "Mixed", mixed: "1" });
    await selectCharacters(page, 5, 5);
    assert.deepEqual(await field(), { value: "28", placeholder: "", mixed: "0" });
    await changeField(page, ".inline-font-size", "40");
    const stored = await page.evaluate(() => window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.find((object) => object.id === "sizes"));
    assert.equal(stored.style.fontSize, 40);
    assert.doesNotMatch(stored.content.html, /font-size/);
    assert.equal(stored.content.text, "Big small");
  });

  await t.test("the toolbar of a frame at the top of the page stays just under the ruler", async () => {
    await editFrame(page, "top");
    const place = await page.evaluate(() => ({
      toolbar: document.querySelector(".inline-text-toolbar").getBoundingClientRect().top,
      ruler: document.getElementById("canvasViewport").getBoundingClientRect().top + 24,
    }));
    assert.equal(Math.round(place.toolbar), Math.round(place.ruler + 6));
  });

  await t.test("a paste into an empty frame replaces it in one step, which one undo takes back", async () => {
    await editFrame(page, "empty");
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.setData("text/plain", "Pasted words");
      document.activeElement.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
    });
    assert.equal(await page.evaluate(() => window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.find((object) => object.id === "empty").content.text), "Pasted words");
    await page.keyboard.press("Control+z");
    await page.waitForFunction(() => window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.find((object) => object.id === "empty").content.html === "");
  });

  await t.test("clearing keeps links; highlight and change of case act on the selected characters only", async () => {
    await editFrame(page, "clear");
    await selectCharacters(page, 0, 9);
    await clickToolbar(page, "[data-clear-text-formatting]");
    assert.equal(await storedHtml(page, "clear"), '<p>bold <a href="https://x.org">link</a> plain don\'t</p>');
    assert.equal(await page.evaluate(() => window.TarvoSlidesEditor.execute("text-highlight", { value: "nonsense" })), true);
    assert.match(await storedHtml(page, "clear"), /<span style="background-color:rgb\(255, 242, 0\)">bold <\/span>/);
    await selectCharacters(page, 10, 21);
    assert.equal(await page.evaluate(() => window.TarvoSlidesEditor.execute("text-change-case", { value: "capitalize" })), true);
    assert.match(await storedHtml(page, "clear"), /<\/a> Plain Don't<\/p>$/);
    await selectCharacters(page, 2, 2);
    assert.equal(await page.evaluate(() => window.TarvoSlidesEditor.execute("text-highlight", {})), false, "no range, no highlight");
  });

  assert.deepEqual(page.problems, []);
  await page.close();
});
