// Sounds: a medium played with its own controller.
defineKind("audio", { contextualTab: "media", capabilities: { isMedium: true, playsMedia: true },
  normalise: normaliseMedium });
