"use strict";
// The editor's look in the real host window (WebKitGTK lays the ribbon out apart from Chromium): no
// compact group's buttons run past the group and no caption word is cut, the slide list's buttons keep
// their labels whole, the 125 % scale and the dark theme, the number fields' contrast in both themes, and
// a protected project opened from a file dims the panels, makes them inert and refuses edits from the keyboard.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startEditor, until, openDocumentThroughHost } = require("./support/editor");
const { xdotool, screenPoint } = require("./support/pointer");

const protectedDeck = {
  projectType: "presentation",
  metadata: { id: "deck-protected-look", title: "Locked" },
  settings: { width: 1280, height: 720, protection: { enabled: true, passwordHash: "" } },
  slides: [{ id: "s1", name: "One", objects: [
    { id: "box", type: "shape", x: 100, y: 100, width: 200, height: 120, content: { shapeType: "rectangle" } },
  ] }],
};

// The width of an element's text as laid out, for the page. A label or caption word cut by as little as
// half a pixel ends in an ellipsis or loses its last letter, so its box is measured against its text's.
const TEXT_WIDTH = `const textWidth = (node) => {
  const text = document.createRange();
  text.selectNodeContents(node);
  return text.getBoundingClientRect().width;
};`;

test("the editor's look in the host window", async (t) => {
  const host = await startEditor();
  t.after(() => host.stop());

  await t.test("no button of a ribbon group runs past its group and no caption word is cut, in any panel", async () => {
    const faults = await host.evaluate(`
      const spills = [];
      const cut = [];
      ${TEXT_WIDTH}
      for (const tab of document.querySelectorAll("[data-ribbon-tab]")) {
        tab.click();
        await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
        for (const group of document.querySelectorAll(".slides-ribbon-panel.active [data-tarvo-ribbon-group]")) {
          const box = group.getBoundingClientRect();
          if (!box.width) continue;
          for (const node of group.querySelectorAll("button")) {
            const inner = node.getBoundingClientRect();
            if (inner.width && !node.closest(".office-popup-menu") && inner.right > box.right + 0.5) {
              spills.push(tab.dataset.ribbonTab + "/" + group.dataset.tarvoRibbonGroup + ": " + node.textContent.trim() + " +" + Math.round(inner.right - box.right));
            }
          }
          for (const word of group.querySelectorAll(".slidora-caption-word")) {
            const width = word.getBoundingClientRect().width;
            if (width && textWidth(word) > width + 0.01) cut.push(tab.dataset.ribbonTab + ": " + word.textContent);
          }
        }
      }
      document.querySelector('[data-ribbon-tab="home"]').click();
      return { spills, cut };`);
    assert.deepEqual(faults, { spills: [], cut: [] });
  });

  await t.test("the slide list's Duplicate and Delete show their whole labels", async () => {
    const labels = await host.evaluate(`${TEXT_WIDTH}
      return [...document.querySelectorAll(".slides-panel .panel-actions button span[data-i18n]")]
        .map((label) => [label.textContent, textWidth(label) <= label.getBoundingClientRect().width]);`);
    assert.deepEqual(labels, [["Duplicate", true], ["Delete", true]]);
  });

  await t.test("125 % scale and the dark theme", async () => {
    const look = await host.evaluate(`
      const root = document.documentElement;
      root.setAttribute("data-interface-scale", "125");
      root.style.setProperty("--tarvo-interface-scale", "1.25");
      root.setAttribute("data-theme", "dark");
      // WebKitGTK reports a zoomed element's own box unzoomed, so the scaled band is read where the
      // workspace begins and the slide list from its grid column.
      const workspace = document.querySelector(".workspace");
      const answer = { band: workspace.getBoundingClientRect().top, slideList: getComputedStyle(workspace).gridTemplateColumns.split(" ")[0],
        panel: getComputedStyle(document.querySelector(".slides-ribbon-panel.active")).backgroundColor,
        slide: getComputedStyle(document.getElementById("canvas")).backgroundColor };
      root.removeAttribute("data-interface-scale");
      root.style.removeProperty("--tarvo-interface-scale");
      root.setAttribute("data-theme", "light");
      return answer;`);
    assert.deepEqual(look, { band: 172.5, slideList: "280px", panel: "rgb(32, 37, 44)", slide: "rgb(255, 255, 255)" });
  });

  await t.test("in both themes the ribbon's number fields read at 4.5 : 1 and their edges at 3 : 1", async () => {
    const readings = {};
    for (const theme of ["light", "dark"]) {
      if (await host.evaluate("return document.documentElement.getAttribute('data-theme') || 'light';") !== theme) {
        await host.evaluate("window.TarvoSlidesEditor.execute('toggle-theme'); return true;");
      }
      readings[theme] = await host.evaluate(`
        const rgb = (text) => text.match(/[\\d.]+/g).map(Number);
        const luminance = ([r, g, b]) => [r, g, b].map((c) => c / 255).map((c) => (c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4))
          .reduce((sum, c, i) => sum + c * [0.2126, 0.7152, 0.0722][i], 0);
        const ratio = (a, b) => { const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p); return (x + 0.05) / (y + 0.05); };
        const opaqueBehind = (node) => { for (let at = node.parentElement; at; at = at.parentElement) {
          const colour = rgb(getComputedStyle(at).backgroundColor); if (colour.length === 3 || colour[3] === 1) return colour; } return [255, 255, 255]; };
        const fields = [];
        for (const panel of ["home", "slide", "animations"]) {
          document.querySelector('[data-ribbon-tab="' + panel + '"]').click();
          for (const field of document.querySelectorAll('.slides-ribbon-panel.active input[type="number"], .slides-ribbon-panel.active input.office-font-size')) {
            if (!field.getClientRects().length || field.disabled) continue;
            const look = getComputedStyle(field);
            const fill = rgb(look.backgroundColor).slice(0, 3);
            const edge = rgb(look.borderTopColor).slice(0, 3);
            fields.push({ field: field.getAttribute("aria-label") || field.dataset.ribbonControl,
              text: Math.round(ratio(rgb(look.color).slice(0, 3), fill) * 100) / 100,
              edge: Math.round(Math.min(ratio(edge, fill), ratio(edge, opaqueBehind(field).slice(0, 3))) * 100) / 100 });
          }
        }
        document.querySelector('[data-ribbon-tab="home"]').click();
        return fields;`);
    }
    await host.evaluate("if (document.documentElement.getAttribute('data-theme') === 'dark') window.TarvoSlidesEditor.execute('toggle-theme'); return true;");
    for (const [theme, fields] of Object.entries(readings)) {
      assert.ok(fields.length >= 5, `${theme}: the fields were found (${fields.length})`);
      assert.deepEqual(fields.filter(({ text, edge }) => text < 4.5 || edge < 3), [], theme);
    }
  });

  await t.test("a protected project: File and View usable, the rest dimmed and inert, Delete refused", async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-look-"));
    t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
    await openDocumentThroughHost(host, path.join(folder, "locked.tslid"), protectedDeck);
    const panels = await until(() => host.evaluate(`
      if (!document.body.classList.contains("presentation-protected")) return null;
      const look = (key) => { const panel = document.querySelector('.slides-ribbon-panel[data-ribbon-panel="' + key + '"]');
        return (panel.inert ? "inert " : "usable ") + getComputedStyle(panel).opacity; };
      return Object.fromEntries(["file", "home", "insert", "draw", "slide", "animations", "arrange", "view"].map((key) => [key, look(key)]));`),
      { what: "the protected look" });
    assert.deepEqual(panels, { file: "usable 1", home: "inert 0.72", insert: "inert 0.72", draw: "inert 0.72", slide: "inert 0.72",
      animations: "inert 0.72", arrange: "inert 0.72", view: "usable 1" });

    const canvas = await host.evaluate(`const box = document.getElementById("canvasFrame").getBoundingClientRect();
      return { x: box.left + box.width / 2, y: box.top + box.height / 2 };`);
    xdotool("mousemove", "--sync", ...screenPoint(canvas));
    xdotool("key", "Delete");
    await until(() => host.evaluate(`return [...document.querySelectorAll(".toast")].some((toast) => toast.textContent === "Presentation is protected.");`),
      { what: "the protection notice" });
    assert.equal(await host.evaluate("return window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.length;"), 1);
  });
});
