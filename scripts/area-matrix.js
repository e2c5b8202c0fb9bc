#!/usr/bin/env node
// Prints the editor's area matrix from the joined build/web/editor/assets/js/app.js (run the web build
// first): for each using area (row) how many top-level names of each other area (column) it uses, the
// upward uses by name, and the cycles of the area graph. With --check it exits non-zero on a cycle.
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const espree = require("espree");
const eslintScope = require("eslint-scope");
const { areaRank, isAbove, crossAreaUses } = require("./eslint-rules/area-layers");

const JOINED = path.resolve(__dirname, "..", "build", "web", "editor", "assets", "js", "app.js");

function readUses(file) {
  const text = fs.readFileSync(file, "utf8");
  const ast = espree.parse(text, { ecmaVersion: 2022, sourceType: "script", loc: true, range: true });
  const scopeManager = eslintScope.analyze(ast, { ecmaVersion: 2022, sourceType: "script" });
  return crossAreaUses(scopeManager, text);
}

// names.get(from).get(to): the set of `to`'s names that `from` uses.
function nameTable(uses) {
  const names = new Map();
  for (const { name, from, to } of uses) {
    if (!names.has(from)) names.set(from, new Map());
    const row = names.get(from);
    if (!row.has(to)) row.set(to, new Set());
    row.get(to).add(name);
  }
  return names;
}

// The strongly connected groups of more than one area (Tarjan): each is a cycle of the area graph.
function cycles(areas, names) {
  const index = new Map();
  const low = new Map();
  const stack = [];
  const onStack = new Set();
  const groups = [];
  let next = 0;
  const visit = (area) => {
    index.set(area, next);
    low.set(area, next);
    next += 1;
    stack.push(area);
    onStack.add(area);
    for (const used of (names.get(area) || new Map()).keys()) {
      if (!index.has(used)) {
        visit(used);
        low.set(area, Math.min(low.get(area), low.get(used)));
      } else if (onStack.has(used)) {
        low.set(area, Math.min(low.get(area), index.get(used)));
      }
    }
    if (low.get(area) !== index.get(area)) return;
    const group = [];
    let member;
    do {
      member = stack.pop();
      onStack.delete(member);
      group.push(member);
    } while (member !== area);
    if (group.length > 1) groups.push(group.sort((a, b) => areaRank(a) - areaRank(b)));
  };
  for (const area of areas) if (!index.has(area)) visit(area);
  return groups;
}

function report(uses) {
  const names = nameTable(uses);
  const areas = [...new Set(uses.flatMap(({ from, to }) => [from, to]))].sort((a, b) => areaRank(a) - areaRank(b));
  const label = (area) => area.slice(0, 2);
  const width = Math.max(...areas.map((area) => area.length));
  const lines = ["Area matrix: names of the column's area used by the row's area (* upward)", ""];
  lines.push(`${"".padEnd(width)} ${areas.map((area) => label(area).padStart(5)).join("")}`);
  for (const from of areas) {
    const row = names.get(from) || new Map();
    const cells = areas.map((to) => {
      const count = row.has(to) ? row.get(to).size : 0;
      if (!count) return (from === to ? "." : "").padStart(5);
      return `${count}${isAbove(to, from) ? "*" : ""}`.padStart(5);
    });
    lines.push(`${from.padEnd(width)} ${cells.join("")}`);
  }
  const upward = [];
  for (const from of areas) {
    for (const to of areas) {
      const used = names.has(from) && names.get(from).get(to);
      if (used && isAbove(to, from)) upward.push({ from, to, names: [...used].sort() });
    }
  }
  const total = upward.reduce((sum, pair) => sum + pair.names.length, 0);
  lines.push("", `Upward uses: ${total} names in ${upward.length} area pairs`);
  for (const pair of upward.sort((a, b) => b.names.length - a.names.length)) {
    lines.push(`  ${pair.from} -> ${pair.to} (${pair.names.length}): ${pair.names.join(", ")}`);
  }
  const found = cycles(areas, names);
  lines.push("", found.length ? `Cycles: ${found.map((group) => group.join(" ")).join(" | ")}` : "Cycles: none");
  return { text: lines.join("\n"), cyclic: found.length > 0 };
}

if (require.main === module) {
  const check = process.argv.includes("--check");
  const { text, cyclic } = report(readUses(JOINED));
  process.stdout.write(`${text}\n`);
  if (check && cyclic) process.exitCode = 1;
}

module.exports = { readUses, report };
