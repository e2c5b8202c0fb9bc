// Straight lines: a stroke along the box's centre, the object's rotation giving its direction.
defineKind("line", { defaultSize: [320, 3], contextualTab: "object", capabilities: { isLineLike: true } });
