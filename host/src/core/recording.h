// The narrated take: the editor's permission to open the recording window, the window itself, the
// take that its page streams in chunks, encodes and commits, and the committed take that the editor
// reads when it saves and discards when the user deletes the recording.
#pragma once

#include <nlohmann/json.hpp>

#include "result.h"

namespace tarvo_slidora {

struct CommandContext;

inline constexpr const char* kRecordingLabel = "slidora-recording";
inline constexpr const char* kRecordingCommittedEvent = "tarvo-recording-committed";
// The event that tells the editor the recording window closed because its page ended.
inline constexpr const char* kRecordingStoppedEvent = "tarvo-recording-stopped";

Result<nlohmann::json> allow_recording_setup(CommandContext& context);
Result<nlohmann::json> open_recording(CommandContext& context);
Result<nlohmann::json> recording_payload(CommandContext& context);
Result<nlohmann::json> begin_recording_take(CommandContext& context);
Result<nlohmann::json> append_recording_chunk(CommandContext& context);
Result<nlohmann::json> read_active_recording_chunk(CommandContext& context);
Result<nlohmann::json> encode_recording_capture(CommandContext& context);
Result<nlohmann::json> commit_recording_take(CommandContext& context);
Result<nlohmann::json> read_recording_take(CommandContext& context);
Result<nlohmann::json> discard_recording_take(CommandContext& context);

}  // namespace tarvo_slidora
