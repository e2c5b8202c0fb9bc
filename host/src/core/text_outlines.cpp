/*
 * Turns positioned words into vector outlines grouped by colour. read_layout checks the JSON and
 * rejects the whole layout when one run is malformed. outline_layers then has Pango lay out each
 * run, copies its glyph outlines as a Cairo path, rewrites that as node lists, marks the holes and
 * scales everything to percent of the layout's width and height. A run that yields no outline,
 * such as a blank, adds nothing.
 */
#include "text_outlines.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <regex>

#include "dispatcher.h"

namespace tarvo_slidora {

namespace text_outlines {

namespace {

constexpr std::size_t kMaxRuns = 20000;
// Counted in UTF-8 bytes, not characters.
constexpr std::size_t kMaxRunBytes = 4096;
constexpr double kMaxCoordinate = 1e6;
// Also bounds letter spacing in both directions: 4000 × 1024 Pango units is 4096000, which fits an
// int.
constexpr double kMaxFontSize = 4000;
constexpr double kSamePoint = 1e-6;

// The in and out values are handle offsets from the node's own point, not positions; zero means no
// handle on that side.
struct Node {
  double x = 0;
  double y = 0;
  double in_x = 0;
  double in_y = 0;
  double out_x = 0;
  double out_y = 0;
};

struct Subpath {
  std::vector<Node> nodes;
  bool closed = false;
  bool hole = false;
  int polygon_index = 0;
};

// Carries the free function in the type, so the smart pointer stores no function pointer of its
// own.
template <typename T, void (*Free)(T*)>
struct Freer {
  void operator()(T* pointer) const { Free(pointer); }
};
template <typename T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, Freer<T, Free>>;

// g_object_unref takes an untyped pointer, so it does not fit the Freer template.
struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using OwnedLayout = std::unique_ptr<PangoLayout, ObjectUnref>;
using OwnedContext = std::unique_ptr<PangoContext, ObjectUnref>;

// `out` is overwritten even when the range check fails, so callers must drop the value on false.
bool finite_number(const nlohmann::json& value, double low, double high, double& out) {
  if (!value.is_number()) return false;
  out = value.get<double>();
  return std::isfinite(out) && out >= low && out <= high;
}

bool read_run(const nlohmann::json& raw, WordRun& run) {
  if (!raw.is_object()) return false;
  const auto text = raw.find("text");
  const auto family = raw.find("fontFamily");
  if (text == raw.end() || !text->is_string() || family == raw.end() || !family->is_string()) return false;
  run.text = text->get<std::string>();
  run.families = family->get<std::string>();
  if (run.text.size() > kMaxRunBytes || run.text.find('\0') != std::string::npos || run.families.find('\0') != std::string::npos) return false;
  double weight = 400;
  // A missing x, top, height or fontSize becomes null and fails the number check. A missing weight
  // or letter spacing takes its default, but one present with the wrong type still rejects the
  // run.
  if (!finite_number(raw.value("x", nlohmann::json()), -kMaxCoordinate, kMaxCoordinate, run.x) ||
      !finite_number(raw.value("top", nlohmann::json()), -kMaxCoordinate, kMaxCoordinate, run.top) ||
      !finite_number(raw.value("height", nlohmann::json()), 0, kMaxCoordinate, run.height) ||
      !finite_number(raw.value("fontSize", nlohmann::json()), 0.01, kMaxFontSize, run.size) ||
      !finite_number(raw.value("fontWeight", nlohmann::json(400)), 1, 1000, weight) ||
      !finite_number(raw.value("letterSpacing", nlohmann::json(0)), -kMaxFontSize, kMaxFontSize, run.letter_spacing)) {
    return false;
  }
  run.weight = static_cast<int>(std::lround(weight));
  // Any value but "normal" counts as italic, "oblique" included.
  run.italic = raw.value("fontStyle", nlohmann::json("normal")) != "normal";
  static const std::regex hex_colour("#[0-9a-fA-F]{6}");
  const auto colour = raw.value("color", nlohmann::json(""));
  // A colour not written as # and six hex digits does not reject the run.
  run.color = colour.is_string() && std::regex_match(colour.get<std::string>(), hex_colour) ? colour.get<std::string>() : "";
  return true;
}

// The baseline sits where the page's character box puts it: as far down the box as the font's
// ascent is of its ascent plus descent, so a web view that rounds its metrics differently still
// lands within a fraction of a pixel.
double baseline_top(PangoLayout* layout, const WordRun& run) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  const double ascent = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
  const double height = logical.height / double(PANGO_SCALE);
  const double box = run.height > 0 ? run.height : height;
  // Returns the top of the Pango layout, not the baseline, since the path is placed by the
  // layout's top left corner. With a box of 30, an ascent of 16 and a height of 20, the baseline
  // lies 24 below run.top and the layout starts 8 below it.
  return height > 0 ? run.top + box * (ascent / height) - ascent : run.top;
}

OwnedLayout word_layout(PangoContext* context, const WordRun& run) {
  OwnedLayout layout(pango_layout_new(context));
  Owned<PangoFontDescription, pango_font_description_free> font(pango_font_description_new());
  pango_font_description_set_family(font.get(), run.families.c_str());
  // An absolute size is in device units, not points, so no screen resolution enters into it.
  pango_font_description_set_absolute_size(font.get(), run.size * PANGO_SCALE);
  // read_run accepts weights from 1, while Pango's scale starts at 100; a weight of 1 becomes 100.
  pango_font_description_set_weight(font.get(), static_cast<PangoWeight>(std::clamp(run.weight, 100, 1000)));
  pango_font_description_set_style(font.get(), run.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_layout_set_font_description(layout.get(), font.get());
  if (run.letter_spacing != 0) {
    Owned<PangoAttrList, pango_attr_list_unref> attributes(pango_attr_list_new());
    // The list takes ownership of the attribute, so it must not be freed here. A spacing of 1.5
    // becomes 1536 units.
    pango_attr_list_insert(attributes.get(), pango_attr_letter_spacing_new(static_cast<int>(std::lround(run.letter_spacing * PANGO_SCALE))));
    pango_layout_set_attributes(layout.get(), attributes.get());
  }
  // Keeps a line break inside the text from starting a second line.
  pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
  pango_layout_set_text(layout.get(), run.text.data(), static_cast<int>(run.text.size()));
  return layout;
}

// Cairo's path as node lists: a curve gives the node before it an out handle and its end node an in
// handle; a closed contour whose last point repeats its first keeps only the first.
std::vector<Subpath> path_subpaths(const cairo_path_t* path) {
  std::vector<Subpath> subpaths;
  Subpath current;
  Node pen;
  const auto flush = [&] {
    // Fewer than two nodes make no outline; this drops the lone move that Cairo places after a
    // closed contour.
    if (current.nodes.size() >= 2) subpaths.push_back(std::move(current));
    current = Subpath{};
  };
  const auto start_if_empty = [&] {
    if (current.nodes.empty()) current.nodes.push_back(Node{pen.x, pen.y});
  };
  // header.length counts the header itself plus its points, so adding it lands on the next header;
  // the points are data[1] onwards.
  for (int index = 0; index < path->num_data; index += path->data[index].header.length) {
    const cairo_path_data_t* data = &path->data[index];
    switch (data->header.type) {
      case CAIRO_PATH_MOVE_TO:
        flush();
        pen = Node{data[1].point.x, data[1].point.y};
        current.nodes.push_back(pen);
        break;
      case CAIRO_PATH_LINE_TO:
        start_if_empty();
        pen = Node{data[1].point.x, data[1].point.y};
        current.nodes.push_back(pen);
        break;
      case CAIRO_PATH_CURVE_TO: {
        start_if_empty();
        // This reference must not be used after the push_back below, which may move the nodes.
        Node& last = current.nodes.back();
        // With the last node at (10, 0) and a first control point at (12, 3), the out handle is
        // (2, 3).
        last.out_x = data[1].point.x - last.x;
        last.out_y = data[1].point.y - last.y;
        pen = Node{data[3].point.x, data[3].point.y, data[2].point.x - data[3].point.x, data[2].point.y - data[3].point.y};
        current.nodes.push_back(pen);
        break;
      }
      case CAIRO_PATH_CLOSE_PATH: {
        auto& nodes = current.nodes;
        if (nodes.size() >= 2 && std::abs(nodes.back().x - nodes.front().x) < kSamePoint &&
            std::abs(nodes.back().y - nodes.front().y) < kSamePoint) {
          // The repeated end node holds the in handle of the closing curve; without handing it to
          // the first node, that curve would lose its shape.
          nodes.front().in_x = nodes.back().in_x;
          nodes.front().in_y = nodes.back().in_y;
          nodes.pop_back();
        }
        current.closed = true;
        flush();
        break;
      }
    }
  }
  flush();
  return subpaths;
}

// The shoelace sum over the nodes, with the modulo adding the closing edge. Handles are ignored,
// as the sign and rough size are enough here. The square (0,0), (1,0), (1,1), (0,1) gives 1, and
// the same points in reverse give -1.
double signed_area(const Subpath& subpath) {
  double area = 0;
  const auto& nodes = subpath.nodes;
  for (std::size_t index = 0; index < nodes.size(); ++index) {
    const Node& a = nodes[index];
    const Node& b = nodes[(index + 1) % nodes.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return area / 2;
}

// Within one word, contours that turn against its largest contour are holes; each hole belongs to
// the outline before it.
void mark_holes(std::vector<Subpath>& subpaths, int& polygon_count) {
  double largest = 0;
  for (const auto& subpath : subpaths) {
    const double area = signed_area(subpath);
    if (std::abs(area) > std::abs(largest)) largest = area;
  }
  for (auto& subpath : subpaths) {
    // The product is negative only when the two areas have opposite signs, so a contour of zero
    // area is not a hole.
    subpath.hole = signed_area(subpath) * largest < 0;
    if (!subpath.hole) ++polygon_count;
    // The count runs on over all words of one colour: an outline and its hole both get 0, and the
    // next word's outline gets 1. The max covers a hole that comes before the first outline.
    subpath.polygon_index = std::max(0, polygon_count - 1);
  }
}

nlohmann::json subpath_json(const Subpath& subpath, double sx, double sy) {
  nlohmann::json nodes = nlohmann::json::array();
  for (const Node& node : subpath.nodes) {
    nodes.push_back({{"x", node.x * sx},
                     {"y", node.y * sy},
                     {"inX", node.in_x * sx},
                     {"inY", node.in_y * sy},
                     {"outX", node.out_x * sx},
                     {"outY", node.out_y * sy},
                     {"smooth", false}});
  }
  return {{"nodes", nodes}, {"closed", subpath.closed}, {"hole", subpath.hole}, {"polygonIndex", subpath.polygon_index}};
}

}  // namespace

Result<TextLayout> read_layout(const nlohmann::json& raw) {
  TextLayout layout;
  if (!raw.is_object()) return Error{kInvalidLayout};
  const auto runs = raw.find("runs");
  // The lower limit of 0.001 keeps the later division of 100 by the width and height finite.
  if (!finite_number(raw.value("width", nlohmann::json()), 0.001, kMaxCoordinate, layout.width) ||
      !finite_number(raw.value("height", nlohmann::json()), 0.001, kMaxCoordinate, layout.height) || runs == raw.end() ||
      !runs->is_array() || runs->size() > kMaxRuns) {
    return Error{kInvalidLayout};
  }
  for (const auto& entry : *runs) {
    WordRun run;
    if (!read_run(entry, run)) return Error{kInvalidLayout};
    layout.runs.push_back(std::move(run));
  }
  return layout;
}

nlohmann::json outline_layers(const TextLayout& layout) {
  // Outlines, not pixels: no hinting and no rounding of glyph positions, so a glyph keeps the shape
  // and the place its font gives it at any size.
  Owned<cairo_surface_t, cairo_surface_destroy> surface(cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr));
  // Nothing is painted on the surface; it only gives the Cairo context a target while paths are
  // built.
  Owned<cairo_t, cairo_destroy> cairo(cairo_create(surface.get()));
  // The default font map belongs to Pango and is not released here; only the new context is owned.
  OwnedContext context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
  Owned<cairo_font_options_t, cairo_font_options_destroy> options(cairo_font_options_create());
  cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context.get(), options.get());
  pango_context_set_round_glyph_positions(context.get(), FALSE);

  // In a layout 200 wide, x = 50 becomes 25. Handles are offsets, so the same factors fit them.
  const double sx = 100.0 / layout.width;
  const double sy = 100.0 / layout.height;
  // Keeps the colours in order of first appearance, which the maps, sorted by key, would lose.
  std::vector<std::string> colours;
  std::map<std::string, nlohmann::json> subpaths_by_colour;
  std::map<std::string, int> polygons_by_colour;
  for (const WordRun& run : layout.runs) {
    const auto layout_of_word = word_layout(context.get(), run);
    // Clears the previous word's path, which would otherwise be copied again with this one.
    cairo_new_path(cairo.get());
    cairo_move_to(cairo.get(), run.x, baseline_top(layout_of_word.get(), run));
    pango_cairo_layout_path(cairo.get(), layout_of_word.get());
    Owned<cairo_path_t, cairo_path_destroy> path(cairo_copy_path(cairo.get()));
    if (path->status != CAIRO_STATUS_SUCCESS) continue;
    auto subpaths = path_subpaths(path.get());
    if (subpaths.empty()) continue;
    if (!subpaths_by_colour.contains(run.color)) {
      colours.push_back(run.color);
      subpaths_by_colour[run.color] = nlohmann::json::array();
    }
    mark_holes(subpaths, polygons_by_colour[run.color]);
    for (const auto& subpath : subpaths) subpaths_by_colour[run.color].push_back(subpath_json(subpath, sx, sy));
  }
  nlohmann::json layers = nlohmann::json::array();
  // Each colour is listed once, so its subpaths can be moved out.
  for (const auto& colour : colours) layers.push_back({{"fill", colour}, {"subpaths", std::move(subpaths_by_colour[colour])}});
  return {{"layers", layers}};
}

}  // namespace text_outlines

Result<nlohmann::json> text_to_curves(CommandContext& context) {
  auto layout = text_outlines::read_layout(context.args.json("layout"));
  if (!layout) return Error{layout.error()};
  return text_outlines::outline_layers(layout.value());
}

}  // namespace tarvo_slidora
