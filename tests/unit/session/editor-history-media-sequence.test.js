// A seeded random run of edits, undos and redos on a deck with pictures and a film: every document the
// history hands back must be the one recorded from the editor as it was before media were shared, so a
// change in how media are kept cannot change a document a user gets back.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const crypto = require("node:crypto");
const { loadSession, installFakeClock, fakeBridge } = require("../support/editor-session");
const { pseudoRandomBytes } = require("../support/archive-fixtures");

// The digest of every document handed out along the run, folded into one.
const EXPECTED = "f38c1f2974e9d81ba9d42513fcec8d2bae719b7f3a58b596287fbabb69a1e7e5";

const s = loadSession({
  beforeScripts(window) {
    installFakeClock(window);
    window.tarvoDesktop = fakeBridge();
    // Ids are drawn from a fixed sequence, so the documents can be recorded.
    let drawn = 0;
    window.Math.random = () => ((drawn = (drawn * 16807 + 7) % 2147483647) / 2147483647);
    let uuids = 0;
    Object.defineProperty(window, "crypto", {
      configurable: true,
      value: { getRandomValues: (array) => array.fill(7), randomUUID: () => `00000000-0000-4000-8000-${String((uuids += 1)).padStart(12, "0")}` },
    });
  },
});

const address = (mime, seed, length) => `data:${mime};base64,${pseudoRandomBytes(length, seed).toString("base64")}`;

function mediaObject(type, objectId, src) {
  const object = s.defaultObject(type);
  object.id = objectId;
  object.content = { ...object.content, src };
  return object;
}

test("edits, undos and redos on a deck with media give the recorded documents", () => {
  const pictures = [1, 2, 3].map((seed) => address("image/png", seed, 40000));
  const film = address("video/mp4", 9, 120000);
  const deck = s.createBlankProject();
  deck.metadata.createdAt = "2026-01-05T09:00:00.000Z";
  deck.metadata.updatedAt = deck.metadata.createdAt;
  deck.slides[0].objects = [mediaObject("image", "p0", pictures[0]), mediaObject("video", "v0", film)];
  s.loadProjectData(deck);
  let seed = 12345;
  const next = (count) => {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    return (seed >>> 8) % count;
  };
  const fold = crypto.createHash("sha256");
  let made = 0;
  const steps = [
    () => { // move an object
      const objects = s.get("project").slides[0].objects;
      if (!objects.length) return;
      objects[next(objects.length)].x += 1 + next(40);
      s.commitHistory("Move");
    },
    () => { // insert a picture, sometimes one already in the deck
      made += 1;
      s.get("project").slides[0].objects.push(mediaObject("image", `p${made}`, pictures[next(pictures.length)]));
      s.commitHistory("Insert picture");
    },
    () => { // delete an object
      const objects = s.get("project").slides[0].objects;
      if (objects.length) objects.splice(next(objects.length), 1);
      s.commitHistory("Delete");
    },
    () => s.undo(),
    () => s.undo(),
    () => s.redo(),
  ];
  for (let step = 0; step < 60; step += 1) {
    steps[next(steps.length)]();
    fold.update(JSON.stringify(s.handedOutDocument(s.get("project"))));
  }
  const digest = fold.digest("hex");
  if (process.env.TARVO_RECORD_HISTORY) console.log(digest);
  assert.equal(digest, EXPECTED);
});
