// Builds ZIP bytes the way the pages' writer lays them out, with every header field under the test's
// control, so a test can make exactly the fault it checks.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvo_slidora::testing {

// Assembles an archive in memory from entries whose data is written as given: nothing here
// compresses it or checks it against the method. Test entries go through build_zip, which grows
// the local part and the central directory side by side and joins them at the end. deflate_raw
// makes the bytes for an entry that is to hold deflated data.
struct ZipEntry {
  std::string name;
  std::string data;  // the stored bytes
  std::uint16_t method = 0;
  std::uint16_t flags = 0x0800;
  std::optional<std::uint32_t> size{};  // the declared uncompressed size; the data's length when unset
};

// Low byte first, as ZIP wants; bits above the sixteenth are dropped.
inline void put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>((value >> 8) & 0xff);
}
// Low half first, so 0x04034B50 comes out as the bytes 50 4B 03 04.
inline void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xffff);
  put16(out, value >> 16);
}

inline std::string build_zip(const std::vector<ZipEntry>& entries) {
  std::string body, directory;
  for (const auto& entry : entries) {
    const auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size())));
    // Only an unset size falls back to the data's length, so an explicit 0 is written as 0.
    const std::uint32_t size = entry.size.value_or(static_cast<std::uint32_t>(entry.data.size()));
    // Taken before the local header is appended: after a first entry "a" holding "hi", the second
    // starts at 30 + 1 + 2 = 33.
    const auto offset = static_cast<std::uint32_t>(body.size());
    // Both headers share this run of fields, so they cannot disagree about an entry.
    auto common = [&](std::string& out) {
      put16(out, 20);
      put16(out, entry.flags);
      put16(out, entry.method);
      put16(out, 0);
      put16(out, 0x21);
      put32(out, crc);
      put32(out, static_cast<std::uint32_t>(entry.data.size()));
      put32(out, size);
      put16(out, static_cast<std::uint32_t>(entry.name.size()));
      put16(out, 0);
    };
    put32(body, 0x04034B50);
    common(body);
    body += entry.name + entry.data;
    put32(directory, 0x02014B50);
    put16(directory, 20);
    common(directory);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put32(directory, 0);
    put32(directory, offset);
    directory += entry.name;
  }
  std::string out = body + directory;
  put32(out, 0x06054B50);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put16(out, static_cast<std::uint32_t>(entries.size()));
  // The directory starts right where the body ends, so the body's length is its offset.
  put32(out, static_cast<std::uint32_t>(directory.size()));
  put32(out, static_cast<std::uint32_t>(body.size()));
  put16(out, 0);
  return out;
}

// The three entries every project archive must hold, then `extra`.
inline std::vector<ZipEntry> project_entries(std::vector<ZipEntry> extra = {}) {
  std::vector<ZipEntry> entries = {{"manifest.json", "{}"}, {"presentation.json", "{}"}, {"creation-evidence.json", "{}"}};
  entries.insert(entries.end(), extra.begin(), extra.end());
  return entries;
}

inline std::string deflate_raw(const std::string& data) {
  z_stream stream{};
  // Negative window bits give a bare deflate stream, without the zlib header and checksum.
  deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  // Room for the worst case lets a single Z_FINISH call write the whole stream.
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

}  // namespace tarvo_slidora::testing
