// The element tree of one drawn object: an outer element that carries position, size, opacity,
// rotation, flips, stacking and blend mode; a visual element inside it that animations move; and an
// inner element that holds the content and its effect filter. Construction runs in a fixed order:
// computed geometry, the three elements, the effect filter, the type's visual, the accessibility
// decoration, then the link action and the entrance animation. A type with no visual builder shows its
// empty frame.

// type -> function (player, object, inner, list): fills the inner element with the type's visual.
const objectVisualBuilders = {};
// What a shared view of the object kinds' registry needs of the player: its translated texts (and, per
// player, the played document's type).
const RUNTIME_KIND_VIEW_CONTEXT = Object.freeze({ translate });
// type -> function (player): the context of a kind whose view needs more of the player (media play).
const playerViewContexts = {};

// The kinds with one view for every surface are drawn through it, as the editor's canvas draws them.
for (const kind of objectKinds.KINDS) {
  const view = objectKinds.kindView(kind);
  if (!view) continue;
  objectVisualBuilders[kind] = (player, object, inner) => view(inner, object, {
    ...(playerViewContexts[kind] ? playerViewContexts[kind](player) : RUNTIME_KIND_VIEW_CONTEXT),
    typography: player.settings.typographyDefaults,
  });
}

// type -> function (player, object, list): the object as drawn, for types whose box is computed from
// other objects (connectors attached to their ends).
const objectGeometryResolvers = {};
// type -> function (player, object): the inner element's filter, for types with a render style of their
// own (pictures).
const objectEffectFilters = {};
// The last two construction steps, filled by the modules that own them: (player, object, outer).
const objectConstructionSteps = { wireLinkAction: null, startEntrance: null };

function buildObjectElement(player, raw, zBase, list) {
  const resolveGeometry = objectGeometryResolvers[raw.type];
  const object = resolveGeometry ? resolveGeometry(player, raw, list) : raw;
  const outer = document.createElement("div");
  outer.className = "tarvo-runtime-object";
  outer.dataset.objectId = object.id;
  outer.dataset.type = object.type || "shape";
  const visual = document.createElement("div");
  visual.className = "runtime-object-visual";
  const inner = document.createElement("div");
  inner.className = "runtime-inner";
  visual.appendChild(inner);
  outer.appendChild(visual);
  applyObjectFrameStyle(outer, object, zBase);
  const filterOf = objectEffectFilters[object.type];
  inner.style.filter = filterOf ? filterOf(player, object) : objectEffectFilter(object.style);
  const builder = objectVisualBuilders[object.type];
  if (builder) builder(player, object, inner, list);
  decorateObjectAccessibility(outer, inner, object);
  for (const step of [objectConstructionSteps.wireLinkAction, objectConstructionSteps.startEntrance]) {
    if (typeof step === "function") step(player, object, outer);
  }
  return outer;
}

function applyObjectFrameStyle(outer, object, zBase) {
  const style = isRecord(object.style) ? object.style : {};
  outer.style.left = `${core.num(object.x, 0)}px`;
  outer.style.top = `${core.num(object.y, 0)}px`;
  outer.style.width = `${Math.max(1, core.num(object.width, 1))}px`;
  outer.style.height = `${Math.max(1, core.num(object.height, 1))}px`;
  outer.style.opacity = String(numberIn(object.opacity, 1, 0, 1));
  outer.style.transform = `rotate(${core.num(object.rotation, 0)}deg) scale(${style.flipX === true ? -1 : 1}, ${style.flipY === true ? -1 : 1})`;
  outer.style.zIndex = String(core.objectStackZ(object, zBase));
  outer.style.mixBlendMode = choiceOr(style.blendMode, BLEND_MODES, "normal");
  if (object.visible === false) outer.classList.add("hidden-runtime-object");
  if (typeof object.tooltip === "string" && object.tooltip) {
    outer.dataset.tooltip = object.tooltip;
    outer.dataset.tooltipPosition = textOr(object.tooltipPosition, "top");
  }
  outer.removeAttribute("title");
}
