// The symbol picker: a grid of common characters that inserts the chosen one through the caller.

ui.DEFAULT_SYMBOLS = Object.freeze([
  "\u00a9", "\u00ae", "\u2122", "\u00b0", "\u00b1", "\u00d7", "\u00f7", "\u2260", "\u2248", "\u2264", "\u2265", "\u221e",
  "\u221a", "\u03c0", "\u03a3", "\u0394", "\u03a9", "\u00b5", "\u20ac", "\u00a3", "\u00a5", "\u00a2", "\u2192", "\u2190",
  "\u2191", "\u2193", "\u2194", "\u21d2", "\u25b6", "\u23f9", "\u23f8", "\u2713", "\u2717", "\u2605", "\u2606", "\u2665",
  "\u2022", "\u2026", "\u2013", "\u2014", "\u201c", "\u201d", "\u2018", "\u2019", "\u00ab", "\u00bb", "\u00a7", "\u00b6",
]);

ui.openSymbolPicker = function openSymbolPicker(anchor, options = {}) {
  if (!kitHasDom() || !anchor) return null;
  const symbols = Array.isArray(options.symbols) ? options.symbols : ui.DEFAULT_SYMBOLS;
  const title = options.title ?? "Symbols";
  const insertLabel = options.insertLabel ?? "Insert symbol";
  const columns = Math.max(1, Math.floor(numberOption(options.columns, 8)));
  const node = kitElement("div", "symbol-picker-popover", { role: "dialog", "aria-label": title });
  const header = kitElement("div", "symbol-picker-header");
  const heading = kitElement("span", "symbol-picker-title");
  heading.textContent = title;
  const closeButton = kitElement("button", "symbol-picker-close", { type: "button", "aria-label": options.closeLabel ?? "Close" });
  closeButton.innerHTML = options.iconClose ?? "\u00d7";
  header.append(heading, closeButton);
  const grid = kitElement("div", "symbol-picker-grid", { role: "grid" });
  grid.style.setProperty("--tarvo-symbol-columns", String(columns));
  symbols.forEach((symbol, index) => {
    const text = String(symbol);
    const button = kitButton("symbol-picker-cell", text, {
      role: "gridcell", "data-tarvo-grid-row": Math.floor(index / columns), "data-tarvo-grid-col": index % columns,
      "data-tarvo-option": text, "data-symbol-value": text, title: `${insertLabel}: ${text}`, tabindex: "-1",
    });
    grid.append(button);
  });
  node.append(header, grid);
  let closed = false;
  const close = () => {
    if (closed) return;
    closed = true;
    ui.closePopover(node, { remove: true, dispatch: false });
  };
  node.addEventListener("pointerdown", (event) => event.preventDefault());
  node.addEventListener("tarvo-ui-floating-dismiss", () => { closed = true; node.remove(); });
  closeButton.addEventListener("click", close);
  grid.addEventListener("click", (event) => {
    const cell = event.target instanceof Element ? event.target.closest(".symbol-picker-cell") : null;
    if (!cell) return;
    if (typeof options.onSelect === "function") options.onSelect(cell.getAttribute("data-symbol-value"), cell);
    close();
  });
  document.body.append(node);
  ui.bindGridGallery(grid, { selector: ".symbol-picker-cell", columns, onEscape: close });
  node.addEventListener("keydown", (event) => {
    if (event.key !== "Escape" || event.defaultPrevented) return;
    event.preventDefault();
    close();
  });
  ui.openPopover(node, { anchor, placement: "bottom-start", gap: 5, margin: 8, returnFocus: options.returnFocus || anchor });
  node.setAttribute("data-tarvo-ui-remove-on-close", "1");
  queueMicrotask(() => { if (!closed) focusWithoutScroll(grid.querySelector(".symbol-picker-cell")); });
  return Object.freeze({ node, close });
};
