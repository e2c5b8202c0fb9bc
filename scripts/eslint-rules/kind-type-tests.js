// The comparisons of an object's type with a kind's name that were written before the object kinds'
// registry, by source file: the no-kind-type-test rule lets a file keep no more than its count here. A
// file whose comparisons give way to the kinds' capabilities lowers its count; a file reaching none
// leaves the list.
"use strict";

module.exports = {
  "tarvo-office/tarvo-clipboard.js": 1,
  "tarvo-office/tarvo-graphics/60-draw.js": 3,
  "tarvo-office/tarvo-graphics/70-transform.js": 1,
  "tarvo-office/tarvo-graphics/80-connectors.js": 3,
};
