/*
 * Tarvo content schema registry (TarvoZundaSchema): checks that a document belongs to the suite
 * application that opens it, upgrades older formats one version at a time through registered steps,
 * and stamps the current schema id, project type and format version on it.
 */
(function () {
  "use strict";

  const VERSION = "1.0.0";

  const DESCRIPTORS = Object.freeze({
    feldo: Object.freeze({
      app: "Tarvo Feldo", schema: "tarvo.feldo.document", projectType: "document", versionField: "version", currentVersion: 1,
    }),
    kalvinor: Object.freeze({
      app: "Tarvo Kalvinor", schema: "tarvo.kalvinor.workbook", projectType: "", versionField: "formatVersion", currentVersion: 1,
    }),
    slidora: Object.freeze({
      app: "Tarvo Slidora", schema: "tarvo.slidora.presentation", projectType: "presentation", versionField: "formatVersion", currentVersion: 1,
    }),
  });

  // Steps keyed by the version they migrate FROM; each takes a copy at that version and returns the next one.
  const MIGRATIONS = Object.freeze({
    feldo: Object.freeze({}),
    kalvinor: Object.freeze({}),
    slidora: Object.freeze({}),
  });

  function describe(app) {
    const key = String(app === undefined || app === null ? "" : app).toLowerCase();
    if (!Object.prototype.hasOwnProperty.call(DESCRIPTORS, key)) throw new Error(`Unknown Tarvo Zunda schema: ${app}`);
    return DESCRIPTORS[key];
  }

  function migrate(app, content) {
    const d = describe(app);
    const steps = MIGRATIONS[String(app).toLowerCase()];
    if (content === null || typeof content !== "object" || Array.isArray(content)) {
      throw new Error(`${d.app} project content is invalid.`);
    }
    if (content.schema && content.schema !== d.schema) throw new Error(`Unsupported ${d.app} content schema.`);
    if (d.projectType && content.projectType && content.projectType !== d.projectType) {
      throw new Error(`Unsupported ${d.app} project type.`);
    }
    let migrated = deepCopy(content);
    const fromVersion = detectVersion(migrated[d.versionField]);
    if (fromVersion === null) throw new Error(`Invalid ${d.app} project version.`);
    if (fromVersion > d.currentVersion) {
      throw new Error(`${d.app} project was created by a newer version of Tarvo Zunda (format ${fromVersion}; supported ${d.currentVersion}).`);
    }
    const applied = [];
    let version = fromVersion;
    while (version < d.currentVersion) {
      const step = Object.prototype.hasOwnProperty.call(steps, version) ? steps[version] : null;
      if (typeof step !== "function") throw new Error(`${d.app} project format ${version} cannot be migrated to ${d.currentVersion}.`);
      migrated = step(deepCopy(migrated));
      applied.push(`${version}->${version + 1}`);
      version += 1;
      migrated[d.versionField] = version;
    }
    migrated.schema = d.schema;
    if (d.projectType) migrated.projectType = d.projectType;
    migrated[d.versionField] = d.currentVersion;
    return {
      content: migrated,
      fromVersion,
      toVersion: d.currentVersion,
      migrated: applied.length > 0,
      steps: applied,
      descriptor: d,
    };
  }

  function normalize(app, content) {
    return migrate(app, content).content;
  }

  window.TarvoZundaSchema = Object.freeze({ VERSION, DESCRIPTORS, describe, migrate, normalize, jsonCopy: deepCopy });

  // Missing, null and empty count as the first version; anything else must be a whole number above 0.
  function detectVersion(value) {
    if (value === undefined || value === null || value === "") return 1;
    const number = Number(value);
    return Number.isInteger(number) && number > 0 ? number : null;
  }

  // The value JSON.parse(JSON.stringify(value)) gives, made without the text: a project's media are
  // long texts, and texts are shared rather than copied (they cannot change). The same rules: toJSON
  // asked once with its key, members that write nothing dropped (null in a list), numbers that are not
  // finite as null, wrapper objects as what they wrap, a cycle or a BigInt refused.
  function deepCopy(value) {
    const copied = copyJsonValue(withJson(value, ""), []);
    return copied === undefined ? JSON.parse(JSON.stringify(value)) : copied;
  }

  function withJson(value, key) {
    if (value !== null && (typeof value === "object" || typeof value === "bigint") && typeof value.toJSON === "function") {
      return value.toJSON(key);
    }
    return value;
  }

  // Answers undefined for a value that writes nothing.
  function copyJsonValue(value, stack) {
    if (typeof value === "string" || typeof value === "boolean" || value === null) return value;
    if (typeof value === "number") return Number.isFinite(value) ? value + 0 : null;
    if (typeof value === "bigint") throw new TypeError("Do not know how to serialize a BigInt");
    if (typeof value !== "object") return undefined;
    const tag = Object.prototype.toString.call(value);
    if (tag === "[object Number]" || tag === "[object String]" || tag === "[object Boolean]" || tag === "[object BigInt]") {
      return JSON.parse(JSON.stringify(value));
    }
    if (stack.includes(value)) throw new TypeError("Converting circular structure to JSON");
    stack.push(value);
    let copy;
    if (Array.isArray(value)) {
      copy = new Array(value.length);
      for (let index = 0; index < value.length; index += 1) {
        const item = copyJsonValue(withJson(value[index], String(index)), stack);
        copy[index] = item === undefined ? null : item;
      }
    } else {
      copy = {};
      for (const key of Object.keys(value)) {
        const member = copyJsonValue(withJson(value[key], key), stack);
        if (member === undefined) continue;
        // Defined, not assigned: a "__proto__" member stays an ordinary member, as JSON.parse makes it.
        if (key === "__proto__") Object.defineProperty(copy, key, { value: member, enumerable: true, writable: true, configurable: true });
        else copy[key] = member;
      }
    }
    stack.pop();
    return copy;
  }
})();
