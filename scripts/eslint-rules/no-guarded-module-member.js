// Refuses `typeof m.member === "function"` (or `!==`) where `m` is one of our scripts' module objects:
// a global each script publishes (`window.TarvoDtpTextFlow`, `tarvoDesktop`), a member of one
// (`window.TarvoUI.gradient`), a name bound to one (`const flow = window.TarvoDtpTextFlow`, also through
// `|| {}`, `&&` or `? :`) or what a function returning one gives (`dtpTextFlow()`). Such a guard turns a
// renamed or removed member into a feature that silently does nothing. Testing whether a module is
// loaded at all (`window.TarvoDtpTextFlow ? ... : null`) stays allowed: a page may not load it.
"use strict";

const { joinedLineOrigins, sourceFileOf } = require("./joined-areas");
const { mayStand } = require("./module-member-guards");

const MODULE_NAME = /^(Tarvo[A-Z]\w*|tarvoDesktop)$/;
// Globals named like ours that hold another project's code: the vendored KaTeX.
const NOT_OURS = new Set(["TarvoKaTeX"]);
// The members a module lacks on one side by design, keyed "Module.member". The editor's tarvoDesktop in a
// plain browser (tarvo-web-platform.js) has none of what only the desktop host can do: turning text into
// curves, the preview window, recording, and picture preset files.
const DESKTOP_ONLY = ["convertTextToCurves", "openPreviewWindow", "beginAssetCapture", "discardAssetCapture", "allowRecordingSetup",
  "onCurrentRecordingChanged", "startPresentationRecording", "saveImageAdjustmentPresetFile", "openImageAdjustmentPreset"];
const OPTIONAL_MEMBERS = new Set(DESKTOP_ONLY.map((member) => `tarvoDesktop.${member}`));

function isModuleName(name) {
  return MODULE_NAME.test(name) && !NOT_OURS.has(name);
}

function resolve(scope, identifier) {
  for (let current = scope; current; current = current.upper) {
    const reference = current.references.find((candidate) => candidate.identifier === identifier);
    if (reference) return reference.resolved;
  }
  return null;
}

function isGlobal(variable) {
  return !variable || (variable.scope.type === "global" && variable.defs.length === 0);
}

function propertyName(member) {
  if (!member.computed) return member.property.type === "Identifier" ? member.property.name : null;
  return member.property.type === "Literal" && typeof member.property.value === "string" ? member.property.value : null;
}

function unwrap(node) {
  return node && node.type === "ChainExpression" ? node.expression : node;
}

function create(context) {
  const scopeOf = (node) => context.sourceCode.getScope(node);
  const visiting = new Set();

  // The module a value names ("TarvoUI" for `window.TarvoUI.gradient`), or null.
  function moduleOf(rawNode) {
    const node = unwrap(rawNode);
    if (!node) return null;
    switch (node.type) {
      case "Identifier": return moduleOfIdentifier(node);
      case "MemberExpression": {
        const name = propertyName(node);
        if (name && isModuleName(name)) return name;
        return moduleOf(node.object);
      }
      case "LogicalExpression": return node.operator === "&&" ? moduleOf(node.right) : moduleOf(node.left);
      case "ConditionalExpression": return moduleOf(node.consequent) || moduleOf(node.alternate);
      case "CallExpression": return node.callee.type === "Identifier" ? moduleOfAccessor(node.callee) : null;
      default: return null;
    }
  }

  function moduleOfIdentifier(identifier) {
    const variable = resolve(scopeOf(identifier), identifier);
    if (isGlobal(variable)) return isModuleName(identifier.name) ? identifier.name : null;
    return moduleOfBinding(variable);
  }

  // A name bound to a module: every value written to it names one.
  function moduleOfBinding(variable) {
    if (visiting.has(variable)) return null;
    visiting.add(variable);
    try {
      const definition = variable.defs[0];
      if (!definition || definition.type !== "Variable" || definition.node.id !== definition.name) return null;
      const writes = variable.references.filter((reference) => reference.isWrite() && reference.writeExpr);
      const modules = writes.map((reference) => moduleOf(reference.writeExpr));
      return modules.length && modules.every(Boolean) ? modules[0] : null;
    } finally {
      visiting.delete(variable);
    }
  }

  // A function of the script that returns a module.
  function moduleOfAccessor(callee) {
    const variable = resolve(scopeOf(callee), callee);
    const definition = variable && variable.defs[0];
    if (!definition || visiting.has(variable)) return null;
    const fn = definition.type === "FunctionName" ? definition.node
      : definition.type === "Variable" && definition.node.init && /Function/.test(definition.node.init.type) ? definition.node.init : null;
    if (!fn) return null;
    visiting.add(variable);
    try {
      const values = fn.body.type === "BlockStatement" ? returnedValues(fn.body) : [fn.body];
      return values.map(moduleOf).find(Boolean) || null;
    } finally {
      visiting.delete(variable);
    }
  }

  const origins = joinedLineOrigins(context.sourceCode.text);
  return {
    UnaryExpression(node) {
      if (node.operator !== "typeof") return;
      const member = unwrap(node.argument);
      if (!member || member.type !== "MemberExpression") return;
      const comparison = node.parent;
      if (comparison.type !== "BinaryExpression" || !["===", "!==", "==", "!="].includes(comparison.operator)) return;
      const other = comparison.left === node ? comparison.right : comparison.left;
      if (other.type !== "Literal" || other.value !== "function") return;
      const name = propertyName(member);
      const module = moduleOf(member.object);
      if (!name || !module || OPTIONAL_MEMBERS.has(`${module}.${name}`)) return;
      if (mayStand(sourceFileOf(context.filename, origins, node), name)) return;
      context.report({ node, messageId: "guarded", data: { module, member: name } });
    },
  };
}

// The values a function body returns, not looking into the functions it declares.
function returnedValues(body) {
  const values = [];
  const visit = (node) => {
    if (!node || typeof node.type !== "string") return;
    if (node.type === "ReturnStatement") { if (node.argument) values.push(node.argument); return; }
    if (/Function/.test(node.type)) return;
    for (const key of Object.keys(node)) {
      if (key === "parent") continue;
      const child = node[key];
      if (Array.isArray(child)) child.forEach(visit);
      else if (child && typeof child.type === "string") visit(child);
    }
  };
  body.body.forEach(visit);
  return values;
}

module.exports = {
  meta: {
    type: "problem",
    docs: { description: "a typeof guard on a member of one of our modules" },
    schema: [],
    messages: { guarded: "'{{member}}' is a member of our module {{module}}: call it without a typeof guard (test the module once where a page may not load it)." },
  },
  create,
};
