// The host's checks of archive bytes from and for pages: whether bytes are an acceptable project
// archive (its headers, and the nesting of its three JSON documents as they inflate), and the bounded
// inflation of one archive entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "result.h"

namespace tarvo_slidora {

struct CommandContext;

inline constexpr std::uint64_t kArchiveLimit = 268435456;
inline constexpr std::uint64_t kEntryLimit = 134217728;
inline constexpr std::size_t kArchiveEntryCountLimit = 4096;
// The Base64 length of 256 MiB.
inline constexpr std::size_t kBase64Limit = 357913944;

Status read_project_archive(std::string_view bytes);

// Where an entry's stored bytes lie in an archive, as the pages' reader finds them (central directory,
// then the local header's name and extra lengths), with their SHA-256 in lower-case hexadecimal.
struct RangeDigest {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  std::string sha256;
};
// The digests of the stored (not deflated, not encrypted) entries of at least `min_length` bytes; an
// archive whose directory cannot be walked answers none, and the pages hash what they need themselves.
std::vector<RangeDigest> stored_entry_digests(std::string_view bytes, std::uint64_t min_length);
nlohmann::json range_digests_json(const std::vector<RangeDigest>& digests);
// Exactly `size` bytes inflated from a raw DEFLATE stream, or the fault.
Result<std::string> inflate_entry(std::string_view stream, std::uint64_t size);

Result<nlohmann::json> decompress_package_entry(CommandContext& context);

}  // namespace tarvo_slidora
