// Suite services shared by the office pages (TarvoOfficeSuiteServices).
// Keeps its place in the page's load order; it publishes nothing until it is built.
