/*
 * Turns RGBA pixels into the bytes of a picture file. The entry point checks the dimensions
 * against the buffer, then gdk-pixbuf or libwebp reads the pixels in place. What either library
 * allocates is copied into a string and released here with that library's own call.
 */
#include "platform/gtk/image_encoding.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <webp/encode.h>

#include <algorithm>
#include <limits>

namespace tarvo_slidora::platform {

namespace {

constexpr const char* kNotEncoded = "The slide image could not be encoded.";

// Blends each colour with white by its alpha; adding 127 rounds the division to nearest. Value 100
// at alpha 128 gives (12800 + 32385 + 127) / 255 = 177, and alpha 0 gives 255.
void lay_on_white(RgbaImage& image) {
  for (std::size_t at = 0; at + 3 < image.pixels.size(); at += 4) {
    const unsigned alpha = image.pixels[at + 3];
    if (alpha == 255) continue;
    for (std::size_t channel = 0; channel < 3; ++channel) {
      const unsigned value = image.pixels[at + channel];
      image.pixels[at + channel] = static_cast<std::uint8_t>((value * alpha + 255 * (255 - alpha) + 127) / 255);
    }
    image.pixels[at + 3] = 255;
  }
}

Result<std::string> through_pixbuf(RgbaImage& image, const char* type, const char* option, const char* value) {
  // The pixbuf reads the pixels in place; it must not free them.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(image.pixels.data(), GDK_COLORSPACE_RGB, TRUE, 8, image.width, image.height,
                                               image.width * 4, nullptr, nullptr);
  if (!pixbuf) return Error{kNotEncoded};
  gchar* buffer = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  // A null option ends the key/value list at once, so PNG is saved with no options.
  const gboolean saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, &error, option, value, nullptr);
  g_object_unref(pixbuf);
  if (!saved) {
    // The message is copied before g_clear_error frees it.
    const std::string reason = error && error->message ? error->message : kNotEncoded;
    g_clear_error(&error);
    return Error{reason};
  }
  std::string bytes(buffer, size);
  g_free(buffer);
  return bytes;
}

}  // namespace

Result<std::string> encode_rgba(RgbaImage& image, ImageFormat format, int quality) {
  // The width limit keeps the row stride, width * 4, within int. The encoders trust the
  // dimensions, so a shorter buffer would be read past its end; 2 x 3 pixels need exactly 24
  // bytes.
  if (image.width <= 0 || image.height <= 0 || image.width > std::numeric_limits<int>::max() / 4 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    return Error{kNotEncoded};
  }
  const int kept = std::clamp(quality, 0, 100);
  switch (format) {
    case ImageFormat::Png: return through_pixbuf(image, "png", nullptr, nullptr);
    case ImageFormat::Jpeg: {
      lay_on_white(image);
      // Named so that the characters outlive the call that reads them.
      const std::string text = std::to_string(kept);
      return through_pixbuf(image, "jpeg", "quality", text.c_str());
    }
    case ImageFormat::Webp: {
      std::uint8_t* output = nullptr;
      const std::size_t size = WebPEncodeRGBA(image.pixels.data(), image.width, image.height, image.width * 4,
                                              static_cast<float>(kept), &output);
      if (size == 0 || !output) {
        WebPFree(output);
        return Error{kNotEncoded};
      }
      std::string bytes(reinterpret_cast<const char*>(output), size);
      WebPFree(output);
      return bytes;
    }
  }
  return Error{kNotEncoded};
}

}  // namespace tarvo_slidora::platform
