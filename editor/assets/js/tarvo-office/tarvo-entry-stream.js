/*
 * Tarvo entry stream (TarvoEntryStream): a JSON archive entry's text form (two-space indented JSON and
 * a line feed, exactly what JSON.stringify writes) produced in pieces, and a SHA-256 that takes its
 * input in pieces. A project's content holds its media as long texts; writing, hashing or comparing the
 * entry this way never builds the whole text, nor its UTF-8 bytes, beside the document.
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
  const WRAPPERS = new Set(["[object Number]", "[object String]", "[object Boolean]", "[object BigInt]"]);

  // ---- public ----------------------------------------------------------------------------------

  // Calls `write(text)` with consecutive pieces of the entry text form of `value`; a piece never ends
  // between the two halves of a surrogate pair.
  function emitEntryText(value, write) {
    const out = pieceWriter(write);
    if (!emitValue(withJson(value, ""), "", out, [])) out.text("null");
    out.text("\n");
    out.flush();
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

  // { size, crc32, sha256 } of the entry text form, without keeping the text.
  function measureEntry(value, crc32) {
    const hash = createSha256();
    let size = 0;
    let crc = 0;
    emitEntryBytes(value, (bytes) => {
      size += bytes.length;
      crc = crc32(bytes, crc);
      hash.update(bytes);
    });
    return { size, crc32: crc, sha256: hash.hex() };
  }

  // Writes the entry's bytes into `target` and answers how many were written; a text form longer
  // than the target fails.
  function writeEntryInto(value, target) {
    const encoder = new TextEncoder();
    let at = 0;
    emitEntryText(value, (text) => {
      const { read, written } = encoder.encodeInto(text, target.subarray(at));
      if (read !== text.length) throw new Error("The entry text form does not fit its place.");
      at += written;
    });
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
  // reads the entry whole.
  function readEntry(bytes, parse = JSON.parse) {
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
    const ascii = new TextDecoder("latin1");
    let found = 0;
    const visit = (holder, key) => {
      const item = holder[key];
      if (typeof item === "string") {
        if (!item.startsWith(standIn)) return;
        const { start, end } = longTexts[Number(item.slice(standIn.length))];
        holder[key] = ascii.decode(bytes.subarray(start, end));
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

  // SHA-256 over input given in pieces: update(bytes) any number of times, then hex() once.
  function createSha256() {
    const state = new Int32Array([0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19]);
    const words = new Int32Array(64);
    const block = new Uint8Array(64);
    let held = 0;
    let length = 0;
    return {
      update(bytes) {
        length += bytes.length;
        let at = 0;
        if (held) {
          const take = Math.min(64 - held, bytes.length);
          block.set(bytes.subarray(0, take), held);
          held += take;
          at = take;
          if (held < 64) return;
          compress(state, words, block, 0);
          held = 0;
        }
        for (; at + 64 <= bytes.length; at += 64) compress(state, words, bytes, at);
        block.set(bytes.subarray(at), 0);
        held = bytes.length - at;
      },
      hex() {
        const tail = new Uint8Array(held < 56 ? 64 : 128);
        tail.set(block.subarray(0, held));
        tail[held] = 0x80;
        const bits = length * 8;
        const view = new DataView(tail.buffer);
        view.setUint32(tail.length - 8, Math.floor(bits / 0x100000000));
        view.setUint32(tail.length - 4, bits >>> 0);
        for (let at = 0; at < tail.length; at += 64) compress(state, words, tail, at);
        return Array.from(state, (word) => (word >>> 0).toString(16).padStart(8, "0")).join("");
      },
    };
  }

  window.TarvoEntryStream = Object.freeze({ emitEntryText, emitEntryBytes, measureEntry, writeEntryInto, entryMatches, readEntry, createSha256 });

  // ---- the text form ---------------------------------------------------------------------------

  // Small pieces are gathered into one text before they reach the sink.
  function pieceWriter(write) {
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
  function emitValue(value, indent, out, stack) {
    if (typeof value === "string") {
      if (value.length < PIECE) out.text(JSON.stringify(value));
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
          if (!emitValue(withJson(value[index], String(index)), inner, out, stack)) out.text("null");
        }
        out.text(`\n${indent}]`);
      }
    } else {
      let written = 0;
      for (const member of Object.keys(value)) {
        const memberValue = withJson(value[member], member);
        if (memberValue === undefined || typeof memberValue === "function" || typeof memberValue === "symbol") continue;
        out.text(`${written ? "," : "{"}\n${inner}${JSON.stringify(member)}: `);
        emitValue(memberValue, inner, out, stack);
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

  function isValueEnd(bytes, from) {
    let at = from;
    while (bytes[at] === 0x20 || bytes[at] === 0x0a || bytes[at] === 0x0d || bytes[at] === 0x09) at += 1;
    return at >= bytes.length || bytes[at] === 0x2c || bytes[at] === 0x5d || bytes[at] === 0x7d;
  }

  function printableAscii(bytes, start, end) {
    for (let at = start; at < end; at += 1) {
      const byte = bytes[at];
      if (byte < 0x20 || byte > 0x7e || byte === 0x5c) return false;
    }
    return true;
  }

  function randomMark() {
    const words = new Uint32Array(2);
    globalThis.crypto.getRandomValues(words);
    return Array.from(words, (word) => word.toString(36)).join("");
  }

  // ---- SHA-256 ---------------------------------------------------------------------------------

  const K = new Int32Array([
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
  ]);

  function compress(state, w, bytes, at) {
    for (let index = 0; index < 16; index += 1) {
      const offset = at + index * 4;
      w[index] = (bytes[offset] << 24) | (bytes[offset + 1] << 16) | (bytes[offset + 2] << 8) | bytes[offset + 3];
    }
    for (let index = 16; index < 64; index += 1) {
      const a = w[index - 15];
      const b = w[index - 2];
      const s0 = ((a >>> 7) | (a << 25)) ^ ((a >>> 18) | (a << 14)) ^ (a >>> 3);
      const s1 = ((b >>> 17) | (b << 15)) ^ ((b >>> 19) | (b << 13)) ^ (b >>> 10);
      w[index] = (w[index - 16] + s0 + w[index - 7] + s1) | 0;
    }
    let a = state[0];
    let b = state[1];
    let c = state[2];
    let d = state[3];
    let e = state[4];
    let f = state[5];
    let g = state[6];
    let h = state[7];
    for (let index = 0; index < 64; index += 1) {
      const s1 = ((e >>> 6) | (e << 26)) ^ ((e >>> 11) | (e << 21)) ^ ((e >>> 25) | (e << 7));
      const t1 = (h + s1 + ((e & f) ^ (~e & g)) + K[index] + w[index]) | 0;
      const s0 = ((a >>> 2) | (a << 30)) ^ ((a >>> 13) | (a << 19)) ^ ((a >>> 22) | (a << 10));
      const t2 = (s0 + ((a & b) ^ (a & c) ^ (b & c))) | 0;
      h = g;
      g = f;
      f = e;
      e = (d + t1) | 0;
      d = c;
      c = b;
      b = a;
      a = (t1 + t2) | 0;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
  }
})();
