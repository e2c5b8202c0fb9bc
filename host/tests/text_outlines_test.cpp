/*
 * Turns laid-out words into glyph contours and checks their number, grouping and position. A JSON
 * layout goes through read_layout, which validates it, and its result through outline_layers,
 * which answers with one layer per colour and nodes in per cent of the frame. Positions are
 * compared between glyphs where possible, so the checks depend little on the font installed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "core/text_outlines.h"

using nlohmann::json;
using tarvo_slidora::text_outlines::outline_layers;
using tarvo_slidora::text_outlines::read_layout;

namespace {

// Builds one run of the layout. x and top give the corner of the word's box in pixels; the box is
// 56 high around 48 pixel text.
json word(const std::string& text, double x, double top, const std::string& color = "#112233") {
  return {{"text", text}, {"x", x}, {"top", top}, {"height", 56}, {"fontFamily", "DejaVu Sans, sans-serif"},
          {"fontSize", 48}, {"fontWeight", 400}, {"fontStyle", "normal"}, {"color", color}};
}

struct Box {
  // Starts inside out, so the first node sets all four sides. Without nodes it stays that way.
  double left = std::numeric_limits<double>::max();
  double top = std::numeric_limits<double>::max();
  double right = std::numeric_limits<double>::lowest();
  double bottom = std::numeric_limits<double>::lowest();
};

// The nodes' box in page pixels of a frame `width` x `height` (handles left out: glyph curves stay
// within their nodes' box closely enough for these checks).
Box node_box(const json& subpaths, double width, double height) {
  Box box;
  for (const auto& subpath : subpaths) {
    for (const auto& node : subpath["nodes"]) {
      // Per cent back to pixels: 25 in a frame 400 wide is 100.
      const double x = node["x"].get<double>() * width / 100;
      const double y = node["y"].get<double>() * height / 100;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
  }
  return box;
}

TEST(TextOutlines, WordsBecomeClosedContoursInPerCentOfTheFrameOneLayerPerColour) {
  // The dark o comes after the red H, yet has to join the first layer: runs are grouped by colour,
  // not by neighbourhood, and layers follow the colours' first appearance. The lone space adds no
  // contour.
  const json layout = {{"width", 400}, {"height", 200},
                       {"runs", {word("Ho", 10, 20), word(" ", 90, 20), word("H", 10, 120, "#ff0000"), word("o", 50, 120)}}};
  const auto read = read_layout(layout);
  ASSERT_TRUE(read) << read.error();
  const json answer = outline_layers(read.value());
  ASSERT_EQ(answer["layers"].size(), 2u);
  EXPECT_EQ(answer["layers"][0]["fill"], "#112233");
  EXPECT_EQ(answer["layers"][1]["fill"], "#ff0000");

  const json& dark = answer["layers"][0]["subpaths"];
  // "Ho" and "o": the H's one contour, and each o's outline with its hole.
  ASSERT_EQ(dark.size(), 5u);
  int holes = 0;
  for (const auto& subpath : dark) {
    EXPECT_TRUE(subpath["closed"].get<bool>());
    EXPECT_GE(subpath["nodes"].size(), 3u);
    holes += subpath["hole"].get<bool>() ? 1 : 0;
  }
  EXPECT_EQ(holes, 2);

  // The red H stands 100 px below the first line's H at the same x, on a baseline inside its box.
  const Box red = node_box(answer["layers"][1]["subpaths"], 400, 200);
  // Allows a left edge from 10 to 19.6, which leaves room for the font's own space before the H.
  EXPECT_NEAR(red.left, 10 + 48 * 0.1, 48 * 0.1);
  // The H stands on its baseline, so its bottom edge is the baseline: between 153.6 and 170.4 in a
  // box from 120 to 176.
  EXPECT_GT(red.bottom, 120 + 56 * 0.6);
  EXPECT_LT(red.bottom, 120 + 56 * 0.9);
  // The first contour of the dark layer is the H of Ho. The two words' tops are 120 and 20, so the
  // same glyph must lie 100 lower and match in x and width.
  const Box first_h = node_box(json::array({dark[0]}), 400, 200);
  EXPECT_NEAR(red.bottom - first_h.bottom, 100, 0.01);
  EXPECT_NEAR(red.left, first_h.left, 0.01);
  EXPECT_NEAR(red.right - red.left, first_h.right - first_h.left, 0.01);
}

TEST(TextOutlines, OnlySpacesGiveNoLayers) {
  const auto read = read_layout({{"width", 100}, {"height", 50}, {"runs", {word("  ", 0, 0)}}});
  ASSERT_TRUE(read);
  EXPECT_EQ(outline_layers(read.value())["layers"], json::array());
}

TEST(TextOutlines, RefusesLayoutsItCannotTrust) {
  const json good = word("a", 0, 0);
  // Spoils one field of an otherwise valid run, so a refusal can be put down to that field.
  auto with = [&](const char* key, json value) {
    json run = good;
    run[key] = std::move(value);
    return json{{"width", 100}, {"height", 50}, {"runs", {run}}};
  };
  const json cases[] = {
      json::array(),
      {{"width", 0}, {"height", 50}, {"runs", json::array()}},
      {{"width", 100}, {"height", 50}},
      {{"width", 100}, {"height", "50"}, {"runs", json::array()}},
      {{"width", 100}, {"height", 50}, {"runs", {1}}},
      with("text", 5),
      with("text", std::string("a\0b", 3)),
      with("text", std::string(5000, 'a')),
      with("fontSize", 0),
      with("fontSize", 1e9),
      with("x", nullptr),
      with("fontFamily", nullptr),
  };
  for (const auto& layout : cases) {
    const auto read = read_layout(layout);
    ASSERT_FALSE(read) << layout.dump();
    // Wrong types, missing keys and values out of range all give the same sentence, so callers do
    // not learn which field failed.
    EXPECT_EQ(read.error(), "The laid-out text could not be read.");
  }
  EXPECT_TRUE(read_layout(with("color", "red")));  // a colour it cannot use leaves the frame's
  EXPECT_EQ(read_layout(with("color", "red")).value().runs[0].color, "");
}

}  // namespace
