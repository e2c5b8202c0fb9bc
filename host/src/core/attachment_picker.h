// The open dialog through which every picture, sound or film a page embeds is chosen and read.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "result.h"

namespace tarvo_slidora {

struct CommandContext;

// The answer for a file chosen for an attachment kind: {bytesBase64, name, extension, size}.
Result<nlohmann::json> read_attachment(const std::string& kind, const std::string& path);

Result<nlohmann::json> pick_attachment(CommandContext& context);

}  // namespace tarvo_slidora
