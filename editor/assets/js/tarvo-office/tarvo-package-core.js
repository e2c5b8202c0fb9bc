/*
 * Tarvo package core (TarvoPackageCore): the ZIP container of project archives and image bundles.
 * Writers build whole archives in memory (new entries stored, entries of an older archive copied as
 * their stored bytes, a large new entry already written by the caller into a buffer with room around
 * it, so the archive is built around it), or lay the same archive out to be handed on in pieces, a
 * large entry's bytes written by the caller where the layout puts them; the reader indexes the central directory at
 * once and decodes entries lazily, once each, within fixed safety limits. DEFLATE entries are inflated by the host or, in a plain
 * browser, by the web view's stream; either way exactly the declared size comes back.
 */
(function () {
  "use strict";

  const VERSION = "0.1.0";
  const MAX_ENTRIES = 20000;
  const MAX_ENTRY = 134217728;
  const MAX_TOTAL = 268435456;
  const DAMAGED_SIZE = "Damaged archive entry size.";

  const LOCAL_SIGNATURE = 0x04034b50;
  const CENTRAL_SIGNATURE = 0x02014b50;
  const END_SIGNATURE = 0x06054b50;
  const LOCAL_HEADER = 30;
  const CENTRAL_HEADER = 46;
  const END_RECORD = 22;
  const END_SEARCH = 65536 + END_RECORD;
  const UTF8_FLAG = 0x0800;
  const ZIP_VERSION = 20;

  let crcTable = null;

  function buildStored(entries) {
    return assemble(entries, false);
  }

  function buildHybrid(entries) {
    return assemble(entries, true);
  }

  async function open(bytes) {
    return createSession(storedIndex(indexZip(bytes)));
  }

  function normalizeName(name) {
    const text = String(name === undefined || name === null ? "" : name).replace(/\\/g, "/").replace(/^\/+/, "");
    if (!text || text.includes("\0")) throw new Error("Invalid package entry name.");
    const segments = [];
    for (const segment of text.split("/")) {
      if (segment === "" || segment === ".") continue;
      if (segment === "..") throw new Error("Unsafe package entry path.");
      segments.push(segment);
    }
    // A name of dots and slashes only ("./") would become an entry without a name.
    if (!segments.length) throw new Error("Invalid package entry name.");
    return segments.join("/");
  }

  function indexZip(input) {
    const bytes = toBytes(input);
    const read = reader(bytes);
    const end = findEndRecord(bytes, read);
    if (end < 0) throw new Error("Invalid ZIP package.");
    const total = read.u16(end + 10);
    if (total > MAX_ENTRIES) throw new Error("Package contains too many entries.");
    const decoder = new TextDecoder("utf-8");
    const entries = [];
    const byName = new Map();
    let position = read.u32(end + 16);
    for (let index = 0; index < total; index += 1) {
      if (read.u32(position) !== CENTRAL_SIGNATURE) throw new Error("Damaged ZIP directory.");
      const size = read.u32(position + 24);
      if (size > MAX_ENTRY) throw new Error("Package entry too large.");
      const nameLength = read.u16(position + 28);
      const extraLength = read.u16(position + 30);
      const commentLength = read.u16(position + 32);
      const nameStart = position + CENTRAL_HEADER;
      const name = normalizeName(decoder.decode(bytes.subarray(nameStart, nameStart + nameLength)));
      if (byName.has(name)) throw new Error(`Duplicate package entry: ${name}`);
      const entry = Object.freeze({
        name,
        flags: read.u16(position + 8),
        method: read.u16(position + 10),
        crc32: read.u32(position + 16),
        compressedSize: read.u32(position + 20),
        size,
        localOffset: read.u32(position + 42),
      });
      entries.push(entry);
      byName.set(name, entry);
      position = nameStart + nameLength + extraLength + commentLength;
    }
    return { bytes, entries, byName };
  }

  window.TarvoPackageCore = Object.freeze({
    VERSION,
    MAX_ENTRIES,
    MAX_ENTRY,
    MAX_TOTAL,
    buildStored,
    buildHybrid,
    planArchive,
    open,
    normalizeName,
    indexZip,
    crc32,
  });

  // ---- writing ---------------------------------------------------------------------------------

  function assemble(entries, allowCopied) {
    const { prepared, localBytes, centralBytes } = prepareEntries(entries, allowCopied);
    const stamp = dosStamp(new Date());
    const out = archiveBuffer(prepared, localBytes + centralBytes + END_RECORD);
    let at = 0;
    for (const entry of prepared) {
      const dataStart = writeLocalHeader(out, at, entry, stamp);
      if (!sameBytes(out, dataStart, entry.stored)) out.set(entry.stored, dataStart);
      at = dataStart + entry.storedLength;
    }
    writeDirectory(out, at, prepared, stamp, at);
    return out;
  }

  // The archive buildHybrid would build from `entries`, laid out but never held whole: `byteLength`;
  // `dataOffset(name)`, where an entry's stored bytes begin; `write(sink)`, which hands its bytes to
  // `sink(bytes, offset)` in order (each piece only valid during the call), all but the stored bytes of
  // the entries given as { name, crc32, size, streamed: true }, which the caller writes itself at their
  // offset; and `session`, a reader of every entry but the streamed ones.
  function planArchive(entries) {
    const { prepared, localBytes, centralBytes } = prepareEntries(entries, true);
    const stamp = dosStamp(new Date());
    const byteLength = localBytes + centralBytes + END_RECORD;
    const byName = new Map(prepared.map((entry) => [entry.name, entry]));
    const dataOffset = (name) => {
      const entry = byName.get(normalizeName(name));
      if (!entry) throw new Error(`The archive holds no entry ${name}.`);
      return entry.offset + LOCAL_HEADER + entry.nameBytes.length;
    };
    const write = (sink) => {
      for (const entry of prepared) {
        const header = new Uint8Array(LOCAL_HEADER + entry.nameBytes.length);
        writeLocalHeader(header, 0, entry, stamp);
        sink(header, entry.offset);
        if (!entry.streamed) sink(entry.stored, entry.offset + header.length);
      }
      const directory = new Uint8Array(centralBytes + END_RECORD);
      writeDirectory(directory, 0, prepared, stamp, localBytes);
      sink(directory, localBytes);
    };
    return Object.freeze({ byteLength, dataOffset, write, session: createSession(plannedIndex(prepared, byteLength)) });
  }

  // Each entry's name, stored bytes, method, sizes, checksum and offset, and the lengths of the local
  // part and the directory.
  function prepareEntries(entries, allowCopied) {
    const list = Array.from(entries || []);
    if (list.length > MAX_ENTRIES) throw new Error("Package contains too many entries.");
    const encoder = new TextEncoder();
    const prepared = [];
    let total = 0;
    let localBytes = 0;
    let centralBytes = 0;
    for (const item of list) {
      const source = item || {};
      const name = normalizeName(source.name);
      const nameBytes = encoder.encode(name);
      const copied = allowCopied && source.compressedData !== undefined && source.compressedData !== null;
      // A placed entry (`crc32` and `placed`, its bytes inside a larger buffer) becomes part of the
      // archive where it lies when the buffer has room for the rest around it, so a large entry is
      // neither copied nor held twice.
      const placed = allowCopied && !copied && ArrayBuffer.isView(source.placed) ? source.placed : null;
      const streamed = allowCopied && !copied && !placed && source.streamed === true;
      let stored = null;
      let method = 0;
      let size;
      let crc;
      if (copied) {
        stored = dataBytes(source.compressedData, encoder);
        method = source.method === undefined || source.method === null ? 0 : Number(source.method);
        if (method !== 0 && method !== 8) throw new Error(`Unsupported preserved ZIP compression for ${name}.`);
        size = source.size === undefined || source.size === null ? 0 : Number(source.size);
        crc = source.crc32 === undefined || source.crc32 === null ? 0 : Number(source.crc32) >>> 0;
      } else if (placed) {
        stored = placed;
        size = placed.byteLength;
        crc = Number(source.crc32) >>> 0;
      } else if (streamed) {
        size = Number(source.size);
        crc = Number(source.crc32) >>> 0;
      } else {
        stored = dataBytes(source.data, encoder);
        size = stored.length;
        crc = crc32(stored);
      }
      total += size;
      if (size > MAX_ENTRY || total > MAX_TOTAL) throw new Error("Package too large.");
      const storedLength = stored ? stored.length : size;
      prepared.push({ name, nameBytes, stored, storedLength, placed: Boolean(placed), streamed, method, size, crc, offset: localBytes });
      localBytes += LOCAL_HEADER + nameBytes.length + storedLength;
      centralBytes += CENTRAL_HEADER + nameBytes.length;
    }
    return { prepared, localBytes, centralBytes };
  }

  // Writes an entry's local header and name at `at` in `out`; answers where its data begins.
  function writeLocalHeader(out, at, entry, stamp) {
    const view = new DataView(out.buffer, out.byteOffset, out.byteLength);
    view.setUint32(at, LOCAL_SIGNATURE, true);
    view.setUint16(at + 4, ZIP_VERSION, true);
    view.setUint16(at + 6, UTF8_FLAG, true);
    view.setUint16(at + 8, entry.method, true);
    view.setUint16(at + 10, stamp.time, true);
    view.setUint16(at + 12, stamp.date, true);
    view.setUint32(at + 14, entry.crc, true);
    view.setUint32(at + 18, entry.storedLength, true);
    view.setUint32(at + 22, entry.size, true);
    view.setUint16(at + 26, entry.nameBytes.length, true);
    view.setUint16(at + 28, 0, true);
    out.set(entry.nameBytes, at + LOCAL_HEADER);
    return at + LOCAL_HEADER + entry.nameBytes.length;
  }

  // Writes the central directory and the end record at `at` in `out`, for a directory that begins
  // `centralStart` bytes into the archive.
  function writeDirectory(out, at, prepared, stamp, centralStart) {
    const view = new DataView(out.buffer, out.byteOffset, out.byteLength);
    const first = at;
    for (const entry of prepared) {
      view.setUint32(at, CENTRAL_SIGNATURE, true);
      view.setUint16(at + 4, ZIP_VERSION, true);
      view.setUint16(at + 6, ZIP_VERSION, true);
      view.setUint16(at + 8, UTF8_FLAG, true);
      view.setUint16(at + 10, entry.method, true);
      view.setUint16(at + 12, stamp.time, true);
      view.setUint16(at + 14, stamp.date, true);
      view.setUint32(at + 16, entry.crc, true);
      view.setUint32(at + 20, entry.storedLength, true);
      view.setUint32(at + 24, entry.size, true);
      view.setUint16(at + 28, entry.nameBytes.length, true);
      view.setUint32(at + 42, entry.offset, true);
      out.set(entry.nameBytes, at + CENTRAL_HEADER);
      at += CENTRAL_HEADER + entry.nameBytes.length;
    }
    view.setUint32(at, END_SIGNATURE, true);
    view.setUint16(at + 8, prepared.length, true);
    view.setUint16(at + 10, prepared.length, true);
    view.setUint32(at + 12, at - first, true);
    view.setUint32(at + 16, centralStart, true);
  }

  // The index of a planned archive, read from the entries as they were handed over; a streamed
  // entry's bytes are not held, so reading one fails.
  function plannedIndex(prepared, byteLength) {
    const entries = prepared.map((item) => Object.freeze({
      name: item.name, flags: UTF8_FLAG, method: item.method, crc32: item.crc, compressedSize: item.storedLength, size: item.size,
      localOffset: item.offset,
    }));
    const stored = new Map(prepared.map((item) => [item.name, item.stored]));
    return {
      byteLength,
      entries,
      byName: new Map(entries.map((entry) => [entry.name, entry])),
      storedRange(entry) {
        const bytes = stored.get(entry.name);
        if (!bytes) throw new Error(`The entry ${entry.name} was written straight to the file and is not held.`);
        return bytes;
      },
    };
  }

  // The archive's bytes: around the first placed entry, inside its own buffer, when the rest fits
  // there; otherwise a new buffer. Whatever the placed entry leaves of the buffer is cleared.
  function archiveBuffer(prepared, length) {
    const entry = prepared.find((item) => item.placed);
    if (entry) {
      const start = entry.stored.byteOffset - (entry.offset + LOCAL_HEADER + entry.nameBytes.length);
      if (start >= 0 && start + length <= entry.stored.buffer.byteLength) {
        const out = new Uint8Array(entry.stored.buffer, start, length);
        const dataStart = entry.stored.byteOffset - start;
        out.fill(0, 0, dataStart);
        out.fill(0, dataStart + entry.storedLength);
        return out;
      }
    }
    return new Uint8Array(length);
  }

  // Whether `bytes` already lie at `at` in `out` (a placed entry in its own buffer).
  function sameBytes(out, at, bytes) {
    return bytes.buffer === out.buffer && bytes.byteOffset === out.byteOffset + at;
  }

  function dosStamp(now) {
    const year = Math.max(now.getFullYear(), 1980);
    return {
      date: ((year - 1980) << 9) | ((now.getMonth() + 1) << 5) | now.getDate(),
      time: (now.getHours() << 11) | (now.getMinutes() << 5) | Math.floor(now.getSeconds() / 2),
    };
  }

  // `previous` continues the checksum of the bytes before these. Eight bytes a step through eight
  // tables ("slicing by eight"): the content of a large project is checked at several times the speed
  // of a byte at a time.
  function crc32(bytes, previous = 0) {
    const table = crcTable || (crcTable = crcTables());
    let crc = ~previous;
    const end = bytes.length;
    let at = 0;
    for (const last = end - 8; at <= last; at += 8) {
      const low = crc ^ (bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (bytes[at + 3] << 24));
      crc = table[1792 + (low & 0xff)] ^ table[1536 + ((low >>> 8) & 0xff)] ^ table[1280 + ((low >>> 16) & 0xff)]
        ^ table[1024 + (low >>> 24)] ^ table[768 + bytes[at + 4]] ^ table[512 + bytes[at + 5]]
        ^ table[256 + bytes[at + 6]] ^ table[bytes[at + 7]];
    }
    for (; at < end; at += 1) crc = table[(crc ^ bytes[at]) & 0xff] ^ (crc >>> 8);
    return ~crc >>> 0;
  }

  // Table k (at 256 × k) advances the checksum of a byte followed by k zero bytes.
  function crcTables() {
    const table = new Int32Array(256 * 8);
    for (let n = 0; n < 256; n += 1) {
      let c = n;
      for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      table[n] = c;
    }
    for (let n = 256; n < table.length; n += 1) table[n] = table[table[n - 256] & 0xff] ^ (table[n - 256] >>> 8);
    return table;
  }

  // ---- reading ---------------------------------------------------------------------------------

  function findEndRecord(bytes, read) {
    const last = bytes.length - END_RECORD;
    const first = Math.max(0, bytes.length - END_SEARCH);
    for (let at = last; at >= first; at -= 1) {
      if (read.u32(at) === END_SIGNATURE) return at;
    }
    return -1;
  }

  // Little-endian fields; bytes past the end of the archive read as zeros.
  function reader(bytes) {
    const byte = (at) => (at >= 0 && at < bytes.length ? bytes[at] : 0);
    return {
      u16: (at) => byte(at) | (byte(at + 1) << 8),
      u32: (at) => (byte(at) | (byte(at + 1) << 8) | (byte(at + 2) << 16) | (byte(at + 3) << 24)) >>> 0,
    };
  }

  // An archive's index with each entry's stored bytes found where they lie in its bytes.
  function storedIndex({ bytes, entries, byName }) {
    const read = reader(bytes);
    return {
      byteLength: bytes.length,
      entries,
      byName,
      storedRange(entry) {
        if (read.u32(entry.localOffset) !== LOCAL_SIGNATURE) throw new Error(`Damaged ZIP local header: ${entry.name}`);
        const start = entry.localOffset + LOCAL_HEADER + read.u16(entry.localOffset + 26) + read.u16(entry.localOffset + 28);
        const end = start + entry.compressedSize;
        if (end > bytes.length) throw new Error(`Truncated ZIP entry: ${entry.name}`);
        return bytes.subarray(start, end);
      },
    };
  }

  // A reader of the entries of `index` ({ byteLength, entries, byName, storedRange(entry) }).
  function createSession(index) {
    const { byteLength, entries, byName, storedRange } = index;
    const names = entries.map((entry) => entry.name);
    const cache = new Map();
    const inflight = new Map();
    let decodedBytes = 0;

    const find = (name) => byName.get(String(name === undefined || name === null ? "" : name).replace(/^\/+/, "")) || null;

    function storedBytes(entry) {
      return storedRange(entry).slice();
    }

    async function decode(entry) {
      if (entry.flags & 1) throw new Error("Encrypted packages are unsupported.");
      const stored = storedBytes(entry);
      let result;
      if (entry.method === 0) result = stored;
      else if (entry.method === 8) result = await inflate(stored, entry.size);
      else throw new Error("Unsupported ZIP compression.");
      decodedBytes += result.length;
      if (decodedBytes > MAX_TOTAL) throw new Error("Package decoded data exceeds safety limit.");
      cache.set(entry.name, result);
      return result;
    }

    function readEntry(name) {
      const entry = find(name);
      if (!entry) return Promise.resolve(null);
      if (cache.has(entry.name)) return Promise.resolve(cache.get(entry.name));
      // Two reads that overlap share one decoding, so the entry counts once toward the limit.
      if (!inflight.has(entry.name)) {
        const pending = decode(entry).finally(() => inflight.delete(entry.name));
        inflight.set(entry.name, pending);
      }
      return inflight.get(entry.name);
    }

    return Object.freeze({
      version: VERSION,
      id: `pkg-${fnv1a(`${byteLength}|${names.join("|")}`).toString(36)}`,
      byteLength,
      entryCount: entries.length,
      list(predicate) {
        if (typeof predicate !== "function") return names.slice();
        return entries.filter((entry) => predicate(entry.name, { ...entry })).map((entry) => entry.name);
      },
      has(name) {
        return find(name) !== null;
      },
      entry(name) {
        const entry = find(name);
        return entry ? { ...entry } : null;
      },
      compressedEntry(name) {
        const entry = find(name);
        return entry ? { ...entry, compressedData: storedBytes(entry) } : null;
      },
      // The stored bytes where they lie in the archive, not copied: for reading once, never for keeping
      // or changing.
      storedView(name) {
        const entry = find(name);
        return entry ? storedRange(entry) : null;
      },
      read: readEntry,
      async text(name) {
        const data = await readEntry(name);
        if (!data) return "";
        return new TextDecoder("utf-8").decode(data);
      },
      async readMany(wanted) {
        const accept = selector(wanted);
        const result = new Map();
        for (const entry of entries) {
          if (!accept(entry)) continue;
          result.set(entry.name, await readEntry(entry.name));
        }
        return result;
      },
      stats() {
        return {
          byteLength,
          entryCount: entries.length,
          decodedBytes,
          cachedEntries: cache.size,
          lazyEntries: entries.length - cache.size,
        };
      },
    });
  }

  function selector(wanted) {
    if (wanted === undefined || wanted === null) return () => true;
    if (typeof wanted === "function") return (entry) => wanted(entry.name, { ...entry }) !== false;
    const names = new Set(Array.from(typeof wanted === "string" ? [wanted] : wanted, (name) => String(name).replace(/^\/+/, "")));
    return (entry) => names.has(entry.name);
  }

  // The host's inflater stops one byte past `size`; the web view's stream is only the fallback of a
  // plain browser and is held to the same bound, so an entry that lies about its size costs no more
  // than it declares.
  async function inflate(stored, size) {
    const host = window.TarvoHostInterface;
    let out;
    if (host) {
      const encodedToken = await host.sendBytes(stored);
      const answer = await host.invoke("decompress_package_entry", { encoded: "", size, encodedToken, bytesByToken: true });
      out = await host.receiveBytes(answer.entryToken);
    } else {
      const stream = rawInflater();
      if (!stream) throw new Error("Compressed ZIP requires DecompressionStream.");
      out = await inflateWithStream(stream, stored, size);
    }
    if (out.length !== size) throw new Error(DAMAGED_SIZE);
    return out;
  }

  // An engine whose stream lacks the raw format throws on construction; the host serves it then.
  function rawInflater() {
    if (typeof DecompressionStream !== "function") return null;
    try {
      return new DecompressionStream("deflate-raw");
    } catch {
      return null;
    }
  }

  async function inflateWithStream(stream, stored, size) {
    const writer = stream.writable.getWriter();
    writer.write(stored).catch(() => {});
    writer.close().catch(() => {});
    const streamReader = stream.readable.getReader();
    const chunks = [];
    let length = 0;
    for (;;) {
      let step;
      try {
        step = await streamReader.read();
      } catch {
        throw new Error("corrupt deflate stream");
      }
      if (step.done) break;
      length += step.value.length;
      if (length > size) {
        streamReader.cancel().catch(() => {});
        throw new Error(DAMAGED_SIZE);
      }
      chunks.push(step.value);
    }
    const out = new Uint8Array(length);
    let at = 0;
    for (const chunk of chunks) {
      out.set(chunk, at);
      at += chunk.length;
    }
    return out;
  }

  // ---- helpers ---------------------------------------------------------------------------------

  function isBuffer(value) {
    return Object.prototype.toString.call(value) === "[object ArrayBuffer]";
  }

  function toBytes(value) {
    if (value instanceof Uint8Array) return value;
    if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    if (isBuffer(value)) return new Uint8Array(value);
    throw new Error("Invalid ZIP package.");
  }

  function dataBytes(data, encoder) {
    if (ArrayBuffer.isView(data)) return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
    if (isBuffer(data)) return new Uint8Array(data);
    return encoder.encode(String(data === undefined || data === null ? "" : data));
  }

  function fnv1a(text) {
    let hash = 2166136261;
    for (const character of text) {
      hash ^= character.charCodeAt(0);
      hash = Math.imul(hash, 16777619) >>> 0;
    }
    return hash >>> 0;
  }
})();
