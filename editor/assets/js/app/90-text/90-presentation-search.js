// Find and replace across the slides of the presentation: the searchable text of every slide and
// object, the panel that steps through the hits, replacing one hit or all of them inside each kind of
// object, and going to a slide by its number. Only text a user can see is searched: a linked story
// is searched in its root, and the frame that shows a hit is the one selected.

let presentationSearchController = null;
let presentationSearchLastHit = null;
let presentationSearchPanelBound = false;
let presentationSearchQuiet = false;
// The last gathering: the slides it covered, the entry list of each, and all entries in order.
let presentationSearchGathered = null;
// slide -> {text and objects (the slide's text and object list when its entries were gathered), entries}
const presentationSearchSlideEntries = new WeakMap();

function findTextInProject() {
  return openPresentationSearchDialog("find");
}

function replaceTextOnCurrentSlide() {
  return openPresentationSearchDialog("replace");
}

function openPresentationSearchDialog(mode = "find") {
  const panel = document.getElementById("presentationFindPanel");
  if (!project || !panel || !window.TarvoUI) return false;
  bindPresentationSearchPanel(panel);
  resetPresentationSearch();
  setPresentationSearchMode(mode === "replace" ? "replace" : "find");
  panel.classList.remove("hidden");
  setPresentationSearchStatus(null);
  requestAnimationFrame(() => {
    const input = document.getElementById("presentationFindInput");
    if (!input) return;
    input.focus();
    input.select();
  });
  return true;
}

// The same list as last time while no slide changed, which tells the search that its hits still hold.
function presentationSearchEntries(options = {}) {
  if (!project) return [];
  const slides = ruleIsRecord(options) && options.scope === "current" ? [currentSlide()].filter(Boolean) : project.slides;
  const last = presentationSearchGathered;
  // Stepping quietly past hits changes nothing, so the last gathering holds without a look.
  if (presentationSearchQuiet && last && sameItems(last.slides, slides)) return last.entries;
  const lists = slides.map(slideSearchEntries);
  if (last && sameItems(last.slides, slides) && sameItems(last.lists, lists)) return last.entries;
  presentationSearchGathered = { slides: [...slides], lists, entries: Object.freeze(lists.flat()) };
  return presentationSearchGathered.entries;
}

function ensurePresentationSearchController() {
  if (presentationSearchController) return presentationSearchController;
  presentationSearchController = window.TarvoUI.createSearchReplaceController({
    getEntries: (settings) => presentationSearchEntries(settings),
    onSelect: (hit) => {
      if (!presentationSearchQuiet) navigateToPresentationSearchHit(hit);
    },
  });
  return presentationSearchController;
}

function presentationFindStep(direction = 1) {
  const query = presentationSearchField("presentationFindInput");
  if (!query.trim()) {
    resetPresentationSearch();
    return null;
  }
  const controller = ensurePresentationSearchController();
  const settings = presentationSearchOptions();
  const hit = direction < 0 ? controller.findPrevious(query, settings) : controller.findNext(query, settings);
  presentationSearchLastHit = hit;
  setPresentationSearchStatus(hit);
  if (!hit) editorSeams.showToast(ruleText("noCommandResults", "No matching commands, slides, objects or resources."), "error");
  return hit;
}

function navigateToPresentationSearchHit(hit) {
  if (!hit || !hit.entry) return;
  const slide = project.slides.find((entry) => entry.id === hit.entry.slideId);
  if (!slide) return;
  const shown = hit.entry.objectId ? frameShowingSearchHit(slide, hit) : { slide, objectId: "" };
  performEdit(() => {
    setCurrentSlide(shown.slide.id);
    enterScope("slide");
    clearSelection();
    if (shown.objectId) setSelection([shown.objectId], shown.objectId);
  }, { record: false });
}

function replaceCurrentPresentationSearch() {
  const query = presentationSearchField("presentationFindInput");
  if (!query.trim()) return false;
  const hit = presentationSearchLastHit || presentationFindStep(1);
  if (!hit) return false;
  const replacement = presentationSearchField("presentationReplaceInput");
  if (!performEdit(() => replacePresentationSearchHit(hit, replacement))) return false;
  resetPresentationSearch();
  const settings = presentationSearchOptions();
  // A replacement that holds the match again would be found first forever: go on after it instead.
  const skip = window.TarvoUI.searchTextRanges(replacement, query, settings).length
    ? searchHitsBefore(query, settings, hit.entry.id, hit.range.start + replacement.length) : 0;
  presentationSearchQuiet = true;
  try {
    for (let step = 0; step < skip; step += 1) ensurePresentationSearchController().findNext(query, settings);
  } finally {
    presentationSearchQuiet = false;
  }
  presentationFindStep(1);
  return true;
}

function resetPresentationSearch() {
  if (presentationSearchController) presentationSearchController.reset();
  presentationSearchLastHit = null;
  setPresentationSearchStatus(null);
}

function replacePresentationSearchHit(hit, replacement) {
  if (!hit || !hit.entry || !hit.range) return false;
  const slide = project.slides.find((entry) => entry.id === hit.entry.slideId);
  if (!slide) return false;
  const insert = documentText(replacement);
  if (hit.entry.kind === "slide") {
    slide.name = replacePlainTextRange(documentText(slide.name), hit.range, insert);
    return true;
  }
  const object = slide.objects.find((entry) => entry.id === hit.entry.objectId);
  return object ? replaceObjectSearchRange(object, hit.range, insert) : false;
}

function objectSearchText(object) {
  const search = SEARCH_BY_KIND.get(object.type);
  return search ? search.text(object, objectSearchContent(object)) : documentText(object.name);
}

function replaceObjectSearchText(object, query, replacement, settings) {
  const search = SEARCH_BY_KIND.get(object.type);
  if (!search) return { count: 0 };
  const replacer = searchReplacer(query, replacement, settings);
  search.replaceAll(object, objectSearchContent(object), replacer);
  return { count: replacer.count };
}

function replaceObjectSearchRange(object, range, replacement) {
  const search = SEARCH_BY_KIND.get(object.type);
  return search ? search.replaceRange(object, objectSearchContent(object), range, replacement) : false;
}

function objectSearchContent(object) {
  return ruleIsRecord(object.content) ? object.content : {};
}

// Replaces every match in the texts it is given, counting them.
function searchReplacer(query, replacement, settings) {
  const replacer = {
    count: 0,
    text(text) {
      const result = replaceSearchText(text, query, replacement, settings);
      replacer.count += result.count;
      return result.text;
    },
    html(html) {
      const result = replaceTextInHtml(html, query, replacement, settings);
      replacer.count += result.count;
      return result;
    },
  };
  return replacer;
}

// What the search finds in each kind of object and how it replaces there: the object's searchable text,
// every match in it, or one range of that text. Any other kind is found by its name and never replaced in.
const SEARCH_BY_KIND = new Map([
  ["text", { text: richTextSearchText, replaceAll: replaceInRichText, replaceRange: replaceRichTextRange }],
  ["flowchart", { text: textOrLatexSearchText, replaceAll: replaceInContentText, replaceRange: replaceTextOrLatexRange }],
  ["comment", { text: textOrLatexSearchText, replaceAll: replaceInContentText, replaceRange: replaceTextOrLatexRange }],
  ["formula", { text: textOrLatexSearchText, replaceAll: replaceInFormula, replaceRange: replaceFormulaRange }],
  ["table", { text: tableSearchText, replaceAll: replaceInTable, replaceRange: replaceTableRange }],
  ["chart", segmentedSearch(chartSearchSegments, normaliseReplacedChart)],
  ["web", segmentedSearch(webSearchSegments, () => {})],
]);

function normaliseReplacedChart(object) {
  object.content = presentationCore().normalizeChartContent(object.content);
}

function richTextSearchText(object, content) {
  return typeof content.html === "string" && content.html ? richTextPlainText(content.html) : documentText(content.text);
}

function replaceInRichText(object, content, replacer) {
  if (typeof content.html === "string" && content.html) {
    const result = replacer.html(content.html);
    if (result.changed) Object.assign(content, { html: result.html, text: result.text });
  } else if (typeof content.text === "string") content.text = replacer.text(content.text);
}

function replaceRichTextRange(object, content, range, replacement) {
  if (typeof content.html === "string" && content.html) {
    const result = replaceHtmlTextRange(content.html, range, replacement);
    if (!result.changed) return false;
    Object.assign(content, { html: result.html, text: result.text });
    return true;
  }
  content.text = replacePlainTextRange(content.text, range, replacement);
  return true;
}

// A flowchart's, a comment's or a formula's text where it has one, else its LaTeX.
function textOrLatexKey(content) {
  return typeof content.text === "string" && content.text ? "text" : "latex";
}

function textOrLatexSearchText(object, content) {
  return textOrLatexKey(content) === "text" ? content.text : documentText(content.latex);
}

function replaceInContentText(object, content, replacer) {
  if (typeof content.text === "string") content.text = replacer.text(content.text);
}

function replaceInFormula(object, content, replacer) {
  if (typeof content.latex === "string") content.latex = replacer.text(content.latex);
  if (replacer.count) updateFormulaMathml(object);
}

function replaceTextOrLatexRange(object, content, range, replacement) {
  const key = textOrLatexKey(content);
  content[key] = replacePlainTextRange(content[key], range, replacement);
  return true;
}

function replaceFormulaRange(object, content, range, replacement) {
  const latex = textOrLatexKey(content) === "latex";
  replaceTextOrLatexRange(object, content, range, replacement);
  if (latex) updateFormulaMathml(object);
  return true;
}

function tableSearchText(object, content) {
  return normalizeTableContent(content).cells.flat().join(" ");
}

function replaceInTable(object, content, replacer) {
  const cells = normalizeTableContent(content).cells;
  cells.forEach((row, rowIndex) => row.forEach((cell, column) => {
    if (typeof cell === "string") cells[rowIndex][column] = replacer.text(cell);
  }));
}

function replaceTableRange(object, content, range, replacement) {
  const table = normalizeTableContent(content);
  let start = 0;
  for (let row = 0; row < table.rows; row += 1) {
    for (let column = 0; column < table.columns; column += 1) {
      const cell = table.cells[row][column];
      if (range.start >= start && range.end <= start + cell.length) {
        table.cells[row][column] = replacePlainTextRange(cell, { start: range.start - start, end: range.end - start }, replacement);
        return true;
      }
      start += cell.length + 1;
    }
  }
  return false;
}

// The search of a kind whose text is a list of separate fields (`segments`), each written back on its
// own; `changed` tidies the object after a replacement.
function segmentedSearch(segments, changed) {
  return {
    text: (object) => segments(object).map((segment) => segment.text).join("\n"),
    replaceAll(object, content, replacer) {
      for (const segment of segments(object)) {
        const text = replacer.text(segment.text);
        if (text !== segment.text) segment.write(text);
      }
      if (replacer.count) changed(object);
    },
    replaceRange(object, content, range, replacement) {
      let start = 0;
      for (const segment of segments(object)) {
        if (range.start >= start && range.end <= start + segment.text.length) {
          segment.write(replacePlainTextRange(segment.text, { start: range.start - start, end: range.end - start }, replacement));
          changed(object);
          return true;
        }
        start += segment.text.length + 1;
      }
      return false;
    },
  };
}

// Replaces every match inside each text node on its own: formatting stays where it was, and a match
// that crosses two differently formatted runs is left alone. A fragment whose text holds no match is
// not parsed at all.
function replaceTextInHtml(html, find, replacement, options) {
  const clean = replaceTextInCleanMarkup(html, find, replacement, options);
  if (clean) return clean;
  if (!textMayHoldMatch(richTextPlainText(html), find, options)) return { html, changed: false, count: 0 };
  return replaceTextInParsedHtml(html, find, replacement, options);
}

// The same on the markup itself, for a fragment whose markup parses as written (see
// `cleanRichTextSegments`); null when it may not, or when a run would be left empty or holding only
// zero-width characters, which the sanitiser would clean up.
function replaceTextInCleanMarkup(html, find, replacement, options) {
  const segments = cleanRichTextSegments(html);
  if (!segments) return null;
  let count = 0;
  const texts = [];
  for (const data of segments.texts) {
    // The text before the first tag and after the last is mostly empty: no match to look for there.
    if (!data) {
      texts.push(data);
      continue;
    }
    const result = replaceSearchText(data, find, replacement, options);
    if (result.count && !result.text.replace(RICH_TEXT_ZERO_WIDTH_RE, "")) return null;
    count += result.count;
    texts.push(result.text);
  }
  if (!count) return { html, changed: false, count: 0 };
  const edited = texts.map((text, index) => escapeRichTextData(text) + (index < segments.tags.length ? segments.tags[index] : "")).join("");
  const text = texts.join("");
  rememberRichTextPlainText(edited, text);
  rememberCleanRichTextMarkup(edited);
  rememberSameRichTextFontFamilies(edited, html);
  return { html: edited, text, changed: true, count };
}

function replaceTextInParsedHtml(html, find, replacement, options) {
  const template = parseInertHtml(html);
  let count = 0;
  for (const node of searchTextNodes(template.content)) {
    const result = replaceSearchText(node.data, find, replacement, options);
    if (!result.count) continue;
    node.data = result.text;
    count += result.count;
  }
  return count ? { ...editedRichText(template), changed: true, count } : { html, changed: false, count: 0 };
}

function replaceHtmlTextRange(html, range, replacement) {
  const template = parseInertHtml(html);
  let offset = 0;
  let first = true;
  let changed = false;
  for (const node of searchTextNodes(template.content)) {
    const start = offset;
    const end = offset + node.data.length;
    offset = end;
    if (range.start >= end || range.end <= start) continue;
    const from = Math.max(0, range.start - start);
    const to = Math.min(node.data.length, range.end - start);
    node.data = node.data.slice(0, from) + (first ? replacement : "") + node.data.slice(to);
    first = false;
    changed = true;
  }
  return changed ? { ...editedRichText(template), changed } : { html, changed };
}

function replacePlainTextRange(text, range, replacement) {
  const source = documentText(text);
  return source.slice(0, range.start) + documentText(replacement) + source.slice(range.end);
}

function goToSlideDialog() {
  if (!project) return false;
  const index = Math.max(0, project.slides.indexOf(currentSlide()));
  Promise.resolve(editorSeams.promptText({
    title: ruleText("goTo", "Go To"), label: ruleText("slide", "Slide"), value: String(index + 1), confirmLabel: ruleText("goTo", "Go To"),
  })).then((answer) => {
    if (answer === null || answer === undefined) return;
    const number = Math.round(Number(String(answer).trim().replace(",", ".")));
    if (!Number.isFinite(number) || number < 1 || number > project.slides.length) {
      editorSeams.showToast(ruleText("noCommandResults", "No matching commands, slides, objects or resources."), "error");
      return;
    }
    performEdit(() => {
      setCurrentSlide(project.slides[number - 1].id);
      enterScope("slide");
      clearSelection();
    }, { record: false });
  }).catch((error) => warnQuietly("Go To", error));
  return true;
}

// ---- helpers

// The entries of one slide, kept while the slide and its objects are unchanged (the entries replace
// inside those very objects), so stepping through the hits does not gather the whole presentation
// again. A slide holding a frame of a story whose root is on another slide is gathered every time:
// whether that frame is searched depends on the other slide.
function slideSearchEntries(slide) {
  const text = slideChangeText(slide);
  const kept = presentationSearchSlideEntries.get(slide);
  if (kept && kept.text === text && sameItems(kept.objects, slide.objects)) return kept.entries;
  let standalone = true;
  const entries = [{
    id: `slide:${slide.id}`, text: documentText(slide.name), slideId: slide.id, kind: "slide",
    replace: (query, replacement, settings) => {
      const result = replaceSearchText(documentText(slide.name), query, replacement, settings);
      if (result.count) slide.name = result.text;
      return { count: result.count };
    },
  }];
  for (const object of slide.objects) {
    // Object ids are unique in a document: a root found on the frame's own slide is its root.
    const root = objectKinds.kindCan(object, "isTextFrame") ? namedStoryRoot(object) : "";
    if (root && slide.objects.some((other) => other.id === root && objectKinds.kindCan(other, "isTextFrame"))) continue;
    if (root) {
      standalone = false;
      if (storyRootOf(object) !== object) continue;
    }
    entries.push({
      id: `object:${slide.id}:${object.id}`, text: objectSearchText(object), slideId: slide.id, objectId: object.id, kind: "object",
      replace: (query, replacement, settings) => replaceObjectSearchText(object, query, replacement, settings),
    });
  }
  if (standalone) presentationSearchSlideEntries.set(slide, { text, objects: [...slide.objects], entries });
  else presentationSearchSlideEntries.delete(slide);
  return entries;
}

function presentationSearchField(id) {
  const field = document.getElementById(id);
  return field ? String(field.value) : "";
}

function presentationSearchOptions() {
  const checked = (id) => Boolean(document.getElementById(id) && document.getElementById(id).checked);
  return { matchCase: checked("presentationFindMatchCase"), wholeWords: checked("presentationFindWholeWords"), scope: "all" };
}

function setPresentationSearchStatus(hit) {
  const status = document.getElementById("presentationFindStatus");
  if (status) status.textContent = hit ? `${hit.index + 1} / ${hit.total}` : "0 / 0";
}

function setPresentationSearchMode(mode) {
  const replace = mode === "replace";
  for (const id of ["presentationReplaceField", "presentationReplaceActions"]) {
    const element = document.getElementById(id);
    if (element) element.classList.toggle("hidden", !replace);
  }
  for (const button of document.querySelectorAll("#presentationFindPanel [data-find-mode]")) {
    const active = button.dataset.findMode === mode;
    button.classList.toggle("active", active);
    button.setAttribute("aria-pressed", active ? "true" : "false");
  }
}

function hidePresentationSearchPanel() {
  const panel = document.getElementById("presentationFindPanel");
  if (panel) panel.classList.add("hidden");
}

function bindPresentationSearchPanel(panel) {
  if (presentationSearchPanelBound) return;
  presentationSearchPanelBound = true;
  const on = (id, type, handler) => {
    const element = document.getElementById(id);
    if (element) element.addEventListener(type, handler);
  };
  for (const button of panel.querySelectorAll("[data-find-mode]")) {
    button.addEventListener("click", () => setPresentationSearchMode(button.dataset.findMode === "replace" ? "replace" : "find"));
  }
  on("presentationFindClose", "click", hidePresentationSearchPanel);
  on("presentationFindNext", "click", () => presentationFindStep(1));
  on("presentationFindPrevious", "click", () => presentationFindStep(-1));
  on("presentationReplaceCurrent", "click", () => replaceCurrentPresentationSearch());
  on("presentationReplaceAll", "click", () => replaceAllPresentationSearch());
  on("presentationFindInput", "input", () => resetPresentationSearch());
  on("presentationFindMatchCase", "change", () => resetPresentationSearch());
  on("presentationFindWholeWords", "change", () => resetPresentationSearch());
  for (const id of ["presentationFindInput", "presentationReplaceInput"]) {
    on(id, "keydown", (event) => {
      if (event.key === "Escape") {
        event.preventDefault();
        event.stopPropagation();
        hidePresentationSearchPanel();
      } else if (event.key === "Enter" && id === "presentationFindInput") {
        event.preventDefault();
        presentationFindStep(event.shiftKey ? -1 : 1);
      }
    });
  }
}

function replaceAllPresentationSearch() {
  const query = presentationSearchField("presentationFindInput");
  if (!query.trim()) return 0;
  const summary = replaceEveryPresentationSearchHit(query, presentationSearchField("presentationReplaceInput"), presentationSearchOptions());
  resetPresentationSearch();
  if (summary.count) editorSeams.showToast(`${ruleText("replaceAll", "Replace All")}: ${summary.count}`, "success");
  else editorSeams.showToast(ruleText("noCommandResults", "No matching commands, slides, objects or resources."), "error");
  return summary.count;
}

// Every hit replaced as one step; answers the search's summary ({count, changed, entries}).
function replaceEveryPresentationSearchHit(query, replacement, settings) {
  let summary = null;
  performEdit(() => {
    summary = ensurePresentationSearchController().replaceAll(query, replacement, settings);
    return summary.count > 0;
  });
  return summary;
}

// Whether any run of a text can hold a match: a run's match is a match in the whole text too, bar the
// word boundaries, which a run's edges give and the whole text may not. Parsing a text that cannot is
// most of what Replace All would spend on it.
function textMayHoldMatch(text, query, settings) {
  const ui = window.TarvoUI;
  if (!ui) return true;
  return ui.searchTextRanges(text, query, { ...settings, wholeWords: false, wholeWord: false }).length > 0;
}

// The kit's replacer, or, without it, every exact occurrence.
function replaceSearchText(text, query, replacement, settings) {
  const ui = window.TarvoUI;
  if (ui) return ui.replaceTextSearch(text, query, replacement, settings);
  const parts = String(text).split(String(query));
  return { text: parts.join(String(replacement)), count: query ? parts.length - 1 : 0 };
}

// The clean HTML and text of a fragment whose text nodes were just rewritten, read from the edited tree
// itself rather than parsed again (a parse is most of what replacing in a text costs); its font families
// are kept for the next walk over the document's fonts.
function editedRichText(template) {
  const clean = sanitizedRichText(template);
  rememberRichTextFontFamilies(clean.html, template.content);
  return clean;
}

function searchTextNodes(root) {
  const nodes = [];
  const walker = document.createTreeWalker(root, 4);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) nodes.push(node);
  return nodes;
}

// Title, axis titles, categories and series names, each with the way back into the chart.
function chartSearchSegments(object) {
  if (!ruleIsRecord(object.content)) object.content = {};
  const content = object.content;
  const segments = ["title", "xAxisTitle", "yAxisTitle", "secondaryYAxisTitle"].map((key) => ({
    text: documentText(content[key]), write: (value) => { content[key] = value; },
  }));
  (Array.isArray(content.categories) ? content.categories : []).forEach((category, index) => {
    segments.push({ text: documentText(category), write: (value) => { content.categories[index] = value; } });
  });
  (Array.isArray(content.series) ? content.series : []).forEach((series) => {
    if (ruleIsRecord(series)) segments.push({ text: documentText(series.name), write: (value) => { series.name = value; } });
  });
  return segments;
}

function webSearchSegments(object) {
  if (!ruleIsRecord(object.content)) object.content = {};
  const content = object.content;
  return [
    { text: documentText(content.title), write: (value) => { content.title = value; } },
    { text: documentText(content.url), write: (value) => { content.url = normalizeWebUrl(value); } },
  ];
}

// How many hits the controller walks before the first one at or after the offset in the entry.
function searchHitsBefore(query, settings, entryId, offset) {
  let count = 0;
  for (const entry of presentationSearchEntries(settings)) {
    const ranges = window.TarvoUI.searchTextRanges(entry.text, query, settings);
    if (entry.id !== entryId) {
      count += ranges.length;
      continue;
    }
    const later = ranges.findIndex((range) => range.start >= offset);
    return later < 0 ? count + ranges.length : count + later;
  }
  return 0;
}

// A hit in a linked story's root is shown by the frame whose slice holds its start.
function frameShowingSearchHit(slide, hit) {
  const object = slide.objects.find((entry) => entry.id === hit.entry.objectId);
  const flow = window.TarvoDtpTextFlow;
  if (!object || !objectKinds.kindCan(object, "isTextFrame") || !flow) return { slide, objectId: hit.entry.objectId };
  const frames = dtpStoryChain(flow, object);
  if (frames.length < 2) return { slide, objectId: object.id };
  const slices = flow.layoutChain(project, frames);
  const frame = frames.find((candidate) => {
    const slice = slices.get(candidate.id);
    return slice && hit.range.start >= slice.start && hit.range.start < slice.end;
  }) || object;
  const home = project.slides.find((candidate) => candidate.objects.includes(frame)) || slide;
  return { slide: home, objectId: frame.id };
}
