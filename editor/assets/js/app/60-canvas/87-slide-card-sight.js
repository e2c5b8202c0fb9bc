// Where each slide card stands to the slide list's view, as two watchers report it: out of sight (beyond
// the view and one view's height around it), or in sight but out of view. A new card waits for the
// watchers' first report, so a deck just opened draws the cards near the view, not all of them. A card
// that comes into view is drawn then, before any other; one that comes into sight, and cards a pass left
// waiting (out of view, or showing the slide being edited), are drawn after the next frame. They are
// drawn a slice of time a frame, so a list of large slides never holds the page for long.

let slideCardsOutOfSight = new WeakSet();
let slideCardsOutOfView = new WeakSet();
// {root, sight, view}: the list the watchers observe and the two of them.
let slideCardWatchers = null;
// The cards the watchers already observe: each is handed to them once.
let slideCardsWatched = new WeakSet();
// The cards either watcher has reported on since they were handed to them.
let slideCardsReported = new WeakSet();
// Ids of slides whose cards wait to be drawn after the next frame.
const slideThumbnailsWaiting = new Set();
// How long one slice of waiting cards may keep the page from its next frame: a card of a large slide
// costs tens of milliseconds, and a whole list of them at once held the page for seconds.
const SLIDE_THUMBNAIL_SLICE_MS = 40;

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
    slideCardsReported = new WeakSet();
    slideCardWatchers = {
      root: list,
      sight: new IntersectionObserver((changes) => onSlideCardsReported(changes, slideCardsOutOfSight, waitToDrawSlideThumbnails),
        { root: list, rootMargin: "100%" }),
      view: new IntersectionObserver((changes) => onSlideCardsReported(changes, slideCardsOutOfView, drawSlideThumbnailsFirst), { root: list }),
    };
    slideCardsWatched = new WeakSet();
  }
  if (slideCardsWatched.has(card)) return;
  slideCardsWatched.add(card);
  slideCardWatchers.sight.observe(card);
  slideCardWatchers.view.observe(card);
}

// Whether the watchers observe this card and have not said yet where it stands (without watchers, as in
// a page that has none, every card counts as in view).
function slideCardAwaitsReport(card) {
  return slideCardsWatched.has(card) && !slideCardsReported.has(card);
}

function waitToDrawSlideThumbnail(slideId) {
  waitToDrawSlideThumbnails([slideId]);
}

// ---- helpers

function waitToDrawSlideThumbnails(slideIds) {
  if (!slideIds.length) return;
  for (const slideId of slideIds) slideThumbnailsWaiting.add(slideId);
  runAfterNextPaint(drawWaitingSlideThumbnails);
}

function onSlideCardsReported(changes, outside, draw) {
  const arrived = [];
  for (const change of changes) {
    slideCardsReported.add(change.target);
    if (!change.isIntersecting) {
      outside.add(change.target);
      continue;
    }
    outside.delete(change.target);
    arrived.push(change.target.getAttribute("data-slide-id"));
  }
  draw(arrived);
}

// Cards that came into view go before every waiting card, and a slice of them is drawn now.
function drawSlideThumbnailsFirst(slideIds) {
  if (!slideIds.length) return;
  const others = [...slideThumbnailsWaiting].filter((slideId) => !slideIds.includes(slideId));
  slideThumbnailsWaiting.clear();
  for (const slideId of [...slideIds, ...others]) slideThumbnailsWaiting.add(slideId);
  drawWaitingSlideThumbnails();
}

// Brings the pictures of the waiting slides' cards up to date (those still out of sight wait on), as
// many as fit in one slice; the rest wait for the next frame.
function drawWaitingSlideThumbnails() {
  const started = performance.now();
  let pass = null;
  for (const slideId of [...slideThumbnailsWaiting]) {
    if (pass && performance.now() - started >= SLIDE_THUMBNAIL_SLICE_MS) break;
    slideThumbnailsWaiting.delete(slideId);
    const entry = slideCardCache.get(slideId);
    const index = project ? project.slides.findIndex((slide) => slide.id === slideId) : -1;
    if (!entry || index < 0) continue;
    const slide = project.slides[index];
    pass = pass || thumbnailPass();
    syncSlideThumbnail(entry, slide, index, assignedMasterPage(slide), pass);
  }
  if (pass) scheduleSlideThumbnailScales();
  if (slideThumbnailsWaiting.size) runAfterNextPaint(drawWaitingSlideThumbnails);
}
