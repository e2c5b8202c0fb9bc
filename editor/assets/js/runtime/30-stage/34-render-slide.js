// Rendering one slide: the stage's background, the master page, and the objects in five stacking passes
// (master, slide objects that stand in for master objects, the slide's own, those that stand in for top
// master objects, top master objects), then the animation sequence, the counter, the visited set,
// automatic advance and the change notifications.

const STACK_BASE_MASTER = 0;
const STACK_BASE_SLIDE = 10000;
const STACK_BASE_TOP = 20000;

function renderSlide(player, index, { withoutTransition = false } = {}) {
  if (player.destroyed) return;
  const slides = player.project.slides;
  clearPlayerTimeout(player, player.autoAdvanceTimer);
  player.autoAdvanceTimer = 0;
  cancelSequence(player);
  cancelTrackedAnimations(player);

  const target = core.clamp(Math.round(core.num(index, 0)), 0, slides.length - 1);
  if (player.hasRendered && target !== player.currentIndex) player.previousIndex = player.currentIndex;
  player.currentIndex = target;
  player.hasRendered = true;
  const slide = slides[target];

  const stage = player.stage;
  releaseSlide(player);
  stage.replaceChildren();
  stage.setAttribute("role", "region");
  const label = textOr(slide.name, pageNumberName(target + 1));
  stage.setAttribute("aria-label", label);
  if (player.settings.accessibility.announcePageChanges !== false) player.live.textContent = label;

  paintStageBackground(player, slide.background);
  startSlideTransition(player, slide.transition, withoutTransition);

  const master = resolveMaster(player.project, slide);
  layoutLinkedText(player, slide, master);
  for (const pass of objectPasses(slide, master)) appendObjects(player, pass);
  prepareSequence(player, slide);

  updateNavigationState(player);
  player.visited.add(slide.id);
  if (slide.autoAdvance > 0) {
    player.autoAdvanceTimer = playerTimeout(player, () => {
      player.autoAdvanceTimer = 0;
      goRelative(player, 1);
    }, slide.autoAdvance * 1000);
  }
  if (player.callbacks.onSlideChange) player.callbacks.onSlideChange(target, slide);
  notifyStateSoon(player);
  scheduleFit(player, 3);
}

// The stage's class restarts the transition's keyframes; the serial number keeps the fallback timer of
// an earlier transition from removing a newer one's class.
function startSlideTransition(player, transition, withoutTransition) {
  const stage = player.stage;
  const serial = ++player.transitionSerial;
  stage.className = "tarvo-runtime-stage";
  stage.style.animationDuration = "";
  const type = transition && transition.type;
  if (player.reducedMotion || withoutTransition || !type || type === "none") return;
  void stage.offsetWidth;
  const duration = Math.max(0.05, core.num(transition.duration, 0.35));
  stage.classList.add(`runtime-slide-${type}`);
  stage.style.animationDuration = `${duration}s`;
  const finish = () => {
    if (serial !== player.transitionSerial || player.destroyed) return;
    stage.className = "tarvo-runtime-stage";
    stage.style.animationDuration = "";
  };
  const onEnd = (event) => {
    if (event.target !== stage) return;
    stage.removeEventListener("animationend", onEnd);
    finish();
  };
  stage.addEventListener("animationend", onEnd);
  playerTimeout(player, () => {
    stage.removeEventListener("animationend", onEnd);
    finish();
  }, Math.max(80, duration * 1000 + 80));
}

function resolveMaster(project, slide) {
  if (slide.masterPageId === "none") return null;
  if (slide.masterPageId === project.master.id) return project.master;
  return project.masterPages.find((page) => page.id === slide.masterPageId) || project.master;
}

// The five passes, each with its objects, its stacking base and the list its objects look their
// companions up in (connector ends, wrap obstacles, path targets).
function objectPasses(slide, master) {
  const slideObjects = slide.objects;
  const standsInFor = (object) => Boolean(master) && object.masterOverrideMasterPageId === master.id
    && typeof object.masterOverrideOf === "string" && object.masterOverrideOf !== "";
  const overridden = new Set(slideObjects.filter(standsInFor).map((object) => object.masterOverrideOf));
  const fromMaster = (list) => list.filter((object) => !overridden.has(object.id));
  const masterList = master ? master.objects.concat(master.topObjects) : [];
  const scoped = (scope) => slideObjects.filter((object) => object.masterOverrideScope === scope && standsInFor(object));
  const own = slideObjects.filter((object) => object.masterOverrideScope !== "master" && object.masterOverrideScope !== "masterTop");
  return [
    { objects: master ? fromMaster(core.rootObjects(master.objects)) : [], base: STACK_BASE_MASTER, list: masterList },
    { objects: scoped("master"), base: STACK_BASE_MASTER, list: slideObjects },
    { objects: own, base: STACK_BASE_SLIDE, list: slideObjects },
    { objects: scoped("masterTop"), base: STACK_BASE_TOP, list: slideObjects },
    { objects: master ? fromMaster(core.rootObjects(master.topObjects)) : [], base: STACK_BASE_TOP, list: masterList },
  ];
}

function appendObjects(player, { objects, base, list }) {
  const roots = new Set(core.rootObjects(list));
  const drawn = objects
    .filter((object) => roots.has(object) && !objectKinds.kindCan(object, "isNote"))
    .map((object, order) => ({ object, order }))
    .sort((a, b) => core.num(a.object.z, 0) - core.num(b.object.z, 0) || a.order - b.order)
    .map((entry) => entry.object);
  for (const object of drawn) {
    let element;
    try {
      element = buildObjectElement(player, object, base, list);
    } catch (error) {
      console.error(`${RUNTIME_LOG}: object render failed`, object.id || object.name || object.type, error);
      continue;
    }
    player.stage.appendChild(element);
  }
}

function paintStageBackground(player, raw) {
  const background = normalizeBackground(raw);
  const style = player.stage.style;
  style.backgroundColor = background.color || "#ffffff";
  if (background.fillType === "gradient") {
    style.background = fillPaint(background, background.color, { width: player.settings.width, height: player.settings.height });
    style.backgroundColor = background.color || "#ffffff";
    style.backgroundSize = "100% 100%";
    style.backgroundPosition = "center";
    style.backgroundRepeat = "no-repeat";
  } else if (background.fillType === "image" && background.image) {
    style.backgroundImage = `url("${background.image.replace(/"/g, "\\\"")}")`;
    style.backgroundPosition = "center";
    style.backgroundRepeat = "no-repeat";
    style.backgroundSize = background.fit === "fill" ? "100% 100%" : background.fit;
  } else {
    style.backgroundImage = "none";
    style.backgroundSize = "";
    style.backgroundRepeat = "";
    style.backgroundPosition = "";
  }
}

function updateNavigationState(player) {
  const count = player.project.slides.length;
  const index = player.currentIndex;
  player.counter.textContent = `${index + 1} / ${count}`;
  const loop = player.settings.loop === true;
  player.previousButton.disabled = !loop && index === 0;
  player.nextButton.disabled = !loop && index === count - 1;
}
