// Files of the editor whose operations still record their history step or redraw by themselves, with
// how many such calls each has, until they hand their changes to performEdit. The lint rule
// no-direct-history reports a count above what a file has, so the list only shrinks: never add to it.
"use strict";

module.exports = Object.freeze({
});
