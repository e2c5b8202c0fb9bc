// Address rules shared by the link dialog, the inspector's web and video fields and the document
// normaliser: web and e-mail addresses, file link targets, action links and video embed addresses.

const ACTION_LINK_TYPES = Object.freeze(["web", "email", "slide", "file"]);
const ACTION_LINK_COMMANDS = Object.freeze(["previous-page", "next-page", "first-page", "last-page",
  "last-visited-page", "hide", "stop", "fade-out", "none", "sound", "verb"]);
// link type -> the rule its target is written by; a slide's target is kept as given.
const LINK_TARGET_NORMALIZERS = new Map([
  ["web", (target) => normalizeWebUrl(target)], ["email", normalizeEmailLink], ["file", normalizeFileLinkTarget],
]);

// The object kinds' web address rule (a web page's address, a film's embedded one).
function normalizeWebUrl(value, options = {}) {
  return objectKinds.normaliseWebAddress(value, options);
}

function normalizeEmailLink(value) {
  const text = value === null || value === undefined ? "" : String(value).trim();
  if (!text) return "";
  const address = /^mailto:/i.test(text) ? text : `mailto:${text}`;
  const parsed = parseAddress(address);
  if (!parsed || parsed.protocol !== "mailto:") return "";
  let mailbox;
  try {
    mailbox = decodeURIComponent(parsed.pathname).trim();
  } catch {
    return "";
  }
  if (!mailbox || !mailbox.includes("@") || /[\r\n]/.test(mailbox)) return "";
  return address;
}

function normalizeFileLinkTarget(value) {
  const text = value === null || value === undefined ? "" : String(value).trim();
  if (!text) return "";
  const scheme = /^([a-z][a-z0-9+.-]*):/i.exec(text);
  // A drive letter ("C:\...") is a path, not a scheme.
  if (scheme && scheme[1].length > 1 && scheme[1].toLowerCase() !== "file") return "";
  return text;
}

function normalizeActionLink(value) {
  if (!ruleIsRecord(value)) return null;
  const link = { ...value };
  link.type = ruleChoice(link.type, ACTION_LINK_TYPES, "web");
  const action = typeof link.action === "string" ? link.action.trim().toLowerCase() : "";
  if (action) link.action = action;
  else delete link.action;
  const target = link.target === null || link.target === undefined ? "" : String(link.target).trim();
  if (action && ACTION_LINK_COMMANDS.includes(action)) {
    link.target = target;
    return link;
  }
  const normalizeTarget = LINK_TARGET_NORMALIZERS.get(link.type);
  link.target = normalizeTarget ? normalizeTarget(target) : target;
  link.name = link.name === null || link.name === undefined ? "" : String(link.name);
  return link.target ? link : null;
}

function normalizeEmbedUrl(value) {
  const text = value === null || value === undefined ? "" : String(value).trim();
  if (!text) return "";
  const parsed = parseAddress(text);
  if (!parsed) return "";
  const host = parsed.hostname.toLowerCase().replace(/^www\./, "");
  const firstSegment = parsed.pathname.split("/").filter(Boolean)[0] || "";
  if (host === "youtube.com" || host === "m.youtube.com") {
    // An address that is already a player address stays one, so normalising twice changes nothing.
    if (firstSegment === "embed") return parsed.pathname.split("/").filter(Boolean)[1] ? parsed.href : "";
    const videoId = parsed.searchParams.get("v");
    return videoId ? `https://www.youtube.com/embed/${encodeURIComponent(videoId)}` : "";
  }
  if (host === "youtu.be") return firstSegment ? `https://www.youtube.com/embed/${encodeURIComponent(firstSegment)}` : "";
  if (host === "player.vimeo.com") return firstSegment === "video" ? parsed.href : "";
  if (host === "vimeo.com") return firstSegment ? `https://player.vimeo.com/video/${encodeURIComponent(firstSegment)}` : "";
  return parsed.protocol === "http:" || parsed.protocol === "https:" ? parsed.href : "";
}

// ---- helpers

function parseAddress(text) {
  try {
    return new URL(text);
  } catch {
    return null;
  }
}
