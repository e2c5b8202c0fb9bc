// The preview window: the editor hands over the presentation (at once, or by starting the window empty
// and filling it once its media are passed on), the preview page takes it once, and the preview or
// recording page asks for full screen or its own close.
#pragma once

#include <nlohmann/json.hpp>

#include "result.h"

namespace tarvo_slidora {

struct CommandContext;

inline constexpr const char* kPreviewLabel = "slidora-preview";

Result<nlohmann::json> open_preview(CommandContext& context);
Result<nlohmann::json> start_preview(CommandContext& context);
Result<nlohmann::json> fill_preview(CommandContext& context);
Result<nlohmann::json> preview_payload(CommandContext& context);
Result<nlohmann::json> control_preview(CommandContext& context);

}  // namespace tarvo_slidora
