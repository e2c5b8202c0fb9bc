// Members of TarvoUI whose controls are still to come. Each name exists from now on: calling one of the
// functions, or reading one of the tables, throws an error that says the member is not available yet.
// Fragments that build these members must sort before this one; a name that already exists is kept.

const PENDING_TABLES = ["RIBBON_COMMANDS", "RIBBON_GROUPS", "DEFAULT_SYMBOLS", "OFFICE_STANDARD_COLORS", "gradient"];

const PENDING_FUNCTIONS = [
  "canonicalRibbonGroupKey", "canonicalizeRibbonGroups", "canonicalizeRibbonCommands", "canonicalizeRibbonDropdowns",
  "bindRibbonTabs", "createContextualRibbonController", "setupRibbonOverflow", "bindRibbonLiveInputs", "isRibbonLiveControl",
  "searchTextRanges", "textMatchesSearch", "replaceTextSearch", "createSearchReplaceController", "openSearchReplaceDialog",
  "createTableSizePicker", "openSelectPicker", "buildFontMenuSections", "openFontPicker", "openSymbolPicker",
  "officeThemeColorColumns", "createColorPickerController", "createOfficeColorPickerController", "setupColorPickerProxies",
  "createGradientEditor",
  "objectFormattingMarkup", "bindObjectFormattingMenu", "renderObjectQuickToolbar", "documentWindowTitle",
  "aboutWindowOptions", "protectionPasswordHash", "verifyProtectionPassword",
];

function notAvailableYet(name) {
  return new Error(`TarvoUI.${name} is not available yet.`);
}

for (const name of PENDING_TABLES) {
  if (Object.prototype.hasOwnProperty.call(ui, name)) continue;
  Object.defineProperty(ui, name, {
    enumerable: true,
    configurable: true,
    get() { throw notAvailableYet(name); },
  });
}

for (const name of PENDING_FUNCTIONS) {
  if (Object.prototype.hasOwnProperty.call(ui, name)) continue;
  const placeholder = function () { throw notAvailableYet(name); };
  unavailableMembers.add(placeholder);
  ui[name] = placeholder;
}
