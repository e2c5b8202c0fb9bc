/*
 * Recognises a picture by its first bytes, reads its stored size and orientation, and decodes it
 * to RGBA pixels, shrunk by a power of two if asked. The head is checked before any pixels are
 * decoded, so a size out of bounds is refused early. A codec may return full or reduced pixels;
 * full ones are averaged down here, and turning comes last, so every step before it works in
 * stored width and height.
 */
#include "picture_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "picture_formats.h"

namespace tarvo_slidora::pictures {

namespace {

bool starts_with(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

bool sides_swapped(int orientation) { return orientation >= 5 && orientation <= 8; }

// The pixels averaged down to `size` in blocks of 2^reduction each way (the last row and column of
// blocks may be short), weighing colours by their alpha so a transparent pixel gives no colour.
DecodedPicture averaged(const DecodedPicture& whole, PictureSize size, int reduction) {
  const int block = 1 << reduction;
  DecodedPicture small{size, std::string(static_cast<std::size_t>(size.width) * size.height * 4, '\0')};
  const auto* in = reinterpret_cast<const unsigned char*>(whole.rgba.data());
  auto* out = reinterpret_cast<unsigned char*>(small.rgba.data());
  for (int y = 0; y < size.height; ++y) {
    const int top = y * block;
    // With reduction 1, a picture 5 rows high has 3 blocks, and the last one holds row 4 alone.
    const int bottom = std::min(whole.size.height, top + block);
    for (int x = 0; x < size.width; ++x) {
      const int left = x * block;
      const int right = std::min(whole.size.width, left + block);
      std::array<std::uint64_t, 4> sum{};
      for (int row = top; row < bottom; ++row) {
        const unsigned char* pixel = in + (static_cast<std::size_t>(row) * whole.size.width + left) * 4;
        for (int column = left; column < right; ++column, pixel += 4) {
          for (int channel = 0; channel < 3; ++channel) sum[channel] += std::uint64_t{pixel[channel]} * pixel[3];
          sum[3] += pixel[3];
        }
      }
      const std::uint64_t count = static_cast<std::uint64_t>(bottom - top) * (right - left);
      unsigned char* target = out + (static_cast<std::size_t>(y) * size.width + x) * 4;
      for (int channel = 0; channel < 3; ++channel) {
        // Half the divisor is added to round to nearest. A block of one opaque pixel of 200 and
        // one fully transparent pixel gives (51000 + 127) / 255 = 200, with alpha (255 + 1) / 2 =
        // 128. Without any alpha the division would be by zero, so the colour is 0.
        target[channel] = sum[3] ? static_cast<unsigned char>((sum[channel] + sum[3] / 2) / sum[3]) : 0;
      }
      target[3] = static_cast<unsigned char>((sum[3] + count / 2) / count);
    }
  }
  return small;
}

// The stored pixel shown at (x, y) by a picture of stored size `stored` turned by `orientation`.
std::pair<int, int> stored_point(int orientation, PictureSize stored, int x, int y) {
  const int w = stored.width;
  const int h = stored.height;
  // For orientation 6, a stored 4x3 picture is shown as 3x4, and its shown corner (0, 0) comes
  // from stored (0, 2), the bottom left.
  switch (orientation) {
    case 2: return {w - 1 - x, y};
    case 3: return {w - 1 - x, h - 1 - y};
    case 4: return {x, h - 1 - y};
    case 5: return {y, x};
    case 6: return {y, h - 1 - x};
    case 7: return {w - 1 - y, h - 1 - x};
    case 8: return {w - 1 - y, x};
    default: return {x, y};
  }
}

DecodedPicture turned(DecodedPicture stored, int orientation) {
  if (orientation <= 1 || orientation > 8) return stored;
  const PictureSize size = sides_swapped(orientation) ? PictureSize{stored.size.height, stored.size.width} : stored.size;
  DecodedPicture shown{size, std::string(stored.rgba.size(), '\0')};
  const auto* in = reinterpret_cast<const std::uint32_t*>(stored.rgba.data());
  auto* out = reinterpret_cast<std::uint32_t*>(shown.rgba.data());
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const auto [sx, sy] = stored_point(orientation, stored.size, x, y);
      out[static_cast<std::size_t>(y) * size.width + x] = in[static_cast<std::size_t>(sy) * stored.size.width + sx];
    }
  }
  return shown;
}

Result<PictureHead> head_of(PictureKind kind, Result<PictureSize> size) {
  if (!size) return Error{size.error()};
  return PictureHead{kind, size.value(), 1, true};
}

}  // namespace

PictureSize PictureHead::shown() const { return sides_swapped(orientation) ? PictureSize{stored.height, stored.width} : stored; }

Result<PictureHead> read_picture_head(std::string_view bytes) {
  Result<PictureHead> head = Error{kPictureUnreadable};
  if (starts_with(bytes, "\xFF\xD8\xFF")) head = formats::jpeg_head(bytes);
  else if (starts_with(bytes, "\x89PNG\r\n\x1A\n")) head = head_of(PictureKind::Png, formats::png_size(bytes));
  else if (starts_with(bytes, "RIFF") && bytes.substr(8, 4) == "WEBP") head = head_of(PictureKind::WebP, formats::webp_size(bytes));
  else if (starts_with(bytes, "GIF87a") || starts_with(bytes, "GIF89a")) head = head_of(PictureKind::Gif, formats::gif_size(bytes));
  if (!head) return head;
  const PictureSize size = head.value().stored;
  // The sides are tested for sign first, as a negative one would convert to a huge number, and
  // multiplied in 64 bits so the product cannot overflow.
  if (size.width <= 0 || size.height <= 0 || std::uint64_t(size.width) * std::uint64_t(size.height) > kMaxPixels) {
    return Error{kPictureUnreadable};
  }
  return head;
}

PictureSize reduced_size(PictureSize size, int reduction) {
  // Division rounds up so a partial last block still gets a pixel: 1001 at reduction 2 gives (1001
  // + 3) / 4 = 251.
  const int block = 1 << std::clamp(reduction, 0, kMaxReduction);
  return {(size.width + block - 1) / block, (size.height + block - 1) / block};
}

int covering_reduction(const PictureHead& head, PictureSize cover) {
  int reduction = 0;
  while (reduction < kMaxReduction) {
    // Tries one step further and stops before either side falls short. A shown 4000x3000 picture
    // with a cover of 900x700 passes at 1000x750 and fails at 500x375, giving 2 if kMaxReduction
    // allows it. A picture smaller than the cover stays at 0.
    const PictureSize next = reduced_size(head.shown(), reduction + 1);
    if (next.width < cover.width || next.height < cover.height) break;
    ++reduction;
  }
  return reduction;
}

Result<DecodedPicture> decode_picture(std::string_view bytes, int reduction) {
  auto head = read_picture_head(bytes);
  if (!head) return Error{head.error()};
  // averaged() shifts by this value unchecked, while reduced_size() clamps only its own copy; both
  // must use the same block size.
  reduction = std::clamp(reduction, 0, kMaxReduction);
  const PictureSize stored = head.value().stored;
  const PictureSize size = reduced_size(stored, reduction);
  Result<DecodedPicture> decoded = Error{kPictureUnreadable};
  switch (head.value().kind) {
    case PictureKind::Jpeg: decoded = formats::decode_jpeg(bytes, head.value(), reduction); break;
    case PictureKind::Png: decoded = formats::decode_png(bytes); break;
    case PictureKind::WebP: decoded = formats::decode_webp(bytes, size); break;
    case PictureKind::Gif: decoded = formats::decode_gif(bytes); break;
  }
  if (!decoded) return decoded;
  DecodedPicture pixels = std::move(decoded.value());
  if (pixels.size != size) {
    // averaged() needs the full stored size, since blocks worked out for any other size could
    // reach past the pixels.
    if (pixels.size != stored) return Error{kPictureUnreadable};
    pixels = averaged(pixels, size, reduction);
  }
  return turned(std::move(pixels), head.value().orientation);
}

}  // namespace tarvo_slidora::pictures
