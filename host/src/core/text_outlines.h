// Turning laid-out text into outline paths: the page reports each word of a text frame where the
// canvas drew it (position, font, size, colour); Pango shapes each word with the same fontconfig fonts
// the web view uses and cairo hands back the glyph outlines as Bézier nodes in per cent of the frame.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "result.h"

namespace tarvo_slidora {

struct CommandContext;

namespace text_outlines {

// One word as the canvas laid it out, in page pixels of the unrotated frame: `x` is where its first
// glyph starts, `top` and `height` the box the web view gives its characters (the font's ascent plus
// descent), which places the baseline.
struct WordRun {
  std::string text;
  double x = 0;
  double top = 0;
  double height = 0;
  std::string families;  // a comma-separated list, most wanted first
  double size = 16;      // pixels
  int weight = 400;
  bool italic = false;
  double letter_spacing = 0;
  std::string color;  // "#rrggbb", or "" for the frame's own
};

struct TextLayout {
  double width = 1;
  double height = 1;
  std::vector<WordRun> runs;
};

inline constexpr const char* kInvalidLayout = "The laid-out text could not be read.";

Result<TextLayout> read_layout(const nlohmann::json& raw);

// {layers: [{fill, subpaths}]}: one layer per colour, in the order the colours first appear; each
// subpath {nodes, closed, hole, polygonIndex} with nodes and handles in per cent of the frame's box.
nlohmann::json outline_layers(const TextLayout& layout);

}  // namespace text_outlines

// The command: {layout} -> the layers above.
Result<nlohmann::json> text_to_curves(CommandContext& context);

}  // namespace tarvo_slidora
