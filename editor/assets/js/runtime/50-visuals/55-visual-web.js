// Web objects: a sandboxed frame on an http or https address, else an empty frame. A page on the
// player's own origin is framed without same-origin rights, so a framed script cannot reach the player.

const WEB_SANDBOX = "allow-scripts allow-forms allow-same-origin allow-popups";

objectVisualBuilders.web = function buildWebVisual(player, object, inner) {
  const { content, style } = object;
  Object.assign(inner.style, {
    background: textOr(style.background, "#fff"),
    border: `${core.num(style.borderWidth, 1)}px solid ${textOr(style.borderColor, "#cfd8d3")}`,
    borderRadius: `${core.num(style.radius, 6)}px`,
    overflow: "hidden",
  });
  const address = webObjectAddress(content.url);
  const frame = document.createElement("iframe");
  frame.src = address;
  frame.title = textOr(content.title, textOr(object.name, "Web"));
  frame.setAttribute("sandbox", webSandboxFor(address));
  frame.referrerPolicy = "no-referrer";
  Object.assign(frame.style, { width: "100%", height: "100%", border: "0", display: "block" });
  inner.appendChild(frame);
};

function webObjectAddress(value) {
  if (typeof value !== "string") return "about:blank";
  try {
    const url = new URL(value.trim());
    return (url.protocol === "http:" || url.protocol === "https:") && url.hostname ? url.href : "about:blank";
  } catch {
    return "about:blank";
  }
}

function webSandboxFor(address) {
  if (address === "about:blank") return WEB_SANDBOX;
  const sameOrigin = new URL(address).origin === window.location.origin;
  return sameOrigin ? WEB_SANDBOX.replace(" allow-same-origin", "") : WEB_SANDBOX;
}
