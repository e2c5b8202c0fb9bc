// Loads the real scripts of a page from build/web/ into a jsdom window, in the order the page loads
// them, so a test sees the same globals the page does.
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");
const { after } = require("node:test");
const { JSDOM } = require("jsdom");
const { assemblyParts } = require("../../../scripts/build-web");

const webRoot = path.resolve(__dirname, "../../../build/web");
const origin = "https://tarvo.localhost";
const contexts = new WeakMap();

// Every window a test file opens is closed after its last test: a page timer or frame loop left
// running in one would keep Node alive long after the tests are done.
const openWindows = new Set();
after(() => {
  for (const window of openWindows) window.close();
  openWindows.clear();
});

function readServed(servedPath) {
  const file = path.join(webRoot, servedPath.replace(/^\//, ""));
  if (!fs.existsSync(file)) throw new Error(`${servedPath} is not in build/web (run make build first)`);
  return fs.readFileSync(file, "utf8");
}

// A page's scripts in document order: the served path of each external script, and
// { inline, name } for each inline one.
function pageScriptOrder(pagePath) {
  const dom = new JSDOM(readServed(pagePath), { url: `${origin}/${pagePath.replace(/^\//, "")}` });
  const order = [...dom.window.document.querySelectorAll("script")].map((script, index) =>
    script.src ? new URL(script.src).pathname : { inline: script.textContent, name: `${pagePath}#inline-${index}` });
  dom.window.close();
  return order;
}

// A jsdom window on `pagePath` (its markup, without running its scripts) that then runs `scripts`
// in order (served paths, or { inline, name }). `beforeScripts(window)` may install fakes first (a host interface, storage, timers).
// `served` is the origin the page is served from (the desktop host's asset origin, for one).
function loadScripts(scripts, { pagePath = "editor/index-zunda.html", query = "", html, beforeScripts, served = origin } = {}) {
  const url = `${served}/${pagePath.replace(/^\//, "")}${query}`;
  const markup = html ?? readServed(pagePath).replace(/<script\b[\s\S]*?<\/script>/gi, "");
  const dom = new JSDOM(markup, { url, runScripts: "outside-only", pretendToBeVisual: true });
  openWindows.add(dom.window);
  if (beforeScripts) beforeScripts(dom.window);
  const context = dom.getInternalVMContext();
  contexts.set(dom.window, context);
  for (const script of scripts) {
    const filename = typeof script === "string" ? script.replace(/^\//, "") : script.name;
    const text = typeof script === "string" ? readServed(filename) : script.inline;
    new vm.Script(text, { filename }).runInContext(context);
  }
  return dom.window;
}

// Runs the page's own scripts in its order, up to and including the first whose path ends with `until`.
function loadPage(pagePath, { until, ...options } = {}) {
  const order = pageScriptOrder(pagePath);
  const last = until ? order.findIndex((step) => typeof step === "string" && step.endsWith(until)) : order.length - 1;
  if (until && last < 0) throw new Error(`${pagePath} loads no script ending in ${until}`);
  return loadScripts(order.slice(0, last + 1), { pagePath, ...options });
}

const OBJECT_KINDS = "editor/assets/js/object-kinds.js";

// Joins chosen source fragments of an assembled script (as the web build does) inside one function,
// runs it in a jsdom window and returns the named bindings of that shared scope, so tests can reach
// functions the served script keeps private. The object kinds' registry, which every page loads before
// the scripts that read documents, comes first.
function loadFragments(folder, fragments, names, options = {}) {
  const body = fragments.map((name) => readFragment(folder, name)).join("\n");
  const exported = names.map((name) => `${name}: typeof ${name} === "undefined" ? undefined : ${name}`).join(", ");
  const scripts = options.scripts ?? [];
  const window = loadScripts(scripts.includes(OBJECT_KINDS) ? scripts : [OBJECT_KINDS, ...scripts], options);
  const script = `(function () {\n"use strict";\n${body}\nreturn { ${exported} };\n})()`;
  const bindings = new vm.Script(script, { filename: folder }).runInContext(contexts.get(window));
  return { window, ...bindings };
}

// The fragments of an assembled script in the order the web build joins them (paths relative to its
// folder), its own narrowed to those whose file name `keep` accepts; those it borrows from other
// folders always come along.
function assembledFragments(folder, keep = () => true) {
  return assemblyParts(folder).filter((part) => part.startsWith("../") || keep(path.basename(part)));
}

// A fragment's source by its path relative to the folder, or by its file name alone, wherever in the
// folder's areas it lies.
function readFragment(folder, name) {
  const part = name.includes("/") ? name : assemblyParts(folder).find((candidate) => path.basename(candidate) === name);
  if (!part) throw new Error(`${folder} has no fragment ${name}`);
  return fs.readFileSync(path.resolve(__dirname, "../../..", folder, part), "utf8");
}

module.exports = { loadScripts, loadPage, loadFragments, assembledFragments, readFragment, pageScriptOrder, webRoot };
