// The text runs of a stored rich text read from its markup, without parsing it, for fragments whose
// markup says exactly what parsing gives: the sanitiser's own output, in the plain form it writes most
// texts in. Replace All changes the text of thousands of frames, and parsing and sanitising each again
// is most of what it costs.

// The registry's binding is declared after this fragment, so its global is read here.
const RICH_TEXT_SEGMENT_TAGS = new Set(window.TarvoObjectKinds.RICH_TEXT_TAGS.map((tag) => tag.toLowerCase()));
const RICH_TEXT_SEGMENT_TAG_RE = /<(\/?)([a-z]+)((?: [a-z][a-z0-9-]*="[^"]*")*)>/y;
// Elements a parser closes for an open p, and those that hold list items.
const RICH_TEXT_SEGMENT_BLOCKS = new Set(["p", "div", "ul", "ol", "li"]);
const RICH_TEXT_SEGMENT_LISTS = new Set(["ul", "ol"]);
// The characters `escapeRichTextData` writes as references.
const RICH_TEXT_SEGMENT_ESCAPED_RE = /[&\u00a0<>]/;

// Markup written as the sanitiser writes it, kept among its outputs while the plain-text memo holds it.
function rememberCleanRichTextMarkup(html) {
  if (richTextPlainMemo.texts.has(html)) richTextPlainMemo.clean.add(html);
}

// {tags, texts}: the markup split into its tags and the text between them (texts.length is tags.length
// + 1), or null when the fragment is not known to be clean or its markup might not parse as written: a
// character reference, a carriage return or NUL, anything but whitelisted tags with double-quoted
// attributes, or nesting a parser would rearrange.
function cleanRichTextSegments(html) {
  if (!richTextPlainMemo.clean.has(html) || /[&\r\0]/.test(html)) return null;
  const tags = [];
  const texts = [];
  const open = [];
  let position = 0;
  while (position <= html.length) {
    const next = html.indexOf("<", position);
    texts.push(html.slice(position, next < 0 ? html.length : next));
    if (next < 0) break;
    RICH_TEXT_SEGMENT_TAG_RE.lastIndex = next;
    const match = RICH_TEXT_SEGMENT_TAG_RE.exec(html);
    if (!match || !RICH_TEXT_SEGMENT_TAGS.has(match[2]) || !richTextTagKeepsItsPlace(open, match[1] === "/", match[2], match[3])) return null;
    tags.push(match[0]);
    position = RICH_TEXT_SEGMENT_TAG_RE.lastIndex;
  }
  return open.length ? null : { tags, texts };
}

// A text node's data as the serialiser writes it outside raw-text elements.
function escapeRichTextData(text) {
  if (!RICH_TEXT_SEGMENT_ESCAPED_RE.test(text)) return text;
  return text.replace(/&/g, "&amp;").replace(/\u00a0/g, "&nbsp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
}

// ---- helpers

// Follows one tag on the stack of open elements; false where a parser would not nest it as written.
function richTextTagKeepsItsPlace(open, closing, name, attributes) {
  if (closing) {
    if (attributes || name === "br" || open[open.length - 1] !== name) return false;
    open.pop();
    return true;
  }
  if (name === "br") return true;
  if (RICH_TEXT_SEGMENT_BLOCKS.has(name) && open.includes("p")) return false;
  if (name === "a" && open.includes("a")) return false;
  if (name === "li") {
    for (let index = open.length - 1; index >= 0; index -= 1) {
      if (open[index] === "li") return false;
      if (RICH_TEXT_SEGMENT_LISTS.has(open[index])) break;
    }
  }
  open.push(name);
  return true;
}
