// Refuses a seam hook that its seam does not declare: a name given to the seam's installer
// (`installCanvasSeams({ name })`) or called on the seam (`canvasSeams.name(…)`) must be one of the
// do-nothing hooks the seam's object is declared with, so a hook misnamed on either side fails the build
// instead of leaving the lower area calling its empty default.
"use strict";

const { SEAMS } = require("./area-layers");

// The installer of each seam.
const INSTALLERS = { installRuleContext: "ruleContext", installEditorSeams: "editorSeams", installCanvasSeams: "canvasSeams" };

function propertyName(node) {
  if (node.type === "Identifier") return node.name;
  if (node.type === "Literal") return String(node.value);
  return null;
}

module.exports = {
  meta: {
    type: "problem",
    docs: { description: "a seam hook that its seam does not declare" },
    schema: [],
    messages: { undeclared: "'{{hook}}' is no hook of {{seam}}: declare it in the seam's object, or use a hook it declares." },
  },
  create(context) {
    const declared = new Map();
    const uses = [];
    return {
      VariableDeclarator(node) {
        if (node.id.type !== "Identifier" || !(node.id.name in SEAMS) || !node.init || node.init.type !== "ObjectExpression") return;
        declared.set(node.id.name, new Set(node.init.properties.filter((property) => property.type === "Property").map((property) => propertyName(property.key))));
      },
      CallExpression(node) {
        const seam = node.callee.type === "Identifier" ? INSTALLERS[node.callee.name] : null;
        const hooks = seam && node.arguments[0] && node.arguments[0].type === "ObjectExpression" ? node.arguments[0].properties : [];
        for (const property of hooks) {
          if (property.type === "Property" && !property.computed) uses.push({ seam, hook: propertyName(property.key), node: property.key });
        }
      },
      MemberExpression(node) {
        if (node.object.type !== "Identifier" || !(node.object.name in SEAMS) || node.computed) return;
        uses.push({ seam: node.object.name, hook: node.property.name, node: node.property });
      },
      "Program:exit"() {
        for (const { seam, hook, node } of uses) {
          const hooks = declared.get(seam);
          if (hooks && !hooks.has(hook)) context.report({ node, messageId: "undeclared", data: { hook, seam } });
        }
      },
    };
  },
};
