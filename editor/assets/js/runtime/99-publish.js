// Publishes the player's two public members.
window.TarvoPresentationRuntime = Object.freeze({ mount, normalizeProject });
