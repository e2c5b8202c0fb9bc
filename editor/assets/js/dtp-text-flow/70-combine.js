// Joining the slices of consecutive frames back into one story: a paragraph cut between two frames
// becomes one paragraph again, with its marks gone.

function combineFragments(fragments) {
  const list = Array.isArray(fragments) ? fragments.map((fragment) => (fragment === undefined || fragment === null ? "" : String(fragment))) : [];
  if (!hasPage()) return list.join("");
  const gathered = document.createDocumentFragment();
  for (const html of list) {
    if (!html.trim()) continue;
    const fragment = parseHtml(html);
    const [open, continued] = continuedPair(gathered, fragment);
    if (open && continued && tagOf(open) === tagOf(continued)) mergeContinued(open, continued);
    joinCutList(gathered, fragment);
    gathered.append(...fragment.childNodes);
  }
  clearMarks(gathered);
  return normalizeStoryHtml(serializeNodes(gathered));
}

// ---- helpers

function continuedPair(gathered, fragment) {
  const ends = gathered.querySelectorAll(`[${MARK.end}]`);
  let open = ends.length ? ends[ends.length - 1] : null;
  let continued = fragment.querySelector(`[${MARK.start}]`);
  if (!open || !continued) {
    const keyed = gathered.querySelectorAll(`[${MARK.key}]`);
    const last = keyed.length ? keyed[keyed.length - 1] : null;
    const first = fragment.querySelector(`[${MARK.key}]`);
    const same = last && first && last.getAttribute(MARK.key) === first.getAttribute(MARK.key);
    open = same ? last : null;
    continued = same ? first : null;
  }
  return [open, continued];
}

function mergeContinued(open, continued) {
  const kept = new Set(["margin-top", "margin-bottom", "text-align-last"]);
  for (const [property, value] of styleDeclarations(continued)) {
    if (!kept.has(property) && !styleValue(open, property)) setStyleValue(open, property, value);
  }
  open.append(...continued.childNodes);
  open.removeAttribute(MARK.end);
  if (continued.hasAttribute(MARK.end)) {
    open.setAttribute(MARK.end, "1");
    open.setAttribute(MARK.marginBottom, continued.getAttribute(MARK.marginBottom) || "");
  }
  const openList = open.parentNode;
  const continuedList = continued.parentNode;
  continued.remove();
  if (tagOf(open) === "LI" && continuedList && tagOf(openList) === tagOf(continuedList)
    && (tagOf(openList) === "UL" || tagOf(openList) === "OL")) {
    openList.append(...continuedList.childNodes);
  }
  removeEmptied(continuedList);
}

// A list cut between two items keeps the newline between them on one side of the cut; a whole list
// never starts or ends with one, so that newline tells a cut list from two lists that follow each other.
function joinCutList(gathered, fragment) {
  const last = edgeElement(gathered, "lastChild", "previousSibling");
  const first = edgeElement(fragment, "firstChild", "nextSibling");
  if (!last || !first || tagOf(last) !== tagOf(first) || (tagOf(last) !== "UL" && tagOf(last) !== "OL")) return;
  const cut = (node) => Boolean(node) && node.nodeType === 3 && node.data.includes("\n") && !/\S/.test(node.data);
  if (!cut(last.lastChild) && !cut(first.firstChild)) return;
  last.append(...first.childNodes);
  first.remove();
}

function edgeElement(parent, edge, step) {
  let node = parent[edge];
  while (node && node.nodeType === 3 && !/\S/.test(node.data)) node = node[step];
  return node && node.nodeType === 1 ? node : null;
}

function removeEmptied(container) {
  let current = container;
  while (current && current.nodeType === 1 && !current.textContent.trim() && !current.querySelector("br")) {
    const parent = current.parentNode;
    current.remove();
    current = parent;
  }
}
