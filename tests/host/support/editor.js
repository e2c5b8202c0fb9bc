// Driving the editor in the real host: waiting for a condition (see waits.js), starting the host until the editor has
// finished its start-up and reported its document's title, and signing the first save.
"use strict";

const { startHost } = require("./host");
const { until } = require("./waits");

async function startEditor(options = {}) {
  const host = await startHost(options);
  await host.waitForPage();
  await until(() => host.evaluate(`return document.documentElement.getAttribute("data-tarvo-editor-ready") === "1"
    && Boolean(window.TarvoSlidesEditor) && document.title !== "Tarvo Slidora";`), { timeout: 30000, what: "the editor start-up" });
  return host;
}

// Fills in the student-name dialog of a first save. The button is pressed just after the evaluation
// answers: a press that ends the program must not take the answer with it.
function signOwner(host) {
  return until(() => host.evaluate(`
    const form = document.querySelector(".tarvo-owner-dialog");
    if (!form) return false;
    form.elements.firstName.value = "Ana";
    form.elements.lastName.value = "Horvat";
    form.elements.confirm.checked = true;
    setTimeout(() => form.querySelector(".tarvo-owner-primary").click(), 50);
    return true;`), { what: "the student-name dialog" });
}

// Writes a document as a signed project archive at `file` through the host's own commands, as a first
// save would, in a host of its own that is stopped afterwards.
async function writeProjectThroughHost(file, deck) {
  const writer = await startHost();
  try {
    await writer.waitForPage();
    await writer.answerFileDialog(file);
    await writer.evaluate(`
      const deadline = Date.now() + 10000;
      while (document.documentElement.getAttribute("data-tarvo-editor-ready") !== "1" && Date.now() < deadline) {
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
      const options = { schema: "tarvo.slidora", version: 1, mime: "application/vnd.tarvo.slidora+zip", app: "Tarvo Slidora",
        kind: "presentation", contentPath: "presentation.json" };
      const built = await TarvoZundaPackageBrowser.build(${JSON.stringify(deck)}, { ...options, studentOwnerMode: "required",
        studentOwner: { firstName: "Ana", lastName: "Horvat" }, eventType: "create-and-save" });
      const target = await TarvoHostInterface.invoke("pick_save", { kind: "tslid", title: "Project" });
      await TarvoHostInterface.invoke("write_project", { token: target.token, bytesBase64: TarvoOfficePlatform.bytesBase64(built.buffer) });
      return true;`);
  } finally {
    await writer.stop();
  }
}

module.exports = { until, startEditor, signOwner, writeProjectThroughHost };
