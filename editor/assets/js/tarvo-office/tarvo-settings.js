// The settings dialog and settings service (TarvoOfficeSettings).
// Keeps its place in the page's load order; it publishes nothing until it is built.
