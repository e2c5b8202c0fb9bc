// Where each slide card stands to the slide list's view, as two watchers report it: out of sight (beyond
// the view and one view's height around it), or in sight but out of view. A card not reported on yet
// counts as in view. Cards that come into sight or view are drawn then, and cards a pass left waiting
// (out of view, or not showing the slide being edited) are drawn after the next frame.

let slideCardsOutOfSight = new WeakSet();
let slideCardsOutOfView = new WeakSet();
// {root, sight, view}: the list the watchers observe and the two of them.
let slideCardWatchers = null;
// The cards the watchers already observe: each is handed to them once.
let slideCardsWatched = new WeakSet();
// Ids of slides whose cards wait to be drawn after the next frame.
const slideThumbnailsWaiting = new Set();

function watchSlideCard(card) {
  if (typeof IntersectionObserver !== "function") return;
  const list = els.slidesList || document.getElementById("slidesList");
  if (!slideCardWatchers || slideCardWatchers.root !== list) {
    if (slideCardWatchers) {
      slideCardWatchers.sight.disconnect();
      slideCardWatchers.view.disconnect();
    }
    slideCardsOutOfSight = new WeakSet();
    slideCardsOutOfView = new WeakSet();
    slideCardWatchers = {
      root: list,
      sight: new IntersectionObserver((changes) => onSlideCardsReported(changes, slideCardsOutOfSight), { root: list, rootMargin: "100%" }),
      view: new IntersectionObserver((changes) => onSlideCardsReported(changes, slideCardsOutOfView), { root: list }),
    };
    slideCardsWatched = new WeakSet();
  }
  if (slideCardsWatched.has(card)) return;
  slideCardsWatched.add(card);
  slideCardWatchers.sight.observe(card);
  slideCardWatchers.view.observe(card);
}

function waitToDrawSlideThumbnail(slideId) {
  slideThumbnailsWaiting.add(slideId);
  runAfterNextPaint(drawWaitingSlideThumbnails);
}

// ---- helpers

function onSlideCardsReported(changes, outside) {
  const arrived = [];
  for (const change of changes) {
    if (!change.isIntersecting) {
      outside.add(change.target);
      continue;
    }
    outside.delete(change.target);
    arrived.push(change.target.getAttribute("data-slide-id"));
  }
  drawSlideThumbnails(arrived);
}

// Brings the pictures of these slides' cards up to date (those still out of sight wait on).
function drawWaitingSlideThumbnails() {
  drawSlideThumbnails([...slideThumbnailsWaiting]);
}

function drawSlideThumbnails(slideIds) {
  let pass = null;
  for (const slideId of slideIds) {
    slideThumbnailsWaiting.delete(slideId);
    const entry = slideCardCache.get(slideId);
    const index = project ? project.slides.findIndex((slide) => slide.id === slideId) : -1;
    if (!entry || index < 0) continue;
    const slide = project.slides[index];
    pass = pass || thumbnailPass();
    syncSlideThumbnail(entry, slide, index, assignedMasterPage(slide), pass);
  }
  if (pass) scheduleSlideThumbnailScales();
}
