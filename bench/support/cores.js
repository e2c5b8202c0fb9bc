// The program on two cores, as a school laptop has two to four: startHost's options with the host
// started under `taskset -c 0,1`, so it and the web processes it starts (which inherit the mask) share
// the first two cores of the machine. A benchmark starts one host so beside its usual one and measures
// both in the same rounds, so the two rows meet the same load.
"use strict";

const { harness } = require("../../tests/host/support/host");

const TWO_CORES = "0,1";

function onTwoCores(options = {}) {
  return { ...options, program: "taskset", args: ["-c", TWO_CORES, options.program || harness, ...(options.args || [])] };
}

module.exports = { onTwoCores };
