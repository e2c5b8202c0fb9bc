// Comments: a note on the slide, shown as an icon.
defineKind("comment", { defaultSize: [32, 32] });
