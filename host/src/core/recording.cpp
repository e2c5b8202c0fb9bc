/*
 * Carries a narrated take from the permission to open its window to a committed file that the
 * editor reads. The commands share one ActiveRecording behind a lock. Opening spends the
 * permission and stores the presentation, beginning creates the stream file, appending fills it or
 * the raw tracks, encoding swaps the stream for the encoded file, and committing moves that file
 * to `committed`. Encoding runs outside the lock, so it checks afterwards that the take is still
 * the same one.
 */
#include "recording.h"

#include <optional>
#include <utility>

#include "application.h"
#include "byte_transfers.h"
#include "codec.h"
#include "dispatcher.h"
#include "main_thread.h"
#include "raw_tracks.h"

namespace tarvo_slidora {

namespace {

using recording::ActiveRecording;
using recording::RecordingState;
using nlohmann::json;

// Base64 spends four characters on three bytes, so these 12 MiB of text stand for at most 9437184
// bytes.
constexpr std::size_t kMaxChunkText = 12582912;
// The most bytes that Base64 text of the largest chunk can hold, so a chunk posted as bytes is bounded
// the same way.
constexpr std::size_t kMaxChunkBytes = kMaxChunkText / 4 * 3;
// 256 MiB, for the stream and the raw tracks together.
constexpr std::uint64_t kMaxTakeBytes = 268435456;
constexpr std::uint64_t kMaxReadLength = 2097152;
constexpr std::uint64_t kMinTakeBytes = 12;

constexpr const char* kNoActiveRecording = "No active recording.";
constexpr const char* kTakeUnavailable = "The recording is unavailable.";
constexpr const char* kEditorGone = "The editor window is not open.";

RecordingState& recording_of(CommandContext& context) { return context.app.states.recording; }

Result<json> answer_bytes(CommandContext& context, std::string bytes, const char* token_key) {
  return bytes_answer(context.app.states.editor.byte_transfers, context.label, context.args.optional_flag("bytesByToken"),
                      std::move(bytes), token_key);
}

// Runs `work` under the lock of the active recording; a poisoned lock answers its own sentence.
template <typename Work>
Result<json> with_active(RecordingState& state, Work&& work) {
  return recording::under_lock(state.active_recording, std::forward<Work>(work));
}

// Indexing a const JSON object by an absent key is undefined, so each contains() has to come
// before the lookup it guards.
bool has_slides(const json& payload) {
  return payload.is_object() && payload.contains("project") && payload["project"].is_object() &&
         payload["project"].contains("slides") && payload["project"]["slides"].is_array();
}

WindowSpec recording_window_spec() {
  WindowSpec spec;
  spec.label = kRecordingLabel;
  spec.page = "viewer/index.html?record=1";
  spec.title = "Tarvo Slidora";
  spec.width = 1152;
  spec.height = 720;
  spec.media_capture = true;
  // A page that ended (its web process crashed or was killed) would leave an empty window behind.
  spec.closes_when_page_ends = true;
  return spec;
}

// The window going away abandons its unfinished take and forgets the presentation; a committed take
// stays for the editor to save.
void on_recording_window_destroyed(RecordingState& state) {
  (void)state.active_recording.with([](ActiveRecording& active) {
    active.stream.reset();
    active.audio.reset();
    active.video.reset();
    active.payload.reset();
    return Unit{};
  });
}

}  // namespace

Result<json> allow_recording_setup(CommandContext& context) {
  recording_of(context).recording_setup_open.exchange(context.args.flag("open"));
  return json(nullptr);
}

Result<json> open_recording(CommandContext& context) {
  const json& payload = context.args.json("payload");
  // Checked before the permission is touched, so a call refused here does not use it up.
  if (context.label != "main" || !has_slides(payload)) return Error{"The recording has no presentation."};
  RecordingState& state = recording_of(context);
  // Reads and clears the permission in one step: of two calls racing for one grant, only one gets
  // past. It stays spent even when no window opens below.
  if (!state.recording_setup_open.exchange(false)) return json(false);
  auto& platform = context.app.platform;
  // Looking for the window, storing the payload and building the window happen in one turn of the
  // event loop, so no other window of that label can appear in between.
  return run_on_main(platform, [&]() -> Result<json> {
    // An open window keeps its presentation and its take; the caller just learns that nothing was
    // opened.
    if (platform.find_window(kRecordingLabel)) return json(false);
    // The presentation is stored before the window exists, so the page can ask for it as soon as
    // it runs. Leftovers of an unfinished take go at the same time, while a committed one stays.
    auto stored = with_active(state, [&](ActiveRecording& active) -> Result<json> {
      active.payload = payload;
      active.stream.reset();
      active.audio.reset();
      active.video.reset();
      return json(nullptr);
    });
    if (!stored) return stored;
    auto window = platform.open_window(recording_window_spec());
    // Without a window there is no destroy callback to forget the presentation, so it is cleared
    // here. The window's error is reported unless the lock itself failed.
    if (!window) {
      auto cleared = with_active(state, [](ActiveRecording& active) -> Result<json> {
        active.payload.reset();
        return json(nullptr);
      });
      return Error{cleared ? window.error() : cleared.error()};
    }
    // The callbacks hold references, so the recording state and the platform must outlive the
    // window.
    window.value()->on_destroyed([&state] { on_recording_window_destroyed(state); });
    window.value()->on_page_ended([&platform] {
      if (auto* editor = platform.find_window("main")) editor->deliver_event(kRecordingStoppedEvent, nullptr);
    });
    return json(true);
  });
}

Result<json> recording_payload(CommandContext& context) {
  return with_active(recording_of(context), [](ActiveRecording& active) -> Result<json> {
    // Answers a copy and keeps the original, so the page can ask again.
    if (!active.payload) return Error{"The recording project is unavailable."};
    return *active.payload;
  });
}

Result<json> begin_recording_take(CommandContext& context) {
  return with_active(recording_of(context), [](ActiveRecording& active) -> Result<json> {
    // The new file comes first: if it cannot be created, the take in progress is left as it was.
    auto file = OwnedTempFile::create();
    if (!file) return Error{file.error()};
    active.stream = std::move(file.value());
    active.audio.reset();
    active.video.reset();
    return json(nullptr);
  });
}

Result<json> append_recording_chunk(CommandContext& context) {
  const std::string& text = context.args.text("bytes");
  const std::optional<std::string> track = context.args.optional_text("track");
  if (text.size() > kMaxChunkText) return Error{"Recording chunk is too large."};
  // The bytes are fetched before the lock is taken, which keeps the locked part down to the
  // append.
  auto bytes = bytes_of_call(context.app.states.editor.byte_transfers, context.label, text, context.args.optional_text("bytesToken"));
  if (!bytes) return Error{bytes.error()};
  // The text limit says nothing about bytes that came by token, so the size is checked again here.
  if (bytes.value().size() > kMaxChunkBytes) return Error{"Recording chunk is too large."};
  return with_active(recording_of(context), [&](ActiveRecording& active) -> Result<json> {
    if (!active.stream) return Error{kNoActiveRecording};
    auto stored = recording::stored_track_bytes({&active.stream, &active.audio, &active.video});
    if (!stored) return Error{stored.error()};
    // With 268435000 bytes stored, a chunk of 456 bytes still fits and one of 457 is refused
    // before anything is written.
    if (stored.value() + bytes.value().size() > kMaxTakeBytes) return Error{"The recording exceeds 256 MB."};
    std::optional<OwnedTempFile>* target = nullptr;
    // A chunk without a track name belongs to the stream itself; an unknown name fails without
    // writing.
    if (!track) target = &active.stream;
    else if (*track == "audio") target = &active.audio;
    else if (*track == "video") target = &active.video;
    else return Error{"Unknown recording stream."};
    if (auto appended = recording::append_to_track(*target, bytes.value()); !appended) return Error{appended.error()};
    return json(true);
  });
}

Result<json> read_active_recording_chunk(CommandContext& context) {
  const std::uint64_t offset = context.args.number("offset");
  const std::uint64_t length = context.args.number("length");
  // Bounding both numbers first also keeps their sum small, at most 270532608, so it cannot
  // overflow.
  if (length > kMaxReadLength || offset > kMaxTakeBytes) return Error{"Invalid recording byte range."};
  return with_active(recording_of(context), [&](ActiveRecording& active) -> Result<json> {
    if (!active.stream) return Error{kNoActiveRecording};
    auto bytes = active.stream->read(offset, length);
    if (!bytes) return Error{bytes.error()};
    return answer_bytes(context, std::move(bytes.value()), "chunkToken");
  });
}

Result<json> encode_recording_capture(CommandContext& context) {
  const CaptureTracks tracks = recording::capture_tracks_from(context.args);
  const bool camera = context.args.flag("camera");
  RecordingState& state = recording_of(context);

  // The stream's path serves as the identity of the take while the lock is released for encoding.
  std::string stream_path;
  std::optional<OwnedTempFile> audio, video;
  auto taken = with_active(state, [&](ActiveRecording& active) -> Result<json> {
    if (!active.stream) return Error{kNoActiveRecording};
    stream_path = active.stream->path();
    // Tested before the tracks are moved out, so this failure leaves them in place.
    if (camera && !active.video) return Error{"The camera did not provide any frames."};
    audio = std::move(active.audio);
    video = std::move(active.video);
    // A moved-from optional still counts as holding a value; only the reset makes the track
    // absent.
    active.audio.reset();
    active.video.reset();
    return json(nullptr);
  });
  if (!taken) return taken;
  // The raw tracks go whatever the outcome: a failed encoding leaves the take its stream alone.
  auto encoded = recording::encode_raw_tracks(context.app.tasks, state.encoder, tracks, std::move(audio), std::move(video));
  if (!encoded) return Error{encoded.error()};

  EncodedCapture result = std::move(encoded.value());
  return with_active(state, [&](ActiveRecording& active) -> Result<json> {
    // While the lock was free, the window may have closed or a new take begun. The encoded file is
    // then not put into a take it does not belong to.
    if (!active.stream || active.stream->path() != stream_path) return Error{"The active recording changed while encoding."};
    active.stream = std::move(result.file);
    return json{{"size", result.size}, {"mimeType", result.mime_type}};
  });
}

Result<json> commit_recording_take(CommandContext& context) {
  json details = context.args.json("details");
  // Setting "size" and "id" by key would throw on a string or an array, so details of another type
  // are replaced by an empty object.
  if (!details.is_object()) details = json::object();
  auto& platform = context.app.platform;
  return with_active(recording_of(context), [&](ActiveRecording& active) -> Result<json> {
    // The stream leaves the active take at once, so a failed size query or a take under 12 bytes
    // ends it; only a missing editor window puts it back.
    std::optional<OwnedTempFile> file = std::move(active.stream);
    active.stream.reset();
    if (!file) return Error{kNoActiveRecording};
    const std::string id = random_uuid();
    auto size = file->size();
    if (!size) return Error{size.error()};
    if (size.value() < kMinTakeBytes) return Error{"Recording is empty or incomplete."};
    details["size"] = size.value();
    details["id"] = id;
    platform::Window* editor = platform.find_window("main");
    if (!editor) {
      // Nobody would learn the new id: keep the take where it was, so Done can be pressed again.
      active.stream = std::move(file);
      return Error{kEditorGone};
    }
    // Stored before the event goes out, so the id the editor receives already names a take. An
    // earlier committed take is replaced.
    active.committed.emplace(recording::CommittedTake{id, std::move(*file)});
    editor->deliver_event(kRecordingCommittedEvent, details);
    return details;
  });
}

Result<json> read_recording_take(CommandContext& context) {
  const std::string& id = context.args.text("id");
  return with_active(recording_of(context), [&](ActiveRecording& active) -> Result<json> {
    // Only the latest committed take can be read, and reading leaves it in place for another save.
    if (!active.committed || active.committed->id != id) return Error{kTakeUnavailable};
    auto bytes = active.committed->file.read_all();
    if (!bytes) return Error{bytes.error()};
    return answer_bytes(context, std::move(bytes.value()), "takeToken");
  });
}

Result<json> discard_recording_take(CommandContext& context) {
  const std::string& id = context.args.text("id");
  return with_active(recording_of(context), [&](ActiveRecording& active) -> Result<json> {
    // A stale id cannot remove a newer take, and discarding twice simply answers false.
    if (!active.committed || active.committed->id != id) return json(false);
    active.committed.reset();
    return json(true);
  });
}

}  // namespace tarvo_slidora
