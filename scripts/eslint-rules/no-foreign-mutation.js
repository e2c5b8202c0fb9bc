// Refuses an in-place change of a top-level binding of the joined editor script from an area other than
// the one that declares it: `name.p = …` (compound and `++`/`--` too), `delete name.p`, and the changing
// calls of lists, sets and maps (`name.push(…)`, `name.set(…)` …). Replacing the binding is
// no-foreign-assignment's; this sees the changes made inside the value the binding holds, which are the
// owner's to make through an operation of its own.
"use strict";

const { forEachForeignReference, ownerName } = require("./joined-areas");

const CHANGING_CALLS = new Set(["set", "add", "delete", "clear", "push", "pop", "shift", "unshift", "splice", "sort", "reverse", "fill", "copyWithin"]);

// The change the reference makes in place of its binding's value, or "" for a read.
function inPlaceChange(identifier) {
  const member = identifier.parent;
  if (!member || member.type !== "MemberExpression" || member.object !== identifier) return "";
  const user = member.parent;
  if (user.type === "AssignmentExpression" && user.left === member) return "assigns a member of";
  if (user.type === "UpdateExpression" && user.argument === member) return "steps a member of";
  if (user.type === "UnaryExpression" && user.operator === "delete" && user.argument === member) return "deletes a member of";
  const name = !member.computed && member.property.type === "Identifier" ? member.property.name : "";
  if (user.type === "CallExpression" && user.callee === member && CHANGING_CALLS.has(name)) return `calls ${name}() on`;
  return "";
}

module.exports = {
  meta: {
    type: "problem",
    docs: { description: "an in-place change of a top-level binding that another area declares" },
    schema: [],
    messages: {
      foreign: "{{file}} {{change}} '{{name}}', which belongs to {{owner}} ({{ownerFile}}): change it through an operation of its owner.",
    },
  },
  create(context) {
    return {
      "Program:exit"(program) {
        forEachForeignReference(context, program, (variable, reference, owner, writer) => {
          const change = inPlaceChange(reference.identifier);
          if (!change) return;
          context.report({
            node: reference.identifier,
            messageId: "foreign",
            data: { name: variable.name, change, owner: ownerName(owner), ownerFile: owner.file, file: writer.file },
          });
        });
      },
    };
  },
};
