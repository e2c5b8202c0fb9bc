// Picture files from straight RGBA pixels: PNG and JPEG through gdk-pixbuf, WebP through libwebp.
// No display is needed, so the core's tests check the encoders directly.
#pragma once

#include <string>

#include "platform/platform.h"

namespace tarvo_slidora::platform {

// The file's bytes. `quality` (0..100) counts for JPEG and WebP. JPEG has no alpha: the pixels of
// `image` are laid on white in place first.
Result<std::string> encode_rgba(RgbaImage& image, ImageFormat format, int quality);

}  // namespace tarvo_slidora::platform
