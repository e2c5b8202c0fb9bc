// Outlines in a 100 by 100 box stretched to the object: a polygon for every kind but the rectangle, the
// oval and the heart. The graphics kit owns them; the editor and the player join this same file into their
// own scripts, because a page may load either without the kit.
const SHAPE_POINTS = Object.freeze({
  star: "50,0 61,35 98,35 68,57 79,94 50,72 21,94 32,57 2,35 39,35",
  triangle: "50,0 100,100 0,100",
  diamond: "50,0 100,50 50,100 0,50",
  pentagon: "50,0 98,38 80,100 20,100 2,38",
  hexagon: "25,0 75,0 100,50 75,100 25,100 0,50",
  octagon: "29,0 71,0 100,29 100,71 71,100 29,100 0,71 0,29",
  parallelogram: "20,0 100,0 80,100 0,100",
  trapezoid: "20,0 80,0 100,100 0,100",
  "arrow-right": "0,20 62,20 62,0 100,50 62,100 62,80 0,80",
  "arrow-left": "100,20 38,20 38,0 0,50 38,100 38,80 100,80",
  "arrow-up": "20,100 20,38 0,38 50,0 100,38 80,38 80,100",
  "arrow-down": "20,0 20,62 0,62 50,100 100,62 80,62 80,0",
  chevron: "0,0 62,0 100,50 62,100 0,100 38,50",
  cross: "35,0 65,0 65,35 100,35 100,65 65,65 65,100 35,100 35,65 0,65 0,35 35,35",
});
