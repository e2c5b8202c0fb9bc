/*
 * Tarvo entry stream (TarvoEntryStream): a JSON archive entry's text form (two-space indented JSON and
 * a line feed, exactly what JSON.stringify writes) produced in pieces. A project's content holds its
 * media as long texts; sizing, writing or comparing the entry this way never builds the whole text,
 * nor a second copy of its UTF-8 bytes, beside the document.
 */
(function () {
  "use strict";

  // Characters of text handed to a sink at once; long texts (media) are handed over in slices of this size.
  const PIECE = 1 << 20;
  // Texts of at least this many bytes are read from an entry's bytes on their own.
  const LONG_TEXT = 1024;
  const GAP = "  ";
  // A text needs JSON escaping, or holds surrogates that must not be cut between two pieces.
  const NOT_PLAIN = /["\\\u0000-\u001f\ud800-\udfff]/;
  const NOT_ASCII = /[^\u0000-\u007f]/;
  const WRAPPERS = new Set(["[object Number]", "[object String]", "[object Boolean]", "[object BigInt]"]);

  // ---- public ----------------------------------------------------------------------------------

  // Calls `write(text)` with consecutive pieces of the entry text form of `value`; a piece never ends
  // between the two halves of a surrogate pair.
  function emitEntryText(value, write) {
    emitEntry(value, write, null, null);
  }

  // The entry's UTF-8 bytes, handed to `sink(bytes)` in pieces that are only valid during the call.
  function emitEntryBytes(value, sink) {
    const encoder = new TextEncoder();
    let scratch = new Uint8Array(3 * PIECE + 16);
    emitEntryText(value, (text) => {
      if (scratch.length < text.length * 3) scratch = new Uint8Array(text.length * 3);
      const { written } = encoder.encodeInto(text, scratch);
      sink(scratch.subarray(0, written));
    });
  }

  // Writes the entry's UTF-8 bytes into `buffer`, handing `sink(bytes)` what it holds whenever it is
  // full and at the end (the bytes are only valid during the call: the buffer is filled again from its
  // start); answers how many bytes were written. Long texts (media) go straight into the buffer, with
  // no copy between. `mediumBytes(text)`, where given, answers for a text of the value the bytes its
  // place in the entry takes instead (printable ASCII with neither quote nor backslash, written between
  // quotes as they are), or undefined for a text written as it is: a medium kept as the bytes of its
  // data address is copied, never made a text, scanned and encoded again.
  function writeEntryPieces(value, buffer, sink, mediumBytes = null) {
    const encoder = new TextEncoder();
    let filled = 0;
    let total = 0;
    const flush = () => {
      if (filled) sink(buffer.subarray(0, filled));
      total += filled;
      filled = 0;
    };
    const writeBytes = (bytes) => {
      for (let at = 0; at < bytes.length;) {
        if (filled === buffer.length) flush();
        const end = Math.min(bytes.length, at + buffer.length - filled);
        buffer.set(bytes.subarray(at, end), filled);
        filled += end - at;
        at = end;
      }
    };
    emitEntry(value, (text) => {
      for (let rest = text; ;) {
        const { read, written } = encoder.encodeInto(rest, buffer.subarray(filled));
        filled += written;
        if (read === rest.length) return;
        if (!filled) throw new Error("The buffer cannot hold one character.");
        flush();
        rest = rest.slice(read);
      }
    }, writeBytes, mediumBytes);
    flush();
    return total;
  }

  // The entry's size in bytes, without keeping the text; a piece of ASCII alone (a medium's Base64)
  // is as long in bytes as in characters and is not encoded to learn it. `mediumBytes` as for
  // writeEntryPieces.
  function entrySize(value, mediumBytes = null) {
    const encoder = new TextEncoder();
    let scratch = new Uint8Array(0);
    let size = 0;
    emitEntry(value, (text) => {
      if (!NOT_ASCII.test(text)) {
        size += text.length;
        return;
      }
      if (scratch.length < text.length * 3) scratch = new Uint8Array(text.length * 3);
      size += encoder.encodeInto(text, scratch).written;
    }, (bytes) => {
      size += bytes.length;
    }, mediumBytes);
    return size;
  }

  // Writes the entry's bytes into `target` and answers how many were written; a text form longer
  // than the target fails. `mediumBytes` as for writeEntryPieces.
  function writeEntryInto(value, target, mediumBytes = null) {
    const encoder = new TextEncoder();
    let at = 0;
    const overflow = () => new Error("The entry text form does not fit its place.");
    emitEntry(value, (text) => {
      const { read, written } = encoder.encodeInto(text, target.subarray(at));
      if (read !== text.length) throw overflow();
      at += written;
    }, (bytes) => {
      if (at + bytes.length > target.length) throw overflow();
      target.set(bytes, at);
      at += bytes.length;
    }, mediumBytes);
    return at;
  }

  // Whether `bytes` are exactly the entry text form of `value`.
  function entryMatches(value, bytes) {
    let at = 0;
    let same = true;
    emitEntryBytes(value, (piece) => {
      if (!same) return;
      if (at + piece.length > bytes.length) {
        same = false;
        return;
      }
      for (let index = 0; index < piece.length; index += 1) {
        if (piece[index] !== bytes[at + index]) {
          same = false;
          return;
        }
      }
      at += piece.length;
    });
    return same && at === bytes.length;
  }

  // The value of a JSON entry's UTF-8 bytes, read once, and whether the bytes are exactly its entry
  // text form. Long plain texts (media in Base64) are read straight from the bytes as they are met and
  // only the rest is decoded and parsed as one text, so a document of media is never held as a second,
  // wide text. `parse(text)` parses the rest (JSON.parse, or the caller's checks and then it).
  // Answers null when the bytes hold no such texts, or one would not be told apart; the caller then
  // reads the entry whole. When the bytes are exactly the text form, each long text becomes what
  // `longText(bytes, start, end)` makes of its characters' bytes (by default the text itself): a page
  // that keeps media by reference never makes their texts at all. Otherwise the caller still needs the
  // texts, to hash the value's text form, and gets them.
  function readEntry(bytes, parse = JSON.parse, longText = asciiText) {
    const longTexts = longTextsOf(bytes);
    if (!longTexts.length) return null;
    // Each long text is written in the rest as a stand-in no text of the entry holds: a NUL and a
    // random mark, then its number.
    const mark = randomMark();
    const utf8 = new TextDecoder("utf-8");
    const pieces = [];
    let from = 0;
    longTexts.forEach(({ start, end }, index) => {
      pieces.push(utf8.decode(bytes.subarray(from, start), { stream: true }), `\\u0000${mark}:${index}`);
      from = end;
    });
    pieces.push(utf8.decode(bytes.subarray(from)));
    const text = pieces.join("");
    if (text.split(mark).length !== longTexts.length + 1) return null;
    const value = parse(text);
    // The long texts are written as they are in the text form (nothing in them needs escaping), so the
    // bytes are the text form exactly when the rest is.
    const textForm = `${JSON.stringify(value, null, 2)}\n` === text;
    const standIn = `\u0000${mark}:`;
    const placed = textForm ? longText : asciiText;
    let found = 0;
    const visit = (holder, key) => {
      const item = holder[key];
      if (typeof item === "string") {
        if (!item.startsWith(standIn)) return;
        const { start, end } = longTexts[Number(item.slice(standIn.length))];
        holder[key] = placed(bytes, start, end);
        found += 1;
      } else if (item !== null && typeof item === "object") {
        for (const inner of Object.keys(item)) visit(item, inner);
      }
    };
    const root = { value };
    visit(root, "value");
    if (found !== longTexts.length) return null;
    return { value: root.value, textForm };
  }

  window.TarvoEntryStream = Object.freeze({
    emitEntryText, emitEntryBytes, writeEntryPieces, entrySize, writeEntryInto, entryMatches, readEntry,
  });

  // ---- the text form ---------------------------------------------------------------------------

  // The entry text form of `value` handed to `write(text)`, with the bytes `mediumBytes` answers for a
  // text handed to `writeBytes(bytes)` in its place, in order.
  function emitEntry(value, write, writeBytes, mediumBytes) {
    const out = pieceWriter(write, writeBytes);
    if (!emitValue(withJson(value, ""), "", out, [], mediumBytes)) out.text("null");
    out.text("\n");
    out.flush();
  }

  // Small pieces are gathered into one text before they reach the sink.
  function pieceWriter(write, writeBytes) {
    let pending = "";
    const flush = () => {
      if (pending) write(pending);
      pending = "";
    };
    return {
      text(piece) {
        pending += piece;
        if (pending.length >= PIECE) flush();
      },
      long(text) {
        flush();
        for (let at = 0; at < text.length;) {
          let end = Math.min(at + PIECE, text.length);
          const last = text.charCodeAt(end - 1);
          if (end < text.length && last >= 0xd800 && last <= 0xdbff) end -= 1;
          write(text.slice(at, end));
          at = end;
        }
      },
      bytes(bytes) {
        flush();
        writeBytes(bytes);
      },
      flush,
    };
  }

  // The steps JSON.stringify takes for one value (no replacer): its toJSON asked once, with its key.
  function withJson(value, key) {
    if (value !== null && (typeof value === "object" || typeof value === "bigint") && typeof value.toJSON === "function") {
      return value.toJSON(key);
    }
    return value;
  }

  // Answers false when the value writes nothing (undefined, a function, a symbol).
  function emitValue(value, indent, out, stack, mediumBytes) {
    if (typeof value === "string") {
      const bytes = mediumBytes ? mediumBytes(value) : undefined;
      if (bytes) {
        out.text("\"");
        out.bytes(bytes);
        out.text("\"");
      } else if (value.length < PIECE) out.text(JSON.stringify(value));
      else if (NOT_PLAIN.test(value)) out.long(JSON.stringify(value));
      else {
        out.text("\"");
        out.long(value);
        out.text("\"");
      }
      return true;
    }
    if (value === null || typeof value !== "object" || WRAPPERS.has(Object.prototype.toString.call(value))) {
      const text = JSON.stringify(value);
      if (text === undefined) return false;
      out.text(text);
      return true;
    }
    if (stack.includes(value)) throw new TypeError("Converting circular structure to JSON");
    stack.push(value);
    const inner = indent + GAP;
    if (Array.isArray(value)) {
      if (!value.length) out.text("[]");
      else {
        out.text(`[\n${inner}`);
        for (let index = 0; index < value.length; index += 1) {
          if (index) out.text(`,\n${inner}`);
          if (!emitValue(withJson(value[index], String(index)), inner, out, stack, mediumBytes)) out.text("null");
        }
        out.text(`\n${indent}]`);
      }
    } else {
      let written = 0;
      for (const member of Object.keys(value)) {
        const memberValue = withJson(value[member], member);
        if (memberValue === undefined || typeof memberValue === "function" || typeof memberValue === "symbol") continue;
        out.text(`${written ? "," : "{"}\n${inner}${JSON.stringify(member)}: `);
        emitValue(memberValue, inner, out, stack, mediumBytes);
        written += 1;
      }
      out.text(written ? `\n${indent}}` : "{}");
    }
    stack.pop();
    return true;
  }

  // ---- reading an entry -------------------------------------------------------------------------

  // The texts of at least LONG_TEXT bytes that are values (not member names) and hold only printable
  // ASCII without quote or backslash (what Base64 data addresses are): { start, end } of their
  // characters, in order. Other texts, escapes included, are walked past.
  function longTextsOf(bytes) {
    const found = [];
    let at = bytes.indexOf(0x22);
    while (at >= 0) {
      let end = at + 1;
      let plain = true;
      for (;;) {
        end = bytes.indexOf(0x22, end);
        if (end < 0) return found;
        let slashes = 0;
        while (bytes[end - 1 - slashes] === 0x5c) slashes += 1;
        if (slashes % 2 === 0) break;
        plain = false;
        end += 1;
      }
      if (plain && end - at - 1 >= LONG_TEXT && isValueEnd(bytes, end + 1) && printableAscii(bytes, at + 1, end)) {
        found.push({ start: at + 1, end });
      }
      at = bytes.indexOf(0x22, end + 1);
    }
    return found;
  }

  let latin1 = null;

  // A long text's characters are printable ASCII, one byte each.
  function asciiText(bytes, start, end) {
    if (!latin1) latin1 = new TextDecoder("latin1");
    return latin1.decode(bytes.subarray(start, end));
  }

  function isValueEnd(bytes, from) {
    let at = from;
    while (bytes[at] === 0x20 || bytes[at] === 0x0a || bytes[at] === 0x0d || bytes[at] === 0x09) at += 1;
    return at >= bytes.length || bytes[at] === 0x2c || bytes[at] === 0x5d || bytes[at] === 0x7d;
  }

  // Media are tens of megabytes: the bytes are looked at four at a time where they lie aligned, which
  // JavaScriptCore runs about twice as fast as a byte at a time.
  function printableAscii(bytes, start, end) {
    let at = start;
    while (at < end && (bytes.byteOffset + at) % 4) {
      if (!printableByte(bytes[at])) return false;
      at += 1;
    }
    const wordsEnd = at + ((end - at) & ~3);
    const words = new Int32Array(bytes.buffer, bytes.byteOffset + at, (wordsEnd - at) / 4);
    for (let index = 0; index < words.length; index += 1) {
      if (!printableWord(words[index])) return false;
    }
    for (at = wordsEnd; at < end; at += 1) {
      if (!printableByte(bytes[at])) return false;
    }
    return true;
  }

  function printableByte(byte) {
    return byte >= 0x20 && byte <= 0x7e && byte !== 0x5c;
  }

  // Whether none of a word's four bytes lies below 0x20 or above 0x7e, nor is a backslash: the tests
  // for "some byte below n" and "some byte zero" of bit-twiddling fame, which are exact about whether
  // any byte is, though not about which.
  function printableWord(word) {
    const slash = word ^ 0x5c5c5c5c;
    const below = (word - 0x20202020) & ~word;
    const above = (word + 0x01010101) | word;
    const backslash = (slash - 0x01010101) & ~slash;
    return ((below | above | backslash) & 0x80808080) === 0;
  }

  function randomMark() {
    const words = new Uint32Array(2);
    globalThis.crypto.getRandomValues(words);
    return Array.from(words, (word) => word.toString(36)).join("");
  }
})();
