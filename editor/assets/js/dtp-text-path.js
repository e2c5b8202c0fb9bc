// Text set along a path (TarvoDtpTextPath).
// Keeps its place in the page's load order; it publishes nothing until it is built.
