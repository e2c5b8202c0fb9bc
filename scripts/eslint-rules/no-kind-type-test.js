// Refuses a new comparison of an object's `type` with the name of an object kind (`object.type ===
// "image"`) outside the object kinds' registry: code asks the kind what it can do (`kindCan(object,
// "canCrop")`) or takes its entry (`kindOf`), and a kind added to the registry is then known everywhere.
// The comparisons written before the registry are counted file by file in kind-type-tests.js; a file
// may hold no more than its count there, and one that holds fewer has its count lowered with it, so the
// list only shrinks.
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const { joinedLineOrigins, sourceFileOf } = require("./joined-areas");
const REMAINING = require("./kind-type-tests");

// The kinds are the registry's fragments, one a kind: "NN-name.js".
const KINDS_FOLDER = path.resolve(__dirname, "../../editor/assets/js/object-kinds/20-kinds");
const KINDS = new Set(fs.readdirSync(KINDS_FOLDER).map((file) => /^\d\d-([a-z]+)\.js$/.exec(file)).filter(Boolean).map((match) => match[1]));

function isTypeRead(node) {
  return node.type === "MemberExpression" && !node.computed && node.property.name === "type";
}

function isKindName(node) {
  return node.type === "Literal" && KINDS.has(node.value);
}

module.exports = {
  meta: {
    type: "problem",
    docs: { description: "a comparison of an object's type with a kind's name outside the object kinds' registry" },
    schema: [],
    messages: {
      added: "{{file}} holds {{count}} comparisons of an object's type with a kind's name, more than the {{allowed}} it held: ask the kind (TarvoObjectKinds.kindCan, kindOf) instead.",
      fewer: "{{file}} now holds {{count}} comparisons of an object's type with a kind's name: lower its count in scripts/eslint-rules/kind-type-tests.js to {{count}}.",
    },
  },
  create(context) {
    const origins = joinedLineOrigins(context.sourceCode.text);
    const counts = new Map();
    const firstNode = new Map();
    return {
      BinaryExpression(node) {
        if (!["===", "!==", "==", "!="].includes(node.operator)) return;
        const compared = (isTypeRead(node.left) && isKindName(node.right)) || (isTypeRead(node.right) && isKindName(node.left));
        if (!compared) return;
        const file = sourceFileOf(context.filename, origins, node);
        counts.set(file, (counts.get(file) || 0) + 1);
        if (!firstNode.has(file)) firstNode.set(file, node);
      },
      "Program:exit"(program) {
        const files = new Set([...counts.keys()]);
        const served = sourceFileOf(context.filename, [], program);
        for (const file of Object.keys(REMAINING)) {
          if (file === served || file.startsWith(`${served.replace(/\.js$/, "")}/`)) files.add(file);
        }
        for (const file of files) {
          const count = counts.get(file) || 0;
          const allowed = REMAINING[file] || 0;
          if (count === allowed) continue;
          const node = firstNode.get(file) || program;
          context.report({ node, messageId: count > allowed ? "added" : "fewer", data: { file, count, allowed } });
        }
      },
    };
  },
};
