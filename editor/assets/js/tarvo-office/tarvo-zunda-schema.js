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

  window.TarvoZundaSchema = Object.freeze({ VERSION, DESCRIPTORS, describe, migrate, normalize });

  // Missing, null and empty count as the first version; anything else must be a whole number above 0.
  function detectVersion(value) {
    if (value === undefined || value === null || value === "") return 1;
    const number = Number(value);
    return Number.isInteger(number) && number > 0 ? number : null;
  }

  function deepCopy(value) {
    return JSON.parse(JSON.stringify(value));
  }
})();
