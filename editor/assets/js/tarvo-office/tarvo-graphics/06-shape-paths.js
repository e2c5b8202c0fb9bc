// The outlines drawn as paths, in the same 100 by 100 box: only the heart, which the picture frame also
// uses as a mask, so the shared picture code (which the player reads it from) joins this file too.
const SHAPE_PATHS = Object.freeze({
  heart: "M50 100 C41.6667 89.0244 0 63.4146 0 31.7073 C0 13.4146 13.0952 0 29.7619 0 C39.2857 0 46.4286 4.878 50 13.4146 C53.5714 4.878 60.7143 0 70.2381 0 C86.9048 0 100 13.4146 100 31.7073 C100 63.4146 58.3333 89.0244 50 100 Z",
});
