// The ribbon's font-size combo box: a text field for any size plus a menu of the usual ones. Installed by
// the boot on every font-size field, now and in markup added later.

const FONT_SIZE_VALUES = ["8", "9", "10", "11", "12", "14", "16", "18", "20", "24", "28", "32", "36", "48", "72"];
const FONT_SIZE_FIELD_SELECTOR = "input.office-font-size, [data-ribbon-control=\"font-size\"]";

kitHooks.installFontSizeCombos = function installFontSizeCombos(scope) {
  for (const field of selfAndDescendants(scope, FONT_SIZE_FIELD_SELECTOR)) {
    if (field.tagName !== "INPUT" || field.getAttribute("data-tarvo-font-size-combo") === "1" || field.closest(".tarvo-font-size-combo")) continue;
    installFontSizeCombo(field);
  }
};

function installFontSizeCombo(input) {
  input.setAttribute("data-tarvo-font-size-combo", "1");
  // The kit's own field: the live bridge leaves it alone, a choice from the menu fires its events once.
  input.setAttribute("data-tarvo-ui-own", "1");
  input.removeAttribute("list");
  input.type = "text";
  input.inputMode = "decimal";
  const wrapper = kitElement("span", "tarvo-font-size-combo");
  const toggle = kitElement("button", "tarvo-font-size-combo-toggle", {
    // The page names the menu in its own language on the field; the kit speaks English.
    type: "button", "aria-label": input.getAttribute("data-size-menu-label") || "Font size options", "aria-haspopup": "menu", "aria-expanded": "false", tabindex: "-1",
  });
  input.replaceWith(wrapper);
  wrapper.append(input, toggle);
  const menu = kitElement("div", ["tarvo-font-size-menu", "hidden"], { role: "menu" });
  for (const value of FONT_SIZE_VALUES) menu.append(kitButton(null, value, { role: "menuitem", "data-font-size-value": value }));
  document.body.append(menu);
  bindMenu(menu);

  const isOpen = () => !menu.classList.contains("hidden");
  const close = () => {
    menu.classList.add("hidden");
    toggle.setAttribute("aria-expanded", "false");
  };
  const open = () => {
    const box = wrapper.getBoundingClientRect();
    menu.classList.remove("hidden");
    menu.style.position = "fixed";
    menu.style.left = `${Math.round(box.left)}px`;
    menu.style.top = `${Math.round(box.bottom + 3)}px`;
    menu.style.minWidth = `${Math.round(box.width)}px`;
    toggle.setAttribute("aria-expanded", "true");
  };
  toggle.addEventListener("click", (event) => {
    event.preventDefault();
    if (isOpen()) close();
    else {
      open();
      focusWithoutScroll(menu.querySelector(`[data-font-size-value="${CSS.escape(input.value)}"]`) || menu.querySelector("button"));
    }
  });
  input.addEventListener("keydown", (event) => {
    if (event.key === "ArrowDown" && event.altKey) {
      event.preventDefault();
      open();
      focusWithoutScroll(menu.querySelector("button"));
    } else if (event.key === "Escape" && isOpen()) {
      event.preventDefault();
      close();
    }
  });
  menu.addEventListener("click", (event) => {
    const item = event.target instanceof Element ? event.target.closest("[data-font-size-value]") : null;
    if (!item) return;
    input.value = item.getAttribute("data-font-size-value");
    input.dispatchEvent(new Event("input", { bubbles: true }));
    input.dispatchEvent(new Event("change", { bubbles: true }));
    close();
    focusWithoutScroll(input);
  });
  menu.addEventListener("tarvo-ui-menu-dismiss", () => {
    close();
    focusWithoutScroll(input);
  });
  document.addEventListener("pointerdown", (event) => {
    if (!isOpen()) return;
    const target = event.target instanceof Node ? event.target : null;
    if (target && (wrapper.contains(target) || menu.contains(target))) return;
    close();
  }, true);
}
