// JPEG through libjpeg-turbo: the head from its markers (the EXIF orientation, Adobe's mark that says
// CMYK is written inverted) and the pixels straight at the reduced size.
#include <turbojpeg.h>

#include <cstdint>
#include <memory>

#include "picture_formats.h"

namespace tarvo_slidora::pictures::formats {

namespace {

// The defaults stand for a file without these markers: upright, and CMYK not inverted.
struct Markers {
  int orientation = 1;
  bool adobe = false;
};

// The bytes 01 12 read as 0x0112 in big-endian order and as 0x1201 in little-endian order.
std::uint16_t read16(const unsigned char* at, bool little) {
  return little ? static_cast<std::uint16_t>(at[0] | at[1] << 8) : static_cast<std::uint16_t>(at[0] << 8 | at[1]);
}

// Each byte is widened before its shift; a byte of 0x80 or more shifted by 24 would not fit a
// signed int.
std::uint32_t read32(const unsigned char* at, bool little) {
  return little ? std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24
                : std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 | std::uint32_t(at[3]);
}

// The orientation tag of an EXIF block's first directory (the TIFF header onwards); 1 where there is
// none or it is out of range.
int exif_orientation(const unsigned char* tiff, std::size_t length) {
  // The TIFF header takes eight bytes: the byte order, a fixed number and the directory's offset.
  // The check also keeps `length - 2` below from wrapping.
  if (length < 8) return 1;
  const bool little = tiff[0] == 'I' && tiff[1] == 'I';
  if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
  const std::uint32_t directory = read32(tiff + 4, little);
  // Leaves room for the two bytes of the entry count read next.
  if (directory > length - 2) return 1;
  const std::uint16_t entries = read16(tiff + directory, little);
  for (std::uint32_t index = 0; index < entries; ++index) {
    // Entries are 12 bytes each and follow the two-byte count: with the directory at 8, entry 1
    // starts at 8 + 2 + 12 = 22.
    const std::size_t entry = directory + 2 + std::size_t{index} * 12;
    // The count comes from the file and may promise more entries than the block holds.
    if (entry + 12 > length) break;
    // Tag 0x0112 is the orientation and type 3 a 16-bit number, which fills the first two bytes of
    // the value field at offset 8.
    if (read16(tiff + entry, little) != 0x0112 || read16(tiff + entry + 2, little) != 3) continue;
    const int value = read16(tiff + entry + 8, little);
    return value >= 1 && value <= 8 ? value : 1;
  }
  return 1;
}

// Walks the markers before the first scan.
Markers read_markers(std::string_view bytes) {
  Markers markers;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  // Steps over the two-byte start-of-image marker, which has no length.
  std::size_t at = 2;
  while (at + 4 <= bytes.size() && data[at] == 0xFF) {
    const unsigned char marker = data[at + 1];
    // Extra 0xFF bytes may pad the space before a marker; moving one byte on finds the real code.
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    // After the start of a scan comes compressed data, which has no segment lengths to walk by;
    // 0xD9 ends the image.
    if (marker == 0xDA || marker == 0xD9) break;
    // The length counts its own two bytes but not the marker: 16 means a body of 14 bytes and the
    // next marker 18 bytes on. It is big-endian whatever order the EXIF block uses.
    const std::size_t length = read16(data + at + 2, false);
    if (length < 2 || at + 2 + length > bytes.size()) break;
    const unsigned char* body = data + at + 4;
    const std::size_t body_length = length - 2;
    // The explicit length of 6 keeps the two zero bytes in the comparison. Where several EXIF
    // blocks occur, the last one decides.
    if (marker == 0xE1 && body_length > 6 && std::string_view(reinterpret_cast<const char*>(body), 6) == std::string_view("Exif\0\0", 6)) {
      markers.orientation = exif_orientation(body + 6, body_length - 6);
    } else if (marker == 0xEE && body_length >= 5 && std::string_view(reinterpret_cast<const char*>(body), 5) == "Adobe") {
      markers.adobe = true;
    }
    at += 2 + length;
  }
  return markers;
}

using Decompressor = std::unique_ptr<void, int (*)(tjhandle)>;

// A null handle from a failed start is never passed to `tjDestroy`.
Decompressor decompressor() { return Decompressor(tjInitDecompress(), tjDestroy); }

// A decode that only warned (a file cut short, a stray marker) still shows what it holds, as the
// engine shows it.
bool decoded_well(tjhandle handle, int status) { return status == 0 || tjGetErrorCode(handle) == TJERR_WARNING; }

// CMYK to the colours a screen shows, with no colour profile: each ink darkens its channel.
void cmyk_to_rgba(std::string& pixels, bool inverted) {
  auto* at = reinterpret_cast<unsigned char*>(pixels.data());
  for (std::size_t index = 0; index + 4 <= pixels.size(); index += 4) {
    unsigned k = at[index + 3];
    if (!inverted) k = 255 - k;
    for (int channel = 0; channel < 3; ++channel) {
      const unsigned ink = inverted ? at[index + channel] : 255u - at[index + channel];
      // By now `ink` and `k` both hold the light left over, 255 meaning no ink. An uninverted cyan
      // of 55 with black 127 gives 200 and 128, so red is (200 * 128 + 127) / 255 = 100; the 127
      // rounds to the nearest value.
      at[index + channel] = static_cast<unsigned char>((ink * k + 127) / 255);
    }
    // The fourth byte held black, so it becomes opaque alpha only after the channels have used it.
    at[index + 3] = 255;
  }
}

}  // namespace

Result<PictureHead> jpeg_head(std::string_view bytes) {
  auto handle = decompressor();
  if (!handle) return Error{kPictureUnreadable};
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(handle.get(), reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()),
                          &width, &height, &subsampling, &colourspace) != 0) {
    return Error{kPictureUnreadable};
  }
  const Markers markers = read_markers(bytes);
  // The size is the stored one, with the orientation not yet applied.
  return PictureHead{PictureKind::Jpeg, {width, height}, markers.orientation, markers.adobe};
}

Result<DecodedPicture> decode_jpeg(std::string_view bytes, const PictureHead& head, int reduction) {
  auto handle = decompressor();
  if (!handle) return Error{kPictureUnreadable};
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto length = static_cast<unsigned long>(bytes.size());
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  // The header is read again for the colour space, which `PictureHead` does not carry.
  if (tjDecompressHeader3(handle.get(), data, length, &width, &height, &subsampling, &colourspace) != 0) return Error{kPictureUnreadable};
  const PictureSize size = reduced_size(head.stored, reduction);
  const bool cmyk = colourspace == TJCS_CMYK || colourspace == TJCS_YCCK;
  // CMYK and RGBA both take four bytes a pixel, so one buffer serves the decode and the conversion
  // in place.
  DecodedPicture decoded{size, std::string(static_cast<std::size_t>(size.width) * size.height * 4, '\0')};
  // libjpeg-turbo does not turn CMYK into RGB, so such files, YCCK included, are decoded to CMYK
  // and converted below.
  const int status = tjDecompress2(handle.get(), data, length, reinterpret_cast<unsigned char*>(decoded.rgba.data()), size.width,
                                   size.width * 4, size.height, cmyk ? TJPF_CMYK : TJPF_RGBA, 0);
  if (!decoded_well(handle.get(), status)) return Error{kPictureUnreadable};
  if (cmyk) cmyk_to_rgba(decoded.rgba, head.inverted_cmyk);
  return decoded;
}

}  // namespace tarvo_slidora::pictures::formats
