// The editor's areas in layers: their order, the seams through which a lower area calls a higher one,
// and the uses of one area's top-level names by another, read from the joined script's scope. The area
// matrix script and the upward-use lint rule both count from here.
"use strict";

const { joinedLineOrigins } = require("./joined-areas");

// Fragments joined straight from the script's folder (the graphics kit's shape outlines) lie below
// every area.
const BASE = "base";

// The areas' order is their folders' numbers: an area may use the names of the areas before it.
function areaRank(area) {
  return area === BASE ? -1 : Number.parseInt(area, 10);
}

function isAbove(area, other) {
  return areaRank(area) > areaRank(other);
}

// The named seams: objects a lower area declares with a do-nothing hook for each call it makes upward,
// whose hooks the higher areas install. The lint rule checks each is declared in the area named here.
const SEAMS = {
  ruleContext: "10-rules",
  editorSeams: "40-session",
  canvasSeams: "60-canvas",
};

// The top-level scope of the joined script: the function the build wraps its fragments in.
function joinedScope(scopeManager) {
  return scopeManager.scopes.find((scope) => scope.type === "function" && scope.upper && scope.upper.type === "global") || null;
}

function areaOfLine(origins, node) {
  const origin = origins[node.loc.start.line - 1];
  if (!origin) return null;
  return origin.area || BASE;
}

// Every use of a top-level name from an area other than the one declaring it:
// [{ name, from, to, node }], `from` the using area and `to` the declaring one.
function crossAreaUses(scopeManager, text) {
  const origins = joinedLineOrigins(text);
  const scope = joinedScope(scopeManager);
  if (!scope) return [];
  const uses = [];
  for (const variable of scope.variables) {
    if (!variable.defs.length) continue;
    const to = areaOfLine(origins, variable.defs[0].name);
    if (!to) continue;
    for (const reference of variable.references) {
      const from = areaOfLine(origins, reference.identifier);
      if (from && from !== to) uses.push({ name: variable.name, from, to, node: reference.identifier });
    }
  }
  return uses;
}

module.exports = { BASE, SEAMS, areaRank, isAbove, joinedScope, crossAreaUses };
