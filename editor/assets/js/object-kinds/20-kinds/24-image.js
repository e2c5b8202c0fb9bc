// Pictures: a medium shown cropped, masked and adjusted; the box keeps the picture's ratio unless told not to.
defineKind("image", { defaultSize: [420, 280], contextualTab: "image", capabilities: { canCrop: true, keepsRatio: true, isMedium: true } });
