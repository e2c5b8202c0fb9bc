"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts, pageScriptOrder } = require("../support/page-loader");

test("the editor page's inline configuration runs before its scripts", () => {
  const order = pageScriptOrder("editor/index-zunda.html");
  assert.equal(typeof order[0], "object", "the configuration comes first");
  const window = loadScripts(order.slice(0, 1));
  assert.equal(window.TarvoWebPlatformConfig.appName, "Tarvo Slidora");
  assert.equal(JSON.stringify(window.TarvoWebPlatformConfig.formats), JSON.stringify({ primary: "tslid", supported: ["tslid"] }));
});
