// The document window's title and the edit-protection password hash: the title is composed from the
// document's state; the hash is what the document stores for its protection password and checks a
// password against (SHA-256 where the page has it, a marked FNV-1a fallback where it does not).

ui.documentWindowTitle = documentWindowTitle;
ui.protectionPasswordHash = protectionPasswordHash;
ui.verifyProtectionPassword = verifyProtectionPassword;

function documentWindowTitle(state) {
  const info = state && typeof state === "object" ? state : {};
  const title = typeof info.title === "string" && info.title.trim() ? info.title.trim() : "Untitled";
  const appName = typeof info.appName === "string" ? info.appName.trim() : "";
  let text = `${info.dirty ? "\u2022 " : ""}${title}`;
  if (appName) text += ` \u2014 ${appName}`;
  if (info.saving) text += " \u2014 Saving\u2026";
  if (info.recovered) text += " \u2014 Recovered";
  if (info.readOnly) text += " \u2014 Read-only";
  return text;
}

async function protectionPasswordHash(password) {
  const text = password === null || password === undefined ? "" : String(password);
  if (!text) return "";
  try {
    const subtle = globalThis.crypto && globalThis.crypto.subtle;
    if (!subtle || typeof subtle.digest !== "function") throw new Error("no digest");
    const digest = await subtle.digest("SHA-256", new TextEncoder().encode(text));
    return [...new Uint8Array(digest)].map((byte) => byte.toString(16).padStart(2, "0")).join("");
  } catch {
    return `fallback-${protectionFallbackHash(text)}`;
  }
}

async function verifyProtectionPassword(password, storedHash) {
  const stored = typeof storedHash === "string" ? storedHash : "";
  const text = password === null || password === undefined ? "" : String(password);
  if (!stored) return text === "";
  return (await protectionPasswordHash(text)) === stored;
}

// ---- helpers

// 32-bit FNV-1a over the UTF-16 code units, as 8 lower-case hex digits.
function protectionFallbackHash(text) {
  let hash = 0x811c9dc5;
  for (let index = 0; index < text.length; index += 1) {
    hash ^= text.charCodeAt(index);
    hash = Math.imul(hash, 0x01000193) >>> 0;
  }
  return hash.toString(16).padStart(8, "0");
}
