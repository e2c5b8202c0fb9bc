// Films: a medium played with its own controller.
defineKind("video", { contextualTab: "media", capabilities: { isMedium: true, playsMedia: true } });
