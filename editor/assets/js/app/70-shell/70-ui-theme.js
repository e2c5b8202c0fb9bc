// The interface theme, light or dark: read from the suite setting at start-up, kept on the root element
// and written back to the setting when the user changes it.

// Theme from the suite setting: "dark" or "light" as stored, anything else follows the system.
async function initUiTheme() {
  let stored = "system";
  try {
    stored = await suiteSettingValue("ui.appearance", "system");
  } catch {
    stored = "system";
  }
  const dark = typeof window.matchMedia === "function" && window.matchMedia("(prefers-color-scheme: dark)").matches;
  const theme = stored === "dark" || stored === "light" ? stored : (dark ? "dark" : "light");
  document.documentElement.setAttribute("data-theme", theme);
  editorSeams.notifyRibbonState();
  return theme;
}

function applyUiTheme(theme) {
  const value = theme === "dark" ? "dark" : "light";
  document.documentElement.setAttribute("data-theme", value);
  const settings = suiteService("settings");
  if (settings) {
    Promise.resolve()
      .then(() => settings.set("ui.appearance", value))
      .catch((error) => warnQuietly("Theme setting", error));
  }
  editorSeams.notifyRibbonState();
  return value;
}

function toggleUiTheme() {
  return applyUiTheme(currentUiTheme() === "dark" ? "light" : "dark");
}

function currentUiTheme() {
  return document.documentElement.getAttribute("data-theme") === "dark" ? "dark" : "light";
}
