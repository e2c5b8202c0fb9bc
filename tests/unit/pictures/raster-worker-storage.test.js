"use strict";
// The raster worker's kept results: a storage slow to answer does not hold back a result the worker can
// draw, which is then kept there; a result the storage answers with before the picture is decoded is the
// answer, and nothing is drawn for it. And its reduced copies: made only where they are worth it.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadFragments, assembledFragments } = require("../support/page-loader");

const WORKER = "editor/assets/js/presentation-raster-worker";

// A worker in a window of its own, with a storage, a decoder and a canvas whose answers the test gives
// by hand: each storage request and each decode waits in `pending` until the test settles it. `fetch`,
// where given, is the desktop host's road, the worker then being served from the host's asset origin.
function rasterWorker({ fetch } = {}) {
  const pending = { reads: [], decodes: [] };
  const stored = new Map();
  const drawn = [];
  const answers = [];
  const request = (answer) => {
    const asked = { result: undefined, onsuccess: null, onerror: null };
    answer(asked, (result) => {
      asked.result = result;
      asked.onsuccess();
    });
    return asked;
  };
  const objectStore = {
    get: (name) => request((asked, succeed) => pending.reads.push({ name, answer: (record) => succeed(record) })),
    put: (record, name) => request((asked, succeed) => queueMicrotask(() => succeed(stored.set(name, record) && name))),
    count: () => request((asked, succeed) => queueMicrotask(() => succeed(stored.size))),
  };
  const database = { transaction: () => ({ objectStore: () => objectStore }) };
  const { window } = loadFragments(WORKER, assembledFragments(WORKER), [], {
    ...(fetch ? { served: "tarvo://localhost" } : {}),
    beforeScripts(page) {
      if (fetch) page.fetch = fetch;
      page.ImageData = class {
        constructor(data, width, height) {
          Object.assign(this, { data, width, height });
        }
      };
      page.indexedDB = { open: () => request((asked, succeed) => queueMicrotask(() => succeed(database))) };
      page.createImageBitmap = (from) => new Promise((resolve) => pending.decodes.push(() => resolve({ width: from.width || 40, height: from.height || 30, from, close() {} })));
      page.OffscreenCanvas = class {
        constructor(width, height) {
          Object.assign(this, { width, height });
        }
        getContext() {
          const { width, height } = this;
          return {
            drawImage: () => drawn.push([width, height]),
            getImageData: () => ({ data: new Uint8ClampedArray(width * height * 4), width, height }),
            putImageData: () => {},
          };
        }
        convertToBlob() {
          const made = new page.Blob(["drawn"]);
          drawn.at(-1).push(made);
          return Promise.resolve(made);
        }
      };
      Object.defineProperty(page, "crypto", { value: { subtle: { digest: async () => new Uint8Array(32).fill(7).buffer } } });
      page.postMessage = (message) => answers.push(message);
    },
  });
  const job = (id, { noise = 20, width = 20, height = 15, held = null } = {}) => window.onmessage({ data: { id, name: "blob:photo", type: "image/jpeg",
    ...(held ? { held } : { bytes: new ArrayBuffer(8) }),
    config: { mode: "", block: 0, noise, selectiveActive: false, selective: {}, removeColor: { enabled: false }, replaceColor: { enabled: false }, quality: "full" },
    target: { width, height, fit: "contain", zoom: 1, manual: null }, keep: "settings" } });
  return { window, pending, stored, drawn, answers, job };
}

// Lets every answer already given run its course (the fakes answer within the same turn).
const settle = () => new Promise((resolve) => setImmediate(resolve));

test("a storage that has not answered yet does not hold back the drawn result, which it then keeps", async () => {
  const worker = rasterWorker();
  worker.job(1);
  await settle();
  worker.pending.decodes.shift()();
  await settle();
  assert.equal(worker.answers.length, 1, "the result is answered while the storage is still asked");
  const [[width, height, made]] = worker.drawn;
  assert.deepEqual([width, height, worker.drawn.length], [20, 15, 1]);
  assert.equal(worker.answers[0].result, made);
  assert.equal(worker.stored.size, 0, "nothing is kept before the storage has said it holds nothing");
  const [read] = worker.pending.reads;
  assert.match(read.name, /^0707.*:settings$/);
  read.answer(undefined);
  await settle();
  assert.deepEqual([...worker.stored.keys()], [read.name]);
  assert.equal(worker.stored.get(read.name).picture, made);
});

test("a result the storage holds is the answer when it comes before the picture is decoded, and nothing is drawn", async () => {
  const worker = rasterWorker();
  worker.job(1);
  await settle();
  const kept = new worker.window.Blob(["kept"]);
  worker.pending.reads.shift().answer({ picture: kept, stored: 1 });
  await settle();
  assert.equal(worker.answers.length, 1);
  assert.equal(worker.answers[0].result, kept);
  worker.pending.decodes.shift()();
  await settle();
  assert.deepEqual(worker.drawn, [], "the decoded picture is not drawn");
  assert.equal(worker.stored.size, 0);
});

test("a reduced copy is drawn only for a frame showing less than half of the picture's pixels, else the picture itself answers", async () => {
  const worker = rasterWorker();
  // The decoded picture is 40 × 30: a 20 × 15 frame shows exactly half of it, a 10 × 7.5 one a quarter.
  worker.job(1, { noise: 0, width: 20, height: 15 });
  await settle();
  worker.pending.decodes.shift()();
  worker.pending.reads.shift().answer(undefined);
  await settle();
  assert.deepEqual([worker.answers[0].result, worker.drawn.length, worker.stored.size], [null, 0, 0]);
  worker.job(2, { noise: 0, width: 10, height: 7.5 });
  await settle();
  worker.pending.reads.shift().answer(undefined);
  await settle();
  assert.deepEqual(worker.pending.decodes, [], "the kept decoded picture serves the next frame");
  const [[width, height, made]] = worker.drawn;
  assert.deepEqual([width, height, worker.answers[1].result], [10, 8, made]);
});

// The host's answers: a status and its body, and a decode of `width` × `height` pixels after its head.
const hostAnswer = (status, body) => ({ status, ok: status === 200, text: async () => body, arrayBuffer: async () => body });
const hostPixels = (width, height) => {
  const buffer = new ArrayBuffer(16 + width * height * 4);
  new DataView(buffer).setUint32(0, width, true);
  new DataView(buffer).setUint32(4, height, true);
  return buffer;
};

// Runs a job to its answer, settling every decode and storage read on the way.
async function runJob(worker, id, size) {
  worker.job(id, size);
  for (let turn = 0; turn < 5; turn += 1) {
    await settle();
    while (worker.pending.decodes.length) worker.pending.decodes.shift()();
    while (worker.pending.reads.length) worker.pending.reads.shift().answer(undefined);
  }
}

test("in the desktop host a photo is handed over once, decoded there at the size that covers each result, and handed again once the host let it go", async () => {
  const asked = [];
  let letGo = false;
  const digest = "ab".repeat(32);
  const worker = rasterWorker({
    fetch: async (address, { method = "GET" } = {}) => {
      asked.push(`${method} ${address}`);
      if (method === "POST") return hostAnswer(200, `${digest} 4000 3000`);
      if (letGo) {
        letGo = false;
        return hostAnswer(404, "The picture is no longer held.");
      }
      const [width, height] = address.split("/").at(-1).split("x").map(Number);
      return hostAnswer(200, hostPixels(Math.ceil(width * 1.2), Math.ceil(height * 1.2)));
    },
  });
  const run = (id, size) => runJob(worker, id, size);
  await run(1, { width: 400, height: 300 });
  await run(2, { width: 200, height: 150 });
  letGo = true;
  await run(3, { width: 100, height: 75 });
  assert.deepEqual(asked, ["POST /host-pictures/", `GET /host-pictures/${digest}/400x300`, `GET /host-pictures/${digest}/200x150`,
    `GET /host-pictures/${digest}/100x75`, "POST /host-pictures/", `GET /host-pictures/${digest}/100x75`]);
  assert.deepEqual(worker.drawn.map(([width, height]) => [width, height]), [[400, 300], [200, 150], [100, 75]]);
  assert.deepEqual(worker.answers.map((message) => message.id), [1, 2, 3]);
  assert.match([...worker.stored.keys()][0], new RegExp(`^${digest}:`), "kept under the host's digest");
});

test("in the desktop host a job that brings the host's answer instead of the bytes is decoded there at once, and asks for the bytes once the host let the picture go", async () => {
  const asked = [];
  let letGo = false;
  const digest = "ef".repeat(32);
  const worker = rasterWorker({
    fetch: async (address, { method = "GET" } = {}) => {
      asked.push(`${method} ${address}`);
      if (letGo) return hostAnswer(404, "The picture is no longer held.");
      return hostAnswer(200, hostPixels(480, 360));
    },
  });
  const held = { digest, width: 4000, height: 3000 };
  await runJob(worker, 1, { width: 400, height: 300, held });
  letGo = true;
  await runJob(worker, 2, { width: 200, height: 150, held });
  assert.deepEqual(asked, [`GET /host-pictures/${digest}/400x300`, `GET /host-pictures/${digest}/200x150`], "no bytes handed over");
  assert.ok(worker.answers[0].result, "the first job is drawn from the host's decode");
  assert.deepEqual(worker.answers[0].held, held, "and answers what the host holds");
  assert.deepEqual({ ...worker.answers[1] }, { id: 2, wantsBytes: true });
});

test("in the desktop host a picture the host refuses fails its job rather than being decoded whole by the engine, and its next job hands it over again", async () => {
  const asked = [];
  const digest = "cd".repeat(32);
  let refuse = true;
  const worker = rasterWorker({
    fetch: async (address, { method = "GET" } = {}) => {
      asked.push(method);
      if (refuse) return hostAnswer(403, "Only the application's own windows may decode pictures.");
      if (method === "POST") return hostAnswer(200, `${digest} 4000 3000`);
      return hostAnswer(200, hostPixels(400, 300));
    },
  });
  await runJob(worker, 1, { width: 400, height: 300 });
  assert.deepEqual([worker.answers[0].error, worker.drawn.length], ["Only the application's own windows may decode pictures.", 0]);
  refuse = false;
  await runJob(worker, 2, { width: 400, height: 300 });
  assert.deepEqual(asked, ["POST", "POST", "GET"]);
  assert.equal(worker.answers[1].id, 2);
  assert.ok(worker.answers[1].result, "the second job is drawn from the host's decode");
});
