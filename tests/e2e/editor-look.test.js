"use strict";
// The editor's look on the served page in Chromium, read from computed styles: the slide list's
// breakpoint, the 125 % interface scale, the pane columns, protection, the dark theme, the ribbon
// band's geometry, and the animation classes the player and the editor's previews play.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");

test("computed styles of the editor page", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await browser.open("editor/index-zunda.html", { viewport: { width: 1600, height: 900 } });
  await page.waitForFunction(() => document.documentElement.getAttribute("data-tarvo-editor-settled") === "1");
  const width = (selector) => page.evaluate((css) => Math.round(document.querySelector(css).getBoundingClientRect().width * 10) / 10, selector);
  const height = (selector) => page.evaluate((css) => Math.round(document.querySelector(css).getBoundingClientRect().height * 10) / 10, selector);
  const state = (change) => page.evaluate(change);

  await t.test("the slide list is 190 px up to a 1280 px window and 224 px above", async () => {
    for (const [windowWidth, expected] of [[1280, 190], [1281, 224]]) {
      await page.setViewportSize({ width: windowWidth, height: 900 });
      assert.equal(await width(".slides-panel"), expected, `${windowWidth} px window`);
    }
    await page.setViewportSize({ width: 1600, height: 900 });
  });

  const setInterfaceScale = (percent) => page.evaluate((value) => {
    if (value === 100) {
      document.documentElement.removeAttribute("data-interface-scale");
      document.documentElement.style.removeProperty("--tarvo-interface-scale");
    } else {
      document.documentElement.setAttribute("data-interface-scale", String(value));
      document.documentElement.style.setProperty("--tarvo-interface-scale", String(value / 100));
    }
  }, percent);

  await t.test("the ribbon band: 34 px tabs over a 104 px panel row; at 125 % it is 172.5 px and the slide list 280 px", async () => {
    assert.equal(await height(".tarvo-slides-ribbon"), 138);
    assert.equal(await height(".slides-ribbon-panel.active"), 99);
    try {
      await setInterfaceScale(125);
      assert.equal(await height(".tarvo-slides-ribbon"), 172.5);
      assert.equal(await width(".slides-panel"), 280);
    } finally {
      await setInterfaceScale(100);
    }
  });

  await t.test("the start-up fit is the fit of the settled window, and the interface scale keeps it", async () => {
    const zoom = await page.evaluate(() => document.getElementById("zoomRange").value);
    const fitted = await page.evaluate(() => window.TarvoSlidesEditor.execute("fit-canvas", {})
      .then(() => document.getElementById("zoomRange").value));
    assert.equal(zoom, fitted);
    try {
      await setInterfaceScale(125);
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      assert.equal(await page.evaluate(() => document.getElementById("zoomRange").value), zoom);
    } finally {
      await setInterfaceScale(100);
    }
  });

  await t.test("the interface scale leaves the canvas at the editor's own zoom", async () => {
    await page.locator("#canvas").focus();
    await page.keyboard.press("Control+0");
    await page.waitForFunction(() => document.getElementById("zoomRange").value === "100");
    try {
      await setInterfaceScale(125);
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      assert.deepEqual(await page.evaluate(() => [document.getElementById("zoomRange").value,
        document.getElementById("canvasFrame").getBoundingClientRect().width]), ["100", 1280]);
    } finally {
      await setInterfaceScale(100);
    }
  });

  await t.test("the layers pane adds a 340 px column; a side panel hides it and reserves 390 px", async () => {
    await state(() => document.body.classList.add("slides-layers-open"));
    assert.equal(await width(".inspector-panel"), 340);
    await state(() => document.body.classList.add("tarvo-ui-side-panel-open"));
    const layout = await page.evaluate(() => ({ inspector: getComputedStyle(document.querySelector(".inspector-panel")).display,
      reserved: getComputedStyle(document.querySelector(".workspace")).paddingRight }));
    assert.deepEqual(layout, { inspector: "none", reserved: "390px" });
    await state(() => document.body.classList.remove("slides-layers-open", "tarvo-ui-side-panel-open"));
  });

  await t.test("a fitted canvas refits when a side panel takes room and when it gives the room back", async () => {
    const zoomValue = () => page.evaluate(() => Number(document.getElementById("zoomRange").value));
    await page.evaluate(() => window.TarvoSlidesEditor.execute("fit-canvas", {}));
    const fitted = await zoomValue();
    await state(() => document.body.classList.add("tarvo-ui-side-panel-open"));
    await page.waitForFunction((before) => Number(document.getElementById("zoomRange").value) < before, fitted);
    const frame = await page.evaluate(() => [document.getElementById("canvasFrame").getBoundingClientRect().right,
      document.getElementById("canvasScroll").getBoundingClientRect().right]);
    assert.ok(frame[0] <= frame[1], `the slide stays inside the narrower viewport (${frame})`);
    await state(() => document.body.classList.remove("tarvo-ui-side-panel-open"));
    await page.waitForFunction((before) => Number(document.getElementById("zoomRange").value) === before, fitted);
  });

  await t.test("protected: File and View stay usable, the other panels are dimmed and inert", async () => {
    await state(() => document.body.classList.add("presentation-protected"));
    const panels = await page.evaluate(() => Object.fromEntries([...document.querySelectorAll(".slides-ribbon-panel")].map((panel) =>
      [panel.dataset.ribbonPanel, `${panel.inert ? "inert" : "usable"} ${getComputedStyle(panel).opacity}`])));
    assert.equal(panels.file, "usable 1");
    assert.equal(panels.view, "usable 1");
    for (const key of ["home", "insert", "draw", "slide", "animations", "arrange"]) assert.equal(panels[key], "inert 0.72", key);
    await state(() => document.body.classList.remove("presentation-protected"));
    assert.equal(await page.evaluate(() => document.querySelector('[data-ribbon-panel="home"]').inert), false);
  });

  await t.test("the dark theme changes the panels and not the slide", async () => {
    const colours = () => page.evaluate(() => ({ panel: getComputedStyle(document.querySelector(".slides-ribbon-panel.active")).backgroundColor,
      slide: getComputedStyle(document.getElementById("canvas")).backgroundColor }));
    const light = await colours();
    await state(() => document.documentElement.setAttribute("data-theme", "dark"));
    const dark = await colours();
    await state(() => document.documentElement.setAttribute("data-theme", "light"));
    assert.deepEqual([light.panel, dark.panel], ["rgb(255, 255, 255)", "rgb(32, 37, 44)"]);
    assert.equal(dark.slide, light.slide);
  });

  await t.test("stacking: modal backdrops above the ribbon's pop-ups and galleries", async () => {
    const order = await page.evaluate(() => {
      const z = (node) => Number(getComputedStyle(node).zIndex);
      return { ribbon: z(document.querySelector(".tarvo-slides-ribbon")), overflow: z(document.querySelector(".slidora-ribbon-overflow-menu")),
        shapes: z(document.querySelector('[data-office-popup="insert-shape"]')), modal: z(document.querySelector(".modal-backdrop")) };
    });
    assert.deepEqual(order, { ribbon: 80, overflow: 2147482000, shapes: 2147483000, modal: 2147483600 });
  });
  await t.test("printing the page prints only the slide, unscaled on white", async () => {
    await page.emulateMedia({ media: "print" });
    try {
      const printed = await page.evaluate(() => {
        const shown = (selector) => getComputedStyle(document.querySelector(selector)).display !== "none";
        return { hidden: [".tarvo-slides-ribbon", ".slides-panel", ".statusbar", ".horizontal-ruler", ".toast-region"].filter(shown),
          canvas: shown("#canvas"), transform: getComputedStyle(document.getElementById("canvas")).transform,
          page: getComputedStyle(document.querySelector(".canvas-scroll")).backgroundColor };
      });
      assert.deepEqual(printed, { hidden: [], canvas: true, transform: "none", page: "rgb(255, 255, 255)" });
    } finally {
      await page.emulateMedia({ media: null });
    }
  });

  await t.test("every entrance, exit and transition class plays keyframes of its own, held at both ends", async () => {
    const entrances = ["fade", "slide-up", "slide-down", "slide-left", "slide-right", "zoom", "pop", "grow", "rotate", "spin", "flip-x",
      "flip-x-right", "flip-y", "flip-y-bottom", "blur", "bounce", "float"];
    const exits = ["fade", "slide-down", "slide-up", "slide-left", "slide-right", "zoom", "pop", "grow", "rotate", "spin", "flip-x",
      "flip-x-left", "flip-y", "flip-y-top", "blur", "bounce", "float"];
    const transitions = ["fade", "dissolve", "slide-left", "slide-right", "slide-up", "slide-down", "push-left", "push-right", "push-up",
      "push-down", "wipe-left", "wipe-right", "wipe-up", "wipe-down", "split-horizontal", "split-vertical", "zoom", "zoom-out", "blur",
      "flip-x", "flip-y"];
    const played = await page.evaluate((classes) => {
      const keyframes = new Map();
      for (const sheet of document.styleSheets) {
        for (const rule of sheet.cssRules) if (rule instanceof CSSKeyframesRule) keyframes.set(rule.name, rule);
      }
      const probe = document.createElement("div");
      probe.className = "runtime-object-visual";
      document.body.append(probe);
      const frame = document.getElementById("canvasFrame");
      const answer = {};
      for (const name of classes) {
        const element = name.startsWith("runtime-slide-") ? frame : probe;
        element.classList.add(name);
        const style = getComputedStyle(element);
        const rule = keyframes.get(style.animationName);
        const last = rule && rule.cssRules[rule.cssRules.length - 1];
        answer[name] = { fill: style.animationFillMode, found: Boolean(rule), endOpacity: last ? last.style.opacity : "" };
        element.classList.remove(name);
      }
      probe.remove();
      return answer;
    }, [...entrances.map((type) => `runtime-enter-${type}`), ...exits.map((type) => `runtime-exit-${type}`),
      ...transitions.map((type) => `runtime-slide-${type}`)]);
    for (const [name, { fill, found, endOpacity }] of Object.entries(played)) {
      assert.equal(found, true, `${name} has keyframes`);
      assert.equal(fill, "both", name);
      if (name.startsWith("runtime-exit-")) assert.equal(endOpacity, "0", `${name} ends transparent`);
      if (name.startsWith("runtime-enter-") && endOpacity !== "") assert.equal(endOpacity, "1", `${name} ends opaque`);
    }
  });

  await t.test("the editor's own effects start where their table sets them", async () => {
    const rows = [
      ["runtime-enter-pop", "65%", "scale(1.08)"],
      ["runtime-enter-flip-x", "0%", "perspective(700px) rotateY(-82deg)"],
      ["runtime-enter-flip-x-right", "0%", "perspective(700px) rotateY(82deg)"],
      ["runtime-enter-flip-y", "0%", "perspective(700px) rotateX(-82deg)"],
      ["runtime-enter-flip-y-bottom", "0%", "perspective(700px) rotateX(82deg)"],
      ["runtime-enter-blur", "0%", "blur(12px)"],
      ["runtime-exit-pop", "35%", "scale(1.06)"],
      ["runtime-exit-flip-x", "100%", "perspective(700px) rotateY(82deg)"],
      ["runtime-exit-flip-x-left", "100%", "perspective(700px) rotateY(-82deg)"],
      ["runtime-exit-flip-y", "100%", "perspective(700px) rotateX(82deg)"],
      ["runtime-exit-flip-y-top", "100%", "perspective(700px) rotateX(-82deg)"],
      ["runtime-exit-blur", "100%", "blur(12px)"],
    ];
    const frames = await page.evaluate((names) => {
      const probe = document.createElement("div");
      document.body.append(probe);
      const rules = new Map();
      for (const sheet of document.styleSheets) {
        for (const rule of sheet.cssRules) if (rule instanceof CSSKeyframesRule) rules.set(rule.name, rule);
      }
      const answer = {};
      for (const name of names) {
        probe.className = name;
        const rule = rules.get(getComputedStyle(probe).animationName);
        answer[name] = rule ? Object.fromEntries([...rule.cssRules].flatMap((frame) => frame.keyText.split(",").map((key) =>
          [key.trim(), frame.cssText]))) : {};
      }
      probe.remove();
      return answer;
    }, rows.map(([name]) => name));
    for (const [name, stop, text] of rows) {
      assert.ok(String(frames[name][stop]).includes(text), `${name} at ${stop} holds ${text}: ${frames[name][stop]}`);
    }
  });

  await t.test("a transition on the canvas frame without an inline duration lasts 0.35 s", async () => {
    const timing = await page.evaluate(() => new Promise((resolve) => {
      const frame = document.getElementById("canvasFrame");
      frame.style.animationDuration = "";
      let duration = "";
      const started = performance.now();
      frame.addEventListener("animationend", () => {
        frame.classList.remove("runtime-slide-fade");
        resolve({ duration, elapsed: performance.now() - started });
      }, { once: true });
      frame.classList.add("runtime-slide-fade");
      duration = getComputedStyle(frame).animationDuration;
    }));
    assert.equal(timing.duration, "0.35s");
    assert.ok(timing.elapsed >= 340, `played for ${timing.elapsed} ms`);
  });
  assert.deepEqual(page.problems, []);
});
