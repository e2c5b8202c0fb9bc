// Deadlines of the host tests. Each one is a base time multiplied by one factor read from the
// environment, TARVO_TEST_WAIT_SCALE (default 1), so a slow or busy machine lengthens every wait at
// once; a wait that runs out says which step it was waiting for and what it saw last.
"use strict";

const waitScale = readScale(process.env.TARVO_TEST_WAIT_SCALE);

function readScale(text) {
  if (text === undefined || text === "") return 1;
  const value = Number(text);
  if (!Number.isFinite(value) || value <= 0) throw new Error(`TARVO_TEST_WAIT_SCALE must be a positive number, not "${text}"`);
  return value;
}

// `ms` milliseconds of a machine at full speed, on this one.
function scaled(ms) {
  return Math.round(ms * waitScale);
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function describe(value) {
  if (value instanceof Error) return value.message;
  try {
    return JSON.stringify(value) ?? String(value);
  } catch {
    return String(value);
  }
}

function waitFailure(what, ms, last) {
  const seconds = (ms / 1000).toFixed(ms % 1000 ? 1 : 0);
  const scale = waitScale === 1 ? "" : ` (TARVO_TEST_WAIT_SCALE ${waitScale})`;
  const error = new Error(`waited ${seconds} s${scale} for ${what}; last answer: ${describe(last)}`);
  // The benchmarks print a measurement that ran out of time as slow instead of breaking off.
  error.deadline = true;
  return error;
}

// Resolves the first truthy value of `check`, polled every `every` ms, within `timeout` (scaled).
// A check that throws ends the wait, unless `tolerate` is true or a function that answers true for
// that error: then it counts as not there yet (a window still opening, for example).
async function until(check, { timeout = 15000, every = 100, what = "the page", tolerate = false } = {}) {
  const limit = scaled(timeout);
  const deadline = Date.now() + limit;
  let last;
  for (;;) {
    try {
      last = await check();
      if (last) return last;
    } catch (error) {
      if (!(typeof tolerate === "function" ? tolerate(error) : tolerate)) throw error;
      last = error;
    }
    if (Date.now() >= deadline) throw waitFailure(what, limit, last);
    await pause(every);
  }
}

// Settles like `promise`, or fails naming `what` once `timeout` (scaled) has passed.
function within(promise, timeout, what) {
  const limit = scaled(timeout);
  let timer;
  const expired = new Promise((_, reject) => {
    timer = setTimeout(() => reject(waitFailure(what, limit, "none")), limit);
  });
  return Promise.race([promise, expired]).finally(() => clearTimeout(timer));
}

module.exports = { waitScale, scaled, pause, until, within };
