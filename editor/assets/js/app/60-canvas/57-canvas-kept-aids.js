// The aids drawn on the canvas around the object views (page decorations, selection boxes and their
// handles, guides, toolbars) are kept as elements from pass to pass. A renderer draws its aid afresh,
// off the page, and hands it over; the elements already on the page take on its markup where it
// differs, so a pass that changes nothing leaves the page untouched. In WebKitGTK an element added to
// or removed from the canvas repaints every view under the canvas, tens of milliseconds on a full slide.

// The elements handed over by a keeper, so the whole pass can tell them from the rest.
const keptCanvasAidNodes = new WeakSet();
// While a pass draws its aids in order: the elements each keeper left on the canvas.
let canvasAidsDrawn = null;
// renderer -> the canvas's elements it drew last
const canvasAidsLastDrawn = new Map();

// Puts the elements `fresh` of one aid where `drawn` (the aid's elements on `parent` now, in order)
// stand: each drawn element takes on the markup of the fresh one at its place, surplus ones are
// removed and further ones follow the aid's last element (or end the parent when it had none).
// With `park`, for an aid that comes and goes with the selection and the edits (a selection box, the
// quick toolbar), the surplus ones stay where they are, hidden, and show the next fresh ones: hiding
// an element repaints its own box alone, taking one off the canvas half a second of a full slide on a
// busy machine. Answers the elements shown now.
function keepCanvasAid(parent, drawn, fresh, { park = false } = {}) {
  const old = [...drawn];
  const kept = fresh.map((node, index) => (index < old.length ? matchElement(old[index], node) : node));
  const surplus = old.slice(fresh.length);
  for (const node of surplus) {
    if (park) parkCanvasAid(node);
    else node.remove();
  }
  const reused = Math.min(old.length, fresh.length);
  const next = reused ? kept[reused - 1].nextSibling : null;
  for (const node of kept.slice(reused)) parent.insertBefore(node, next);
  for (const node of kept) unparkCanvasAid(node);
  const onPage = park ? [...kept, ...surplus] : kept;
  for (const node of onPage) keptCanvasAidNodes.add(node);
  if (canvasAidsDrawn) canvasAidsDrawn.push(...onPage);
  return kept;
}

// Whether an aid element stays on the canvas hidden, waiting to be shown again.
function isParkedCanvasAid(node) {
  return node.hasAttribute("data-parked");
}

// Runs the aid renderers in order and answers the canvas's aid elements they drew, in that order:
// the kept ones and those a renderer still appends anew. The canvas's children are followed through
// the changes each renderer makes rather than listed again after each: with a hundred views and a
// score of renderers that touch nothing, listing them was a good part of a step.
// A renderer that `rests` leaves what it drew last as it is, where that is all still on the canvas in
// a keeper's hands (what it appended anew was taken off at the start of the pass).
function drawCanvasAids(canvas, renderers, rests = () => false) {
  const drawn = [];
  const before = new Set(canvas.children);
  const changes = new MutationObserver(() => {});
  changes.observe(canvas, { childList: true });
  try {
    for (const draw of renderers) {
      const last = canvasAidsLastDrawn.get(draw);
      if (last && last.every((node) => node.parentNode === canvas && keptCanvasAidNodes.has(node)) && rests(draw)) {
        drawn.push(...last);
        continue;
      }
      canvasAidsDrawn = [];
      draw();
      const kept = canvasAidsDrawn.filter((node) => node.parentNode === canvas);
      const added = followChildren(canvas, before, changes.takeRecords());
      const appended = added.size ? [...canvas.children].filter((node) => added.has(node) && !kept.includes(node) && !node.classList.contains("canvas-object")) : [];
      canvasAidsLastDrawn.set(draw, [...kept, ...appended]);
      drawn.push(...kept, ...appended);
    }
  } finally {
    canvasAidsDrawn = null;
    changes.disconnect();
  }
  return drawn;
}

// The canvas's own children that match `selector`, where the aids hang: a search of the canvas's whole
// tree walks every view's drawing as well, on every pass.
function canvasAidsMatching(canvas, selector) {
  return [...canvas.children].filter((node) => node.matches(selector));
}

// Whether a child of the canvas is an aid a keeper holds (drawn again in place on the next pass).
function isKeptCanvasAid(node) {
  return keptCanvasAidNodes.has(node);
}

// ---- helpers

function parkCanvasAid(node) {
  if (isParkedCanvasAid(node)) return;
  node.setAttribute("data-parked", "");
  node.setAttribute("aria-hidden", "true");
  node.style.visibility = "hidden";
}

// An element that took on a fresh one's markup has already dropped what parked it.
function unparkCanvasAid(node) {
  if (!isParkedCanvasAid(node)) return;
  node.removeAttribute("data-parked");
  node.removeAttribute("aria-hidden");
  node.style.visibility = "";
}

// `kept` made to carry the markup of `fresh`; answers the element on the page (`fresh` itself where the
// two are not the same kind of element).
function matchElement(kept, fresh) {
  if (kept === fresh || kept.isEqualNode(fresh)) return kept;
  if (kept.nodeName !== fresh.nodeName || kept.namespaceURI !== fresh.namespaceURI) {
    kept.replaceWith(fresh);
    return fresh;
  }
  for (const name of kept.getAttributeNames()) if (!fresh.hasAttribute(name)) kept.removeAttribute(name);
  for (const name of fresh.getAttributeNames()) {
    const value = fresh.getAttribute(name);
    if (kept.getAttribute(name) !== value) kept.setAttribute(name, value);
  }
  matchChildNodes(kept, fresh);
  return kept;
}

// Brings `children` (the element children of `parent` before the child list changes `records`) up to
// date with them; answers the elements that are children now and were not before.
function followChildren(parent, children, records) {
  const added = new Set();
  const removed = [];
  for (const record of records) {
    removed.push(...record.removedNodes);
    for (const node of record.addedNodes) if (node.nodeType === Node.ELEMENT_NODE && node.parentNode === parent && !children.has(node)) added.add(node);
  }
  for (const node of removed) if (node.parentNode !== parent) children.delete(node);
  for (const node of added) children.add(node);
  return added;
}

function matchChildNodes(kept, fresh) {
  const old = [...kept.childNodes];
  const wanted = [...fresh.childNodes];
  wanted.forEach((node, index) => {
    const current = old[index];
    if (!current) kept.append(node);
    else if (current.nodeType === Node.ELEMENT_NODE && node.nodeType === Node.ELEMENT_NODE) matchElement(current, node);
    else if (current.nodeType === node.nodeType && current.nodeType !== Node.ELEMENT_NODE) {
      if (current.nodeValue !== node.nodeValue) current.nodeValue = node.nodeValue;
    } else current.replaceWith(node);
  });
  for (const node of old.slice(wanted.length)) node.remove();
}
