// The decoders of each picture format behind picture_decoder: each reads its format's head and decodes
// the pixels as stored (not yet turned by an orientation), four bytes a pixel, alpha not premultiplied.
#pragma once

#include <string_view>

#include "picture_decoder.h"

namespace tarvo_slidora::pictures::formats {

// The JPEG's head, with its EXIF orientation and whether its CMYK is written inverted.
Result<PictureHead> jpeg_head(std::string_view bytes);
// The JPEG at `reduction`, decoded at that size.
Result<DecodedPicture> decode_jpeg(std::string_view bytes, const PictureHead& head, int reduction);

Result<PictureSize> png_size(std::string_view bytes);
Result<DecodedPicture> decode_png(std::string_view bytes);

Result<PictureSize> webp_size(std::string_view bytes);
// The WebP decoded at `size` (its own, or smaller: the decoder scales as it decodes).
Result<DecodedPicture> decode_webp(std::string_view bytes, PictureSize size);

Result<PictureSize> gif_size(std::string_view bytes);
// The GIF's first frame on its screen, transparent where the frame does not cover it.
Result<DecodedPicture> decode_gif(std::string_view bytes);

}  // namespace tarvo_slidora::pictures::formats
