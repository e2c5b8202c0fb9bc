// Slides of the editor as picture files: the editor hands over the HTML of one slide, or of several
// consecutive slides of one size, their size and the output scale; a hidden export window lays the
// slides out one under the other, zoomed to the output size, the web view paints them (one slide in
// bands when one painting would be too large, several at once) and the platform encodes each as PNG,
// JPEG or WebP, answered in Base64 or, for several slides, as bytes by token where the page asks.
// What was painted is kept a while (painted_slides.h): the same slides asked for again, in any
// format, are encoded from it without being painted again.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "pdf_export.h"
#include "platform/platform.h"
#include "result.h"

namespace tarvo_slidora {

struct Application;
struct CommandContext;

namespace slide_image {

inline constexpr const char* kWrongWindow = "Open image export from the editor.";
inline constexpr const char* kUnsupportedFormat = "Unsupported slide image format.";
inline constexpr const char* kInvalidOptions = "Invalid slide image options.";
inline constexpr const char* kTooLarge = "The image is too large. Choose a smaller output size.";
inline constexpr const char* kBadPainting = "The slide image could not be rendered.";
inline constexpr pdf_export::WindowSentences kImageWindow{
    "The slide image window was closed.", "Timed out preparing the slide image.", "The slide image renderer stopped.",
    "The slide image renderer timed out."};

inline constexpr std::size_t kMaxHtmlBytes = 268435456;
inline constexpr std::uint32_t kMinSide = 72;
inline constexpr std::uint32_t kMaxSide = 7680;
inline constexpr std::uint32_t kMinPercent = 25;
inline constexpr std::uint32_t kMaxPercent = 300;
inline constexpr std::uint32_t kMaxQuality = 100;
inline constexpr std::uint32_t kMaxOutputSide = 16383;
inline constexpr std::uint64_t kMaxOutputArea = 64000000;
// The most pixels one painting of the web view may hold (64 MiB of RGBA); larger pictures are
// painted in bands of whole rows.
inline constexpr std::uint64_t kMaxBandPixels = 16777216;
inline constexpr std::chrono::seconds kPaintTimeout{90};
// Several slides are painted at once only when all of them fit in one painting, and at most this many.
inline constexpr std::uint32_t kMaxBatchSlides = 16;
// Batches painted at the same time, each in a hidden view of its own.
inline constexpr std::ptrdiff_t kPaintingViews = 2;

// `html` is not copied: the caller keeps it alive for the call.
struct Request {
  std::string_view html;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t percent = 100;
  std::string format;
  std::uint32_t quality = 92;
  // How many slides `html` holds, each `width` × `height`, one under the other.
  std::uint32_t count = 1;
};

struct OutputSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// round(side × percent / 100), a half rounded up.
OutputSize output_size(std::uint32_t width, std::uint32_t height, std::uint32_t percent);

// Rows per band: the whole height when one painting holds it, else the most rows within the band
// limit that are a whole multiple of `percent`, so that every band starts on a whole CSS pixel.
std::uint32_t band_rows(const OutputSize& size, std::uint32_t percent);

// The whole command for the window `label`: the checks in order, then the picture in Base64.
Result<std::string> export_image(Application& app, const std::string& label, const Request& request,
                                 pdf_export::Clock& clock);

// The same for `request.count` slides painted at once: their pictures' bytes, in order. A batch of
// more than one slide must fit in one painting and start every slide on a whole output pixel.
Result<std::vector<std::string>> export_images(Application& app, const std::string& label, const Request& request,
                                               pdf_export::Clock& clock);

}  // namespace slide_image

Result<nlohmann::json> export_slide_image(CommandContext& context);
Result<nlohmann::json> export_slide_images(CommandContext& context);

}  // namespace tarvo_slidora
