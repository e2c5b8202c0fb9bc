"use strict";
// The kit's pickers in the real host window with real pointer and key presses on the display: a label
// click on a colour field opens the kit's popover and no window of the web view's own, a keyboard choice
// lands in the recent colours, and those survive a restart of the host.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startEditor, until } = require("./support/editor");
const { xdotool, clickAt } = require("./support/pointer");
const visibleWindows = () => {
  try {
    return xdotool("search", "--onlyvisible", "--name", "").split("\n").filter(Boolean).length;
  } catch {
    return 0;
  }
};

const press = (...keys) => { for (const key of keys) xdotool("key", key); };

test("the kit's pickers in the host window with real presses", async (t) => {
  const host = await startEditor();
  t.after(() => host.stop());

  await t.test("a label click on a proxied colour field opens the kit's popover, not a dialog of the web view", async () => {
    const label = await host.evaluate(`
      const label = document.createElement("label");
      label.id = "hostColorField";
      label.style.cssText = "position:fixed;left:200px;top:200px;z-index:5;padding:6px;background:#fff";
      label.innerHTML = "<span id=hostColorText>Text colour</span> <input type=color id=hostColor value=#336699>";
      document.body.append(label);
      // As the editor's own fields: the label itself does not open the picker, so its click activates the input.
      TarvoUI.setupColorPickerProxies(label, {
        openPicker: (input, button) => TarvoColorPicker.open(input, button),
        shouldOpenFromLabel: () => false,
      });
      window.hostColorLog = [];
      document.getElementById("hostColor").addEventListener("change", (event) => window.hostColorLog.push(event.target.value));
      const box = document.getElementById("hostColorText").getBoundingClientRect();
      return { x: box.left + 10, y: box.top + box.height / 2 };`);
    const windowsBefore = visibleWindows();
    clickAt(label);
    await until(() => host.evaluate("return Boolean(document.querySelector('.tarvo-ui-color-popover')) && document.activeElement.classList.contains('color-swatch');"), { what: "the kit's colour popover" });
    assert.equal(visibleWindows(), windowsBefore, "no further window opened");
    press("Right", "Return");
    await until(() => host.evaluate("return window.hostColorLog.length > 0;"), { what: "the keyboard choice" });
    assert.deepEqual(await host.evaluate("return window.hostColorLog;"), ["#ffffff"]);
    assert.equal(await host.evaluate("return document.querySelectorAll('.tarvo-ui-color-popover').length;"), 0);
  });

  await t.test("the table size, symbol and font pickers answer real keys", async () => {
    await host.evaluate(`
      const anchor = document.createElement("button");
      anchor.id = "hostPickerAnchor";
      anchor.textContent = "Insert";
      anchor.style.cssText = "position:fixed;left:300px;top:120px;z-index:5";
      const select = document.createElement("select");
      select.id = "hostFont";
      select.innerHTML = "<option>Inter</option>";
      select.style.cssText = "position:fixed;left:500px;top:120px;z-index:5";
      document.body.append(anchor, select);
      window.hostPicks = [];
      TarvoUI.createTableSizePicker({ anchor, onPick: (choice) => window.hostPicks.push(["table", choice.rows, choice.columns]) });
      return true;`);
    await until(() => host.evaluate("return document.activeElement && document.activeElement.dataset.tableRow === '1';"), { what: "the first cell's focus" });
    press("Down", "Down", "Right", "Return");
    await until(() => host.evaluate("return window.hostPicks.length === 1;"), { what: "the table choice" });
    await host.evaluate(`
      TarvoUI.openSymbolPicker(document.getElementById("hostPickerAnchor"), { onSelect: (symbol) => window.hostPicks.push(["symbol", symbol]) });
      return true;`);
    await until(() => host.evaluate("return document.activeElement && document.activeElement.dataset.symbolValue === '\u00a9';"), { what: "the first symbol's focus" });
    press("Right", "Down", "Return");
    await until(() => host.evaluate("return window.hostPicks.length === 2;"), { what: "the symbol choice" });
    await host.evaluate(`
      const select = document.getElementById("hostFont");
      select.addEventListener("change", () => window.hostPicks.push(["font", select.value]));
      TarvoUI.openFontPicker(select, { fonts: ["Inter", "Lato", "Roboto"] });
      return true;`);
    await until(() => host.evaluate("return document.activeElement && document.activeElement.dataset.tarvoFont === 'Inter';"), { what: "the font row's focus" });
    press("Down", "Return");
    await until(() => host.evaluate("return window.hostPicks.length === 3;"), { what: "the font choice" });
    assert.deepEqual(await host.evaluate("return window.hostPicks;"), [["table", 3, 2], ["symbol", "\u2264"], ["font", "Lato"]]);
    assert.equal(await host.evaluate("return document.querySelectorAll('.tarvo-ui-table-size-picker, .symbol-picker-popover, .font-picker-popover').length;"), 0);
  });

  await t.test("the gradient editor in a side panel: its stop colour opens the popover, and Escape closes only the innermost surface", async () => {
    const swatch = await host.evaluate(`
      window.hostGradient = { gradientType: "linear", gradientStops: [{ color: "#000000", offset: 0 }, { color: "#ffffff", offset: 100 }] };
      window.hostPanelClosed = [];
      const panel = TarvoUI.createSidePanel({ title: "Gradient", panelClass: "host-gradient-panel", onClose: (reason) => window.hostPanelClosed.push(reason) });
      TarvoUI.createGradientEditor({
        host: panel.body,
        getStyle: () => window.hostGradient,
        applyStyle: (next) => { window.hostGradient = next; },
        colorPickerSetup: (root) => TarvoUI.setupColorPickerProxies(root, { openPicker: (input, button) => TarvoColorPicker.open(input, button) }),
      });
      const box = panel.body.querySelector(".color-picker-proxy-button").getBoundingClientRect();
      return { x: box.left + box.width / 2, y: box.top + box.height / 2 };`);
    clickAt(swatch);
    await until(() => host.evaluate("return Boolean(document.querySelector('.tarvo-ui-color-popover')) && document.activeElement.classList.contains('color-swatch');"), { what: "the popover over the panel" });
    press("Right", "Right", "Return");
    await until(() => host.evaluate("return window.hostGradient.gradientStops[0].color === '#d9d9d9';"), { what: "the stop colour" });
    clickAt(swatch);
    await until(() => host.evaluate("return document.activeElement && document.activeElement.classList.contains('color-swatch');"), { what: "the popover again" });
    press("Escape");
    await until(() => host.evaluate("return !document.querySelector('.tarvo-ui-color-popover');"), { what: "the popover to close" });
    assert.equal(await host.evaluate("return Boolean(document.querySelector('.host-gradient-panel')) && window.hostPanelClosed.length === 0;"), true, "the panel stays");
    press("Escape");
    await until(() => host.evaluate("return !document.querySelector('.host-gradient-panel');"), { what: "the panel to close" });
    assert.deepEqual(await host.evaluate("return window.hostPanelClosed;"), ["cancel"]);
  });

  await t.test("the recent colours survive a restart of the host", async () => {
    await host.stop();
    const again = await startEditor({ configHome: host.configHome });
    t.after(() => again.stop());
    const recent = await again.evaluate(`
      const input = document.querySelector("#slideBackgroundInput");
      TarvoColorPicker.open(input, input);
      const swatches = [...document.querySelectorAll(".tarvo-ui-color-popover .color-swatch-grid-recent .color-swatch")];
      TarvoColorPicker.close();
      return swatches.map((swatch) => swatch.dataset.colorChoice);`);
    assert.deepEqual(recent, ["#d9d9d9", "#ffffff"]);
  });
});
