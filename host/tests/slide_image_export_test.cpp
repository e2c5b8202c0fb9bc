/*
 * Exports slide markup as pictures against a fake platform and a fake clock, then checks the real
 * encoders on small pictures. A test first schedules what the hidden page will do, then starts the
 * export, which opens a window and waits; one second in on the fake clock the scheduled step takes
 * the job from the shared states, installs a painter and reports ready. The painted pixels are cut
 * or joined and handed to the fake encoder, which records them in the platform for the checks.
 * Windows stay open for reuse after a success, so run_delayed has to come before a check that
 * nothing is left.
 */
#include <gtest/gtest.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <webp/decode.h>

#include <algorithm>
#include <future>
#include <string>

#include "core/application.h"
#include "core/codec.h"
#include "core/dispatcher.h"
#include "core/slide_image_export.h"
#include "export_window_checks.h"
#include "fake_clock.h"
#include "fake_platform.h"
#include "platform/gtk/image_encoding.h"

using nlohmann::json;
using std::chrono::seconds;
using tarvo_slidora::Result;
using tarvo_slidora::platform::ImageFormat;
using tarvo_slidora::platform::RgbaImage;
using tarvo_slidora::testing::FakeClock;
using tarvo_slidora::testing::FakePlatform;
namespace image = tarvo_slidora::slide_image;

namespace {

const json kValid = {{"html", "<section>1</section>"}, {"width", 1280}, {"height", 720}, {"percent", 150},
                     {"format", "png"},                {"quality", 92}};

// Overwrites keys of the valid request or adds new ones: count, which kValid lacks, turns it into
// a batch request.
json with(json changes) {
  json args = kValid;
  for (auto& [key, value] : changes.items()) args[key] = value;
  return args;
}

// An opaque picture of the given size whose every pixel holds `red`, and green = the row modulo 256.
RgbaImage filled(int width, int height, std::uint8_t red) {
  // The vector starts zeroed, so blue stays 0 without being set. The cast to size_t comes first so
  // that the multiplication is not done in int.
  RgbaImage picture{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      std::uint8_t* pixel = &picture.pixels[(static_cast<std::size_t>(row) * width + column) * 4];
      pixel[0] = red;
      pixel[1] = static_cast<std::uint8_t>(row % 256);
      pixel[3] = 255;
    }
  }
  return picture;
}

class SlideImageExport : public ::testing::Test {
 protected:
  SlideImageExport() : app{tarvo_slidora::generate_app_context(), states, platform, {}} {}

  // The command as a window's page sends it, through the dispatcher.
  std::string dispatch(const json& args, const std::string& caller = "main") {
    // The promise lives on this stack frame and the reply refers to it, which holds because get()
    // below does not return before the reply has set it. Value and error come back as the same
    // plain string, so callers compare just the text.
    std::promise<std::string> answered;
    auto reply = std::make_shared<tarvo_slidora::Reply>([&answered](Result<std::string> result) {
      answered.set_value(result ? result.value() : result.error());
    });
    tarvo_slidora::dispatch_command(app, {"export_slide_image", args, &platform.window(caller), reply});
    // Drops the test's own reference, so that while it waits the reply is kept alive by the
    // command's side alone.
    reply.reset();
    return answered.get_future().get();
  }

  // The handler with the test's clock; the arguments decoded as the dispatcher decodes them.
  Result<std::string> run(const json& args) {
    // Goes round the dispatcher because export_image has to be given the fake clock. The caller
    // check is therefore not exercised here; a decoding error is returned as it stands.
    const auto* spec = tarvo_slidora::find_command("export_slide_image");
    auto decoded = tarvo_slidora::decode_arguments("export_slide_image", spec->args, args);
    if (!decoded) return tarvo_slidora::Error{decoded.error()};
    const auto& values = decoded.value();
    // The decoder has already refused fractions, negative numbers and values past 32 bits, so the
    // narrowing cast loses nothing.
    const auto small = [&values](const char* key) { return static_cast<std::uint32_t>(values.number(key)); };
    const image::Request request{values.text("html"), small("width"),        small("height"),
                                 small("percent"),    values.text("format"), small("quality")};
    return image::export_image(app, "main", request, clock);
  }

  // A batch of slides through the batch command's own argument decoding.
  Result<std::vector<std::string>> run_batch(const json& args) {
    const auto* spec = tarvo_slidora::find_command("export_slide_images");
    auto decoded = tarvo_slidora::decode_arguments("export_slide_images", spec->args, args);
    if (!decoded) return tarvo_slidora::Error{decoded.error()};
    const auto& values = decoded.value();
    const auto small = [&values](const char* key) { return static_cast<std::uint32_t>(values.number(key)); };
    // Same field order as in run, with count added as the last field; run leaves that one at its
    // default.
    const image::Request request{values.text("html"), small("width"),        small("height"), small("percent"),
                                 values.text("format"), small("quality"), small("count")};
    return image::export_images(app, "main", request, clock);
  }

  std::string hidden_label() const { return tarvo_slidora::testing::hidden_label(platform); }

  // The hidden page, one second in: fetches its job, installs the painter and reports ready.
  void page_reports(std::function<void(tarvo_slidora::testing::FakeWindow&)> install) {
    // Must be called before the export starts: the export blocks until the page reports, and this
    // step runs as the fake clock moves on during that wait. The label is looked up inside the
    // step because the window does not exist yet when it is scheduled.
    clock.after(seconds(1), [this, install] {
      const std::string label = hidden_label();
      // A failed assertion leaves just this lambda, so ready is not called and the export then
      // ends with its own waiting error.
      ASSERT_FALSE(label.empty());
      fetched = std::get<nlohmann::json>(states.editor.print_jobs.with([&](auto& jobs) { return jobs.at(label); }).value());
      // The painter has to be in place before ready is called, since the export may ask for a
      // painting as soon as it hears from the page.
      install(*platform.windows.at(label));
      // The callback is copied out and called after with() has returned, so the export does not
      // resume while the pending map is still in use.
      auto ready = states.editor.pending_pdf.with([&](auto& pending) { return pending.at(label); }).value();
      ready(std::nullopt);
    });
  }

  // A painter that answers what a view of the window's own size shows: `red` = the band's number.
  void paints_bands() {
    page_reports([this](tarvo_slidora::testing::FakeWindow& window) {
      window.painter = [this, &window](auto done) {
        // Takes the size of the window opened last, so a reused window is painted at its own size
        // as long as no other has opened since. The red value counts the scripts run so far: a
        // fresh window gets one before each painting, so its first band is 1 and its second 2.
        const auto& spec = platform.opened_specs.back();
        done(filled(spec.width, spec.height, static_cast<std::uint8_t>(window.evaluated.size())));
      };
    });
  }

  void expect_nothing_left() { tarvo_slidora::testing::expect_no_export_window(states, platform); }

  // The states and the platform are declared before app because app is constructed from them, and
  // members are built in declaration order.
  tarvo_slidora::SharedStates states;
  FakePlatform platform;
  tarvo_slidora::Application app;
  FakeClock clock;
  json fetched;
};

// The table brackets the limits from outside: percent 25 to 300, width 72 to 7680, quality up to
// 100, and format names matched in lower case. The svg case also has a bad percent, and the format
// error wins, so the format is checked first. No case may open a window. 5000 at 161 % gives 8050
// x 8050, or 64,802,500 pixels, which is too many; 7282 at 225 % gives 16384.5, rounded to 16385,
// which is too long a side.
TEST_F(SlideImageExport, TheFirstFailingCheckDecides) {
  struct Case {
    const char* name;
    json args;
    const char* expected;
  } cases[] = {
      {"percent 24", with({{"percent", 24}}), image::kInvalidOptions},
      {"percent 301", with({{"percent", 301}}), image::kInvalidOptions},
      {"width 71", with({{"width", 71}}), image::kInvalidOptions},
      {"width 7681", with({{"width", 7681}}), image::kInvalidOptions},
      {"height 7681", with({{"height", 7681}}), image::kInvalidOptions},
      {"quality 101", with({{"quality", 101}}), image::kInvalidOptions},
      {"empty html", with({{"html", ""}}), image::kInvalidOptions},
      {"JPG", with({{"format", "JPG"}}), image::kUnsupportedFormat},
      {"jpeg", with({{"format", "jpeg"}}), image::kUnsupportedFormat},
      {"svg, and a bad percent after it", with({{"format", "svg"}, {"percent", 5}}), image::kUnsupportedFormat},
      {"7680 x 4320 at 300 %", with({{"width", 7680}, {"height", 4320}, {"percent", 300}}), image::kTooLarge},
      {"5000 x 5000 at 161 %", with({{"width", 5000}, {"height", 5000}, {"percent", 161}}), image::kTooLarge},
      {"a side over 16,383", with({{"width", 7282}, {"height", 72}, {"percent", 225}}), image::kTooLarge},
  };
  for (const auto& c : cases) {
    const auto result = run(c.args);
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.error(), c.expected) << c.name;
    EXPECT_TRUE(platform.opened_specs.empty()) << c.name;
  }
  EXPECT_EQ(run(with({{"html", std::string(image::kMaxHtmlBytes + 1, 'x')}})).error(), image::kInvalidOptions);
  expect_nothing_left();

  // The largest outputs pass every check and get as far as waiting for the page.
  for (const json& allowed : {with({{"width", 5000}, {"height", 5000}, {"percent", 160}}),
                              with({{"width", 7281}, {"height", 72}, {"percent", 225}, {"quality", 0}})}) {
    EXPECT_EQ(run(allowed).error(), image::kImageWindow.preparing) << allowed;
    expect_nothing_left();
  }
}

TEST_F(SlideImageExport, TheCallerAndTheArgumentsAreCheckedBeforeTheBody) {
  // Both requests also carry a bad argument, yet the answer is about the window, so the caller is
  // checked before the format and the percent.
  EXPECT_EQ(dispatch(with({{"format", "bmp"}}), "slidora-preview"), image::kWrongWindow);
  EXPECT_EQ(dispatch(with({{"percent", 24}}), "pdf-1"), image::kWrongWindow);
  // A fraction, a negative number, and 4294967296, which is one more than 32 bits hold, given once
  // as a double and once as an integer. The error names the argument that failed.
  for (const auto& [key, value] : {std::pair{"percent", json(150.5)}, std::pair{"width", json(-1280)},
                                   std::pair{"quality", json(4294967296.0)}, std::pair{"height", json(4294967296u)}}) {
    const std::string answer = dispatch(with({{key, value}}));
    EXPECT_EQ(answer.rfind(std::string("invalid args `") + key + "` for command `export_slide_image`", 0), 0u) << answer;
  }
  EXPECT_EQ(dispatch(with({{"percent", 150.0}, {"format", "gif"}})), image::kUnsupportedFormat) << "a whole 150.0 decodes";
}

TEST_F(SlideImageExport, OutputSidesRoundHalvesUp) {
  // 1281 at 50 % is 640.5 and becomes 641; 723 is 361.5 and becomes 362.
  const auto size = image::output_size(1281, 723, 50);
  EXPECT_EQ(size.width, 641u);
  EXPECT_EQ(size.height, 362u);
  EXPECT_EQ(image::output_size(1280, 720, 150).width, 1920u);
}

TEST_F(SlideImageExport, PaintsOnceAtTheOutputSizeAndEncodesWhatItPainted) {
  paints_bands();
  const auto result = run(with({{"format", "webp"}, {"quality", 40}}));
  ASSERT_TRUE(result.ok()) << result.error();
  // The fake encoder answers with a text naming format, size and quality instead of a file, and
  // the single export wraps that in base64.
  EXPECT_EQ(result.value(), tarvo_slidora::base64_encode("webp 1920x1080 q40"));

  ASSERT_EQ(platform.opened_specs.size(), 1u);
  const auto& spec = platform.opened_specs[0];
  EXPECT_EQ(spec.label.rfind("pdf-", 0), 0u);
  EXPECT_EQ(spec.width, 1920);
  EXPECT_EQ(spec.height, 1080);
  EXPECT_DOUBLE_EQ(spec.zoom, 1.5);
  EXPECT_FALSE(spec.visible);
  EXPECT_EQ(fetched["html"], "<section>1</section>");
  EXPECT_EQ(fetched["nativePdf"], true);
  // 1280 CSS pixels at 96 to the inch and 25.4 mm to the inch are 338.667 mm. The zoom of 1.5
  // enlarges the painting and leaves the page size alone.
  EXPECT_NEAR(fetched["page"]["widthMm"].get<double>(), 338.667, 0.001);
  ASSERT_TRUE(platform.encoded);
  EXPECT_EQ(platform.encoded->pixels[0], 1) << "one band, shown once";

  // The next picture of the same size is painted in the same window, its page asked for the next
  // job without a reload; a picture of another size gets a window of its own. An idle window closes
  // after a while.
  const std::string first = spec.label;
  paints_bands();
  ASSERT_TRUE(run(with({{"html", "<section>2</section>"}})).ok());
  EXPECT_EQ(platform.opened_specs.size(), 1u);
  EXPECT_EQ(platform.windows.at(first)->reloads, 0);
  const auto& scripts = platform.windows.at(first)->evaluated;
  EXPECT_EQ(std::count(scripts.begin(), scripts.end(), "TarvoSlidoraPrintPreview.next(); return true;"), 1);
  EXPECT_EQ(fetched["html"], "<section>2</section>");
  // Runs the delayed closing of the idle window, so the next export starts with none open.
  platform.run_delayed();
  paints_bands();
  ASSERT_TRUE(run(with({{"percent", 100}})).ok());
  ASSERT_EQ(platform.opened_specs.size(), 2u);
  EXPECT_NE(platform.opened_specs[1].label, first);
  platform.run_delayed();
  expect_nothing_left();
}

TEST_F(SlideImageExport, LargePicturesArePaintedInBandsAndJoinedInOrder) {
  // 4400 × 4400 px is more than one painting holds: bands of 3740 rows (34 × 110) start at
  // CSS offsets 0 and 3400.
  paints_bands();
  // A band is a multiple of 110 rows so that it starts on a whole CSS pixel: output row 3740 is
  // CSS row 3740 / 1.1 = 3400. The second band supplies the remaining 660 rows.
  const auto result = run(with({{"width", 4000}, {"height", 4000}, {"percent", 110}}));
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(platform.opened_specs[0].height, 3740);
  // Closing the window moves it to the destroyed list, where the scripts it was given can still be
  // read.
  platform.run_delayed();
  const auto& window = *platform.destroyed.back();
  ASSERT_EQ(window.evaluated.size(), 2u);
  EXPECT_NE(window.evaluated[0].find("'-0px'"), std::string::npos);
  EXPECT_NE(window.evaluated[1].find("'-3400px'"), std::string::npos);
  const auto& joined = *platform.encoded;
  ASSERT_EQ(joined.width, 4400);
  ASSERT_EQ(joined.height, 4400);
  // Looks at the last column, so a wrong row length in the joined picture would show as well as a
  // wrong row order.
  const auto pixel = [&joined](int row) { return &joined.pixels[static_cast<std::size_t>(row) * 4400 * 4 + 4399 * 4]; };
  EXPECT_EQ(pixel(3739)[0], 1);
  EXPECT_EQ(pixel(3739)[1], 3739 % 256);
  EXPECT_EQ(pixel(3740)[0], 2);
  EXPECT_EQ(pixel(3740)[1], 0) << "the second band's first row";
  // Row 4399 is row 659 of the second band, because 4399 - 3740 = 659.
  EXPECT_EQ(pixel(4399)[1], 659 % 256);
  // 2080 is 13 x 160, again a multiple of the percentage.
  EXPECT_EQ(image::band_rows({8000, 8000}, 160), 2080u);
  expect_nothing_left();
}

TEST_F(SlideImageExport, ABatchIsPaintedOnceAndCutIntoOnePictureASlide) {
  paints_bands();
  const auto result = run_batch(with({{"count", 3}, {"html", "<section>1</section><section>2</section><section>3</section>"}}));
  ASSERT_TRUE(result.ok()) << result.error();
  ASSERT_EQ(result.value().size(), 3u);
  // The batch answers with the encoder's text as it is; the single export's base64 step is absent
  // here.
  for (const auto& picture : result.value()) EXPECT_EQ(picture, "png 1920x1080 q92");
  ASSERT_EQ(platform.opened_specs.size(), 1u);
  EXPECT_EQ(platform.opened_specs[0].width, 1920);
  EXPECT_EQ(platform.opened_specs[0].height, 3 * 1080);
  EXPECT_DOUBLE_EQ(platform.opened_specs[0].zoom, 1.5);
  EXPECT_NEAR(fetched["page"]["heightMm"].get<double>(), 190.5, 0.001) << "the page is one slide's";
  // Each picture holds its own slide's rows (green is the painted row modulo 256), in slide order.
  std::vector<int> first_rows;
  for (const auto& picture : platform.encoded_all) {
    ASSERT_EQ(picture.height, 1080);
    first_rows.push_back(picture.pixels[1]);
  }
  // Sorted so that the order in which the slides were encoded does not matter. Rows 0, 1080 and
  // 2160 leave 0, 56 and 112 modulo 256, so each value stands for one slide.
  std::sort(first_rows.begin(), first_rows.end());
  EXPECT_EQ(first_rows, (std::vector<int>{0, 1080 % 256, 2160 % 256}));
  platform.run_delayed();
  expect_nothing_left();

  // A batch that would not fit one painting, or whose slides would not start on whole output rows, or
  // of no slides or too many, is refused before any window opens.
  platform.opened_specs.clear();
  for (const json& refused : {with({{"count", 0}}), with({{"count", image::kMaxBatchSlides + 1}}),
                              with({{"count", 2}, {"height", 721}}), with({{"count", 9}})}) {
    EXPECT_EQ(run_batch(refused).error(), image::kInvalidOptions) << refused;
  }
  EXPECT_TRUE(platform.opened_specs.empty());
}

TEST_F(SlideImageExport, TheSameBatchAskedForAgainIsEncodedFromWhatWasPainted) {
  const json batch = with({{"count", 3}, {"html", "<section>1</section><section>2</section><section>3</section>"}});
  paints_bands();
  ASSERT_TRUE(run_batch(batch).ok());
  // A copy, because encoded_all is cleared before the second export fills it again.
  const auto painted = platform.encoded_all;
  ASSERT_EQ(platform.opened_specs.size(), 1u);

  // Another format of the same batch opens no window and gets the very pixels each slide was painted
  // with; other markup is painted.
  platform.encoded_all.clear();
  // No page report is scheduled for this run, so an export that had to wait for the page would
  // fail. Format and quality differ from the first run, so neither takes part in finding the kept
  // slides.
  const auto again = run_batch(with({{"count", 3}, {"html", batch["html"]}, {"format", "jpg"}, {"quality", 80}}));
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(again.value(), (std::vector<std::string>(3, "jpg 1920x1080 q80")));
  EXPECT_EQ(platform.opened_specs.size(), 1u);
  // Takes the pictures by value and sorts their pixels, so two exports compare equal whatever
  // order their slides were encoded in.
  const auto pixels_of = [](std::vector<RgbaImage> pictures) {
    std::vector<std::vector<std::uint8_t>> pixels;
    for (const auto& picture : pictures) pixels.push_back(picture.pixels);
    std::sort(pixels.begin(), pixels.end());
    return pixels;
  };
  EXPECT_EQ(pixels_of(platform.encoded_all), pixels_of(painted));
  // Cleared so that the check below cannot pass on markup fetched by an earlier job.
  fetched = nullptr;
  paints_bands();
  ASSERT_TRUE(run_batch(with({{"count", 3}, {"html", "<section>4</section><section>5</section><section>6</section>"}})).ok());
  EXPECT_EQ(fetched["html"], "<section>4</section><section>5</section><section>6</section>");

  // Once nothing has used them for a while, the kept slides go, and the batch is painted again.
  platform.run_delayed();
  EXPECT_EQ(states.editor.painted_slides.with([](auto& slides) { return slides.bytes(); }).value(), 0u);
  fetched = nullptr;
  paints_bands();
  ASSERT_TRUE(run_batch(batch).ok());
  EXPECT_EQ(fetched["html"], batch["html"]);
  platform.run_delayed();
  expect_nothing_left();
}

TEST_F(SlideImageExport, EveryFailureOfTheRendererEndsWithItsSentenceAndLeavesNothing) {
  using Painter = std::function<void(std::function<void(Result<RgbaImage>)>)>;
  // Installs a fixed painter on a page that reports ready in the normal way, so the failure comes
  // from the painting step.
  const auto painting = [this](Painter painter) {
    page_reports([painter](tarvo_slidora::testing::FakeWindow& window) { window.painter = painter; });
  };
  struct Case {
    const char* name;
    std::function<void()> act;
    std::string expected;
  } cases[] = {
      {"page never reports", [] {}, image::kImageWindow.preparing},
      {"page reports an error",
       [this] {
         clock.after(seconds(1), [this] {
           // The label is not needed here: the running export has the one pending entry.
           auto ready = states.editor.pending_pdf.with([&](auto& pending) { return pending.begin()->second; }).value();
           ready(std::string("Missing document print payload."));
         });
       },
       "Missing document print payload."},
      {"painting never answers", [&] { painting(nullptr); }, image::kImageWindow.timed_out},
      {"painting let go", [&] { painting([](auto) {}); }, image::kImageWindow.stopped},
      {"painting fails", [&] { painting([](auto done) { done(tarvo_slidora::Error{"Out of memory."}); }); }, "Out of memory."},
      {"painting too small", [&] { painting([](auto done) { done(filled(1919, 1080, 0)); }); }, image::kBadPainting},
  };
  for (auto& c : cases) {
    c.act();
    const auto result = run(kValid);
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.error(), c.expected) << c.name;
    // Checked without run_delayed: after a failure the window closes at once and is not kept for
    // reuse, so the next case starts with a new one.
    expect_nothing_left();
  }
  EXPECT_FALSE(platform.encoded);
}

TEST_F(SlideImageExport, ALargerPaintingIsCroppedToTheOutput) {
  page_reports([](tarvo_slidora::testing::FakeWindow& window) {
    window.painter = [](auto done) { done(filled(2000, 1100, 7)); };
  });
  ASSERT_TRUE(run(kValid).ok());
  EXPECT_EQ(platform.encoded->width, 1920);
  EXPECT_EQ(platform.encoded->height, 1080);
  // Four bytes a pixel and no padding, so the extra 80 columns were removed from each row.
  EXPECT_EQ(platform.encoded->pixels.size(), 1920u * 1080 * 4);
}

// The real encoders: each file starts with its format's signature, JPEG lies on white and WebP
// keeps the colour of a half-transparent pixel rather than its premultiplied form.
TEST(SlideImageEncoding, WritesEachFormatFromStraightRgba) {
  const auto half_red = [] {
    RgbaImage picture{16, 16, {}};
    // 256 pixels fill the 16 x 16 picture, with straight alpha: red stays 200 at alpha 128.
    for (int i = 0; i < 256; ++i) picture.pixels.insert(picture.pixels.end(), {200, 0, 0, 128});
    return picture;
  };
  struct Case {
    ImageFormat format;
    std::string magic;
    // Offset of the signature. In a WebP file the letters RIFF and a four-byte size come first,
    // which puts WEBP at 8.
    std::size_t at;
  } cases[] = {{ImageFormat::Png, "\x89PNG\r\n\x1a\n", 0}, {ImageFormat::Jpeg, "\xff\xd8\xff", 0}, {ImageFormat::Webp, "WEBP", 8}};
  for (const auto& c : cases) {
    // Built anew for each encoding, so no result depends on what an earlier one did to the pixels.
    RgbaImage picture = half_red();
    const auto file = tarvo_slidora::platform::encode_rgba(picture, c.format, 90);
    ASSERT_TRUE(file.ok()) << file.error();
    EXPECT_EQ(file.value().substr(c.at, c.magic.size()), c.magic);
  }

  RgbaImage picture = half_red();
  const auto jpeg = tarvo_slidora::platform::encode_rgba(picture, ImageFormat::Jpeg, 100).value();
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  ASSERT_TRUE(gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(jpeg.data()), jpeg.size(), nullptr));
  // The loader has to be closed before its picture is complete. It also owns the pixels, so
  // decoded may be read just until the unref below.
  ASSERT_TRUE(gdk_pixbuf_loader_close(loader, nullptr));
  const guchar* decoded = gdk_pixbuf_get_pixels(gdk_pixbuf_loader_get_pixbuf(loader));
  // 200 x 128/255 + 255 x 127/255 is about 227 for red; green has just the white part, 127.
  EXPECT_NEAR(decoded[0], 227, 3) << "200 at half alpha over white";
  EXPECT_NEAR(decoded[1], 127, 3);
  g_object_unref(loader);

  picture = half_red();
  const auto webp = tarvo_slidora::platform::encode_rgba(picture, ImageFormat::Webp, 100).value();
  int width = 0, height = 0;
  uint8_t* rgba = WebPDecodeRGBA(reinterpret_cast<const uint8_t*>(webp.data()), webp.size(), &width, &height);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(width, 16);
  // A premultiplied red would be about 100, far outside the tolerance of 8.
  EXPECT_NEAR(rgba[0], 200, 8);
  EXPECT_NEAR(rgba[3], 128, 2);
  WebPFree(rgba);

  // A 4 x 4 picture needs 64 bytes, so a buffer of 10 has to be refused before an encoder reads
  // past its end.
  RgbaImage broken{4, 4, std::vector<std::uint8_t>(10)};
  EXPECT_FALSE(tarvo_slidora::platform::encode_rgba(broken, ImageFormat::Png, 90).ok());
}

}  // namespace
