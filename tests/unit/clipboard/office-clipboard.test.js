"use strict";
// The office clipboard envelope: it survives encoding and the HTML carrier with any text, is found in
// HTML however the attribute is written, refuses other versions and kinds, and its fallbacks give
// other programs the text, HTML and pictures of tables, charts, shapes and mixed selections, with
// style values that cannot break out of the markup.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

function clipboardPage() {
  const window = loadScripts([
    "editor/assets/js/tarvo-office/tarvo-charts.js",
    "editor/assets/js/tarvo-office/tarvo-clipboard.js",
  ], {
    html: "<!doctype html><html><body></body></html>",
    beforeScripts(win) {
      win.TextEncoder = TextEncoder;
      win.TextDecoder = TextDecoder;
    },
  });
  return { window, clipboard: window.TarvoClipboard };
}

// Values made in the page's realm compared as plain data.
const plain = (value) => JSON.parse(JSON.stringify(value));

const SHAPE = {
  id: "s1", type: "shape", name: "Oblak", x: 40, y: 60, width: 200, height: 120, rotation: 15,
  content: { shapeType: "oval", text: "Bok čćžšđ 👋" },
  style: { fill: "#ffcc00", borderColor: "#333333", borderWidth: 2, fontFamily: "Inter", fontSize: 18, color: "#111111" },
};

test("a shape's envelope comes back equal through the encoded form and the HTML carrier", () => {
  const { clipboard } = clipboardPage();
  const item = clipboard.shapeItemFromPresentationObject(SHAPE);
  assert.deepEqual(plain(item.geometry), { x: 40, y: 60, width: 200, height: 120, rotation: 15, opacity: 1, flipX: false, flipY: false });
  assert.deepEqual(plain(item.data), { shapeType: "oval", text: "Bok čćžšđ 👋" });
  assert.deepEqual(plain(item.native), SHAPE);
  const envelope = clipboard.createEnvelope({ sourceApp: "slides", sourceVersion: "1.0.0-beta.0", items: [item, { type: "movie" }, null], metadata: { count: 1 } });
  assert.deepEqual(Object.keys(envelope), ["kind", "version", "createdAt", "source", "items", "metadata"]);
  assert.match(envelope.createdAt, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  assert.equal(envelope.items.length, 1);

  const payload = clipboard.clipboardPayload(envelope);
  assert.equal(payload.text, "Bok čćžšđ 👋");
  assert.equal(payload.mime, "application/x-tarvo-office");
  assert.equal(payload.webMime, "web application/x-tarvo-office");
  assert.equal(payload.png, null);
  assert.match(payload.html, /^<div data-tarvo-office-clipboard="[A-Za-z0-9+/=]+"><div><svg xmlns="http:\/\/www.w3.org\/2000\/svg" width="200" height="120"/);
  assert.match(payload.svg, /<ellipse [^>]*rx="98" ry="58"[^>]*fill="#ffcc00" stroke="#333333"/);
  assert.match(payload.svg, /rotate\(15 100 60\)/);
  assert.deepEqual(plain(clipboard.envelopeFromHtml(payload.html)), plain(envelope));
  assert.deepEqual(plain(clipboard.decodeEnvelope(` ${payload.office}\n`)), plain(envelope));
  assert.deepEqual(plain(clipboard.envelopeFromClipboard({ html: `<p>x</p>${payload.html}`, text: "t" })), plain(envelope));
  assert.equal(clipboard.shapeItemFromPresentationObject({ ...SHAPE, type: "text" }), null);
});

test("the carrier is found however it is written; other versions, kinds and garbage are not envelopes", () => {
  const { clipboard } = clipboardPage();
  const envelope = clipboard.createEnvelope({ items: [{ type: "TEXT", data: { text: "x" } }] });
  const encoded = clipboard.encodeEnvelope(envelope);
  assert.equal(envelope.source.app, "unknown");
  assert.equal(envelope.items[0].type, "text");
  for (const html of [
    `<div data-tarvo-office-clipboard='${encoded}'></div>`,
    `<div data-tarvo-office-clipboard = "${encoded}"></div>`,
    `<DIV DATA-TARVO-OFFICE-CLIPBOARD="${encoded}"></DIV>`,
  ]) assert.deepEqual(plain(clipboard.envelopeFromHtml(html)), plain(envelope), html);

  const encodeJson = (value) => Buffer.from(JSON.stringify(value)).toString("base64");
  for (const text of [
    encodeJson({ ...envelope, version: 2 }),
    encodeJson({ ...envelope, kind: "other" }),
    encodeJson([1, 2]),
    "",
    "%%%not base64",
    Buffer.from("{not json").toString("base64"),
    undefined,
  ]) assert.equal(clipboard.decodeEnvelope(text), null, String(text));
  assert.equal(clipboard.envelopeFromHtml(`<div data-tarvo-office-clipboard="${encoded}'></div>`), null);
  assert.equal(clipboard.envelopeFromHtml("<p>no carrier</p>"), null);
  assert.equal(plain(clipboard.decodeEnvelope(encodeJson({ ...envelope, version: "1" }))).version, "1");

  // A clipboard read: an envelope object first, then the office members, then the HTML.
  const other = clipboard.createEnvelope({ sourceApp: "sheets", items: [] });
  assert.equal(clipboard.envelopeFromClipboard({ envelope: { kind: "tarvo-office-clipboard", version: 9 } }).version, 9);
  assert.equal(clipboard.envelopeFromClipboard({ office: clipboard.encodeEnvelope(other), html: `<div data-tarvo-office-clipboard="${encoded}">` }).source.app, "sheets");
  assert.equal(clipboard.envelopeFromClipboard({ "web application/x-tarvo-office": encoded }).items[0].type, "text");
  assert.equal(clipboard.envelopeFromClipboard(null), null);
});

test("fallbacks for tables, mixed items and nothing; table styles cannot leave their attribute", () => {
  const { clipboard } = clipboardPage();
  const table = {
    type: "table",
    data: {
      matrix: [["Grad", "Stanovnici"], ["Zagreb <1>", 767131, "x"]],
      cells: [[{ s: { fontFamily: "Inter\"><script>;", fontSize: "big", fontWeight: "bold", background: "red\" onclick=\"x" } }], [{ s: { fill: "#eee", textAlign: "right;color:red" } }]],
    },
  };
  const fallback = clipboard.fallbackForEnvelope(clipboard.createEnvelope({ items: [table] }));
  assert.equal(fallback.text, "Grad\tStanovnici\t\nZagreb <1>\t767131\tx");
  assert.equal(fallback.svg, "");
  assert.equal(fallback.html,
    "<table><tr><td style=\"font-family:Interscript;font-size:11pt;font-weight:bold;background:red onclick=x\">Grad</td><td>Stanovnici</td><td></td></tr>"
    + "<tr><td style=\"background:#eee;text-align:rightcolor:red\">Zagreb &lt;1&gt;</td><td>767131</td><td>x</td></tr></table>");

  const mixed = clipboard.fallbackForEnvelope(clipboard.createEnvelope({ items: [
    { type: "text", data: { text: "Prvi <b>" } }, { type: "image", name: "Slika" }, { type: "objects" },
  ] }));
  assert.deepEqual(plain(mixed), { text: "Prvi <b>\nSlika\nobjects", html: "<div>Prvi &lt;b&gt;<br>Slika<br>objects</div>", svg: "" });
  assert.deepEqual(plain(clipboard.fallbackForEnvelope(clipboard.createEnvelope({}))), { text: "", html: "", svg: "" });
  assert.equal(clipboard.clipboardPayload(clipboard.createEnvelope({ items: [table] }), { text: "mine" }).text, "mine");
  assert.ok(Object.isFrozen(clipboard));
  assert.equal(clipboard.VERSION, "1.1.0");
});

test("chart pictures: a single non-zero pie value is a full disc, texts are escaped, sizes have their floor", () => {
  const { clipboard } = clipboardPage();
  const pie = {
    type: "chart", name: "", style: {}, geometry: {},
    data: { config: { chartType: "pie", title: "Glasovi <2026>", showTitle: true, categories: ["A", "B"], series: [{ name: "S", values: [0, 5] }] } },
  };
  const envelope = clipboard.createEnvelope({ items: [pie] });
  const fallback = clipboard.fallbackForEnvelope(envelope);
  assert.equal(fallback.text, "Glasovi <2026>");
  assert.match(fallback.svg, /^<svg [^>]*width="640" height="380"/);
  assert.match(fallback.svg, /<circle [^>]*stroke="#ffffff"/);
  assert.doesNotMatch(fallback.svg, /<path /);
  assert.match(fallback.svg, /Glasovi &lt;2026&gt;/);
  assert.match(clipboard.chartSvg(pie, 10, 10), /width="120" height="80"/);

  const columns = { ...pie, name: "Stupci", style: { background: "#000\"/><script>" },
    data: { config: { chartType: "column", categories: ["A", "B"], series: [{ name: "S", values: [3, 5] }] } } };
  const svg = clipboard.chartSvg(columns, 400, 300);
  assert.equal((svg.match(/<rect /g) || []).length >= 3, true, "background and two columns");
  assert.doesNotMatch(svg, /<script>/);
  assert.equal(clipboard.fallbackForEnvelope(clipboard.createEnvelope({ items: [columns] })).text, "Stupci");
});
