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
// The same for the documents handed out along a run over several slides.
const EXPECTED_ACROSS_SLIDES = "4598378816c6d0ff6018dfd74d7a317fd4121f9b57ba9799b2f5fd9936e18ade";

let clock = null;

const s = loadSession({
  beforeScripts(window) {
    clock = installFakeClock(window);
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

// Steps land on the slide a person is on, on others (as Replace All does), add and remove slides, fold
// typing into one step, and leave a change uncommitted before an undo; pauses let the idle work of the
// history run. Every document handed out (the snapshot, as getProjectSnapshot gives it) must be the
// recorded one.
test("edits, undos and redos across slides hand out the recorded documents", () => {
  const pictures = [4, 5].map((seed) => address("image/jpeg", seed, 30000));
  const deck = s.createBlankProject();
  deck.metadata.createdAt = "2026-01-05T09:00:00.000Z";
  deck.metadata.updatedAt = deck.metadata.createdAt;
  const template = deck.slides[0];
  deck.slides = Array.from({ length: 6 }, (_, index) => {
    const text = s.defaultObject("text");
    text.id = `t${index}`;
    text.content = { ...text.content, text: `Slajd ${index}`, html: `<p>Slajd ${index}</p>` };
    return { ...template, id: `slide-${index}`, name: `Slajd ${index + 1}`, objects: [text, mediaObject("image", `p${index}`, pictures[index % 2])] };
  });
  s.loadProjectData(deck);
  let seed = 777;
  const next = (count) => {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    return (seed >>> 8) % count;
  };
  const project = () => s.get("project");
  const current = () => project().slides.find((slide) => slide.id === s.get("currentSlideId")) || project().slides[0];
  const go = (slide) => {
    s.set("currentSlideId", slide.id);
    s.set("selectedSlideIds", new Set([slide.id]));
  };
  let made = 0;
  const steps = [
    () => go(project().slides[next(project().slides.length)]),
    () => { // move an object on the current slide
      const objects = current().objects;
      if (objects.length) objects[next(objects.length)].x += 1 + next(30);
      s.commitHistory("Move");
    },
    () => { // type into the current slide's first text frame
      const frame = current().objects.find((object) => object.type === "text");
      if (!frame) return;
      frame.content.text += "ž";
      frame.content.html = `<p>${frame.content.text}</p>`;
      s.commitHistory(undefined, { coalesceKey: `typing:${frame.id}`, touchedObjectIds: [frame.id] });
    },
    () => { // change a text on another slide
      const slide = project().slides[next(project().slides.length)];
      const frame = slide.objects.find((object) => object.type === "text");
      if (frame) frame.content.text = `${frame.content.text}!`;
      s.commitHistory("Replace");
    },
    () => { // add a slide with a picture
      made += 1;
      project().slides.push({ ...template, id: `added-${made}`, name: `Novi ${made}`, objects: [mediaObject("image", `a${made}`, pictures[next(2)])] });
      s.commitHistory("Add slide");
    },
    () => { // delete a slide that is not the only one
      if (project().slides.length < 2) return;
      const [removed] = project().slides.splice(next(project().slides.length), 1);
      if (removed.id === s.get("currentSlideId")) go(project().slides[0]);
      s.commitHistory("Delete slide");
    },
    () => { // a drag left uncommitted, then undone
      const objects = current().objects;
      if (objects.length) objects[0].y += 5;
      s.undo();
    },
    () => s.undo(),
    () => s.undo(),
    () => s.redo(),
    () => clock.tick(400 + next(800)),
  ];
  const fold = crypto.createHash("sha256");
  for (let step = 0; step < 120; step += 1) {
    steps[next(steps.length)]();
    fold.update(JSON.stringify(s.handedOutDocument(project())));
  }
  const digest = fold.digest("hex");
  if (process.env.TARVO_RECORD_HISTORY) console.log(digest);
  assert.equal(digest, EXPECTED_ACROSS_SLIDES);
});
