// The kinds a shape object may take, in the order the pickers list them. The graphics kit, the editor,
// the player and the object kinds join this one list, so a kind added here is known to all four.
const SHAPE_TYPES = Object.freeze(["rectangle", "oval", "triangle", "diamond", "pentagon", "hexagon", "octagon",
  "parallelogram", "trapezoid", "star", "arrow-right", "arrow-left", "arrow-up", "arrow-down", "chevron", "cross", "heart"]);
