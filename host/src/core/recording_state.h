// What the host holds of recordings: the recording window's take, the last committed take and the
// editor's clip capture, each behind its own lock, and the one-shot permission to open the window.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "capture_encoder.h"
#include "poison_lock.h"
#include "temporary_files.h"

namespace tarvo_slidora::recording {

struct CommittedTake {
  std::string id;
  OwnedTempFile file;
};

// A take is active exactly while `stream` holds a file. The committed take is independent of it:
// starting, encoding or abandoning a take never touches `committed`.
struct ActiveRecording {
  std::optional<CommittedTake> committed;
  std::optional<OwnedTempFile> stream;
  std::optional<OwnedTempFile> audio;  // raw PCM, until encoded
  std::optional<OwnedTempFile> video;  // raw JPEG frames, until encoded
  std::optional<nlohmann::json> payload;
};

struct AssetCapture {
  std::optional<OwnedTempFile> audio;
  std::optional<OwnedTempFile> video;
  std::optional<OwnedTempFile> encoded;
  bool active = false;
  // Counts begins and discards, so an encoding can tell whether its clip is still wanted.
  std::uint64_t generation = 0;
};

using CaptureEncoder = std::function<Result<EncodedCapture>(const CaptureTracks&)>;

struct RecordingState {
  PoisonLock<ActiveRecording> active_recording;
  PoisonLock<AssetCapture> asset_capture;
  std::atomic<bool> recording_setup_open{false};
  // What the capture commands encode with; the core's tests put a stand-in here.
  CaptureEncoder encoder = [](const CaptureTracks& tracks) { return encode_with_ffmpeg(tracks); };
};

}  // namespace tarvo_slidora::recording
