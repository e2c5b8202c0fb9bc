// A preview's document by reference. The editor's page hands the preview window a small JSON text in
// which every long medium is a reference, and beside it the media's bytes as they are, one after the
// other; the preview page turns each into a Blob under an object address of its own. No text ever holds
// the whole document with its media. The bytes are decoded from each medium's data address: in
// WebKitGTK that is several times faster than reading them back from a Blob. A medium whose data
// address would not come back exactly from its bytes (white space in its Base64, padding left out)
// stays in the text as it is, so the document the preview plays is still exactly the one handed out.
(function () {
  "use strict";

  const MEDIUM_MIN_CHARS = 1024;
  // The media leave the editor in pieces of this size at most (a whole number of Base64 quartets' bytes).
  const PIECE_BYTES = 3 << 20;
  const BASE64_HEADER = /^data:([^,;]*)((?:;[^,;]*)*);base64,/i;

  // `payload` is { title, project }; `lookup(text)` answers { text, header } (the data address and its
  // part up to the comma) for a reference of the editor's media store and null for any other text.
  // Answers { text, bytes }: the JSON text of { title, media: [{ reference, header, size }], project }
  // and the media's bytes in that order. A medium whose bytes turn out other than its text promised
  // goes as text, and the payload is made again.
  function build(payload, lookup) {
    const asText = new Set();
    for (;;) {
      const plan = planned(payload, lookup, asText);
      const bytes = new Uint8Array(plan.size);
      let offset = 0;
      const refused = writeMedia(plan, (piece) => {
        bytes.set(piece, offset);
        offset += piece.length;
      });
      if (!refused) return { text: plan.text, bytes };
      asText.add(refused);
    }
  }

  // The same payload with its media's bytes written in pieces of at most PIECE_BYTES, all decoded into
  // one small buffer, so that no buffer ever holds the media whole: `open(size)` answers a writer of the
  // host's pieces road ({ write(piece), finish(), cancel() }) whose write is done with the piece before
  // it returns. Answers { text, token }, the token of the media's bytes ("" when there are none).
  async function send(payload, lookup, open) {
    const asText = new Set();
    for (;;) {
      const plan = planned(payload, lookup, asText);
      if (plan.size === 0) return { text: plan.text, token: "" };
      const writer = await open(plan.size);
      const refused = writeMedia(plan, (piece) => writer.write(piece));
      if (!refused) return { text: plan.text, token: await writer.finish() };
      await writer.cancel();
      asText.add(refused);
    }
  }

  function planned(payload, lookup, asText) {
    const media = [];
    const texts = [];
    const byText = new Map();
    const prefix = `tarvo-preview-medium:${randomPart()}:`;
    const referenceOf = (value) => {
      const medium = lookup(value) || dataAddressMedium(value);
      if (!medium) return value;
      const size = asText.has(medium.text) ? null : exactSize(medium);
      if (size === null) return medium.text;
      const known = byText.get(medium.text);
      if (known) return known;
      const reference = `${prefix}${media.length}`;
      media.push({ reference, header: medium.header, size });
      texts.push(medium.text);
      byText.set(medium.text, reference);
      return reference;
    };
    const project = JSON.stringify(payload.project, (key, value) => (typeof value === "string" ? referenceOf(value) : value));
    const head = JSON.stringify({ title: payload.title, media });
    const size = media.reduce((sum, medium) => sum + medium.size, 0);
    return { text: `${head.slice(0, -1)},"project":${project}}`, media, texts, size };
  }

  // Decodes the plan's media in order into pieces handed to `write`, each filling one reused buffer
  // (the last one may be short); answers the text of a medium whose bytes are not as its text promised,
  // or null. Only a medium's end may hold a part of a quartet, so a piece cut inside a medium is cut
  // at a whole number of quartets.
  function writeMedia(plan, write) {
    const buffer = new Uint8Array(Math.min(PIECE_BYTES, plan.size));
    let filled = 0;
    for (const [index, medium] of plan.media.entries()) {
      const base64 = plan.texts[index].slice(medium.header.length);
      for (let done = 0; done < medium.size;) {
        const left = medium.size - done;
        const room = buffer.length - filled;
        const take = left <= room ? left : room - (room % 3);
        if (take > 0) {
          const from = (done / 3) * 4;
          const to = take === left ? base64.length : from + (take / 3) * 4;
          if (!decodedInto(buffer.subarray(filled, filled + take), base64.slice(from, to))) return plan.texts[index];
          filled += take;
          done += take;
        }
        if (take === 0 || filled === buffer.length) {
          write(buffer.subarray(0, filled));
          filled = 0;
        }
      }
    }
    if (filled > 0) write(buffer.subarray(0, filled));
    return null;
  }

  // The document of a payload built above, put back together in two steps so that the start slide can
  // be shown before the other media are made into addresses: each reference is replaced by what
  // `address(medium, bytes)` answers for it, `bytes` being that medium's part of the media's bytes (in
  // the payload's order). Answers the project with the media its start slide shows (on the slide or a
  // master page) in place, and `placeRest(document, pause)`, to be called once, which puts the other
  // media in place in `document` (the project, or a player's copy of it), awaiting `pause()` before
  // each. Throws when the bytes do not match the payload's list.
  function restore(payload, bytes, address) {
    const media = Array.isArray(payload.media) ? payload.media : [];
    const total = media.reduce((sum, medium) => sum + medium.size, 0);
    if (total !== bytes.byteLength) throw new Error("The preview's media are incomplete.");
    const parts = new Map();
    let offset = 0;
    for (const medium of media) {
      parts.set(medium.reference, { medium, bytes: bytes.subarray(offset, offset + medium.size) });
      offset += medium.size;
    }
    const shown = new Map();
    for (const reference of stringsIn(startSlideParts(payload.project))) {
      const part = parts.get(reference);
      if (part && !shown.has(reference)) shown.set(reference, address(part.medium, part.bytes));
    }
    if (shown.size) replaceStrings(payload.project, (value) => shown.get(value));
    const placeRest = async (document, pause = async () => {}) => {
      const addresses = new Map();
      for (const [reference, part] of parts) {
        if (shown.has(reference)) continue;
        await pause();
        addresses.set(reference, address(part.medium, part.bytes));
      }
      if (addresses.size) replaceStrings(document, (value) => addresses.get(value));
      return document;
    };
    return { project: payload.project, placeRest };
  }

  // The type a medium's data address names.
  function mediumType(medium) {
    const type = BASE64_HEADER.exec(medium.header);
    return type ? type[1].toLowerCase() : "";
  }

  // ---- helpers

  function dataAddressMedium(value) {
    if (value.length < MEDIUM_MIN_CHARS || value.charCodeAt(0) !== 100 || !value.startsWith("data:")) return null;
    const header = BASE64_HEADER.exec(value.slice(0, 512));
    return header ? { text: value, header: header[0] } : null;
  }

  // How many bytes a data address holds when the header followed by the canonical Base64 of its bytes
  // is the address again; else null. Canonical Base64 is a whole number of quartets of the Base64
  // alphabet, and its last quartet is the canonical form of what it decodes to (white space, missing
  // padding or stray bits change one or the other).
  function exactSize({ text, header }) {
    const length = text.length - header.length;
    if (length === 0 || length % 4 !== 0) return null;
    const last = text.slice(-4);
    try {
      if (btoa(atob(last)) !== last) return null;
    } catch {
      return null;
    }
    return (length / 4) * 3 - (last.endsWith("==") ? 2 : last.endsWith("=") ? 1 : 0);
  }

  // Whether Base64 text decodes to exactly as many bytes as `target` holds, written there.
  function decodedInto(target, base64) {
    try {
      if (typeof target.setFromBase64 === "function") {
        const { read, written } = target.setFromBase64(base64);
        return read === base64.length && written === target.length;
      }
      const binary = atob(base64);
      if (binary.length !== target.length) return false;
      for (let index = 0; index < binary.length; index += 1) target[index] = binary.charCodeAt(index);
      return true;
    } catch {
      return false;
    }
  }

  function randomPart() {
    const values = crypto.getRandomValues(new Uint32Array(2));
    return `${values[0].toString(36)}${values[1].toString(36)}`;
  }

  // What the start slide draws from: the slide the document starts at (else its first) and the master
  // pages.
  function startSlideParts(project) {
    if (!project || typeof project !== "object") return [];
    const slides = Array.isArray(project.slides) ? project.slides : [];
    const startId = project.settings && typeof project.settings === "object" ? project.settings.startSlideId : undefined;
    const start = slides.find((slide) => slide && slide.id === startId) || slides[0];
    return [start, project.master, project.masterPages];
  }

  function stringsIn(root) {
    const strings = [];
    replaceStrings(root, (value) => {
      strings.push(value);
      return undefined;
    });
    return strings;
  }

  // Replaces, in place, every string of a parsed document for which `replacement` answers a value.
  function replaceStrings(root, replacement) {
    const stack = root !== null && typeof root === "object" ? [root] : [];
    while (stack.length) {
      const node = stack.pop();
      for (const key of Object.keys(node)) {
        const value = node[key];
        if (typeof value === "string") {
          const replaced = replacement(value);
          if (replaced !== undefined) node[key] = replaced;
        } else if (value !== null && typeof value === "object") {
          stack.push(value);
        }
      }
    }
  }

  window.TarvoPreviewMedia = Object.freeze({ build, send, restore, mediumType });
})();
