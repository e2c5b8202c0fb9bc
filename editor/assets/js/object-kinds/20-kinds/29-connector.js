// Connectors: lines glued to the objects at their ends, their box following them.
defineKind("connector", { defaultSize: [360, 50], contextualTab: "object", capabilities: { isLineLike: true } });
