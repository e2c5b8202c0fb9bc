// The capture encoder: raw camera frames (JPEG images back to back) and raw microphone samples
// (16-bit little-endian PCM, one channel) become one playable file, by running ffmpeg. Blocking:
// callers run it on the blocking pool.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "result.h"
#include "temporary_files.h"

namespace tarvo_slidora {

struct EncodedCapture {
  OwnedTempFile file;
  std::string mime_type;  // "video/webm" or "audio/wav"
  std::uint64_t size = 0;
};

// What to encode; the track files belong to the caller and are only read.
struct CaptureTracks {
  std::optional<std::string> audio;
  std::optional<std::string> video;
  std::uint64_t sample_rate = 0;  // 0: no audio
  std::uint64_t frame_rate = 0;
  std::uint64_t duration_ms = 0;
};

// The program that encodes and how long past the take's own length it may take before it counts as
// hung and is killed.
struct EncoderProgram {
  std::string path = "/usr/bin/ffmpeg";
  std::chrono::milliseconds allowance = std::chrono::minutes(10);
};

inline constexpr std::uint64_t kMaxEncodedBytes = 268435456;

Result<EncodedCapture> encode_with_ffmpeg(const CaptureTracks& tracks, const EncoderProgram& program = {});

// The program's arguments after its own path, for tracks that passed the checks.
std::vector<std::string> encoder_arguments(const CaptureTracks& tracks, const std::string& output);

}  // namespace tarvo_slidora
