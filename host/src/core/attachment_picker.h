// The open dialog through which every picture, sound or film a page embeds is chosen and read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "result.h"

namespace tarvo_slidora {

struct CommandContext;

// The answer for a file chosen for an attachment kind: {bytesBase64, name, extension, size}. A file
// larger than `max_bytes` is answered without its bytes, so the page can refuse it before any transfer.
Result<nlohmann::json> read_attachment(const std::string& kind, const std::string& path,
                                       std::optional<std::uint64_t> max_bytes = std::nullopt);

// Asked with `bytesByToken`, the answer names the bytes by `bytesToken` (for the calling window, fetched
// once over the byte road) in place of `bytesBase64`.
Result<nlohmann::json> pick_attachment(CommandContext& context);

}  // namespace tarvo_slidora
