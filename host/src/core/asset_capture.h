// The editor's clip capture: the "Record media" dialog streams raw camera frames and microphone
// samples here, has them encoded into one file and reads that file back in pieces.
#pragma once

#include <nlohmann/json.hpp>

#include "result.h"

namespace tarvo_slidora {

struct CommandContext;

Result<nlohmann::json> begin_asset_capture(CommandContext& context);
Result<nlohmann::json> append_asset_capture_chunk(CommandContext& context);
Result<nlohmann::json> encode_asset_capture(CommandContext& context);
Result<nlohmann::json> read_asset_capture_chunk(CommandContext& context);
Result<nlohmann::json> discard_asset_capture(CommandContext& context);

}  // namespace tarvo_slidora
