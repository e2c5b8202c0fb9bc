// Refuses a use, in the joined editor script, of a top-level name declared in a higher area (the areas'
// order is their folders' numbers, ARCHITECTURE.md): a lower area that must call upward does it through
// one of the named seams (`SEAMS` in area-layers.js), whose hooks the higher area installs. Each seam
// must be declared in the area it is named with.
// Option `pending`: { "AREA": ["name", ...] }, upward uses still waiting to be moved; an entry that is no
// longer an upward use is reported, so the list only shrinks.
"use strict";

const { SEAMS, isAbove, joinedScope, crossAreaUses } = require("./area-layers");
const { joinedLineOrigins } = require("./joined-areas");

const seamNames = Object.keys(SEAMS).join(", ");

module.exports = {
  meta: {
    type: "problem",
    docs: { description: "a use of a name of a higher area of the editor" },
    schema: [{
      type: "object",
      properties: { pending: { type: "object", additionalProperties: { type: "array", items: { type: "string" } } } },
      additionalProperties: false,
    }],
    messages: {
      upward: "'{{name}}' is declared in {{to}}, above {{from}}: move it down to the lowest area that uses it, or call it through a seam ({{seams}}).",
      seamMisplaced: "The seam '{{name}}' must be declared in {{area}}.",
      pendingGone: "'{{name}}' is no longer used upward from {{area}}: remove it from the pending list.",
    },
  },
  create(context) {
    const pending = (context.options[0] && context.options[0].pending) || {};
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
        const waiting = new Set();
        for (const use of crossAreaUses(sourceCode.scopeManager, sourceCode.text)) {
          if (!isAbove(use.to, use.from)) continue;
          if ((pending[use.from] || []).includes(use.name)) {
            waiting.add(`${use.from}\u0000${use.name}`);
            continue;
          }
          context.report({ node: use.node, messageId: "upward", data: { name: use.name, from: use.from, to: use.to, seams: seamNames } });
        }
        for (const [area, names] of Object.entries(pending)) {
          for (const name of names) {
            if (!waiting.has(`${area}\u0000${name}`)) context.report({ node: program, messageId: "pendingGone", data: { name, area } });
          }
        }
      },
    };
  },
};
