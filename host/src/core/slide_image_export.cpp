#include "slide_image_export.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <semaphore>
#include <utility>

#include <zlib.h>

#include "application.h"
#include "codec.h"
#include "dispatcher.h"
#include "painted_slides.h"

namespace tarvo_slidora {

namespace slide_image {

namespace {

constexpr double kMmPerPx = 25.4 / 96;

std::optional<platform::ImageFormat> format_of(const std::string& text) {
  if (text == "png") return platform::ImageFormat::Png;
  if (text == "jpg") return platform::ImageFormat::Jpeg;
  if (text == "webp") return platform::ImageFormat::Webp;
  return std::nullopt;
}

bool valid_options(const Request& request) {
  const auto side_ok = [](std::uint32_t side) { return side >= kMinSide && side <= kMaxSide; };
  return request.percent >= kMinPercent && request.percent <= kMaxPercent && side_ok(request.width) &&
         side_ok(request.height) && request.quality <= kMaxQuality && !request.html.empty() &&
         request.html.size() <= kMaxHtmlBytes && request.count >= 1 && request.count <= kMaxBatchSlides;
}

// Slides after the first start where the one before ends, so a batch needs whole output rows per
// slide, and it is painted once.
bool valid_batch(const Request& request, const OutputSize& size) {
  if (request.count == 1) return true;
  return static_cast<std::uint64_t>(request.height) * request.percent % 100 == 0 &&
         static_cast<std::uint64_t>(size.width) * size.height * request.count <= kMaxBandPixels;
}

// Batches are painted in kPaintingViews windows at once, each its own web process on a core of its
// own, each taking the window a batch before parked: a batch asked for while every painting view is
// busy waits here for one instead of opening a window of its own.
std::counting_semaphore<kPaintingViews>& painting_views() {
  static std::counting_semaphore<kPaintingViews> views(kPaintingViews);
  return views;
}

class PaintingTurn {
 public:
  PaintingTurn() { painting_views().acquire(); }
  ~PaintingTurn() { painting_views().release(); }
  PaintingTurn(const PaintingTurn&) = delete;
  PaintingTurn& operator=(const PaintingTurn&) = delete;
};

// Moves the slide up by `offset` CSS pixels and hides the scroll bars, so that the view shows the
// rows of one band and nothing of its own.
std::string band_script(std::uint64_t offset) {
  return "const root = document.getElementById('root');"
         "root.style.setProperty('position', 'relative', 'important');"
         "root.style.setProperty('top', '-" + std::to_string(offset) + "px', 'important');"
         "document.documentElement.style.setProperty('overflow', 'hidden', 'important');"
         "document.body.style.setProperty('overflow', 'hidden', 'important');"
         "root.getBoundingClientRect();"
         "return true;";
}

// Paints the view once and keeps its top `rows` rows of the output's width.
Result<platform::RgbaImage> paint(pdf_export::ExportWindow& window, const OutputSize& size, std::uint32_t rows) {
  auto painted = std::make_shared<Result<platform::RgbaImage>>(Error{kBadPainting});
  auto status = window.run([painted](platform::Window& target, std::function<void(Status)> done) {
    target.snapshot([painted, done = std::move(done)](Result<platform::RgbaImage> image) {
      *painted = std::move(image);
      done(ok_status());
    });
  }, kPaintTimeout);
  if (!status) return Error{status.error()};
  if (!painted->ok()) return Error{painted->error()};
  auto& image = painted->value();
  if (image.width < static_cast<int>(size.width) || image.height < static_cast<int>(rows) ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    return Error{kBadPainting};
  }
  if (image.width == static_cast<int>(size.width) && image.height == static_cast<int>(rows)) return std::move(image);
  platform::RgbaImage cropped{static_cast<int>(size.width), static_cast<int>(rows), {}};
  const std::size_t row_bytes = static_cast<std::size_t>(size.width) * 4;
  cropped.pixels.resize(row_bytes * rows);
  for (std::uint32_t row = 0; row < rows; ++row) {
    std::memcpy(cropped.pixels.data() + row * row_bytes, image.pixels.data() + row * static_cast<std::size_t>(image.width) * 4,
                row_bytes);
  }
  return cropped;
}

Status show_band(pdf_export::ExportWindow& window, std::uint64_t offset) {
  return window.run([script = band_script(offset)](platform::Window& target, std::function<void(Status)> done) {
    target.evaluate(script, [done = std::move(done)](Result<std::string> result) {
      done(result ? ok_status() : Status(Error{result.error()}));
    });
  }, kPaintTimeout);
}

// The slides laid out at their own size in CSS pixels, zoomed to the output size (`size` is all of
// them, one under the other), painted band by band.
Result<platform::RgbaImage> rasterise(Application& app, const Request& request, const OutputSize& size,
                                      pdf_export::Clock& clock) {
  const std::uint32_t rows = band_rows(size, request.percent);
  nlohmann::json payload = {
      {"html", std::string(request.html)},
      {"page", {{"widthMm", request.width * kMmPerPx}, {"heightMm", request.height * kMmPerPx}}},
      {"nativePdf", true},
  };
  WindowSpec spec;
  spec.width = static_cast<int>(size.width);
  spec.height = static_cast<int>(rows);
  spec.zoom = request.percent / 100.0;
  // Consecutive pictures of one export are of one size: the window of the last one is loaded already.
  pdf_export::ExportWindow window(app, clock, kImageWindow,
                                  "image " + std::to_string(spec.width) + "x" + std::to_string(spec.height) + " " +
                                      std::to_string(request.percent),
                                  pdf_export::WarmStart::NextJob);
  if (auto opened = window.open(std::move(payload), spec); !opened) {
    return Error{opened.error()};
  }
  if (rows == size.height) {
    if (auto shown = show_band(window, 0); !shown) return Error{shown.error()};
    auto painted = paint(window, size, rows);
    if (painted) window.park();
    return painted;
  }
  platform::RgbaImage whole{static_cast<int>(size.width), static_cast<int>(size.height), {}};
  const std::size_t row_bytes = static_cast<std::size_t>(size.width) * 4;
  whole.pixels.resize(row_bytes * size.height);
  for (std::uint32_t top = 0; top < size.height; top += rows) {
    // `top` is a whole multiple of `percent`, so the offset in CSS pixels is whole.
    if (auto shown = show_band(window, static_cast<std::uint64_t>(top) * 100 / request.percent); !shown) {
      return Error{shown.error()};
    }
    const std::uint32_t taken = std::min(rows, size.height - top);
    auto band = paint(window, size, rows);
    if (!band) return Error{band.error()};
    std::memcpy(whole.pixels.data() + top * row_bytes, band.value().pixels.data(), taken * row_bytes);
  }
  window.park();
  return whole;
}

// What decides a batch's pixels: its markup, its slides' size, its scale and how many it holds.
std::string painted_key(const Request& request) {
  const Sha256 digest = sha256_of(request.html);
  return hex_of(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size())) + " " +
         std::to_string(request.width) + "x" + std::to_string(request.height) + " " + std::to_string(request.percent) +
         "% " + std::to_string(request.count);
}

// The kept slides go once nothing has used them for a while; each use sets a timer, and only the
// timer of the last use finds the count it was set for.
void forget_painted_when_idle(Application& app, std::uint64_t use) {
  app.platform.post_to_main_after(kPaintedIdle, [&app, use] {
    (void)app.states.editor.painted_slides.with([use](PaintedSlides& slides) {
      if (slides.uses() == use) slides.clear();
      return Unit{};
    });
  });
}

DeflatedSlides recall_painted(Application& app, const std::string& key) {
  auto recalled = app.states.editor.painted_slides.with([&key](PaintedSlides& slides) {
    return std::make_pair(slides.recall(key), slides.uses());
  });
  if (!recalled) return nullptr;
  forget_painted_when_idle(app, recalled.value().second);
  return recalled.value().first;
}

void keep_painted(Application& app, const std::string& key, DeflatedSlides slides) {
  auto kept = app.states.editor.painted_slides.with([&](PaintedSlides& painted) {
    painted.keep(key, std::move(slides));
    return painted.uses();
  });
  if (kept) forget_painted_when_idle(app, kept.value());
}

// Slide pixels hold large runs of one colour: the fastest level keeps them small for little work.
std::string deflated(const platform::RgbaImage& slide) {
  uLongf size = compressBound(static_cast<uLong>(slide.pixels.size()));
  std::string bytes(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(bytes.data()), &size, slide.pixels.data(), static_cast<uLong>(slide.pixels.size()),
                Z_BEST_SPEED) != Z_OK) {
    return {};
  }
  bytes.resize(size);
  // Kept for a while: without the room compressBound asked for, which is the pixels' own size.
  bytes.shrink_to_fit();
  return bytes;
}

Result<platform::RgbaImage> inflated(const std::string& bytes, const OutputSize& size) {
  platform::RgbaImage slide{static_cast<int>(size.width), static_cast<int>(size.height), {}};
  slide.pixels.resize(static_cast<std::size_t>(size.width) * size.height * 4);
  uLongf length = static_cast<uLongf>(slide.pixels.size());
  if (bytes.empty() || uncompress(slide.pixels.data(), &length, reinterpret_cast<const Bytef*>(bytes.data()),
                                  static_cast<uLong>(bytes.size())) != Z_OK ||
      length != slide.pixels.size()) {
    return Error{kBadPainting};
  }
  return slide;
}

// One slide's file, and its pixels deflated when they are to be kept.
struct Encoded {
  std::string picture;
  std::string pixels;
};

Result<Encoded> encoded_from_kept(Application& app, const std::string& pixels, OutputSize size,
                                  platform::ImageFormat format, int quality) {
  auto slide = inflated(pixels, size);
  if (!slide) return Error{slide.error()};
  auto picture = app.platform.encode_image(slide.value(), format, quality);
  if (!picture) return Error{picture.error()};
  return Encoded{std::move(picture.value()), {}};
}

// Deflated first: the encoder may change the pixels (JPEG lays them on white).
Result<Encoded> encoded_from_painting(Application& app, platform::RgbaImage slide, platform::ImageFormat format,
                                      int quality) {
  std::string pixels = deflated(slide);
  auto picture = app.platform.encode_image(slide, format, quality);
  if (!picture) return Error{picture.error()};
  return Encoded{std::move(picture.value()), std::move(pixels)};
}

}  // namespace

OutputSize output_size(std::uint32_t width, std::uint32_t height, std::uint32_t percent) {
  const auto scaled = [percent](std::uint32_t side) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(side) * percent + 50) / 100);
  };
  return {scaled(width), scaled(height)};
}

std::uint32_t band_rows(const OutputSize& size, std::uint32_t percent) {
  const std::uint64_t fitting = kMaxBandPixels / std::max<std::uint32_t>(1, size.width);
  if (fitting >= size.height) return size.height;
  const std::uint64_t whole_steps = fitting / percent;
  return static_cast<std::uint32_t>(std::max<std::uint64_t>(1, whole_steps) * percent);
}

Result<std::string> export_image(Application& app, const std::string& label, const Request& request,
                                 pdf_export::Clock& clock) {
  auto pictures = export_images(app, label, Request{request.html, request.width, request.height, request.percent,
                                                    request.format, request.quality, 1}, clock);
  if (!pictures) return Error{pictures.error()};
  return base64_encode(pictures.value().front());
}

Result<std::vector<std::string>> export_images(Application& app, const std::string& label, const Request& request,
                                               pdf_export::Clock& clock) {
  if (label != "main") return Error{kWrongWindow};
  const auto format = format_of(request.format);
  if (!format) return Error{kUnsupportedFormat};
  if (!valid_options(request)) return Error{kInvalidOptions};
  const OutputSize size = output_size(request.width, request.height, request.percent);
  if (size.width > kMaxOutputSide || size.height > kMaxOutputSide ||
      static_cast<std::uint64_t>(size.width) * size.height > kMaxOutputArea) {
    return Error{kTooLarge};
  }
  if (!valid_batch(request, size)) return Error{kInvalidOptions};
  const std::string key = painted_key(request);
  const DeflatedSlides kept = recall_painted(app, key);
  platform::RgbaImage painted;
  if (!kept) {
    auto whole = [&] {
      const PaintingTurn turn;
      return rasterise(app, request, {size.width, size.height * request.count}, clock);
    }();
    if (!whole) return Error{whole.error()};
    painted = std::move(whole.value());
  }
  // Each slide's rows become a picture of their own, encoded beside the others: from the painting
  // (and deflated too, to be kept), or from the slides an export of the same batch kept.
  const std::size_t slide_bytes = static_cast<std::size_t>(size.width) * size.height * 4;
  const int quality = static_cast<int>(request.quality);
  std::vector<std::future<Result<Encoded>>> encodings;
  for (std::uint32_t index = 0; index < request.count; ++index) {
    if (kept) {
      encodings.push_back(std::async(std::launch::async, encoded_from_kept, std::ref(app), std::cref((*kept)[index]), size,
                                     *format, quality));
      continue;
    }
    platform::RgbaImage slide{static_cast<int>(size.width), static_cast<int>(size.height), {}};
    const auto* start = painted.pixels.data() + index * slide_bytes;
    slide.pixels.assign(start, start + slide_bytes);
    encodings.push_back(std::async(std::launch::async, encoded_from_painting, std::ref(app), std::move(slide), *format, quality));
  }
  painted.pixels = {};
  std::vector<std::string> pictures;
  std::vector<std::string> painted_slides;
  std::optional<std::string> failure;
  for (auto& encoding : encodings) {
    auto encoded = encoding.get();
    if (!encoded) {
      if (!failure) failure = encoded.error();
      continue;
    }
    pictures.push_back(std::move(encoded.value().picture));
    painted_slides.push_back(std::move(encoded.value().pixels));
  }
  if (failure) return Error{*failure};
  const bool deflated_all =
      std::none_of(painted_slides.begin(), painted_slides.end(), [](const std::string& pixels) { return pixels.empty(); });
  if (!kept && deflated_all) {
    keep_painted(app, key, std::make_shared<const std::vector<std::string>>(std::move(painted_slides)));
  }
  return pictures;
}

}  // namespace slide_image

Result<nlohmann::json> export_slide_image(CommandContext& context) {
  const auto& args = context.args;
  const auto small = [&args](const char* key) { return static_cast<std::uint32_t>(args.number(key)); };
  const slide_image::Request request{args.text("html"), small("width"), small("height"), small("percent"),
                                     args.text("format"), small("quality")};
  auto encoded = slide_image::export_image(context.app, context.label, request, pdf_export::steady_clock());
  if (!encoded) return Error{encoded.error()};
  return nlohmann::json(std::move(encoded.value()));
}

// The slides' markup comes as text or, by `htmlToken`, as the page's posted bytes; with `bytesByToken`
// the pictures go back as bytes, one after the other, with their sizes, instead of as Base64 texts.
Result<nlohmann::json> export_slide_images(CommandContext& context) {
  const auto& args = context.args;
  auto& transfers = context.app.states.editor.byte_transfers;
  const auto small = [&args](const char* key) { return static_cast<std::uint32_t>(args.number(key)); };
  const auto html_token = args.optional_text("htmlToken");
  auto html = html_token ? transfers.take(context.label, TransferDirection::FromPage, *html_token)
                         : Result<std::string>(args.text("html"));
  if (!html) return Error{html.error()};
  const slide_image::Request request{html.value(), small("width"),        small("height"), small("percent"),
                                     args.text("format"), small("quality"), small("count")};
  auto encoded = slide_image::export_images(context.app, context.label, request, pdf_export::steady_clock());
  if (!encoded) return Error{encoded.error()};
  if (!args.optional_flag("bytesByToken")) {
    nlohmann::json pictures = nlohmann::json::array();
    for (const auto& picture : encoded.value()) pictures.push_back(base64_encode(picture));
    return pictures;
  }
  std::string joined;
  std::size_t total = 0;
  for (const auto& picture : encoded.value()) total += picture.size();
  joined.reserve(total);
  nlohmann::json sizes = nlohmann::json::array();
  for (auto& picture : encoded.value()) {
    sizes.push_back(picture.size());
    joined += picture;
    picture = {};
  }
  auto answer = bytes_answer(transfers, context.label, true, std::move(joined), "bytesToken");
  if (!answer) return Error{answer.error()};
  answer.value()["sizes"] = std::move(sizes);
  return answer;
}

}  // namespace tarvo_slidora
