// Refuses an assignment to a top-level name of the joined editor script from an area other than the one
// that declares it: the state an area declares is changed through that area's named operations, which
// the other areas call. Top-level means the one function scope the build wraps the fragments in; any
// write counts (=, compound, ++/--, a destructuring or for-in/of target), a declaration's own initial
// value does not.
"use strict";

const { joinedLineOrigins, originOf, wrapperFunction } = require("./joined-areas");

module.exports = {
  meta: {
    type: "problem",
    docs: { description: "an assignment to a top-level name that another area declares" },
    schema: [],
    messages: {
      foreign: "'{{name}}' belongs to {{owner}} ({{ownerFile}}): {{file}} must change it through an operation of its owner.",
    },
  },
  create(context) {
    return {
      "Program:exit"(program) {
        const wrapper = wrapperFunction(program);
        if (!wrapper) return;
        const origins = joinedLineOrigins(context.sourceCode.text);
        const scope = context.sourceCode.scopeManager.acquire(wrapper);
        for (const variable of scope.variables) {
          const definition = variable.defs[0];
          const owner = definition && originOf(origins, definition.name);
          if (!owner) continue;
          for (const reference of variable.references) {
            if (!reference.isWrite() || reference.init) continue;
            const writer = originOf(origins, reference.identifier);
            if (!writer || writer.area === owner.area) continue;
            context.report({
              node: reference.identifier,
              messageId: "foreign",
              data: { name: variable.name, owner: owner.area || "the folder's own fragments", ownerFile: owner.file, file: writer.file },
            });
          }
        }
      },
    };
  },
};
