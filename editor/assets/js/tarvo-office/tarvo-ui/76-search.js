// Text search shared by every find and replace of the editor: a matcher that gives ranges in the text as
// given, a literal replacer built on it, and a controller that walks the matches of a whole document with
// a cursor that wraps.

const SEARCH_WORD_CHARACTER = /[\p{L}\p{N}_]/u;
const searchLowerCases = new Map();
// The languages whose lower case is not the default one (the dotted and dotless i).
const SEARCH_OWN_LOWER_CASE = /^(?:az|lt|tr)(?:-|$)/i;
const lastSearchFold = { text: null, lang: undefined, folded: null };

ui.searchTextRanges = function searchTextRanges(text, query, options = {}) {
  return searchMatcher(query, options)(text);
};

ui.textMatchesSearch = function textMatchesSearch(text, query, options) {
  return ui.searchTextRanges(text, query, options).length > 0;
};

ui.replaceTextSearch = function replaceTextSearch(text, query, replacement, options = {}) {
  const source = text === null || text === undefined ? "" : String(text);
  const settings = options && typeof options === "object" ? options : {};
  const limit = typeof settings.limit === "number" && Number.isFinite(settings.limit) ? Math.max(0, Math.floor(settings.limit)) : Infinity;
  const ranges = ui.searchTextRanges(source, query, settings).slice(0, limit);
  if (!ranges.length) return { text: source, count: 0, ranges: [] };
  const insert = replacement === null || replacement === undefined ? "" : String(replacement);
  let result = "";
  let last = 0;
  for (const range of ranges) {
    result += source.slice(last, range.start) + insert;
    last = range.end;
  }
  return { text: result + source.slice(last), count: ranges.length, ranges };
};

ui.createSearchReplaceController = function createSearchReplaceController(options = {}) {
  const state = { cursor: -1, signature: "" };
  // What the last step worked out: the list `getEntries` gave and its copies, and for the last query the
  // ranges found in each entry text and the hits. A step looks again only at texts that changed since;
  // a provider that gives the very same list again says nothing changed, and the hits are kept whole.
  const known = { list: null, copies: [], identity: "", ranges: new Map(), found: null };
  const entries = (settings) => {
    const list = typeof options.getEntries === "function" ? options.getEntries(settings) : [];
    if (Array.isArray(list) && list === known.list) return known.copies;
    known.list = Array.isArray(list) ? list : null;
    known.found = null;
    known.copies = (Array.isArray(list) ? list : []).map((entry, index) => {
      if (entry === null || typeof entry !== "object") return { id: String(index), text: String(entry ?? "") };
      const copy = { ...entry, id: String(entry.id ?? index), text: String(entry.text ?? "") };
      if (typeof entry.setText === "function") copy.setText = entry.setText.bind(copy);
      if (typeof entry.replace === "function") copy.replace = entry.replace.bind(copy);
      return copy;
    });
    return known.copies;
  };
  const matches = (query, settings) => {
    const copies = entries(settings);
    const identity = rangeIdentity(query, settings);
    if (known.found && known.identity === identity) return known.found;
    const before = known.identity === identity ? known.ranges : new Map();
    const ranges = new Map();
    const found = [];
    let match = null;
    for (const entry of copies) {
      let inText = ranges.get(entry.text) || before.get(entry.text);
      if (!inText) {
        match = match || searchMatcher(query, settings);
        inText = match(entry.text);
      }
      ranges.set(entry.text, inText);
      for (const range of inText) found.push({ entry, range });
    }
    Object.assign(known, { identity, ranges, found });
    return found;
  };
  const signature = (query, settings) => JSON.stringify([
    String(query ?? ""), settings.matchCase === true || settings.caseSensitive === true,
    settings.wholeWords === true || settings.wholeWord === true, String(settings.scope ?? ""),
  ]);
  const find = (query, settings, direction) => {
    const found = matches(query, settings);
    const identity = signature(query, settings);
    if (!found.length) {
      state.cursor = -1;
      state.signature = identity;
      return null;
    }
    if (identity !== state.signature) {
      state.cursor = direction === "forward" ? -1 : found.length;
      state.signature = identity;
    }
    state.cursor = direction === "forward" ? (state.cursor + 1) % found.length : (state.cursor - 1 + found.length) % found.length;
    const hit = { entry: found[state.cursor].entry, range: { ...found[state.cursor].range }, index: state.cursor, total: found.length };
    if (typeof options.onSelect === "function") options.onSelect(hit, settings);
    return hit;
  };
  const optionsWith = (settings, direction) => ({ ...(settings && typeof settings === "object" ? settings : {}), direction });
  return Object.freeze({
    findNext: (query, settings) => find(query, optionsWith(settings, "forward"), "forward"),
    findPrevious: (query, settings) => find(query, optionsWith(settings, "backward"), "backward"),
    replaceAll(query, replacement = "", settings = {}) {
      const summary = { count: 0, changed: 0, entries: [] };
      for (const entry of entries(settings)) {
        let result = null;
        if (typeof entry.replace === "function") result = entry.replace(query, replacement, settings);
        else if (typeof entry.setText === "function") {
          result = ui.replaceTextSearch(entry.text, query, replacement, settings);
          if (result.count > 0) entry.setText(result.text, result, settings);
        } else continue;
        const count = result && Number(result.count) > 0 ? Number(result.count) : 0;
        if (!count) continue;
        summary.count += count;
        summary.changed += 1;
        summary.entries.push({ entry, result, count });
      }
      if (summary.count > 0) {
        state.cursor = -1;
        state.signature = "";
        if (typeof options.onChanged === "function") options.onChanged(summary, settings);
      }
      return summary;
    },
    count: (query, settings = {}) => matches(query, settings).length,
    reset() {
      state.cursor = -1;
      state.signature = "";
    },
  });
};

// ---- helpers

// The ranges of a query in a text, as a function of the text: the query is folded and the language looked
// up once for all the texts of a document.
function searchMatcher(query, options) {
  const settings = options && typeof options === "object" ? options : {};
  const wanted = query === null || query === undefined ? "" : String(query);
  const matchCase = settings.matchCase === true || settings.caseSensitive === true;
  const wholeWords = settings.wholeWords === true || settings.wholeWord === true;
  const lang = searchLanguage(settings.locale);
  const needle = !wanted || matchCase ? wanted : foldForSearch(wanted, lang).text;
  return (text) => {
    const source = text === null || text === undefined ? "" : String(text);
    if (!needle || !source) return [];
    const folded = matchCase ? { text: source, starts: null, ends: null } : lastFoldedText(source, lang);
    const ranges = [];
    let position = 0;
    while (position <= folded.text.length) {
      const found = folded.text.indexOf(needle, position);
      if (found < 0) break;
      const end = found + needle.length;
      const range = folded.starts ? { start: folded.starts[found], end: end === 0 ? 0 : folded.ends[end - 1] } : { start: found, end };
      if (!wholeWords || atWordBoundaries(source, range)) ranges.push(range);
      position = Math.max(end, found + 1);
    }
    return ranges;
  };
}

// Everything the ranges of a text depend on besides the text: the query, the two options, and the
// language that case folding follows.
function rangeIdentity(query, settings) {
  const lang = searchLanguage(settings.locale) || "";
  return JSON.stringify([String(query ?? ""), settings.matchCase === true || settings.caseSensitive === true,
    settings.wholeWords === true || settings.wholeWord === true, String(lang)]);
}

// {text, starts, ends}: the text lower-cased as each character lower-cases alone, in the language the
// search resolved, with maps back to the text as given where positions differ (see `foldCharacters`).
function foldForSearch(text, lang) {
  return foldWhole(text, lang) || foldCharacters(text, lang);
}

// The engine's lower case of the whole text, which the first search of a large document (every character
// of every text) needs to be quick; null where it differs from the fold character by character in more
// than the capital sigma. Only the dotted and dotless i of Lithuanian, Turkish and Azeri lower-case by
// context besides, and they make the text longer or shorter: a text that keeps its length keeps every
// position. A capital sigma alone is "σ", at a word's end in a text "ς", so the fold puts back "σ".
function foldWhole(text, lang) {
  let folded = lowerCaseText(text, lang);
  if (folded.length !== text.length) return null;
  if (text.includes("\u03a3")) folded = folded.replace(/\u03c2/g, (final, index) => (text[index] === "\u03a3" ? "\u03c3" : final));
  return { text: folded, starts: null, ends: null };
}

// The language a search folds case in: the one asked for, else the page's.
function searchLanguage(locale) {
  return locale || (kitHasDom() ? document.documentElement.lang || undefined : undefined);
}

// Lower-cases each character as it lower-cases alone and keeps, for every folded code unit, where its
// character starts and ends in the text as given: a character whose lower case is longer ("İ") no longer
// shifts later ranges. While every character and its lower case are one code unit each, positions are the
// same in both texts and no map is kept (`starts` and `ends` null): the maps cost more than the folding of
// most texts.
function foldCharacters(text, lang) {
  const lowerCases = searchLowerCasesIn(lang);
  let folded = "";
  let starts = null;
  let ends = null;
  let offset = 0;
  for (const character of text) {
    let lower = lowerCases.get(character);
    if (lower === undefined) {
      lower = lowerCaseText(character, lang);
      lowerCases.set(character, lower);
    }
    if (!starts && (lower.length !== 1 || character.length !== 1)) {
      starts = Array.from({ length: offset }, (_, index) => index);
      ends = Array.from({ length: offset }, (_, index) => index + 1);
    }
    if (starts) {
      for (let unit = 0; unit < lower.length; unit += 1) {
        starts.push(offset);
        ends.push(offset + character.length);
      }
    }
    folded += lower;
    offset += character.length;
  }
  return { text: folded, starts, ends };
}

// Other languages lower-case as the default does, which the engine does without looking the language up.
function lowerCaseText(text, lang) {
  if (!lang || !SEARCH_OWN_LOWER_CASE.test(lang)) return text.toLowerCase();
  try {
    return text.toLocaleLowerCase(lang);
  } catch {
    return text.toLowerCase();
  }
}

// The fold of a text, kept for the next search of the very same text: Replace All looks at a frame's text
// whole, then at each of its runs, which for a frame of one run is the same text again.
function lastFoldedText(text, lang) {
  if (lastSearchFold.text !== text || lastSearchFold.lang !== lang) {
    Object.assign(lastSearchFold, { text, lang, folded: foldForSearch(text, lang) });
  }
  return lastSearchFold.folded;
}

// Character -> its lower case, per language: the first search of a large document folds every character
// of every text, and asking the locale for each costs more than the rest of the search.
function searchLowerCasesIn(lang) {
  let known = searchLowerCases.get(lang);
  if (!known) {
    known = new Map();
    searchLowerCases.set(lang, known);
  }
  return known;
}

function atWordBoundaries(text, range) {
  const before = range.start > 0 ? text[range.start - 1] : "";
  const after = range.end < text.length ? text[range.end] : "";
  return !(before && SEARCH_WORD_CHARACTER.test(before)) && !(after && SEARCH_WORD_CHARACTER.test(after));
}
