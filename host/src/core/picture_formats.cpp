// PNG (libpng), WebP (libwebp) and GIF (giflib) decoded to four bytes a pixel.
#include "picture_formats.h"

#include <gif_lib.h>
#include <png.h>
#include <webp/decode.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tarvo_slidora::pictures::formats {

namespace {

// A reading position over bytes it does not own, handed by pointer to libpng and giflib, so it
// must outlive the decode that uses it.
struct ByteSource {
  std::string_view bytes;
  std::size_t at = 0;
  std::size_t read(unsigned char* into, std::size_t wanted) {
    // `at` never passes the size, so the subtraction cannot wrap. With 10 bytes and `at` 8, a wish
    // for 4 gives 2, and the next read gives 0.
    const std::size_t count = std::min(wanted, bytes.size() - at);
    std::memcpy(into, bytes.data() + at, count);
    at += count;
    return count;
  }
};

// The caller must have checked that four bytes stand at `at`. Each byte is widened before its
// shift, as a byte of 128 or more shifted by 24 would overflow an int.
std::uint32_t big_endian32(std::string_view bytes, std::size_t at) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
  return std::uint32_t(data[0]) << 24 | std::uint32_t(data[1]) << 16 | std::uint32_t(data[2]) << 8 | std::uint32_t(data[3]);
}

DecodedPicture blank(PictureSize size) {
  // Zero bytes make each pixel transparent black, which is what a GIF keeps where nothing is
  // drawn. The cast comes first so the product is not computed as int: 30000 x 30000 x 4 would
  // overflow it.
  return DecodedPicture{size, std::string(static_cast<std::size_t>(size.width) * size.height * 4, '\0')};
}

// ---- PNG

void png_read_bytes(png_structp png, png_bytep into, png_size_t wanted) {
  auto* source = static_cast<ByteSource*>(png_get_io_ptr(png));
  // libpng takes no short count from a reader, so a file cut off early must end in png_error,
  // which does not return.
  if (source->read(into, wanted) != wanted) png_error(png, "short");
}

// libpng requires its error handler not to return; the jump lands at the setjmp in read_png_rows,
// which then gives false.
void png_fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Swallows warnings, which libpng would otherwise print to stderr by default.
void png_quiet(png_structp, png_const_charp) {}

// The PNG's rows read into `decoded` as RGBA, 8 bits a channel (16 bits scaled down); false when
// libpng refused the file. Only plain values live in this frame, as libpng leaves it by a long jump.
bool read_png_rows(png_structp png, png_infop info, ByteSource& source, DecodedPicture& decoded, std::vector<png_bytep>& rows) {
  // Reached a second time, with a nonzero value, when libpng fails. `decoded` and `rows` belong to
  // the caller, so their destructors still run after the jump.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &source, png_read_bytes);
  png_read_info(png, info);
  const png_byte colour = png_get_color_type(png, info);
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  // png_set_expand already turns a tRNS chunk into alpha, so the opaque filler is added just for
  // pictures with neither an alpha channel nor that chunk.
  if (!(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS)) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  // Applies the conversions requested above, so they must all be set before it; from here libpng
  // reports the converted row layout.
  png_read_update_info(png, info);
  const auto width = static_cast<int>(png_get_image_width(png, info));
  const auto height = static_cast<int>(png_get_image_height(png, info));
  // The row pointers below leave exactly four bytes a pixel, so any other row length would make
  // libpng write outside its row.
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) return false;
  decoded = blank({width, height});
  rows.resize(static_cast<std::size_t>(height));
  for (int row = 0; row < height; ++row) {
    rows[static_cast<std::size_t>(row)] = reinterpret_cast<png_bytep>(decoded.rgba.data()) + static_cast<std::size_t>(row) * width * 4;
  }
  png_read_image(png, rows.data());
  return true;
}

// ---- GIF

int gif_read_bytes(GifFileType* gif, GifByteType* into, int wanted) {
  // A negative count turned into size_t would become a huge one, hence the floor at 0. Giving back
  // fewer bytes than wanted is how giflib learns of the end.
  return static_cast<int>(static_cast<ByteSource*>(gif->UserData)->read(into, static_cast<std::size_t>(std::max(0, wanted))));
}

// Closes the GIF on each way out of decode_gif, early errors included.
struct GifFile {
  GifFileType* gif = nullptr;
  ~GifFile() {
    if (gif) DGifCloseFile(gif, nullptr);
  }
};

// Lays the frame just described onto the screen in `decoded`, its rows in the order an interlaced
// frame stores them.
bool read_gif_frame(GifFileType* gif, const GraphicsControlBlock& control, DecodedPicture& decoded) {
  const GifImageDesc& frame = gif->Image;
  // The frame's own colour map wins over the one shared by the whole file.
  const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (!colours || frame.Width <= 0 || frame.Height <= 0) return false;
  std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
  std::vector<int> order;
  if (frame.Interlace) {
    // Four passes, each a first row and a step. A frame of 10 rows is stored as 0, 8, then 4, then
    // 2, 6, then 1, 3, 5, 7, 9.
    for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
      for (int row = start; row < frame.Height; row += step) order.push_back(row);
    }
  } else {
    for (int row = 0; row < frame.Height; ++row) order.push_back(row);
  }
  auto* out = reinterpret_cast<unsigned char*>(decoded.rgba.data());
  for (const int row : order) {
    // Lines can only be decoded in sequence, so a row that falls off the screen is still read
    // before it is skipped.
    if (DGifGetLine(gif, line.data(), frame.Width) != GIF_OK) return false;
    const int y = frame.Top + row;
    if (y < 0 || y >= decoded.size.height) continue;
    for (int column = 0; column < frame.Width; ++column) {
      const int x = frame.Left + column;
      const int index = line[static_cast<std::size_t>(column)];
      // A skipped pixel keeps the transparent zeros from blank. An index past the colour map is
      // skipped too, as it would read outside the map.
      if (x < 0 || x >= decoded.size.width || index == control.TransparentColor || index >= colours->ColorCount) continue;
      unsigned char* pixel = out + (static_cast<std::size_t>(y) * decoded.size.width + x) * 4;
      pixel[0] = colours->Colors[index].Red;
      pixel[1] = colours->Colors[index].Green;
      pixel[2] = colours->Colors[index].Blue;
      pixel[3] = 255;
    }
  }
  return true;
}

}  // namespace

Result<PictureSize> png_size(std::string_view bytes) {
  // The height ends at byte 24, so a shorter input cannot be measured.
  if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return Error{kPictureUnreadable};
  const std::uint32_t width = big_endian32(bytes, 16);
  const std::uint32_t height = big_endian32(bytes, 20);
  if (width > INT32_MAX || height > INT32_MAX) return Error{kPictureUnreadable};
  return PictureSize{static_cast<int>(width), static_cast<int>(height)};
}

Result<DecodedPicture> decode_png(std::string_view bytes) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_quiet);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  ByteSource source{bytes};
  DecodedPicture decoded;
  std::vector<png_bytep> rows;
  const bool read = info && read_png_rows(png, info, source, decoded, rows);
  // Runs whether or not the rows were read, as no destructor frees libpng's structures.
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  if (!read) return Error{kPictureUnreadable};
  return decoded;
}

Result<PictureSize> webp_size(std::string_view bytes) {
  int width = 0, height = 0;
  if (!WebPGetInfo(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &width, &height)) return Error{kPictureUnreadable};
  return PictureSize{width, height};
}

Result<DecodedPicture> decode_webp(std::string_view bytes, PictureSize size) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return Error{kPictureUnreadable};
  DecodedPicture decoded = blank(size);
  config.options.use_scaling = 1;
  config.options.scaled_width = size.width;
  config.options.scaled_height = size.height;
  config.output.colorspace = MODE_RGBA;
  // The decoder writes straight into `decoded.rgba`, so WebPFreeDecBuffer below leaves those
  // pixels alone.
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = reinterpret_cast<std::uint8_t*>(decoded.rgba.data());
  config.output.u.RGBA.stride = size.width * 4;
  config.output.u.RGBA.size = decoded.rgba.size();
  const VP8StatusCode status = WebPDecode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &config);
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) return Error{kPictureUnreadable};
  return decoded;
}

Result<PictureSize> gif_size(std::string_view bytes) {
  if (bytes.size() < 10) return Error{kPictureUnreadable};
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  // Little-endian sides of the whole screen, not of the first frame, matching what decode_gif
  // allocates. Bytes 64 and 1 give 64 + 256 = 320.
  return PictureSize{data[6] | data[7] << 8, data[8] | data[9] << 8};
}

Result<DecodedPicture> decode_gif(std::string_view bytes) {
  ByteSource source{bytes};
  GifFile file{DGifOpen(&source, gif_read_bytes, nullptr)};
  if (!file.gif || file.gif->SWidth <= 0 || file.gif->SHeight <= 0) return Error{kPictureUnreadable};
  DecodedPicture decoded = blank({file.gif->SWidth, file.gif->SHeight});
  GraphicsControlBlock control{};
  // A zeroed block would name colour 0 as transparent and punch holes in a frame that has no
  // control block.
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType record;
    // Reaching the terminator here means that no image came before it, so there is nothing to
    // show.
    if (DGifGetRecordType(file.gif, &record) != GIF_OK || record == TERMINATE_RECORD_TYPE) return Error{kPictureUnreadable};
    if (record == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(file.gif) != GIF_OK || !read_gif_frame(file.gif, control, decoded)) return Error{kPictureUnreadable};
      return decoded;
    }
    if (record != EXTENSION_RECORD_TYPE) continue;
    int code = 0;
    GifByteType* extension = nullptr;
    if (DGifGetExtension(file.gif, &code, &extension) != GIF_OK) return Error{kPictureUnreadable};
    // The first byte is the block's length and its data follow. What is read here applies to the
    // frame met later in the loop.
    if (code == GRAPHICS_EXT_FUNC_CODE && extension && extension[0] >= 4) DGifExtensionToGCB(extension[0], extension + 1, &control);
    // The remaining sub-blocks must be drained to the null that ends them, or the next record type
    // would be read from inside the extension.
    while (extension) {
      if (DGifGetExtensionNext(file.gif, &extension) != GIF_OK) return Error{kPictureUnreadable};
    }
  }
}

}  // namespace tarvo_slidora::pictures::formats
