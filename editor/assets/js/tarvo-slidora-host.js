// The desktop bridge to the native host (TarvoSlidoraHost, TarvoHostEvidence).
// Keeps its place in the page's load order; it publishes nothing until it is built.
