// Refuses an assignment to a top-level name of the joined editor script from an area other than the one
// that declares it: the state an area declares is changed through that area's named operations, which
// the other areas call. Top-level means the one function scope the build wraps the fragments in; any
// write counts (=, compound, ++/--, a destructuring or for-in/of target), a declaration's own initial
// value does not.
"use strict";

const { forEachForeignReference, ownerName } = require("./joined-areas");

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
        forEachForeignReference(context, program, (variable, reference, owner, writer) => {
          if (!reference.isWrite() || reference.init) return;
          context.report({
            node: reference.identifier,
            messageId: "foreign",
            data: { name: variable.name, owner: ownerName(owner), ownerFile: owner.file, file: writer.file },
          });
        });
      },
    };
  },
};
