// The raw tracks a take or a clip is recorded into, shared by the presentation recording and the
// editor's clip capture: their stored size, a chunk appended to a track's file (made on first use),
// and one encoding of the tracks on the blocking pool, after which the raw files are gone whatever the
// outcome.
#pragma once

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "capture_encoder.h"
#include "command_args.h"
#include "poison_lock.h"
#include "recording_state.h"
#include "result.h"
#include "task_runtime.h"
#include "temporary_files.h"

namespace tarvo_slidora::recording {

// Runs `work` under `lock`; a poisoned lock answers its own sentence.
template <typename State, typename Work>
Result<nlohmann::json> under_lock(PoisonLock<State>& lock, Work&& work) {
  auto outcome = lock.with(std::forward<Work>(work));
  if (!outcome) return Error{outcome.error()};
  return std::move(outcome.value());
}

// The rates and length an encoding command names.
inline CaptureTracks capture_tracks_from(const Arguments& args) {
  CaptureTracks tracks;
  tracks.sample_rate = args.number("sampleRate");
  tracks.frame_rate = args.number("frameRate");
  tracks.duration_ms = args.number("durationMs");
  return tracks;
}

inline Result<std::uint64_t> stored_track_bytes(std::initializer_list<const std::optional<OwnedTempFile>*> files) {
  std::uint64_t total = 0;
  for (const auto* file : files) {
    if (!*file) continue;
    auto size = (*file)->size();
    if (!size) return size;
    total += size.value();
  }
  return total;
}

inline Result<bool> append_to_track(std::optional<OwnedTempFile>& file, std::string_view bytes) {
  if (!file) {
    auto created = OwnedTempFile::create();
    if (!created) return Error{created.error()};
    file = std::move(created.value());
  }
  if (auto appended = file->append(bytes); !appended) return Error{appended.error()};
  return true;
}

inline Result<EncodedCapture> encode_raw_tracks(TaskRuntime& tasks, const CaptureEncoder& encoder, CaptureTracks tracks,
                                               std::optional<OwnedTempFile> audio, std::optional<OwnedTempFile> video) {
  if (audio) tracks.audio = audio->path();
  if (video) tracks.video = video->path();
  try {
    return tasks.run_blocking([&] { return encoder(tracks); });
  } catch (const std::exception& failure) {
    return Error{failure.what()};
  }
}

}  // namespace tarvo_slidora::recording
