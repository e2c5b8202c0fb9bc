// Ribbon canonicalisation: one group key and one icon per command across the suite, and drop-down
// triggers with a caret (some of them opening their menu by themselves).

const RIBBON_COMMAND_ROWS = [
  ["clipboard", "paste:clipboard-paste cut:scissors copy:copy formatPainter:paint-roller"],
  ["history", "undo:undo-2 redo:redo-2 history:history"],
  ["editing", "search:search find:search replace:arrow-right-left goTo:panel-top selectAll:mouse-pointer-2"],
  ["font", "fontSizeIncrease:a-arrow-up fontSizeDecrease:a-arrow-down changeCase:case-sensitive bold:bold italic:italic "
    + "underline:underline strikethrough:strikethrough subscript:subscript superscript:superscript "
    + "clearFormatting:remove-formatting textColor:type highlight:highlighter fillColor:paint-bucket borders:square"],
  ["", "alignLeft:align-left alignCenter:align-center alignRight:align-right justify:align-justify "
    + "lineSpacing:list-chevrons-up-down bullets:list numbering:list-ordered decreaseIndent:list-indent-decrease "
    + "increaseIndent:list-indent-increase"],
  ["links", "link:link"],
  ["illustrations", "image:image chart:chart-column shape:shapes connector:cable"],
  ["tables", "table:table-2"],
  ["text", "textFrame:square-dashed-text"],
  ["symbols", "symbol:omega formula:sigma"],
  ["image", "crop:crop replaceImage:replace"],
  ["fill", "shapeStyle:brush fill:paint-bucket"],
  ["line", "lineColor:brush"],
  ["objects", "group:group ungroup:ungroup"],
  ["arrange", "bringFront:layers-arrow-up bringForward:layer-arrow-up sendBackward:layer-arrow-down sendBack:layers-arrow-down"],
  ["rotate", "rotateLeft:rotate-ccw rotateRight:rotate-cw"],
  ["transform", "flipHorizontal:flip-horizontal-2 flipVertical:flip-vertical-2"],
];

ui.RIBBON_COMMANDS = Object.freeze(Object.fromEntries(RIBBON_COMMAND_ROWS.flatMap(([group, commands]) => commands.split(" ").map((pair) => {
  const [key, icon] = pair.split(":");
  return [key, Object.freeze(group ? { icon, group } : { icon })];
}))));

ui.RIBBON_GROUPS = Object.freeze(Object.fromEntries([
  "history:history", "clipboard:clipboard,edit", "font:font,character", "paragraph:paragraph", "list:list",
  "alignment:alignment", "editing:editing", "tables:tables,table", "illustrations:illustrations,media,shapes,shape,content",
  "links:links,link", "text:text", "symbols:symbols,symbol", "fill:fill", "line:line,color", "corners:corners",
  "arrange:arrange", "rotate:rotate", "transform:transform", "objects:objects,object", "image:image,picture", "size:size",
].map((row) => {
  const [key, aliases] = row.split(":");
  return [key, Object.freeze(aliases.split(","))];
})));

const RIBBON_DROPDOWN_SELECTOR = "[data-office-menu], [data-color-menu-trigger], .file-menu-wrap>button, "
  + ".shape-fill-menu-wrap>button, .office-menu-trigger, .office-color-menu-trigger";
const RIBBON_AUTO_MENU_CLASSES = ["file-popup", "office-menu", "office-popover"];

ui.canonicalRibbonGroupKey = function canonicalRibbonGroupKey(group) {
  if (!group || typeof group.getAttribute !== "function") return "";
  const own = String(group.getAttribute("data-tarvo-ribbon-group") || "").trim();
  if (Object.prototype.hasOwnProperty.call(ui.RIBBON_GROUPS, own)) return own;
  const label = group.querySelector(".group-label, .ribbon-group-label, .office-ribbon-group-label");
  if (!label) return "";
  const token = ribbonToken(label.getAttribute("data-i18n") || label.textContent);
  if (!token) return "";
  return Object.keys(ui.RIBBON_GROUPS).find((key) => ui.RIBBON_GROUPS[key].some((alias) => ribbonToken(alias) === token)) || "";
};

ui.canonicalizeRibbonGroups = function canonicalizeRibbonGroups(scope) {
  if (!kitHasDom()) return 0;
  let changed = 0;
  for (const group of selfAndDescendants(scope || document, RIBBON_GROUP_SELECTOR)) {
    const key = ui.canonicalRibbonGroupKey(group);
    if (!key) continue;
    if (group.getAttribute("data-tarvo-ribbon-group") !== key) {
      group.setAttribute("data-tarvo-ribbon-group", key);
      changed += 1;
    }
    group.classList.add(`tarvo-ui-ribbon-${key}`);
  }
  return changed;
};

ui.canonicalizeRibbonCommands = function canonicalizeRibbonCommands(scope) {
  if (!kitHasDom()) return 0;
  const root = scope || document;
  let changed = 0;
  for (const command of selfAndDescendants(root, "[data-tarvo-command]")) {
    const key = command.getAttribute("data-tarvo-command");
    if (!Object.prototype.hasOwnProperty.call(ui.RIBBON_COMMANDS, key)) continue;
    command.classList.add(`tarvo-ui-command-${key}`);
    const icon = command.querySelector("[data-lucide]");
    if (icon && icon.getAttribute("data-lucide") !== ui.RIBBON_COMMANDS[key].icon) {
      icon.setAttribute("data-lucide", ui.RIBBON_COMMANDS[key].icon);
      changed += 1;
    }
  }
  if (changed) redrawIcons(root);
  return changed;
};

ui.canonicalizeRibbonDropdowns = function canonicalizeRibbonDropdowns(scope) {
  if (!kitHasDom()) return 0;
  let created = 0;
  for (const trigger of new Set(selfAndDescendants(scope || document, RIBBON_DROPDOWN_SELECTOR))) {
    if (trigger.getAttribute("data-tarvo-no-caret") === "1" || trigger.getAttribute("aria-haspopup") === "false") continue;
    trigger.classList.add("tarvo-ui-dropdown-trigger", "tarvo-ui-split-trigger");
    let caret = [...trigger.children].find((child) => child.classList.contains("tarvo-ribbon-caret") || child.classList.contains("office-menu-caret"));
    if (!caret) {
      caret = document.createElement("span");
      trigger.append(caret);
      created += 1;
    }
    caret.classList.add("tarvo-ribbon-caret");
    caret.setAttribute("aria-hidden", "true");
    caret.textContent = "";
    if (!trigger.hasAttribute("aria-haspopup")) trigger.setAttribute("aria-haspopup", "menu");
    if (trigger.getAttribute("data-tarvo-auto-menu") === "1") bindAutoMenu(trigger);
  }
  return created;
};

function bindAutoMenu(trigger) {
  if (trigger.__tarvoUiAutoMenu) return;
  trigger.__tarvoUiAutoMenu = true;
  const menuOf = () => [...(trigger.parentElement ? trigger.parentElement.children : [])]
    .find((child) => RIBBON_AUTO_MENU_CLASSES.some((name) => child.classList.contains(name)));
  trigger.addEventListener("click", (event) => {
    event.preventDefault();
    event.stopPropagation();
    const menu = menuOf();
    if (!menu) return;
    if (menu.classList.contains("hidden") || menu.getAttribute("aria-hidden") === "true") {
      for (const other of document.querySelectorAll(RIBBON_AUTO_MENU_CLASSES.map((name) => `.${name}`).join(", "))) {
        if (other !== menu && !other.classList.contains("hidden")) ui.closePopover(other, { restoreFocus: false });
      }
      ui.openPopover(menu, { anchor: trigger, placement: "bottom-start", gap: 5, margin: 8, returnFocus: trigger });
    } else {
      ui.closePopover(menu, { restoreFocus: false });
    }
  });
  const menu = menuOf();
  if (menu && !menu.__tarvoUiAutoMenuItems) {
    menu.__tarvoUiAutoMenuItems = true;
    menu.addEventListener("click", (event) => {
      const item = event.target instanceof Element ? event.target.closest("button, [role=\"menuitem\"]") : null;
      if (item && menu.contains(item)) queueMicrotask(() => ui.closePopover(menu, { restoreFocus: false }));
    });
  }
}

// A label or alias as compared: lower case, letters a to z only.
function ribbonToken(text) {
  return String(text ?? "").trim().toLowerCase().replace(/[^a-z]/g, "");
}
