// A jsdom page with what the archive and evidence modules need of a web view (text coding, Web Crypto,
// optionally a raw-DEFLATE decompression stream) and a stand-in for the host's signing service built
// on Node's Ed25519.
"use strict";

const crypto = require("node:crypto");
const zlib = require("node:zlib");
const { loadScripts } = require("./page-loader");

const OFFICE = "editor/assets/js/tarvo-office/";
const ARCHIVE_SCRIPTS = [
  `${OFFICE}tarvo-package-core.js`,
  `${OFFICE}tarvo-student-owner.js`,
  `${OFFICE}tarvo-entry-stream.js`,
  `${OFFICE}tarvo-zunda-package-browser.js`,
  `${OFFICE}tarvo-zunda-schema.js`,
];

const EDITOR_OPTIONS = Object.freeze({
  schema: "tarvo.slidora",
  version: 1,
  mime: "application/vnd.tarvo.slidora+zip",
  app: "Tarvo Slidora",
  kind: "presentation",
  contentPath: "presentation.json",
});

function sha256Hex(value) {
  return crypto.createHash("sha256").update(value).digest("hex");
}

// One signing identity per fake host, as the host keeps one per user account.
function createSigningIdentity() {
  const { publicKey, privateKey } = crypto.generateKeyPairSync("ed25519");
  const publicSpki = publicKey.export({ type: "spki", format: "pem" });
  return { publicKey, privateKey, publicSpki, signerId: sha256Hex(publicSpki).slice(0, 24) };
}

// The host's evidence commands: identity by signer id, signing with the matching key, a check of any
// public key, and the digest of a content entry's bytes. `calls` counts each command; `failVerify` makes the check fail as a broken channel would.
function createHostEvidence(identity = createSigningIdentity()) {
  const host = {
    identity,
    calls: { identity: 0, sign: 0, verify: 0, sha256: 0 },
    failVerify: false,
    service: {
      async identity(signerId) {
        host.calls.identity += 1;
        if (signerId && signerId !== identity.signerId) throw new Error("The Tarvo Slidora signing identity is unavailable.");
        return { signerId: identity.signerId, publicSpki: identity.publicSpki };
      },
      async sign(signerId, payload) {
        host.calls.sign += 1;
        if (signerId !== identity.signerId) throw new Error("The Tarvo Slidora signing identity is unavailable.");
        return crypto.sign(null, Buffer.from(payload, "utf8"), identity.privateKey).toString("base64");
      },
      async sha256(bytes) {
        host.calls.sha256 += 1;
        return sha256Hex(bytes);
      },
      async verify(publicKey, signature, payload) {
        host.calls.verify += 1;
        if (host.failVerify) throw new Error("The host is not answering.");
        try {
          const signatureBytes = Buffer.from(signature, "base64");
          if (signatureBytes.length !== 64) return false;
          return crypto.verify(null, Buffer.from(payload, "utf8"), crypto.createPublicKey(publicKey), signatureBytes);
        } catch {
          return false;
        }
      },
    },
  };
  return host;
}

// The desktop host's script interface as far as the archive uses it: bytes cross by token, and the
// host inflates a DEFLATE entry to no more than its declared size.
function createHostInterface() {
  const calls = [];
  const held = new Map();
  const hold = (bytes) => {
    const token = `token-${held.size + 1}`;
    held.set(token, bytes);
    return token;
  };
  return {
    calls,
    sendBytes: async (bytes) => hold(Buffer.from(bytes)),
    receiveBytes: async (token) => new Uint8Array(held.get(token)),
    invoke: async (command, args) => {
      calls.push({ command, args });
      if (command !== "decompress_package_entry") throw new Error(`Unknown command ${command}`);
      let out;
      try {
        out = zlib.inflateRawSync(held.get(args.encodedToken), { maxOutputLength: args.size + 1 });
      } catch (error) {
        throw new Error(error instanceof RangeError ? "Damaged archive entry size." : "corrupt deflate stream");
      }
      if (out.length !== args.size) throw new Error("Damaged archive entry size.");
      return { entryToken: hold(out) };
    },
  };
}

function installWebView(window, { decompressionStream = false } = {}) {
  window.TextEncoder = TextEncoder;
  window.TextDecoder = TextDecoder;
  Object.defineProperty(window, "crypto", { value: crypto.webcrypto, configurable: true });
  if (decompressionStream) window.DecompressionStream = DecompressionStream;
}

// A page with the archive modules; `host` (from createHostEvidence) becomes TarvoHostEvidence.
function archivePage({ host = createHostEvidence(), hostInterface = null, decompressionStream = false, scripts = ARCHIVE_SCRIPTS } = {}) {
  const window = loadScripts(scripts, {
    html: "<!doctype html><html lang=\"en\"><head></head><body></body></html>",
    beforeScripts(win) {
      installWebView(win, { decompressionStream });
      if (host) win.TarvoHostEvidence = host.service;
      if (hostInterface) win.TarvoHostInterface = hostInterface;
    },
  });
  return { window, host, core: window.TarvoPackageCore, browser: window.TarvoZundaPackageBrowser };
}

// Bytes of a page-built archive as a Node buffer, and back into the page's realm.
const toBuffer = (bytes) => Buffer.from(bytes.buffer, bytes.byteOffset, bytes.byteLength);
function pageBytes(window, buffer) {
  const out = new window.Uint8Array(buffer.length);
  out.set(buffer);
  return out;
}

module.exports = {
  ARCHIVE_SCRIPTS, EDITOR_OPTIONS, OFFICE, archivePage, createHostEvidence, createHostInterface, createSigningIdentity,
  installWebView, pageBytes, sha256Hex, toBuffer,
};
