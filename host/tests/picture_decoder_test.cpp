/*
 * Encodes a small known scene in memory with the real JPEG, PNG, WebP and GIF libraries and checks
 * what the decoder makes of it. A `Scene` is turned into encoded bytes, for the GIF directly and
 * otherwise by way of plain RGBA pixels, and `cases()` pairs the bytes with the scene as it should
 * look. Each reduced decode is then compared twice, with the scene's colours and with an average
 * of the full decode, so both a wrong picture and a wrong reduction show up. The other tests cover
 * the choice of a reduction and damaged input.
 */
#include "core/picture_decoder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <turbojpeg.h>
#include <webp/encode.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace pictures = tarvo_slidora::pictures;
using pictures::PictureSize;

namespace {

using Colour = std::array<int, 4>;

// A picture as it is shown: four quadrants of colours far apart, the last of them as opaque as
// `corner_alpha` says.
struct Scene {
  PictureSize size;
  int corner_alpha = 255;
  // The halves are integer divisions: in a scene of 643 by 481 the right half starts at column 321
  // and the bottom half at row 240.
  Colour at(int x, int y) const {
    const bool right = x >= size.width / 2;
    const bool bottom = y >= size.height / 2;
    if (!right && !bottom) return {220, 40, 40, 255};
    if (right && !bottom) return {40, 200, 60, 255};
    if (!right) return {40, 60, 220, 255};
    return {230, 210, 40, corner_alpha};
  }
};

// Rows run top down without padding, four bytes to a pixel. `at` does not check its arguments, so
// the point must lie inside `size`.
struct Pixels {
  PictureSize size;
  std::vector<unsigned char> rgba;
  Colour at(int x, int y) const {
    const unsigned char* pixel = &rgba[(static_cast<std::size_t>(y) * size.width + x) * 4];
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
  }
};

Pixels drawn(const Scene& scene) {
  Pixels pixels{scene.size, std::vector<unsigned char>(static_cast<std::size_t>(scene.size.width) * scene.size.height * 4)};
  for (int y = 0; y < scene.size.height; ++y) {
    for (int x = 0; x < scene.size.width; ++x) {
      const Colour colour = scene.at(x, y);
      std::copy(colour.begin(), colour.end(), pixels.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * scene.size.width + x) * 4);
    }
  }
  return pixels;
}

// `from` rearranged: the pixel at (x, y) of the result is `from`'s pixel at `source(x, y)`.
Pixels rearranged(const Pixels& from, PictureSize size, const std::function<std::pair<int, int>(int, int)>& source) {
  // The buffer takes the length of `from`, so `size` must hold the same number of pixels, as it
  // does when width and height are swapped.
  Pixels to{size, std::vector<unsigned char>(from.rgba.size())};
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const auto [sx, sy] = source(x, y);
      for (int c = 0; c < 4; ++c) to.rgba[(static_cast<std::size_t>(y) * size.width + x) * 4 + c] = from.rgba[(static_cast<std::size_t>(sy) * from.size.width + sx) * 4 + c];
    }
  }
  return to;
}

Pixels mirrored(const Pixels& p) { return rearranged(p, p.size, [&](int x, int y) { return std::pair{p.size.width - 1 - x, y}; }); }
Pixels flipped(const Pixels& p) { return rearranged(p, p.size, [&](int x, int y) { return std::pair{x, p.size.height - 1 - y}; }); }
Pixels transposed(const Pixels& p) { return rearranged(p, {p.size.height, p.size.width}, [](int x, int y) { return std::pair{y, x}; }); }

// What a camera stores for a scene it shows turned by EXIF orientation `orientation`: the inverse of
// the turn the orientation asks for (6 is shown turned a quarter clockwise, so it is stored turned a
// quarter the other way).
Pixels stored_for(const Pixels& shown, int orientation) {
  // Traced for 6: transposing 643 by 481 gives 481 by 643, and flipping then puts the shown pixel
  // (642, 0) at stored (0, 0), so the stored first row is the shown right edge. Cases 5 to 8 swap
  // width and height.
  switch (orientation) {
    case 2: return mirrored(shown);
    case 3: return flipped(mirrored(shown));
    case 4: return flipped(shown);
    case 5: return transposed(shown);
    case 6: return flipped(transposed(shown));
    case 7: return flipped(mirrored(transposed(shown)));
    case 8: return mirrored(transposed(shown));
    default: return shown;
  }
}

std::string jpeg_of(const Pixels& pixels, int flags, TJPF format = TJPF_RGBA) {
  tjhandle handle = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long length = 0;
  // Pitch 0 means tightly packed rows. 4:2:0 keeps colour at half the resolution each way, so
  // colours bleed where quadrants meet; the compared points lie away from those lines.
  const int status = tjCompress2(handle, pixels.rgba.data(), pixels.size.width, 0, pixels.size.height, format, &out, &length,
                                 format == TJPF_CMYK ? TJSAMP_444 : TJSAMP_420, 92, flags);
  // An encoder that fails yields an empty string, which the format test rejects before decoding.
  // The bytes are copied before TurboJPEG's buffer is freed.
  std::string bytes = status == 0 ? std::string(reinterpret_cast<char*>(out), length) : std::string();
  tjFree(out);
  tjDestroy(handle);
  return bytes;
}

// An EXIF block naming `orientation`, in Intel byte order for odd orientations and Motorola for even.
std::string with_orientation(std::string jpeg, int orientation) {
  const bool little = orientation % 2 == 1;
  auto u16 = [&](int value) { return little ? std::string{char(value & 255), char(value >> 8)} : std::string{char(value >> 8), char(value & 255)}; };
  auto u32 = [&](int value) { return little ? u16(value & 0xFFFF) + u16(value >> 16) : u16(value >> 16) + u16(value & 0xFFFF); };
  std::string tiff = (little ? std::string("II") : std::string("MM")) + u16(42) + u32(8) + u16(2);
  // Three letters and the closing zero fill the four-byte value field exactly, so the entry needs
  // no offset to data elsewhere.
  tiff += u16(0x010F) + u16(2) + u32(4) + std::string("Cam", 4);  // a maker before it, as cameras write
  // A short sits in the first two bytes of the value field in either byte order, so it is written
  // as a short and then padded. The last four zero bytes say that no directory follows.
  tiff += u16(0x0112) + u16(3) + u32(1) + u16(orientation) + u16(0) + u32(0);
  const std::string body = std::string("Exif\0\0", 6) + tiff;
  // The segment length counts its own two bytes but not the marker, and is big-endian whatever the
  // TIFF order: the body is 44 bytes, so the two bytes are 0 and 46.
  const std::string segment = std::string("\xFF\xE1") + char((body.size() + 2) >> 8) + char((body.size() + 2) & 255) + body;
  // Goes in right after the two-byte start marker. An empty `jpeg` would make `insert` throw.
  return jpeg.insert(2, segment);
}

// The scene in inverted CMYK, as Adobe's programs write it (full ink is 0).
std::string cmyk_jpeg_of(const Pixels& pixels) {
  Pixels inks = pixels;
  for (std::size_t at = 0; at < inks.rgba.size(); at += 4) {
    // For (220, 40, 40) `k` is 220 and the inks are 255, 46 and 46; multiplied back, 46 * 220 /
    // 255 gives 39, within the tolerance. Black has `k` 0 and skips the division.
    const int k = std::max({int(pixels.rgba[at]), int(pixels.rgba[at + 1]), int(pixels.rgba[at + 2])});
    for (int c = 0; c < 3; ++c) inks.rgba[at + c] = static_cast<unsigned char>(k ? pixels.rgba[at + c] * 255 / k : 0);
    inks.rgba[at + 3] = static_cast<unsigned char>(k);
  }
  return jpeg_of(inks, 0, TJPF_CMYK);
}

void png_write(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

std::string png_of(const Pixels& pixels, int depth) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &bytes, png_write, nullptr);
  // Interlacing makes libpng go over the picture in seven passes, so the rows are all gathered
  // first and handed over together to `png_write_image`.
  png_set_IHDR(png, info, pixels.size.width, pixels.size.height, depth, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const int channel = depth / 8;
  std::vector<unsigned char> row(static_cast<std::size_t>(pixels.size.width) * 4 * channel);
  std::vector<std::vector<unsigned char>> rows;
  for (int y = 0; y < pixels.size.height; ++y) {
    for (int x = 0; x < pixels.size.width * 4; ++x) {
      const unsigned char value = pixels.rgba[static_cast<std::size_t>(y) * pixels.size.width * 4 + x];
      for (int b = 0; b < channel; ++b) row[static_cast<std::size_t>(x) * channel + b] = value;  // 16 bits: v * 257
    }
    rows.push_back(row);
  }
  std::vector<png_bytep> pointers;
  for (auto& each : rows) pointers.push_back(each.data());
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

std::string webp_of(const Pixels& pixels) {
  std::uint8_t* out = nullptr;
  const std::size_t length = WebPEncodeRGBA(pixels.rgba.data(), pixels.size.width, pixels.size.height, pixels.size.width * 4, 90, &out);
  std::string bytes(reinterpret_cast<char*>(out), length);
  WebPFree(out);
  return bytes;
}

int gif_write(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
  return length;
}

// Two frames: the scene in its four colours (the last, index 3, transparent when the scene's corner
// is), then a frame all of the first colour, which a first frame's decode must not show.
std::string animated_gif_of(const Scene& scene) {
  std::string bytes;
  GifFileType* gif = EGifOpen(&bytes, gif_write, nullptr);
  EGifSetGifVersion(gif, true);
  std::array<GifColorType, 4> colours{};
  // The order follows the index formula below, where bottom counts 2 and right counts 1, so colour
  // 3 is the bottom right corner.
  const std::array<Colour, 4> corners{scene.at(0, 0), scene.at(scene.size.width - 1, 0), scene.at(0, scene.size.height - 1),
                                      scene.at(scene.size.width - 1, scene.size.height - 1)};
  for (int i = 0; i < 4; ++i) colours[i] = {GifByteType(corners[i][0]), GifByteType(corners[i][1]), GifByteType(corners[i][2])};
  ColorMapObject* map = GifMakeMapObject(4, colours.data());
  EGifPutScreenDesc(gif, scene.size.width, scene.size.height, 2, 0, map);
  for (int frame = 0; frame < 2; ++frame) {
    // Only the first frame can name a transparent index. The block has to precede the image it
    // applies to.
    GraphicsControlBlock control{0, false, 10, scene.corner_alpha == 0 && frame == 0 ? 3 : NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    const auto length = EGifGCBToExtension(&control, extension);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
    EGifPutImageDesc(gif, 0, 0, scene.size.width, scene.size.height, false, nullptr);
    std::vector<GifPixelType> line(static_cast<std::size_t>(scene.size.width));
    for (int y = 0; y < scene.size.height; ++y) {
      for (int x = 0; x < scene.size.width; ++x) {
        const bool right = x >= scene.size.width / 2;
        const bool bottom = y >= scene.size.height / 2;
        line[static_cast<std::size_t>(x)] = frame ? 0 : static_cast<GifPixelType>((bottom ? 2 : 0) + (right ? 1 : 0));
      }
      EGifPutLine(gif, line.data(), scene.size.width);
    }
  }
  EGifCloseFile(gif, nullptr);
  // `EGifPutScreenDesc` took its own copy of the map, so this one is still ours to free.
  GifFreeMapObject(map);
  return bytes;
}

Pixels decoded(const std::string& bytes, int reduction) {
  auto result = pictures::decode_picture(bytes, reduction);
  // A failed decode becomes an empty picture; the format test compares its size before reading a
  // pixel, so the failure shows there.
  if (!result) return {};
  const auto& rgba = result.value().rgba;
  return {result.value().size, std::vector<unsigned char>(rgba.begin(), rgba.end())};
}

// The whole decode averaged down by blocks of 2^reduction, at point (x, y) of the reduced size.
Colour averaged_at(const Pixels& whole, int reduction, int x, int y) {
  const int block = 1 << reduction;
  std::array<long, 4> sum{};
  long count = 0;
  // Blocks at the right and bottom edge can be cut short: at reduction 3, reduced column 80 covers
  // just columns 640 to 642 of 643. Dividing by `count` keeps such averages right.
  for (int row = y * block; row < std::min(whole.size.height, (y + 1) * block); ++row) {
    for (int column = x * block; column < std::min(whole.size.width, (x + 1) * block); ++column, ++count) {
      const Colour pixel = whole.at(column, row);
      for (int c = 0; c < 4; ++c) sum[c] += pixel[c];
    }
  }
  return {int(sum[0] / count), int(sum[1] / count), int(sum[2] / count), int(sum[3] / count)};
}

// The largest difference of a channel; where both are transparent, only the alpha counts.
int distance(const Colour& a, const Colour& b) {
  // The colour of a fully transparent pixel is not seen. If just one of the two is transparent,
  // the alpha difference counts as usual.
  if (a[3] == 0 && b[3] == 0) return 0;
  int most = 0;
  for (int c = 0; c < 4; ++c) most = std::max(most, std::abs(a[c] - b[c]));
  return most;
}

struct Case {
  const char* name;
  std::string bytes;
  PictureSize shown;
  Scene scene;  // as shown
  int tolerance;
};

// 643 and 481 are both odd, so each reduction above 0 rounds up and ends in partial blocks.
// `tolerance` follows the format: none for the GIF's palette, 1 for PNG, more for the lossy
// encoders.
std::vector<Case> cases() {
  const Scene scene{{643, 481}};
  const Scene transparent{{643, 481}, 128};
  const Scene clear{{643, 481}, 0};
  const Pixels plain = drawn(scene);
  std::vector<Case> table{
      {"baseline JPEG", jpeg_of(plain, 0), scene.size, scene, 12},
      {"progressive JPEG", jpeg_of(plain, TJFLAG_PROGRESSIVE), scene.size, scene, 12},
      {"CMYK JPEG", cmyk_jpeg_of(plain), scene.size, scene, 12},
      {"8-bit PNG with alpha", png_of(drawn(transparent), 8), scene.size, transparent, 1},
      {"16-bit PNG with alpha", png_of(drawn(transparent), 16), scene.size, transparent, 1},
      {"WebP with alpha", webp_of(drawn(transparent)), scene.size, transparent, 14},
      {"animated GIF", animated_gif_of(clear), scene.size, clear, 0},
  };
  for (int orientation = 1; orientation <= 8; ++orientation) {
    static const std::array<const char*, 9> names{"", "EXIF 1", "EXIF 2", "EXIF 3", "EXIF 4", "EXIF 5", "EXIF 6", "EXIF 7", "EXIF 8"};
    table.push_back({names[orientation], with_orientation(jpeg_of(stored_for(plain, orientation), 0), orientation), scene.size, scene, 12});
  }
  return table;
}

}  // namespace

// Each picture at each reduction: the size (the shown size divided and rounded up), the colours where
// the scene is plain (which also tells the orientation, the CMYK inks and the alpha), and the same
// points against the whole decode averaged down.
TEST(PictureDecoder, EachFormatDecodesAtEachReductionAsItsWholeDecodeScaledDown) {
  for (const Case& each : cases()) {
    SCOPED_TRACE(each.name);
    ASSERT_FALSE(each.bytes.empty());
    auto head = pictures::read_picture_head(each.bytes);
    ASSERT_TRUE(head.ok());
    EXPECT_EQ(head.value().shown(), each.shown);
    const Pixels whole = decoded(each.bytes, 0);
    ASSERT_EQ(whole.size, each.shown);
    for (int reduction = 0; reduction <= pictures::kMaxReduction; ++reduction) {
      SCOPED_TRACE(reduction);
      const Pixels reduced = decoded(each.bytes, reduction);
      const int block = 1 << reduction;
      // At reduction 3, (643 + 7) / 8 is 81 and (481 + 7) / 8 is 61.
      ASSERT_EQ(reduced.size, (PictureSize{(each.shown.width + block - 1) / block, (each.shown.height + block - 1) / block}));
      // The points are fractions, so the same six serve each size. At 0.25 and reduction 3, column
      // 20 stands for columns 160 to 167, well inside the left half that ends at 320.
      for (const auto& [fx, fy] : {std::pair{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}, {0.1, 0.9}, {0.9, 0.1}}) {
        const int x = static_cast<int>(fx * reduced.size.width);
        const int y = static_cast<int>(fy * reduced.size.height);
        const Colour expected = each.scene.at(static_cast<int>(fx * each.shown.width), static_cast<int>(fy * each.shown.height));
        EXPECT_LE(distance(reduced.at(x, y), expected), each.tolerance) << "at " << fx << ", " << fy;
        EXPECT_LE(distance(reduced.at(x, y), averaged_at(whole, reduction, x, y)), each.tolerance) << "against the whole at " << fx << ", " << fy;
      }
    }
  }
}

// The smallest decode that covers the pixels asked for, in the shown orientation.
TEST(PictureDecoder, TheCoveringReductionIsTheSmallestDecodeNotSmallerThanTheBox) {
  const pictures::PictureHead wide{pictures::PictureKind::Jpeg, {4000, 3000}, 1, true};
  const pictures::PictureHead turned{pictures::PictureKind::Jpeg, {4000, 3000}, 6, true};
  // 4000 by 3000 divided by 8 is 500 by 375, which covers 400 by 300; a width of 501 needs
  // division by 4. A side that matches exactly is enough, as with 1000 by 750.
  EXPECT_EQ(pictures::covering_reduction(wide, {400, 300}), 3);
  EXPECT_EQ(pictures::covering_reduction(wide, {501, 300}), 2);
  EXPECT_EQ(pictures::covering_reduction(wide, {1000, 750}), 2);
  // One side is enough to rule a reduction out: halving gives a width of 2000, one short.
  EXPECT_EQ(pictures::covering_reduction(wide, {2001, 10}), 0);
  EXPECT_EQ(pictures::covering_reduction(wide, {8000, 6000}), 0);
  EXPECT_EQ(pictures::covering_reduction(wide, {}), 3) << "no box asks for the smallest";
  // Turned, the box's width meets the picture's height.
  EXPECT_EQ(pictures::covering_reduction(turned, {600, 800}), 2);
  // A quarter of the shown 3000 by 4000 is 750 wide, enough for 600 in the line before but not for
  // 800, so this takes the half, 1500 by 2000.
  EXPECT_EQ(pictures::covering_reduction(turned, {800, 600}), 1);
}

TEST(PictureDecoder, BytesThatAreNoPictureOrCutShortAreRefused) {
  const std::string jpeg = jpeg_of(drawn(Scene{{64, 48}}), 0);
  for (const std::string& bytes : {std::string("not a picture"), std::string(), jpeg.substr(0, 20), std::string("\x89PNG\r\n\x1A\n", 8),
                                   std::string("GIF89a\0\0\0\0", 10)}) {
    EXPECT_FALSE(pictures::decode_picture(bytes, 0).ok());
  }
  // The cut at 60 falls after the 8-byte signature and the 25-byte header chunk, so the header is
  // whole and it is the picture data that breaks off.
  EXPECT_FALSE(pictures::decode_picture(png_of(drawn(Scene{{64, 48}}), 8).substr(0, 60), 1).ok());
}
