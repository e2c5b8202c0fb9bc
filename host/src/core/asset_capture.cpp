/*
 * Holds one clip at a time, from raw track chunks to an encoded file that is read back in pieces.
 * The record sits in the shared recording state, and the commands touch it only through
 * with_capture. Begin opens it, appends fill the track files, encode swaps them for one finished
 * file, and reads serve that file until begin or discard resets the record. Encoding itself runs
 * between two with_capture calls, so a generation number tells whether the record is still the
 * same one afterwards.
 */
#include "asset_capture.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "application.h"
#include "codec.h"
#include "dispatcher.h"
#include "raw_tracks.h"

namespace tarvo_slidora {

namespace {

using nlohmann::json;
using recording::AssetCapture;
using recording::RecordingState;

// Counted in Base64 characters: 12582912 of them decode to at most 9437184 bytes.
constexpr std::size_t kMaxChunkText = 12582912;
constexpr std::uint64_t kMaxTrackBytes = 268435456;
constexpr std::uint64_t kMaxReadBytes = 262144;

RecordingState& recording_of(CommandContext& context) { return context.app.states.recording; }

template <typename Work>
Result<json> with_capture(RecordingState& state, Work&& work) {
  return recording::under_lock(state.asset_capture, std::forward<Work>(work));
}

// A new record, or an empty one, in place of the old: its files are deleted, and an encoding that
// began before learns from the changed generation that its clip belongs to no one.
void start_over(AssetCapture& capture, bool active) {
  // Read before the reset below, which would otherwise lose the count. An encoding that noted
  // generation 4 finds 5 here and gives up its clip.
  const std::uint64_t generation = capture.generation + 1;
  capture = AssetCapture{};
  capture.generation = generation;
  capture.active = active;
}

}  // namespace

Result<json> begin_asset_capture(CommandContext& context) {
  return with_capture(recording_of(context), [](AssetCapture& capture) -> Result<json> {
    start_over(capture, true);
    return json(nullptr);
  });
}

Result<json> append_asset_capture_chunk(CommandContext& context) {
  const std::string& track = context.args.text("track");
  const std::string& text = context.args.text("bytes");
  // The length is checked before decoding, so an oversized chunk costs no decoding, and the
  // decoding is done before the record is locked.
  if (text.size() > kMaxChunkText) return Error{"Asset recording chunk is too large."};
  auto bytes = base64_decode(text);
  if (!bytes) return Error{bytes.error()};
  return with_capture(recording_of(context), [&](AssetCapture& capture) -> Result<json> {
    // Once a finished clip is stored, further chunks are refused until a new capture begins.
    if (!capture.active || capture.encoded) return Error{"No active asset capture."};
    auto stored = recording::stored_track_bytes({&capture.audio, &capture.video});
    if (!stored) return Error{stored.error()};
    // The limit covers both tracks together and is checked before writing: with 268435000 bytes
    // stored, a chunk of 456 still fits and one of 457 is refused.
    if (stored.value() + bytes.value().size() > kMaxTrackBytes) return Error{"The asset recording exceeds 256 MB."};
    std::optional<OwnedTempFile>* target = nullptr;
    if (track == "audio") target = &capture.audio;
    else if (track == "video") target = &capture.video;
    else return Error{"Unknown asset recording track."};
    // The slot itself is passed, not a file, because it can still be empty when a track's first
    // chunk arrives.
    if (auto appended = recording::append_to_track(*target, bytes.value()); !appended) return Error{appended.error()};
    return json(nullptr);
  });
}

Result<json> encode_asset_capture(CommandContext& context) {
  const CaptureTracks tracks = recording::capture_tracks_from(context.args);
  const bool camera = context.args.flag("camera");
  RecordingState& state = recording_of(context);

  std::optional<OwnedTempFile> audio, video;
  std::uint64_t generation = 0;
  auto taken = with_capture(state, [&](AssetCapture& capture) -> Result<json> {
    if (!capture.active) return Error{"Asset capture is not active."};
    if (camera && !capture.video) return Error{"The camera did not provide video frames."};
    // A sample rate of 0 means no sound is expected, so a missing audio track is then accepted.
    // Both checks come before the files are moved, so a refusal here leaves the tracks in place.
    if (tracks.sample_rate != 0 && !capture.audio) return Error{"The microphone did not provide audio samples."};
    // The exchange leaves the slots empty, where a plain move would leave them engaged and let the
    // checks above pass on a moved-from file. The files are not put back if encoding fails.
    audio = std::exchange(capture.audio, std::nullopt);
    video = std::exchange(capture.video, std::nullopt);
    generation = capture.generation;
    return json(nullptr);
  });
  if (!taken) return taken;
  auto encoded = recording::encode_raw_tracks(context.app.tasks, state.encoder, tracks, std::move(audio), std::move(video));
  if (!encoded) return Error{encoded.error()};

  EncodedCapture result = std::move(encoded.value());
  return with_capture(state, [&](AssetCapture& capture) -> Result<json> {
    // `result` goes out of scope with its file when the clip was cancelled.
    if (!capture.active || capture.generation != generation) return Error{"Asset capture was cancelled."};
    capture.encoded = std::move(result.file);
    return json{{"mimeType", result.mime_type}, {"size", result.size}};
  });
}

Result<json> read_asset_capture_chunk(CommandContext& context) {
  const std::uint64_t offset = context.args.number("offset");
  const std::uint64_t length = context.args.number("length");
  return with_capture(recording_of(context), [&](AssetCapture& capture) -> Result<json> {
    if (!capture.encoded) return Error{"The encoded asset is unavailable."};
    auto size = capture.encoded->size();
    if (!size) return Error{size.error()};
    if (offset > size.value()) return Error{"Asset read is outside the recording."};
    // The check above keeps the subtraction from wrapping. With a size of 300000, an offset of
    // 262144 and a length of 262144, 37856 bytes are read; an offset equal to the size gives an
    // empty text.
    const std::uint64_t wanted = std::min({length, size.value() - offset, kMaxReadBytes});
    auto bytes = capture.encoded->read(offset, wanted);
    if (!bytes) return Error{bytes.error()};
    // A short read is an error, so that the caller does not take a cut piece for the clip's end.
    if (bytes.value().size() != wanted) return Error{"The encoded recording ended early."};
    return json(base64_encode(bytes.value()));
  });
}

Result<json> discard_asset_capture(CommandContext& context) {
  return with_capture(recording_of(context), [](AssetCapture& capture) -> Result<json> {
    start_over(capture, false);
    return json(nullptr);
  });
}

}  // namespace tarvo_slidora
