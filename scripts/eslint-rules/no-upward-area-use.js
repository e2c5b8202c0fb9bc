// Refuses a use, in the joined editor script, of a top-level name declared in a higher area (the areas'
// order is their folders' numbers, ARCHITECTURE.md): a lower area that must call upward does it through
// one of the named seams (`SEAMS` in area-layers.js), whose hooks the higher area installs. Each seam
// must be declared in the area it is named with.
"use strict";

const { SEAMS, isAbove, joinedScope, crossAreaUses } = require("./area-layers");
const { joinedLineOrigins } = require("./joined-areas");

const seamNames = Object.keys(SEAMS).join(", ");

module.exports = {
  meta: {
    type: "problem",
    docs: { description: "a use of a name of a higher area of the editor" },
    schema: [],
    messages: {
      upward: "'{{name}}' is declared in {{to}}, above {{from}}: move it down to the lowest area that uses it, or call it through a seam ({{seams}}).",
      seamMisplaced: "The seam '{{name}}' must be declared in {{area}}.",
    },
  },
  create(context) {
    return {
      "Program:exit"(program) {
        const sourceCode = context.sourceCode;
        const scope = joinedScope(sourceCode.scopeManager);
        if (!scope) return;
        const origins = joinedLineOrigins(sourceCode.text);
        for (const [name, area] of Object.entries(SEAMS)) {
          const variable = scope.set.get(name);
          const origin = variable && variable.defs.length ? origins[variable.defs[0].name.loc.start.line - 1] : null;
          if (!origin || origin.area !== area) context.report({ node: program, messageId: "seamMisplaced", data: { name, area } });
        }
        for (const use of crossAreaUses(sourceCode.scopeManager, sourceCode.text)) {
          if (!isAbove(use.to, use.from)) continue;
          context.report({ node: use.node, messageId: "upward", data: { name: use.name, from: use.from, to: use.to, seams: seamNames } });
        }
      },
    };
  },
};
