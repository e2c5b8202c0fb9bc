// The action link of an object: whether it can act (a command, or a target that passes its kind's
// check), how the element presents itself (pointer, tab stop, role), and what a click, Enter or Space
// does. A click on a linked object never reaches the slide.

const COMMAND_ACTIONS = Object.freeze(["previous-page", "next-page", "first-page", "last-page", "last-visited-page",
  "hide", "stop", "fade-out", "none", "sound", "verb"]);
const FADE_OUT_MS = 350;

objectConstructionSteps.wireLinkAction = function wireLinkAction(player, object, outer) {
  const link = resolveActionLink(object);
  if (!link) return;
  outer.classList.add("runtime-linked-object");
  outer.style.cursor = "pointer";
  if (!outer.hasAttribute("tabindex") || outer.tabIndex < 0) outer.tabIndex = 0;
  outer.setAttribute("role", COMMAND_ACTIONS.includes(link.action) ? "button" : "link");
  outer.addEventListener("click", (event) => {
    event.preventDefault();
    event.stopPropagation();
    runObjectAction(player, object, outer, link);
  });
  outer.addEventListener("keydown", (event) => {
    if (event.target !== outer || (event.key !== "Enter" && event.key !== " ")) return;
    event.preventDefault();
    event.stopPropagation();
    outer.click();
  });
};

// The object's link with its effective action and accepted target, or null when it cannot act.
function resolveActionLink(object) {
  const raw = isRecord(object.content) && isRecord(object.content.actionLink) ? object.content.actionLink : null;
  if (!raw) return null;
  const kind = (typeof raw.type === "string" && raw.type ? raw.type : "web").toLowerCase();
  const rawTarget = typeof raw.target === "string" ? raw.target : "";
  const stated = typeof raw.action === "string" ? raw.action.toLowerCase() : "";
  const action = stated || (rawTarget ? "show" : "");
  const link = { kind, action, rawTarget, target: "", soundSrc: textOr(raw.soundSrc, ""), verb: typeof raw.verb === "string" ? raw.verb : "" };
  if (COMMAND_ACTIONS.includes(action)) return link;
  link.target = acceptedActionTarget(kind, rawTarget);
  return link.target && action ? link : null;
}

function acceptedActionTarget(kind, target) {
  const parsed = parsedAddress(target);
  if (kind === "web") {
    return parsed && (parsed.protocol === "http:" || parsed.protocol === "https:") && parsed.hostname ? parsed.href : "";
  }
  if (kind === "email") {
    return parsed && parsed.protocol === "mailto:" && parsed.pathname.includes("@") && !/[\r\n]/.test(target) ? target : "";
  }
  if (kind === "file") return target.trim() && (!parsed || parsed.protocol === "file:") ? target : "";
  if (kind === "slide") return target.trim();
  return "";
}

function parsedAddress(text) {
  try {
    return new URL(text);
  } catch {
    return null;
  }
}

function runObjectAction(player, object, outer, link) {
  if (player.destroyed) return;
  const action = link.action;
  if (action === "none") return;
  if (action === "previous-page") goRelative(player, -1);
  else if (action === "next-page") goRelative(player, 1);
  else if (action === "first-page") showSlide(player, 0);
  else if (action === "last-page") showSlide(player, player.project.slides.length - 1);
  else if (action === "last-visited-page") {
    if (player.previousIndex >= 0) showSlide(player, player.previousIndex);
  } else if (action === "hide") outer.style.visibility = "hidden";
  else if (action === "fade-out") fadeOutObject(player, outer);
  else if (action === "stop") stopPresentation(player);
  else if (action === "sound") playActionSound(player, object, link);
  else if (action === "verb") callQuietly(player.callbacks.onPresentationVerb, { object, link, verb: link.verb, target: link.rawTarget });
  else if (link.kind === "slide") {
    const index = player.project.slides.findIndex((slide) => slide.id === link.target);
    if (index >= 0) showSlide(player, index);
  } else if (action === "show" || action === "execute") openActionTarget(link.target);
}

function fadeOutObject(player, outer) {
  const visual = outer.querySelector(":scope > .runtime-object-visual") || outer;
  const animation = animateTracked(player, visual, [{ opacity: 1 }, { opacity: 0 }], { duration: FADE_OUT_MS, fill: "forwards" });
  if (!animation) {
    outer.style.visibility = "hidden";
    return;
  }
  animation.addEventListener("finish", () => { outer.style.visibility = "hidden"; });
}

function stopPresentation(player) {
  if (document.fullscreenElement && typeof document.exitFullscreen === "function") document.exitFullscreen().catch(() => {});
  callQuietly(player.callbacks.onStop);
}

// The host's handler may play the sound itself; otherwise only sounds carried in the document play here,
// once, and the listener's "off" setting silences them too.
function playActionSound(player, object, link) {
  const src = link.soundSrc || link.rawTarget;
  if (callQuietly(player.callbacks.onPresentationSound, { object, link, src }) === true) return;
  if (!/^(data:audio\/|blob:)/i.test(src)) return;
  const audio = new Audio(src);
  audio.muted = player.audioOff;
  // Held only while it plays: every click makes a new element, and keeping each until destroy would
  // keep every sound the show has clicked.
  player.actionSounds.add(audio);
  audio.addEventListener("ended", () => player.actionSounds.delete(audio), { once: true });
  Promise.resolve(audio.play()).catch(() => {});
}

function openActionTarget(target) {
  const platform = window.TarvoPlatform;
  if (!platform) return;
  Promise.resolve(platform.openExternal(target)).catch((error) => console.warn(`${RUNTIME_LOG}: link`, error));
}

function callQuietly(callback, ...values) {
  if (typeof callback !== "function") return undefined;
  try {
    return callback(...values);
  } catch {
    return undefined;
  }
}
