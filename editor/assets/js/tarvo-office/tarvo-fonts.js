// Font lists: the bundled catalogue (taken from TarvoFontCatalog, which the pages load earlier) merged with
// the fonts installed on the computer and the fonts a document uses, for the font menus and settings.
(function () {
  "use strict";

  var BUNDLED = Object.freeze(readCatalog(window.TarvoFontCatalog));

  function unique(values) {
    var seen = {};
    var names = [];
    (Array.isArray(values) ? values : []).forEach(function (value) {
      var name = familyName(value);
      var key = name.toLowerCase();
      if (!name || Object.prototype.hasOwnProperty.call(seen, key)) return;
      seen[key] = true;
      names.push(name);
    });
    return names;
  }

  // host: an object with listSystemFonts (the platform's font service); else the web view's local-font query.
  async function enumerateSystemFonts(host) {
    try {
      if (host && typeof host.listSystemFonts === "function") return unique(await host.listSystemFonts());
      if (typeof window.queryLocalFonts === "function") {
        var faces = await window.queryLocalFonts();
        return unique(Array.prototype.map.call(faces || [], function (face) { return face && face.family; }));
      }
    } catch {
      return [];
    }
    return [];
  }

  function buildCatalog(options) {
    var sources = options || {};
    var bundled = keySet(BUNDLED);
    var system = keySet(sources.systemFonts);
    var documentFonts = keySet(sources.documentFonts);
    var families = unique(BUNDLED.concat(
      listOf(sources.documentFonts), listOf(sources.systemFonts), listOf(sources.missingFonts)));
    return families.map(function (family) {
      var key = family.toLowerCase();
      var isBundled = bundled.has(key);
      var isSystem = system.has(key);
      return Object.freeze({
        family: family,
        bundled: isBundled,
        system: isSystem,
        document: documentFonts.has(key),
        missing: !isBundled && !isSystem,
      });
    });
  }

  window.TarvoFonts = Object.freeze({
    VERSION: "1.7.0",
    BUNDLED: BUNDLED,
    unique: unique,
    enumerateSystemFonts: enumerateSystemFonts,
    buildCatalog: buildCatalog,
  });

  function readCatalog(rows) {
    return (Array.isArray(rows) ? rows : []).filter(function (row) {
      return row && typeof row.family === "string" && row.family;
    }).map(function (row) {
      return Object.freeze({ family: row.family, category: String(row.category || "") });
    });
  }

  // A name or a row with a family; font lists often carry CSS quoting ("'Inter'").
  function familyName(value) {
    var raw = value && typeof value === "object" ? value.family : value;
    if (typeof raw !== "string") return "";
    return raw.trim().replace(/^["']/, "").replace(/["']$/, "").trim();
  }

  function keySet(values) {
    return new Set(unique(values).map(function (name) { return name.toLowerCase(); }));
  }

  function listOf(values) {
    return Array.isArray(values) ? values : [];
  }
})();
