// Refuses a call of `commitHistory` or `renderAll` (`editorSeams.renderAll` too) in the joined editor
// script outside the edit dispatcher and the history itself: an operation hands its change to
// `performEdit`, which records the step and redraws. A gesture that owns a step of its own (a drag's
// release, a live slider's last value, a typing session) may record it where it ends when a comment
// "Gesture step:" stands on the call's line or right above the statement holding it.
"use strict";

const { joinedLineOrigins, originOf } = require("./joined-areas");

const GUARDED = new Set(["commitHistory", "renderAll"]);
// The dispatcher, and the history, whose undo and redo draw the document they bring back.
const OWNERS = new Set(["40-session/44-edit-dispatch.js", "40-session/44-history.js"]);
const GESTURE_MARK = "Gesture step:";
const BLOCKS = new Set(["BlockStatement", "Program", "SwitchCase", "StaticBlock"]);

function calledName(callee) {
  if (callee.type === "Identifier") return callee.name;
  if (callee.type === "MemberExpression" && !callee.computed && callee.property.type === "Identifier" && callee.property.name === "renderAll") return "renderAll";
  return "";
}

// The statement standing in a block that holds the node: the one a marking comment is written above.
function outerStatement(node) {
  let current = node;
  while (current.parent && !BLOCKS.has(current.parent.type)) current = current.parent;
  return current;
}

module.exports = {
  meta: {
    type: "problem",
    docs: { description: "a history step or a whole redraw made outside the edit dispatcher" },
    schema: [],
    messages: {
      direct: "'{{name}}' is called outside the edit dispatcher: run the change through performEdit, or mark a gesture's own step with a \"Gesture step:\" comment.",
    },
  },
  create(context) {
    const source = context.sourceCode;
    const lines = source.lines;
    const origins = joinedLineOrigins(source.text);
    const marked = (node) => {
      if (lines[node.loc.start.line - 1].includes(GESTURE_MARK)) return true;
      for (let index = outerStatement(node).loc.start.line - 2; index >= 0 && /^\s*\/\//.test(lines[index]); index -= 1) {
        if (lines[index].includes(GESTURE_MARK)) return true;
      }
      return false;
    };
    return {
      CallExpression(node) {
        const name = calledName(node.callee);
        if (!GUARDED.has(name)) return;
        const origin = originOf(origins, node);
        if (origin && OWNERS.has(origin.file)) return;
        if (marked(node)) return;
        context.report({ node, messageId: "direct", data: { name } });
      },
    };
  },
};
