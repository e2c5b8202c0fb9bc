/*
 * Tarvo package browser (TarvoZundaPackageBrowser): what a project archive holds and how its parts
 * are bound together. It builds archives (manifest, content, creation evidence, copied entries and
 * the recording), checks every archive before its content is used, and keeps the hash-chained,
 * host-signed creation evidence record. All hashed or signed JSON goes through one text form.
 */
(function () {
  "use strict";

  const VERSION = "0.19.0-WIP";
  const MANIFEST = "manifest.json";
  const EVIDENCE = "creation-evidence.json";
  const EVIDENCE_ALGORITHM = "Ed25519 + SHA-256 chained events";
  const PUBLIC_KEY_MAX = 512;
  const HEX_DIGEST = /^[0-9a-f]{64}$/;
  // Far deeper than any document this suite writes, and shallow enough for every recursive walk of a
  // parsed document (hashing, copying, migrating) to stay within the engine's stack.
  const JSON_NESTING_LIMIT = 256;
  const DEFAULTS = Object.freeze({
    schema: "tarvo.zunda",
    version: 1,
    mime: "application/vnd.tarvo.zunda+zip",
    app: "Tarvo Zunda",
    kind: "project",
    contentPath: "content.json",
  });
  const CHANGE_LABELS = Object.freeze({
    presentation: "Presentation content changed",
    document: "Document content changed",
    spreadsheet: "Workbook content changed",
  });
  // Room for the archive's small entries and directory around the content, beyond what they are known to take.
  const ROOM = 65536;
  // The buffer an archive handed over in pieces is gathered in, piece by piece.
  const PIECE_BYTES = 4 << 20;
  // The most bytes the host takes in one send: an archive in pieces announces this bound, as its size
  // is known only once its content is written.
  const PIECES_BOUND = 256 << 20;
  // What the manifest names before the content's hash is known: as long as any hash.
  const UNKNOWN_DIGEST = "0".repeat(64);
  // Archive bytes this page has checked (by the object holding them) -> what the check learnt.
  const verifiedArchives = new WeakMap();
  const RECORDING_EXTENSIONS = Object.freeze({
    "video/webm": "webm", "audio/webm": "webm", "video/mp4": "mp4", "audio/mp4": "m4a",
    "video/ogg": "ogv", "audio/ogg": "ogg", "audio/wav": "wav",
  });

  // ---- public: hashes and the JSON text form ---------------------------------------------------

  async function sha256(value) {
    const subtle = globalThis.crypto && globalThis.crypto.subtle;
    if (!subtle) throw new Error("SHA-256 is unavailable in this page.");
    const digest = await subtle.digest("SHA-256", hashInput(value));
    return Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, "0")).join("");
  }

  // Object members keep the engine's own order (array-index keys first, then insertion order), texts
  // escape only what JSON requires (lone surrogates as \u escapes), numbers print as the shortest
  // round-trip decimal: exactly what JSON.stringify writes, which is why the one text form is built on it.
  function jsonText(value, indent) {
    const text = JSON.stringify(value === undefined ? null : value, null, indent ? 2 : undefined);
    return text === undefined ? "null" : text;
  }

  function jsonBytes(value) {
    return new TextEncoder().encode(`${jsonText(value, true)}\n`);
  }

  function canonical(value) {
    if (Array.isArray(value)) return value.map(canonical);
    if (value === null || typeof value !== "object") return value;
    const out = {};
    for (const key of Object.keys(value).sort()) {
      if (key === "integrity" || key === "signature") continue;
      // Defined, not assigned, so a "__proto__" key stays an ordinary member that is hashed and signed.
      Object.defineProperty(out, key, { value: canonical(value[key]), enumerable: true, writable: true, configurable: true });
    }
    return out;
  }

  // ---- public: the creation evidence record ----------------------------------------------------

  function createRecord(createdAt) {
    return {
      version: 1,
      createdAt: createdAt ? String(createdAt) : nowIso(),
      sessions: [],
      events: [],
      checkpoints: [],
      submission: null,
      integrity: null,
    };
  }

  function normalizeEvidenceEvent(event, defaultTime) {
    const source = event && typeof event === "object" ? event : {};
    const text = (value, fallback) => (value === undefined || value === null || value === "" ? fallback : String(value));
    const type = text(source.type, "edit");
    const details = source.details && typeof source.details === "object" ? deepCopy(source.details) : {};
    return {
      id: text(source.id, randomId()),
      time: text(source.time, defaultTime || nowIso()),
      sessionId: text(source.sessionId, ""),
      type,
      label: text(source.label, type || "Edit"),
      details,
    };
  }

  function appendEvent(record, event, defaultTime) {
    const copy = record && typeof record === "object" ? deepCopy(record) : createRecord();
    if (!Array.isArray(copy.events)) copy.events = [];
    copy.events.push(normalizeEvidenceEvent(event, defaultTime));
    copy.integrity = null;
    return copy;
  }

  async function rebuildChain(record) {
    const copy = deepCopy(record);
    delete copy.integrity;
    if (!Array.isArray(copy.events)) copy.events = [];
    let previous = "";
    for (const event of copy.events) {
      if (!event || typeof event !== "object" || Array.isArray(event)) throw new Error("Invalid Creation Evidence event.");
      event.previousHash = previous;
      event.chainHash = await chainHash(event, previous);
      previous = event.chainHash;
    }
    return copy;
  }

  async function chainValid(record) {
    const events = record && Array.isArray(record.events) ? record.events : [];
    let previous = "";
    for (const event of events) {
      if (!event || typeof event !== "object" || Array.isArray(event)) return false;
      const stated = event.previousHash === undefined || event.previousHash === null ? "" : String(event.previousHash);
      if (stated !== previous) return false;
      const expected = await chainHash(event, previous);
      if (event.chainHash !== expected) return false;
      previous = expected;
    }
    return true;
  }

  async function seal(record, identity) {
    const service = hostEvidence();
    const signer = identity || (await service.identity(null));
    const rebuilt = await rebuildChain(record);
    const payload = jsonText(canonical(rebuilt));
    const signature = await service.sign(signer.signerId, payload);
    rebuilt.integrity = {
      algorithm: "ed25519",
      signature: String(signature),
      publicKey: String(signer.publicSpki),
      signerId: String(signer.signerId),
      sealedAt: nowIso(),
      format: 2,
    };
    return rebuilt;
  }

  // Every problem is "modified", a failed or odd host answer included: a record that cannot be shown
  // genuine is treated as forged. Only a page with no signing service at all says "unavailable", and
  // such a record is then held to the rules of an unsigned one. A record without a signature must
  // still hold its chain: one whose history fails it is "modified" too, so that it never opens and is
  // never sealed afresh as if that history had checked.
  async function verify(record) {
    const found = record && typeof record === "object" ? record.integrity : null;
    const integrity = found && typeof found === "object" ? found : {};
    const signerId = integrity.signerId === undefined || integrity.signerId === null ? "" : String(integrity.signerId);
    const answer = (status) => ({ status, signerId });
    try {
      if (!integrity.signature || !integrity.publicKey) return (await chainValid(record)) ? { status: "unsigned" } : answer("modified");
      if (integrity.algorithm !== "ed25519") return answer("modified");
      if (!(await chainValid(record))) return answer("modified");
      const service = window.TarvoHostEvidence;
      if (!service) return answer("unavailable");
      if (!signatureShaped(integrity.signature) || !publicKeyShaped(integrity.publicKey)) return answer("modified");
      const payload = jsonText(canonical(record));
      if (!wellFormed(payload)) return answer("modified");
      const valid = await service.verify(integrity.publicKey, integrity.signature, payload);
      return answer(valid === true ? "verified" : "modified");
    } catch {
      return answer("modified");
    }
  }

  // ---- public: inspection and building ---------------------------------------------------------

  // `options.longText(bytes, start, end)`, where given, makes what stands in the content for each
  // medium the entry holds as a long text (see TarvoEntryStream.readEntry).
  async function inspect(bytes, options) {
    return inspectArchive(bytes, cfg(options), null);
  }

  // The checks of an archive, in order. `written` ({contentSha256}) is given for an archive this page
  // has just assembled: the content's hash is then the one computed while writing it, and the content
  // is parsed only if the caller asks for it. An archive that passes is remembered by its bytes (or,
  // for one laid out to be handed on in pieces, by its reader `planned`), so a save from it reuses
  // what was learnt here instead of reading it all again.
  async function inspectArchive(bytes, c, written, planned = null) {
    const archive = planned || await packageCore().open(bytes);
    for (const name of [MANIFEST, c.contentPath, EVIDENCE]) {
      if (!archive.has(name)) throw new Error(`${c.app} project is missing ${name}.`);
    }
    const contentBytes = written ? null : await entryBytes(archive, c.contentPath);
    const manifestText = await archive.text(MANIFEST);
    const evidenceText = await archive.text(EVIDENCE);
    let manifest;
    let content = null;
    let authorship;
    let contentTextForm = false;
    try {
      manifest = checkedJson(manifestText);
      authorship = checkedJson(evidenceText);
      const read = contentBytes ? entryStream().readEntry(contentBytes, checkedJson, c.longText) : null;
      if (read) ({ value: content, textForm: contentTextForm } = read);
      else if (contentBytes) content = checkedJson(new TextDecoder("utf-8").decode(contentBytes));
    } catch {
      throw new Error(`Invalid ${c.app} project package.`);
    }
    if (!isRecord(manifest) || !isRecord(authorship)) throw new Error(`Invalid ${c.app} project package.`);
    if (manifest.schema !== c.schema || Number(manifest.version) !== c.version) {
      throw new Error(`Unsupported ${c.app} project version.`);
    }
    const contentSha256 = written ? written.contentSha256
      : contentTextForm ? await storedSha256(bytes, contentBytes, c) : await entryHash(content, contentBytes);
    if (manifest.contentSha256 !== contentSha256) throw new Error(`${c.app} content integrity check failed.`);
    if (manifest.evidenceSha256 !== (await sha256(jsonBytes(authorship)))) {
      throw new Error(`${c.app} Creation Evidence hash does not match the package.`);
    }

    const verification = await verify(authorship);
    if (authorship.studentOwner !== undefined && authorship.studentOwner !== null) {
      await checkOwner(c, manifest, authorship, verification);
    }
    if (verification.status === "modified") throw new Error(`${c.app} Creation Evidence signature or hash chain is invalid.`);
    const events = Array.isArray(authorship.events) ? authorship.events : [];
    const last = events.length ? events[events.length - 1] : null;
    const stated = last && last.details && typeof last.details === "object" ? last.details.contentSha256 : undefined;
    if (stated !== undefined && stated !== null && stated !== "" && stated !== contentSha256) {
      throw new Error(`${c.app} Creation Evidence does not match current content.`);
    }
    const recording = manifest.recording;
    if (recording && typeof recording === "object" && recording.path && recording.sha256) {
      if (!archive.has(recording.path)) throw new Error(`${c.app} recording is missing from the project package.`);
      if ((await storedSha256(bytes, await entryBytes(archive, recording.path), c)) !== recording.sha256) {
        throw new Error(`${c.app} recording integrity check failed.`);
      }
    }
    const checkedVerification = { ...verification, contentSha256, eventCount: events.length };
    verifiedArchives.set(bytes, {
      byteLength: archive.byteLength,
      contentSize: archive.entry(c.contentPath).compressedSize,
      options: optionsKey(c),
      manifest: deepCopy(manifest),
      authorship: deepCopy(authorship),
      verification: deepCopy(checkedVerification),
      archive,
    });
    const result = { manifest, content, authorship, verification: checkedVerification, _package: archive, _bytes: bytes };
    if (written) {
      // Parsed from the archive when first asked for: the caller usually needs only the evidence.
      let parsed;
      Object.defineProperty(result, "content", {
        enumerable: true,
        get() {
          if (parsed === undefined) parsed = JSON.parse(new TextDecoder("utf-8").decode(storedBytes(archive, c.contentPath)));
          return parsed;
        },
      });
    }
    return result;
  }

  // The archive of `content` saved after the one whose bytes `options.previousBytes` names. With
  // `options.pieces` (the host interface's road for bytes in pieces) it goes to the host in pieces,
  // for the save of file token `options.saveToken`, and the answer names it by `bytesToken`; else
  // the answer holds its bytes in `buffer`. `options.mediumBytes(text)`, where given, answers for a text
  // of the content the bytes written in its place (see TarvoEntryStream.writeEntryPieces).
  async function build(content, options) {
    if (!isRecord(content)) throw new Error("Project content is required.");
    const c = cfg(options);
    const core = packageCore();
    const saveTime = c.timestamp ? String(c.timestamp) : nowIso();
    const previous = await previousArchive(c);
    const previousManifest = previous ? previous.manifest : {};
    const projectId = String(previousManifest.projectId || c.projectId || randomId());
    const owner = previous && isRecord(previous.authorship.studentOwner) ? previous.authorship.studentOwner : null;
    if (previous && !["verified", "unsigned"].includes(previous.verification.status)) {
      throw new Error(`${c.app} Creation Evidence signature or hash chain is invalid.`);
    }

    // A page without the signing service (a plain browser) writes the record unsigned, with no owner:
    // an owner is bound to a signing identity.
    const service = signingService();
    const identity = service ? await service.identity(owner ? owner.signerId : null) : null;
    const rules = window.TarvoStudentOwner;
    let newOwner = null;
    if (owner) {
      if (!rules || !identity || !rules.checkBinding(owner, projectId, identity.signerId)) {
        throw new Error("Student identity is locked to the original signing key; this computer cannot change or re-sign it.");
      }
      if (c.studentOwner && !rules.sameNames(owner, c.studentOwner)) {
        throw new Error("Student name is permanently locked after first save.");
      }
    } else if (c.studentOwnerMode === "required" && identity) {
      if (!rules) throw new Error("Student owner rules are unavailable.");
      newOwner = rules.create(c.studentOwner, projectId, identity.signerId, saveTime);
    }

    const oldRecordingPath = isRecord(previousManifest.recording) && previousManifest.recording.path
      ? String(previousManifest.recording.path) : "";
    const take = isRecord(c.recording) && c.recording.bytes ? c.recording : null;
    const takeBytes = take ? hashInput(take.bytes) : null;
    const takePath = take ? `recording/presentation.${recordingExtension((isRecord(take.metadata) && take.metadata.mimeType) || "")}` : "";
    const takeSha256 = take ? await sha256(takeBytes) : "";

    // The record of this save, sealed, for content of the given hash.
    const evidenceFor = async (contentSha256) => {
      let record = previous ? deepCopy(previous.authorship) : createRecord(previousManifest.createdAt || saveTime);
      if (newOwner) {
        record.studentOwner = newOwner;
        record = appendEvent(record, {
          type: "student-owner-locked",
          label: "Student name registered and locked",
          time: saveTime,
          details: {
            firstName: newOwner.firstName,
            lastName: newOwner.lastName,
            projectId,
            signerId: newOwner.signerId,
            legacyDocument: Boolean(previous),
          },
        });
      }
      if (previous && previousManifest.contentSha256 !== contentSha256) {
        record = appendEvent(record, {
          type: "content-modified",
          label: CHANGE_LABELS[c.kind] || "Project content changed",
          time: saveTime,
          details: { kind: c.kind, previousContentSha256: previousManifest.contentSha256, contentSha256 },
        });
      }
      const known = new Set((Array.isArray(record.events) ? record.events : []).filter(isRecord).map((event) => event.id));
      for (const event of Array.isArray(c.extraEvidenceEvents) ? c.extraEvidenceEvents : []) {
        if (!isRecord(event)) continue;
        const hasId = event.id !== undefined && event.id !== null && event.id !== "";
        if (hasId && known.has(event.id)) continue;
        record = appendEvent(record, event, saveTime);
        if (hasId) known.add(event.id);
      }
      record = appendEvent(record, {
        type: c.eventType || (previous ? "save" : "create-and-save"),
        label: previous ? "Project saved" : "Project created and saved",
        time: saveTime,
        details: { contentSha256, kind: c.kind },
      });
      return identity ? seal(record, identity) : { ...(await rebuildChain(record)), integrity: null };
    };

    const manifestFor = (contentSha256, evidenceSha256, eventCount, signerId) => {
      const manifest = deepCopy(previousManifest);
      manifest.schema = c.schema;
      manifest.version = c.version;
      manifest.mime = c.mime;
      manifest.app = c.app;
      manifest.kind = c.kind;
      manifest.projectId = projectId;
      manifest.title = String(c.title || content.title || (isRecord(content.metadata) && content.metadata.title) || "Untitled");
      manifest.createdAt = previousManifest.createdAt
        || content.createdAt || (isRecord(content.metadata) && content.metadata.createdAt) || saveTime;
      manifest.updatedAt = saveTime;
      manifest.contentPath = c.contentPath;
      manifest.contentSha256 = contentSha256;
      manifest.evidenceSha256 = evidenceSha256;
      manifest.evidence = { algorithm: EVIDENCE_ALGORITHM, eventCount, signerId };
      if (c.removeRecording) delete manifest.recording;
      if (take) manifest.recording = { ...(isRecord(take.metadata) ? deepCopy(take.metadata) : {}), sha256: takeSha256, path: takePath };
      return manifest;
    };

    // The archive's entries, the content's stored bytes given by `stored` ({ placed } or a streamed size)
    // and summed up by `digest`.
    const skipped = new Set([MANIFEST, c.contentPath, EVIDENCE]);
    if ((take || c.removeRecording) && oldRecordingPath) skipped.add(oldRecordingPath.replace(/^\/+/, ""));
    if (takePath) skipped.add(takePath);
    const entriesFor = async (digest, stored) => {
      const sealed = await evidenceFor(digest.sha256);
      const evidenceBytes = jsonBytes(sealed);
      const manifest = manifestFor(digest.sha256, await sha256(evidenceBytes), sealed.events.length,
        (sealed.integrity && sealed.integrity.signerId) || "");
      const entries = [
        { name: MANIFEST, data: jsonBytes(manifest) },
        { name: c.contentPath, crc32: digest.crc32, ...stored },
        { name: EVIDENCE, data: evidenceBytes },
      ];
      if (previous) {
        for (const name of previous.archive.list()) {
          if (!skipped.has(name)) entries.push(previous.archive.compressedEntry(name));
        }
      }
      if (takeBytes) entries.push({ name: takePath, data: takeBytes });
      return entries;
    };

    let written;
    if (c.pieces) {
      // Before the content come the manifest, which names the content's hash, and the content's own
      // header; they are known only once the content is written, in their places kept for them.
      const before = core.planArchive([
        { name: MANIFEST, data: jsonBytes(manifestFor(UNKNOWN_DIGEST, UNKNOWN_DIGEST, likelyEventCount(c, previous, newOwner),
          identity ? String(identity.signerId) : "")) },
        { name: c.contentPath, crc32: 0, size: 0, streamed: true },
      ]).dataOffset(c.contentPath);
      written = await sendInPieces(content, c, before, entriesFor);
    } else {
      const placed = placeContent(content, c, previous);
      const digest = await placedDigest(placed, service, core);
      const buffer = core.buildHybrid(await entriesFor(digest, { placed }));
      written = { buffer, contentSha256: digest.sha256 };
    }
    const { buffer, plan, bytesToken, contentSha256 } = written;
    const checked = await inspectArchive(buffer || plan.session, c, { contentSha256 }, plan && plan.session);
    // `archive` reads the archive written, and is what the next save names as its previous bytes
    // where no `buffer` holds it; `bytesToken` names the pieces the host took.
    return {
      buffer: buffer || null,
      archive: checked._package,
      bytesToken: bytesToken || null,
      manifest: checked.manifest,
      authorship: checked.authorship,
      verification: checked.verification,
      get content() {
        return checked.content;
      },
    };
  }

  window.TarvoZundaPackageBrowser = Object.freeze({
    VERSION,
    sha256,
    inspect,
    build,
    createRecord,
    appendEvent,
    seal,
    verify,
    canonical,
    jsonText,
    jsonBytes,
    rebuildChain,
    chainValid,
    normalizeEvidenceEvent,
  });

  // ---- helpers ---------------------------------------------------------------------------------

  // The earlier archive as the open or save that checked it left it, or checked now when these bytes
  // were never checked here (or were checked with other options, or have changed length since).
  async function previousArchive(c) {
    const bytes = c.previousBytes;
    if (bytes === undefined || bytes === null) return null;
    const known = typeof bytes === "object" ? verifiedArchives.get(bytes) : undefined;
    if (known && known.options === optionsKey(c) && known.byteLength === byteLengthOf(bytes)) return known;
    await inspectArchive(bytes, c, null);
    return verifiedArchives.get(bytes);
  }

  function optionsKey(c) {
    return JSON.stringify([c.schema, c.version, c.app, c.kind, c.contentPath]);
  }

  function byteLengthOf(bytes) {
    return typeof bytes.byteLength === "number" ? bytes.byteLength : -1;
  }

  // The content's entry text form, written once into a buffer with room for the rest of the archive
  // around it: the archive is then assembled in the same buffer (see buildHybrid), and the content is
  // hashed and checked as it lies there. The room is a bound on what the manifest before it and the
  // evidence, kept entries and directory after it can take; an archive that outgrows it is assembled
  // in a new buffer instead.
  function placeContent(content, c, previous) {
    const stream = entryStream();
    const size = stream.entrySize(content, c.mediumBytes);
    const before = ROOM + 3 * (jsonText(previous ? previous.manifest : {}).length + String(c.title || "").length);
    const after = ROOM + (previous ? previous.byteLength - previous.contentSize : 0)
      + 3 * jsonText(c.extraEvidenceEvents || null).length
      + (isRecord(c.recording) && c.recording.bytes ? Math.max(0, byteLengthOf(c.recording.bytes)) : 0);
    const room = new Uint8Array(before + size + after);
    const placed = room.subarray(before, before + size);
    // Sized and written with no pause between, so the content cannot change in between.
    if (stream.writeEntryInto(content, placed, c.mediumBytes) !== size) throw new Error("The project changed while it was being saved.");
    return placed;
  }

  // The hash and checksum of the content placed in its buffer: the hash by the signing service where
  // there is one (the host's is far faster), the checksum meanwhile in the page.
  async function placedDigest(placed, service, core) {
    const hashing = service ? service.sha256(placed) : sha256(placed);
    const crc32 = core.crc32(placed);
    return { sha256: await hashing, crc32 };
  }

  // The archive written in one pass into the host's file, for the save of file token `c.saveToken`:
  // the content's entry where the entries before it, taking `before` bytes, leave it, hashed as it is
  // written; then, from its hash, checksum and size, the entries around it (`entriesFor(digest,
  // stored)`), those after it appended and those before it written into the place kept for them. When
  // they turn out to take another length than `before`, the content is written once more where it
  // belongs. Answers { plan, bytesToken, contentSha256 }; a failure drops what the host took.
  async function sendInPieces(content, c, before, entriesFor) {
    let sent = await streamContent(content, c, before);
    try {
      const { digest } = sent;
      const plan = packageCore().planArchive(await entriesFor(digest, { size: digest.size, streamed: true }));
      const start = plan.dataOffset(c.contentPath);
      if (start !== before) {
        await sent.writer.cancel();
        sent = await streamContent(content, c, start);
        if (sent.digest.sha256 !== digest.sha256) throw new Error("The project changed while it was being saved.");
      }
      writeAround(plan, sent.writer, start + digest.size);
      return { plan, bytesToken: await sent.writer.finish(plan.byteLength), contentSha256: digest.sha256 };
    } catch (error) {
      await sent.writer.cancel();
      throw error;
    }
  }

  // A writer of the host's file with `before` bytes kept and the content's entry written after them;
  // answers it and the content's { sha256, crc32, size }.
  async function streamContent(content, c, before) {
    const writer = await c.pieces.open(PIECES_BOUND, c.saveToken);
    try {
      writer.write(new Uint8Array(before));
      const buffer = new Uint8Array(PIECE_BYTES);
      return { writer, digest: writer.digest((write) => entryStream().writeEntryPieces(content, buffer, write, c.mediumBytes)) };
    } catch (error) {
      await writer.cancel();
      throw error;
    }
  }

  // Every byte of the planned archive but the content's, which lies before `contentEnd`: what comes
  // before it is written again in its place, what follows is gathered in one buffer and appended.
  function writeAround(plan, writer, contentEnd) {
    const buffer = new Uint8Array(PIECE_BYTES);
    let filled = 0;
    const flush = () => {
      if (filled) writer.write(buffer.subarray(0, filled));
      filled = 0;
    };
    plan.write((bytes, offset) => {
      if (offset < contentEnd) {
        writer.rewrite(offset, bytes);
        return;
      }
      if (filled + bytes.length > buffer.length) flush();
      if (bytes.length >= buffer.length) {
        writer.write(bytes);
        return;
      }
      buffer.set(bytes, filled);
      filled += bytes.length;
    });
    flush();
  }

  // The number of events the record will hold when the content changed and every journal event is
  // new, as most saves find: it fixes the manifest's length before the content's hash is known.
  function likelyEventCount(c, previous, newOwner) {
    const earlier = previous && Array.isArray(previous.authorship.events) ? previous.authorship.events.length : 0;
    const journal = Array.isArray(c.extraEvidenceEvents) ? c.extraEvidenceEvents.filter(isRecord).length : 0;
    return earlier + (newOwner ? 1 : 0) + (previous ? 1 : 0) + journal + 1;
  }

  // The content's hash as the rule defines it (over the entry text form of the parsed value). When the
  // stored bytes are that text form, as they are in every archive this program writes, they are hashed
  // as they are, and the text form is never built.
  async function entryHash(value, stored) {
    if (entryStream().entryMatches(value, stored)) return sha256(stored);
    return sha256(jsonBytes(value));
  }

  // An entry's bytes; a stored entry is read where it lies in the archive, neither copied nor kept in
  // the session's cache.
  async function entryBytes(archive, name) {
    const entry = archive.entry(name);
    if (entry && entry.method === 0 && !(entry.flags & 1)) return archive.storedView(name);
    return archive.read(name);
  }

  // The SHA-256 of bytes read from an archive: the digest the host took of that very range of the same
  // bytes as it read the file (`rangeDigests`: {offset, length, sha256}), else the page's own.
  async function storedSha256(archiveBytes, view, c) {
    const known = Array.isArray(c.rangeDigests) && ArrayBuffer.isView(archiveBytes) && view.buffer === archiveBytes.buffer
      ? c.rangeDigests.find((range) => isRecord(range) && range.offset === view.byteOffset - archiveBytes.byteOffset
        && range.length === view.byteLength)
      : undefined;
    return known && HEX_DIGEST.test(known.sha256) ? known.sha256 : sha256(view);
  }

  function storedBytes(archive, name) {
    return archive.compressedEntry(name).compressedData;
  }

  function entryStream() {
    const stream = window.TarvoEntryStream;
    if (!stream) throw new Error("Tarvo package runtime is unavailable.");
    return stream;
  }

  function cfg(options) {
    const given = options && typeof options === "object" ? options : {};
    const c = { ...given };
    for (const key of Object.keys(DEFAULTS)) {
      if (c[key] === undefined || c[key] === null || c[key] === "") c[key] = DEFAULTS[key];
    }
    c.version = Number(c.version);
    return c;
  }

  async function checkOwner(c, manifest, record, verification) {
    const rules = window.TarvoStudentOwner;
    const integrity = isRecord(record.integrity) ? record.integrity : {};
    const bound = Boolean(rules) && verification.status === "verified"
      && rules.checkBinding(record.studentOwner, manifest.projectId, integrity.signerId)
      && rules.hasLockEvent(record);
    if (!bound) throw new Error(`${c.app} student signature or document ownership is invalid.`);
    const fingerprint = (await sha256(String(integrity.publicKey))).slice(0, 24);
    if (fingerprint !== integrity.signerId) throw new Error(`${c.app} signer fingerprint does not match the public key.`);
  }

  // What the host signs: 64 bytes in standard Base64 with padding, always 88 characters.
  function signatureShaped(value) {
    return typeof value === "string" && /^[A-Za-z0-9+/]{85}[AQgw]==$/.test(value);
  }

  // An Ed25519 public key's PEM text is about 113 characters; the bound leaves room for other line
  // endings without letting arbitrary text through to the host.
  function publicKeyShaped(value) {
    return typeof value === "string" && value.length <= PUBLIC_KEY_MAX
      && /^-----BEGIN PUBLIC KEY-----\r?\n[A-Za-z0-9+/=\r\n]+-----END PUBLIC KEY-----\r?\n?$/.test(value);
  }

  // A JSON text parsed once it is known not to nest too deeply for the walks that follow.
  function checkedJson(text) {
    if (!nestingWithin(text, JSON_NESTING_LIMIT)) throw new Error("nested too deeply");
    return JSON.parse(text);
  }

  // Whether no list or object of a JSON text lies more than `limit` deep; brackets inside texts do
  // not count. One pass over the characters, so a hostile text is refused before it is parsed.
  function nestingWithin(text, limit) {
    let depth = 0;
    let inString = false;
    for (let index = 0; index < text.length; index += 1) {
      const code = text.charCodeAt(index);
      if (inString) {
        if (code === 0x5c) index += 1;
        else if (code === 0x22) inString = false;
      } else if (code === 0x22) {
        inString = true;
      } else if (code === 0x5b || code === 0x7b) {
        depth += 1;
        if (depth > limit) return false;
      } else if (code === 0x5d || code === 0x7d) {
        depth -= 1;
      }
    }
    return true;
  }

  // No lone surrogates: such a text cannot cross to the host as UTF-8.
  function wellFormed(text) {
    return !/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?:^|[^\uD800-\uDBFF])[\uDC00-\uDFFF]/.test(text);
  }

  async function chainHash(event, previous) {
    const bare = { ...event };
    delete bare.previousHash;
    delete bare.chainHash;
    return sha256(`${previous}\n${jsonText(canonical(bare))}`);
  }

  function packageCore() {
    const core = window.TarvoPackageCore;
    if (!core) throw new Error("Tarvo package runtime is unavailable.");
    return core;
  }

  function hostEvidence() {
    const service = signingService();
    if (!service) throw new Error("The signing service is unavailable.");
    return service;
  }

  function signingService() {
    const service = window.TarvoHostEvidence;
    return service || null;
  }

  function recordingExtension(mime) {
    const media = window.TarvoSlidoraRecordingMedia;
    if (media) return media.extensionForMime(mime);
    const base = String(mime).split(";")[0].trim().toLowerCase();
    return RECORDING_EXTENSIONS[base] || "webm";
  }

  function hashInput(value) {
    if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    if (Object.prototype.toString.call(value) === "[object ArrayBuffer]") return new Uint8Array(value);
    return new TextEncoder().encode(value === undefined || value === null ? "" : String(value));
  }

  function isRecord(value) {
    return value !== null && typeof value === "object" && !Array.isArray(value);
  }

  function deepCopy(value) {
    return value === undefined ? undefined : JSON.parse(JSON.stringify(value));
  }

  function nowIso() {
    return new Date().toISOString();
  }

  function randomId() {
    const source = globalThis.crypto;
    if (source && typeof source.randomUUID === "function") return source.randomUUID();
    const bytes = new Uint8Array(16);
    source.getRandomValues(bytes);
    bytes[6] = (bytes[6] & 0x0f) | 0x40;
    bytes[8] = (bytes[8] & 0x3f) | 0x80;
    const hex = Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");
    return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
  }
})();
