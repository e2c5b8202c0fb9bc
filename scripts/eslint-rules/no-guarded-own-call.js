// Refuses `typeof name === "function"` (or `!==`) where the script itself declares `name` as a function:
// such a guard can only hide a function that was removed or never written, and no-undef does not look
// inside `typeof`. Feature checks of what the browser or another script may lack are untouched.
"use strict";

function declaresFunction(variable) {
  const definition = variable && variable.defs[0];
  if (!definition) return false;
  if (definition.type === "FunctionName") return true;
  const init = definition.type === "Variable" ? definition.node.init : null;
  return Boolean(init && /Function/.test(init.type));
}

function resolve(scope, identifier) {
  for (let current = scope; current; current = current.upper) {
    const reference = current.references.find((candidate) => candidate.identifier === identifier);
    if (reference) return reference.resolved;
  }
  return null;
}

module.exports = {
  meta: {
    type: "problem",
    docs: { description: "a typeof guard on a function the same script declares" },
    schema: [],
    messages: { guarded: "'{{name}}' is declared in this script: call it without a typeof guard." },
  },
  create(context) {
    return {
      UnaryExpression(node) {
        if (node.operator !== "typeof" || node.argument.type !== "Identifier") return;
        const comparison = node.parent;
        if (comparison.type !== "BinaryExpression" || !["===", "!==", "==", "!="].includes(comparison.operator)) return;
        const other = comparison.left === node ? comparison.right : comparison.left;
        if (other.type !== "Literal" || other.value !== "function") return;
        const variable = resolve(context.sourceCode.getScope(node), node.argument);
        if (declaresFunction(variable)) context.report({ node, messageId: "guarded", data: { name: node.argument.name } });
      },
    };
  },
};
