// Web pages: a sandboxed frame on an http or https address, else an empty frame. A page on the
// showing page's own origin is framed without same-origin rights, so a framed script cannot reach it.

const WEB_SANDBOX = "allow-scripts allow-forms allow-same-origin allow-popups";

function drawWebView(element, object) {
  const content = isRecord(object.content) ? object.content : {};
  const style = isRecord(object.style) ? object.style : {};
  element.classList.add("web-frame-content");
  Object.assign(element.style, {
    background: textOr(style.background, "#fff"),
    border: `${Math.max(0, numberOr(style.borderWidth, 1))}px solid ${textOr(style.borderColor, "#cfd8d3")}`,
    borderRadius: `${numberOr(style.radius, 6)}px`,
    overflow: "hidden",
  });
  const address = webFrameAddress(content.url);
  const frame = document.createElement("iframe");
  frame.src = address;
  frame.title = textOr(content.title, textOr(object.name, "Web"));
  frame.setAttribute("sandbox", address !== "about:blank" && new URL(address).origin === root.location.origin
    ? WEB_SANDBOX.replace(" allow-same-origin", "") : WEB_SANDBOX);
  frame.referrerPolicy = "no-referrer";
  Object.assign(frame.style, { width: "100%", height: "100%", border: "0", display: "block" });
  element.appendChild(frame);
}

function webFrameAddress(value) {
  if (typeof value !== "string") return "about:blank";
  try {
    const url = new URL(value.trim());
    return (url.protocol === "http:" || url.protocol === "https:") && url.hostname ? url.href : "about:blank";
  } catch {
    return "about:blank";
  }
}

// An http or https address with a host; without a scheme it is taken as https. A blank or unusable one
// is "" or, where a placeholder is asked for, "https://" (which "http://" keeps).
function normaliseWebAddress(value, { placeholder = false } = {}) {
  const text = value === null || value === undefined ? "" : String(value).trim();
  if (!text) return placeholder ? "https://" : "";
  if (placeholder) {
    const bare = /^(https?):\/\/?$/i.exec(text);
    if (bare) return `${bare[1].toLowerCase()}://`;
  }
  let parsed = null;
  try {
    parsed = new URL(/^[a-z][a-z0-9+.-]*:/i.test(text) ? text : `https://${text}`);
  } catch {
    // An address the browser cannot read is no address.
  }
  if (parsed && (parsed.protocol === "http:" || parsed.protocol === "https:") && parsed.hostname) return parsed.href;
  return placeholder ? "https://" : "";
}

function normaliseWeb(object) {
  const { content, style } = object;
  content.url = normaliseWebAddress(content.url, { placeholder: true });
  content.title = storedText(content.title);
  style.borderWidth = Math.max(0, storedNumber(style.borderWidth, 1));
  style.borderColor = hexColor(style.borderColor, "#cfd8d3");
  style.radius = Math.max(0, storedNumber(style.radius, 6));
}

defineKind("web", { defaultSize: [640, 360], capabilities: { showsWebPage: true }, view: drawWebView,
  normaliseFirst: normaliseWeb });
