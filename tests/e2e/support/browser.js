// Serves build/web/ on 127.0.0.1 with the host's content security policy on HTML pages, and opens
// pages in Debian's headless Chromium through playwright-core.
"use strict";

const fs = require("node:fs");
const http = require("node:http");
const path = require("node:path");
const { chromium } = require("playwright-core");
const { webRoot } = require("../../unit/support/page-loader");

const mimeTypes = {
  ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".json": "application/json",
  ".svg": "image/svg+xml", ".png": "image/png",
};

// The host's directives, with the page's own inline scripts admitted by their hashes as the host does.
function policyFor(html) {
  const crypto = require("node:crypto");
  const hashes = [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)]
    .map((match) => `'sha256-${crypto.createHash("sha256").update(match[1]).digest("base64")}'`);
  return [
    "default-src 'self'", "connect-src 'self'", "img-src 'self' data: blob:", "font-src 'self' data:",
    "media-src 'self' blob: data:", "style-src 'self' 'unsafe-inline'", ["script-src 'self'", ...hashes].join(" "),
    "object-src 'none'", "frame-src 'self' blob:", "base-uri 'none'", "form-action 'none'",
  ].join("; ");
}

function startServer() {
  const server = http.createServer((request, response) => {
    const pathname = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    const file = path.join(webRoot, path.normalize(pathname).replace(/^(\.\.[/\\])+/, ""));
    if (!file.startsWith(webRoot) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404, { "content-type": "text/plain" });
      response.end(`Not found: ${pathname}`);
      return;
    }
    const body = fs.readFileSync(file);
    const headers = { "content-type": mimeTypes[path.extname(file)] ?? "application/octet-stream" };
    if (file.endsWith(".html")) headers["content-security-policy"] = policyFor(body.toString("utf8"));
    response.writeHead(200, headers);
    response.end(body);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// Starts the server and the browser once per test file. `open(pagePath)` gives a fresh page whose
// console errors and page errors are collected in `page.problems`.
// `args` adds Chromium switches (fake media devices, for instance); `open` may set the user agent and
// run `initScript` (a function, or [function, argument]) before the page's own scripts.
async function startBrowser({ args = [] } = {}) {
  const server = await startServer();
  const browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic", ...args],
  });
  const base = `http://127.0.0.1:${server.address().port}/`;
  return {
    base,
    async open(pagePath, { viewport = { width: 1280, height: 800 }, userAgent, initScript } = {}) {
      const context = await browser.newContext(userAgent ? { viewport, userAgent } : { viewport });
      const page = await context.newPage();
      if (initScript) await page.addInitScript(...(Array.isArray(initScript) ? initScript : [initScript]));
      page.problems = [];
      page.on("console", (message) => { if (message.type() === "error") page.problems.push(message.text()); });
      page.on("pageerror", (error) => page.problems.push(String(error)));
      await page.goto(base + pagePath.replace(/^\//, ""));
      return page;
    },
    async close() {
      await browser.close();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

// Waits until the editor's ribbon is built and ready for commands; the ribbon is made by a script
// after the page loads, so it may not be there yet at the first look.
function ribbonReady(page) {
  return page.waitForFunction(() => {
    const ribbon = document.querySelector(".tarvo-slides-ribbon");
    return Boolean(ribbon) && !ribbon.classList.contains("editor-not-ready");
  });
}

module.exports = { startBrowser, ribbonReady };
