#!/usr/bin/env node
// Prints the measures of the object kinds from the sources and the joined build/web/editor/assets/js/app.js
// (run the web build first): the view builders of each kind (the canvas's, the player's, or the one
// shared view of the object kinds' registry), the normalisers of an object, the comparisons of an
// object's type with a kind's name outside the registry, the in-place changes of another area's state,
// and the lines of the views and normalisers of the editor, the player and the registry.
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const { Linter } = require("eslint");
const noForeignMutation = require("./eslint-rules/no-foreign-mutation");
const remainingTypeTests = require("./eslint-rules/kind-type-tests");

const root = path.resolve(__dirname, "..");
const js = (file) => path.join(root, "editor", "assets", "js", file);
const read = (file) => fs.readFileSync(js(file), "utf8");
const listed = (folder) => fs.readdirSync(js(folder)).filter((name) => name.endsWith(".js")).map((name) => `${folder}/${name}`);

const KINDS = fs.readdirSync(js("object-kinds/20-kinds")).map((file) => /^\d\d-([a-z]+)\.js$/.exec(file)).filter(Boolean).map((match) => match[1]);

// The files that draw or normalise an object, by side.
const VIEW_FILES = {
  editor: ["app/60-canvas/55-object-views.js", "app/60-canvas/55-object-content.js", "app/60-canvas/55-text-view.js", "app/86-tables/55-table-view.js"],
  player: ["runtime/30-stage/36-object-frame.js", ...listed("runtime/50-visuals"), ...listed("runtime/60-vectors"), "runtime/70-motion-media/78-visual-media.js"],
  registry: listed("object-kinds/20-kinds"),
};
// The files of each side's normaliser of an object; the registry's are its module's rule and, in each
// kind's fragment, the functions whose names begin with "normalise".
const NORMALISER_FILES = {
  editor: ["app/30-model/31-normalize-object.js"],
  player: ["runtime/10-document/22-normalize-objects.js"],
  registry: ["object-kinds/15-normalise.js"],
};
// side -> the file and the function an object enters that side's normaliser by.
const NORMALISER_ENTRIES = {
  editor: ["app/30-model/31-normalize-object.js", "normalizeOwnedObject"],
  player: ["runtime/10-document/22-normalize-objects.js", "normalizeRuntimeObject"],
};

// kind -> the builders that draw it: "canvas" and "player" where each side has its own, "shared" where
// both draw it through the registry's view.
function viewBuilders() {
  const canvasTable = /const OBJECT_CONTENT_BUILDERS = Object\.freeze\(\{([\s\S]*?)\}\);/.exec(read("app/60-canvas/55-object-views.js"))[1];
  const canvas = new Map([...canvasTable.matchAll(/^\s*([a-z]+): (.+?),?$/gm)].map(([, kind, builder]) => [kind, builder]));
  const player = new Set(VIEW_FILES.player.flatMap((file) => [...read(file).matchAll(/objectVisualBuilders\.([a-z]+) = /g)].map((match) => match[1])));
  const shared = new Set(VIEW_FILES.registry.filter((file) => /defineKind\([^)]*view: /.test(read(file))).map((file) => /-([a-z]+)\.js$/.exec(file)[1]));
  return new Map(KINDS.map((kind) => {
    if (shared.has(kind)) return [kind, ["shared"]];
    return [kind, [canvas.has(kind) ? "canvas" : null, player.has(kind) ? "player" : null].filter(Boolean)];
  }));
}

// The normalising rules of an object: the registry's, where every kind gives one, and each side's own
// where its entry does not hand the object to the registry's rule.
function objectNormalisers() {
  const withoutRule = KINDS.filter((kind) => !/\bnormalise(First)?: /.test(read(`object-kinds/20-kinds/${kindFile(kind)}`)));
  const rules = /^function normaliseObject\(/m.test(read("object-kinds/15-normalise.js")) && !withoutRule.length ? ["registry"] : [];
  const callers = [];
  for (const [side, [file, name]] of Object.entries(NORMALISER_ENTRIES)) {
    const body = topLevelFunctions(read(file)).get(name) || "";
    if (/objectKinds\.normaliseObject\(/.test(body)) callers.push(side);
    else rules.push(side);
  }
  return { rules, callers, withoutRule };
}

function kindFile(kind) {
  return fs.readdirSync(js("object-kinds/20-kinds")).find((file) => file.endsWith(`-${kind}.js`));
}

// name -> text of every function declared at the start of a line, up to its closing brace at the start of a line.
function topLevelFunctions(source) {
  return new Map([...source.matchAll(/^function (\w+)\([\s\S]*?^\}$/gm)].map(([text, name]) => [name, text]));
}

// The lines of the kinds' own rules in their fragments, which share the files with the kinds' views.
function kindRuleLines() {
  return KINDS.flatMap((kind) => [...topLevelFunctions(read(`object-kinds/20-kinds/${kindFile(kind)}`))]
    .filter(([name]) => name.startsWith("normalise")).map(([, text]) => text.split("\n").length))
    .reduce((sum, count) => sum + count, 0);
}

function registryNormaliserLines() {
  return lines(NORMALISER_FILES.registry) + kindRuleLines();
}

function foreignInPlaceChanges() {
  const joined = path.join(root, "build", "web", "editor", "assets", "js", "app.js");
  const linter = new Linter({ configType: "flat" });
  return linter.verify(fs.readFileSync(joined, "utf8"), [{
    languageOptions: { ecmaVersion: 2022, sourceType: "script" },
    plugins: { areas: { rules: { "no-foreign-mutation": noForeignMutation } } },
    rules: { "areas/no-foreign-mutation": "error" },
  }]).length;
}

function lines(files) {
  return files.reduce((sum, file) => sum + read(file).split("\n").length - 1, 0);
}

function report() {
  const builders = viewBuilders();
  const out = ["View builders per kind (shared: the registry's one view for every surface)"];
  for (const [kind, sides] of builders) out.push(`  ${kind.padEnd(10)} ${String(sides.length === 1 && sides[0] === "shared" ? 1 : sides.length)}  ${sides.join(", ")}`);
  const twice = [...builders.values()].filter((sides) => sides.length > 1).length;
  out.push(`  kinds drawn by two builders: ${twice} of ${KINDS.length}`);
  const normalisers = objectNormalisers();
  out.push("", `Normalisers of an object: ${normalisers.rules.length} (${normalisers.rules.join(", ")})`
    + (normalisers.callers.length ? `; the registry's rule is run by: ${normalisers.callers.join(", ")}` : ""));
  if (normalisers.withoutRule.length) out.push(`  kinds without a rule in the registry: ${normalisers.withoutRule.join(", ")}`);
  const typeTests = Object.values(remainingTypeTests).reduce((sum, count) => sum + count, 0);
  out.push("", `Comparisons of an object's type with a kind's name outside the registry: ${typeTests} in ${Object.keys(remainingTypeTests).length} files`);
  out.push("", `In-place changes of another area's state: ${foreignInPlaceChanges()}`);
  out.push("", "Lines of the views and normalisers");
  for (const side of ["editor", "player"]) out.push(`  views, ${side.padEnd(8)} ${lines(VIEW_FILES[side])}`);
  out.push(`  views, registry ${lines(VIEW_FILES.registry) - kindRuleLines()}`);
  for (const side of ["editor", "player"]) out.push(`  normalisers, ${side.padEnd(8)} ${lines(NORMALISER_FILES[side])}`);
  out.push(`  normalisers, registry ${registryNormaliserLines()}`);
  return out.join("\n");
}

if (require.main === module) process.stdout.write(`${report()}\n`);

module.exports = { report };
