// Pictures decoded natively at the size they are seen: JPEG (baseline, progressive, CMYK and YCCK,
// turned as its EXIF orientation says), PNG (8 and 16 bits, with alpha), WebP, and a GIF's first
// frame. A picture is decoded at a reduction, 1/2^n of its size each way rounded up: a JPEG straight at
// that size (libjpeg-turbo's scaled decode, a fraction of the work of a whole decode), the others
// decoded whole and averaged down, so every format gives the same sizes for the same request.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "result.h"

namespace tarvo_slidora::pictures {

inline constexpr const char* kPictureUnreadable = "The picture could not be decoded.";
// The largest reduction: 1/8 of the size each way, libjpeg-turbo's smallest scaled decode.
inline constexpr int kMaxReduction = 3;
// A picture larger than this many pixels is refused rather than decoded (a few bytes can announce a
// size no memory holds).
inline constexpr std::uint64_t kMaxPixels = 256ULL * 1024 * 1024;

enum class PictureKind { Jpeg, Png, WebP, Gif };

struct PictureSize {
  int width = 0;
  int height = 0;
  bool operator==(const PictureSize&) const = default;
};

// What a picture's first bytes tell: its kind, its size as stored, and how it is turned to be shown
// (the EXIF orientation, 1 to 8; 1 for every kind but JPEG).
struct PictureHead {
  PictureKind kind = PictureKind::Jpeg;
  PictureSize stored;
  int orientation = 1;
  // Whether the picture's colours are CMYK written inverted, as Adobe's programs write them.
  bool inverted_cmyk = true;
  // The size as shown: stored, turned a quarter when the orientation swaps the sides.
  PictureSize shown() const;
};

// The picture's pixels as shown, four bytes each (red, green, blue and alpha, not premultiplied), row
// after row from the top.
struct DecodedPicture {
  PictureSize size;
  std::string rgba;
};

Result<PictureHead> read_picture_head(std::string_view bytes);

// The size of `size` at `reduction`.
PictureSize reduced_size(PictureSize size, int reduction);

// The largest reduction whose size still covers `cover` (in shown pixels) each way: the smallest decode
// that shows the picture at those pixels without enlarging it.
int covering_reduction(const PictureHead& head, PictureSize cover);

Result<DecodedPicture> decode_picture(std::string_view bytes, int reduction);

}  // namespace tarvo_slidora::pictures
