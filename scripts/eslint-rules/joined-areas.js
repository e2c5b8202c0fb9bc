// Where each line of the joined editor script came from. The web build writes a "// ---- AREA/FILE"
// line before each fragment it joins; the lint rules about areas read those lines to know which area
// declares a name and which area uses or assigns it.
"use strict";

const path = require("node:path");

const FRAGMENT_MARK = /^\/\/ ---- (?:(\d\d-[a-z0-9-]+)\/)?([^/]+\.js)$/;

// One entry per line (index 0 is line 1): { area, file } of the fragment the line belongs to, or null
// for the lines before the first fragment. A fragment joined directly from the folder has area null.
function joinedLineOrigins(text) {
  const origins = [];
  let current = null;
  for (const line of text.split("\n")) {
    const mark = FRAGMENT_MARK.exec(line);
    if (mark) current = { area: mark[1] || null, file: mark[1] ? `${mark[1]}/${mark[2]}` : mark[2] };
    origins.push(current);
  }
  return origins;
}

// The origin of an ESLint node (or anything with `loc`), from the table above.
function originOf(origins, node) {
  return origins[node.loc.start.line - 1] || null;
}

// The function the build wraps the fragments in: `(function () { ... })();` as the program's one statement.
function wrapperFunction(program) {
  for (const statement of program.body) {
    const expression = statement.type === "ExpressionStatement" ? statement.expression : null;
    const callee = expression && expression.type === "CallExpression" ? expression.callee : null;
    if (callee && callee.type === "FunctionExpression") return callee;
  }
  return null;
}

// Calls visit(variable, reference, owner, user) for every reference to a top-level binding of the joined
// script made from an area other than the one that declares it (owner and user: { area, file }).
function forEachForeignReference(context, program, visit) {
  const wrapper = wrapperFunction(program);
  if (!wrapper) return;
  const origins = joinedLineOrigins(context.sourceCode.text);
  const scope = context.sourceCode.scopeManager.acquire(wrapper);
  for (const variable of scope.variables) {
    const definition = variable.defs[0];
    const owner = definition && originOf(origins, definition.name);
    if (!owner) continue;
    for (const reference of variable.references) {
      const user = originOf(origins, reference.identifier);
      if (user && user.area !== owner.area) visit(variable, reference, owner, user);
    }
  }
}

// The source file a line of a served script came from: "app/60-canvas/55-object-views.js" for a joined
// script's fragment, the served path for a script of one file.
function sourceFileOf(servedFile, origins, node) {
  const served = servedFile.split(path.sep).join("/").replace(/^(.*\/)?build\/web\//, "").replace(/^editor\/assets\/js\//, "");
  const origin = originOf(origins, node);
  return origin ? `${served.replace(/\.js$/, "")}/${origin.file}` : served;
}

// How a report names the area that owns a binding.
function ownerName(owner) {
  return owner.area || "the folder's own fragments";
}

module.exports = { joinedLineOrigins, originOf, sourceFileOf, wrapperFunction, forEachForeignReference, ownerName };
