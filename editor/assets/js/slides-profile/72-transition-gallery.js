// The Slide tab's transition gallery: six cards in a row and a menu of the other sixteen in four
// sections, each card a command control that sets the slide's transition.

const TRANSITIONS = Object.freeze({
  none: ["transitionNone", "None"], fade: ["fade", "Fade"], dissolve: ["dissolve", "Dissolve"],
  "push-left": ["pushLeft", "Push left"], "push-right": ["pushRight", "Push right"], "push-up": ["pushUp", "Push up"],
  "push-down": ["pushDown", "Push down"], "wipe-left": ["wipeLeft", "Wipe left"], "wipe-right": ["wipeRight", "Wipe right"],
  "wipe-up": ["wipeUp", "Wipe up"], "wipe-down": ["wipeDown", "Wipe down"],
  "split-horizontal": ["splitHorizontal", "Split horizontal"], "split-vertical": ["splitVertical", "Split vertical"],
  "slide-left": ["slideLeftAnimation", "Slide left"], "slide-right": ["slideRightAnimation", "Slide right"],
  "slide-up": ["slideUp", "Slide up"], "slide-down": ["slideDown", "Slide down"], zoom: ["zoomAnimation", "Zoom in"],
  "zoom-out": ["zoomOut", "Zoom out"], blur: ["blurAnimation", "Blur"], "flip-x": ["flipHorizontal", "Flip Horizontal"],
  "flip-y": ["flipVertical", "Flip Vertical"],
});
const FEATURED_TRANSITIONS = Object.freeze(["none", "dissolve", "fade", "zoom", "zoom-out", "blur"]);
const TRANSITION_SECTIONS = Object.freeze([
  ["transitionPush", "Push", ["push-left", "push-right", "push-up", "push-down"]],
  ["transitionWipe", "Wipe", ["wipe-left", "wipe-right", "wipe-up", "wipe-down"]],
  ["transitionSlide", "Slide", ["slide-left", "slide-right", "slide-up", "slide-down"]],
  ["transitionSplitFlip", "Split and flip", ["split-horizontal", "split-vertical", "flip-x", "flip-y"]],
]);
const DIRECTION_SYMBOLS = Object.freeze({ left: "←", right: "→", up: "↑", down: "↓" });
const EFFECT_SYMBOLS = Object.freeze({ none: "–", fade: "◐", dissolve: "▧", zoom: "⤢", split: "⇆", blur: "◌", flip: "↻" });
const SHRINK_ICON = "<svg viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"currentColor\" stroke-width=\"2\" stroke-linecap=\"round\" "
  + "stroke-linejoin=\"round\" aria-hidden=\"true\"><path d=\"M4 4l6 6M10 5v5H5M20 20l-6-6M14 19v-5h5\"/></svg>";

// The featured row, its more button and the menu with the sections.
function transitionGallery() {
  const effect = translate("transitionEffect", "Effect");
  const row = element("div", "slidora-transition-featured", { role: "group", "aria-label": effect, "data-i18n-aria-label": "transitionEffect" });
  row.append(...FEATURED_TRANSITIONS.map(transitionCard));
  const more = element("button", ["office-icon-button", "slidora-transition-more"], { type: "button", title: effect, "aria-label": effect,
    "data-i18n-title": "transitionEffect", "data-i18n-aria-label": "transitionEffect", "data-office-menu": "slide-transition-list",
    "data-tarvo-no-caret": "1", "aria-haspopup": "true", "aria-expanded": "false" });
  more.append(iconNode("chevron-down"));
  const menu = element("div", ["office-popup-menu", "slidora-transition-menu", "hidden"], { role: "group", "aria-label": effect,
    "data-office-popup": "slide-transition-list" });
  for (const [key, fallback, values] of TRANSITION_SECTIONS) {
    const section = element("section", "slidora-transition-section");
    const heading = element("h3", "", { "data-i18n": key });
    heading.textContent = translate(key, fallback);
    const grid = element("div", "slidora-transition-grid");
    grid.append(...values.map(transitionCard));
    section.append(heading, grid);
    menu.append(section);
  }
  const wrap = element("div", "slidora-transition-gallery");
  wrap.append(row, more, menu);
  return wrap;
}

// Pressed when the card's value is the current slide's transition.
function mirrorTransitionCards(state) {
  if (!ribbonRoot) return;
  const current = typeof state.slideTransition === "string" && state.slideTransition ? state.slideTransition : "none";
  for (const card of ribbonRoot.querySelectorAll("[data-transition-card]")) {
    const pressed = card.getAttribute("data-transition-card") === current;
    card.classList.toggle("active", pressed);
    card.setAttribute("aria-pressed", String(pressed));
  }
}

// ---- helpers

function transitionCard(value) {
  const [key, fallback] = TRANSITIONS[value];
  const caption = translate(key, fallback);
  const effect = value.split("-")[0];
  const card = element("button", ["slidora-transition-card", `slidora-transition-${effect}`], { type: "button",
    "data-slides-command": "slide-transition", "data-command-payload": JSON.stringify({ value }), "data-transition-card": value,
    title: caption, "data-i18n-title": key, "aria-pressed": "false" });
  const thumb = element("span", "slidora-transition-thumb", { "aria-hidden": "true" });
  const symbol = element("span", "slidora-transition-symbol");
  if (value === "zoom-out") {
    const shrink = element("span", "slidora-transition-shrink");
    shrink.innerHTML = SHRINK_ICON;
    symbol.append(shrink);
  } else {
    symbol.textContent = transitionSymbol(value, effect);
  }
  thumb.append(element("span", "slidora-transition-sheet"), symbol);
  const name = element("span", "slidora-transition-name", { "data-i18n": key });
  name.textContent = caption;
  card.append(thumb, name);
  return card;
}

function transitionSymbol(value, effect) {
  const direction = value.slice(value.lastIndexOf("-") + 1);
  if (value.includes("-") && DIRECTION_SYMBOLS[direction]) return DIRECTION_SYMBOLS[direction];
  if (value === "split-vertical") return "⇅";
  return EFFECT_SYMBOLS[effect] || "";
}
