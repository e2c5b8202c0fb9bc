// The host's checks of archive bytes from and for pages: whether bytes are an acceptable project
// archive (its headers, and the nesting of its three JSON documents as they inflate), and the bounded
// inflation of one archive entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
// Exactly `size` bytes inflated from a raw DEFLATE stream, or the fault.
Result<std::string> inflate_entry(std::string_view stream, std::uint64_t size);

Result<nlohmann::json> decompress_package_entry(CommandContext& context);

}  // namespace tarvo_slidora
