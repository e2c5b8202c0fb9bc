// The narrated take through the dispatcher, against the fake platform and a stand-in encoder: which
// window may call what, the recording window's life, chunks and their bounds, encoding while the page
// starts over, commits and the takes the editor reads and discards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "command_fixture.h"
#include "core/application.h"
#include "core/byte_transfers.h"
#include "core/codec.h"
#include "core/dispatcher.h"
#include "core/recording.h"
#include "fake_platform.h"

using nlohmann::json;
using tarvo_slidora::EncodedCapture;
using tarvo_slidora::Error;
using tarvo_slidora::OwnedTempFile;
using tarvo_slidora::Result;
using tarvo_slidora::recording::ActiveRecording;
using tarvo_slidora::testing::FakePlatform;
using tarvo_slidora::testing::Outcome;

namespace {

// Take commands are answered under this label and refused under "main"; open_recording gives its
// window the same label, so a call made with it can stand in for the real window.
constexpr const char* kRecorder = "slidora-recording";

// Tests send JSON commands through the dispatcher as a named window, then look at the answer, at
// the files on disk through files(), or at what the fake platform saw. A call under kRecorder
// leaves a window of that label in the fake, so a test that wants open_recording to succeed
// afterwards has to destroy it first.
class RecordingCommands : public ::testing::Test {
 protected:
  // Asking the fake for "main" is what makes the editor window exist; a commit fails without one,
  // and a test that destroys it asks again to bring it back.
  RecordingCommands() : app{tarvo_slidora::generate_app_context(), states, platform, {}} { (void)platform.window("main"); }

  // Answers a future, so a test can act while the command is still running; call() waits for it at
  // once.
  std::future<Outcome> start(const std::string& name, const json& args, const std::string& label) {
    return tarvo_slidora::testing::call_from_window(app, platform, name, args, label);
  }
  Outcome call(const std::string& name, const json& args = json::object(), const std::string& label = kRecorder) {
    return start(name, args, label).get();
  }
  Outcome editor(const std::string& name, const json& args = json::object()) { return call(name, args, "main"); }

  // A null track means the main stream, and "audio" or "video" a raw track. The bytes travel as
  // Base64, so they may hold any value.
  Outcome append(const std::string& bytes, const json& track = nullptr) {
    return call("append_recording_chunk", {{"bytes", tarvo_slidora::base64_encode(bytes)}, {"track", track}});
  }
  // The answer is Base64 text, which is why the tests compare it with base64_encode of the
  // expected bytes.
  Outcome read(std::uint64_t offset, std::uint64_t length) {
    return call("read_active_recording_chunk", {{"offset", offset}, {"length", length}});
  }
  Outcome commit(const json& details = json::object()) { return call("commit_recording_take", {{"details", details}}); }
  // A new take of `bytes`, committed; answers its id.
  std::string committed_take(const std::string& bytes) {
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function that answers a string. After a failed commit the id is "".
    EXPECT_TRUE(call("begin_recording_take").ok);
    EXPECT_TRUE(append(bytes).ok);
    const Outcome committed = commit({{"mode", "camera-overlay"}});
    EXPECT_TRUE(committed.ok) << committed.error;
    return committed.ok ? committed.value["id"].get<std::string>() : "";
  }
  Outcome open(const json& payload) { return editor("open_recording", {{"payload", payload}}); }
  // The permission is spent by one successful open_recording, so call this before each open that
  // should succeed. A failed ASSERT leaves just this helper, and the test goes on.
  void allow(bool open = true) { ASSERT_TRUE(editor("allow_recording_setup", {{"open", open}}).ok); }

  // What the record holds right now, by file path ("" for an empty field).
  struct Files {
    // Paths are copied out, so a snapshot taken before a command can still name files the command
    // has since deleted.
    std::string stream, audio, video, committed;
    bool payload;
  };
  // Reads the record under its lock, beside the commands. A poisoned record looks like an empty
  // one here: Files{} has empty paths and payload false.
  Files files() {
    auto seen = states.recording.active_recording.with([](ActiveRecording& active) {
      const auto path = [](const std::optional<OwnedTempFile>& file) { return file ? file->path() : std::string(); };
      return Files{path(active.stream), path(active.audio), path(active.video),
                   active.committed ? active.committed->file.path() : std::string(), active.payload.has_value()};
    });
    return seen ? seen.value() : Files{};
  }
  // An empty path counts as not existing, so EXPECT_FALSE(exists(...)) also passes for a track
  // that had no file in the snapshot; check the path itself where that matters.
  static bool exists(const std::string& path) { return !path.empty() && std::filesystem::exists(path); }
  static std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // project.slides has to be an array for open_recording, though it may be empty. The inner braces
  // make an array of one object, {"id": "s1"}.
  static json deck() { return {{"project", {{"slides", json::array({{{"id", "s1"}}})}}}, {"config", {{"camera", true}}}}; }

  // Declared before app because members are built in this order and app's initializer uses both;
  // they also outlive it on destruction.
  tarvo_slidora::SharedStates states;
  FakePlatform platform;
  tarvo_slidora::Application app;
};

}  // namespace

// Bad arguments from the wrong window give the argument error and good arguments give the window
// error, which fixes the order of the two checks. The rows with sampleRate 0 are well formed, so
// they get as far as the window check.
TEST_F(RecordingCommands, EveryCommandReadsItsArgumentsThenChecksTheWindow) {
  // Most refusals name the window, but open_recording from the recording window answers that there
  // is no presentation, even though deck() has slides.
  struct Case {
    const char* command;
    json args;
    const char* label;
    std::string answer;
  } cases[] = {
      {"recording_payload", json::object(), "main", "Wrong recording window."},
      {"begin_recording_take", json::object(), "main", "Wrong recording window."},
      {"append_recording_chunk", {{"bytes", "AAAA"}}, "main", "Wrong recording window."},
      {"append_recording_chunk", json::object(), "main",
       "invalid args `bytes` for command `append_recording_chunk`: command append_recording_chunk missing required key bytes"},
      {"encode_recording_capture", {{"sampleRate", 0}, {"frameRate", 1}, {"durationMs", 0}, {"camera", false}}, "slidora-preview",
       "Wrong recording window."},
      {"read_active_recording_chunk", {{"offset", 0}, {"length", 1}}, "main", "Wrong recording window."},
      {"read_active_recording_chunk", {{"offset", 0}}, "main",
       "invalid args `length` for command `read_active_recording_chunk`: command read_active_recording_chunk missing required key length"},
      {"commit_recording_take", {{"details", json::object()}}, "main", "Wrong recording window."},
      {"allow_recording_setup", {{"open", true}}, kRecorder, "Wrong editor window."},
      {"allow_recording_setup", {{"open", "yes"}}, kRecorder,
       "invalid args `open` for command `allow_recording_setup`: invalid type: string \"yes\", expected a boolean"},
      {"read_recording_take", {{"id", "x"}}, kRecorder, "Wrong editor window."},
      {"discard_recording_take", {{"id", "x"}}, kRecorder, "Wrong editor window."},
      {"discard_recording_take", json::object(), kRecorder,
       "invalid args `id` for command `discard_recording_take`: command discard_recording_take missing required key id"},
      {"open_recording", {{"payload", deck()}}, kRecorder, "The recording has no presentation."},
      {"begin_asset_capture", json::object(), kRecorder, "Wrong editor window."},
      {"append_asset_capture_chunk", {{"track", "audio"}, {"bytes", ""}}, kRecorder, "Wrong editor window."},
      {"encode_asset_capture", {{"sampleRate", 0}, {"frameRate", 1}, {"durationMs", 0}, {"camera", false}}, kRecorder,
       "Wrong editor window."},
      {"read_asset_capture_chunk", {{"offset", 0}, {"length", 1}}, kRecorder, "Wrong editor window."},
      {"discard_asset_capture", json::object(), "slidora-preview", "Wrong editor window."},
  };
  // An open permission and a running take with bytes in it give the refused calls something to
  // spoil.
  allow();
  ASSERT_TRUE(call("begin_recording_take").ok);
  ASSERT_TRUE(append("frame").ok);
  const Files before = files();
  for (const auto& c : cases) {
    const Outcome outcome = call(c.command, c.args, c.label);
    EXPECT_FALSE(outcome.ok) << c.command << " from " << c.label;
    EXPECT_EQ(outcome.error, c.answer) << c.command << " from " << c.label;
  }
  // The same path means the refused begin_recording_take did not swap the stream for a new one;
  // the read below shows that the refused chunks added nothing to it.
  EXPECT_EQ(files().stream, before.stream);
  EXPECT_TRUE(exists(before.stream)) << "refused calls touch no file";
  EXPECT_EQ(read(0, 10).value, json(tarvo_slidora::base64_encode("frame")));
  // The calls above left a recording window behind, and open_recording answers false while one
  // exists.
  platform.destroy_window(kRecorder);
  EXPECT_EQ(open(deck()).value, json(true)) << "the refused open left the permission in place";
}

// A task that throws while it holds the record leaves it poisoned, and from then on commands that
// need it fail with one fixed sentence. The clip capture has a lock of its own and keeps working.
TEST_F(RecordingCommands, APoisonedRecordFailsTheTakeCommandsButNotTheClipCapture) {
  allow();
  ASSERT_EQ(open(deck()).value, json(true));
  const std::string id = committed_take("kept take bytes");
  // The exception passes out through with(), and that is what poisons the lock. It comes after the
  // payload and a committed take are in place, so the failures below cannot be blamed on missing
  // data.
  EXPECT_THROW((void)states.recording.active_recording.with([](ActiveRecording&) -> int { throw std::runtime_error("task failed"); }),
               std::runtime_error);
  // The arguments are valid and the window is right, so the lock is what is left to fail.
  const std::pair<const char*, json> take_commands[] = {
      {"recording_payload", json::object()},
      {"begin_recording_take", json::object()},
      {"append_recording_chunk", {{"bytes", "AAAA"}}},
      {"read_active_recording_chunk", {{"offset", 0}, {"length", 1}}},
      {"encode_recording_capture", {{"sampleRate", 0}, {"frameRate", 1}, {"durationMs", 0}, {"camera", false}}},
      {"commit_recording_take", {{"details", nullptr}}},
  };
  for (const auto& [command, args] : take_commands) EXPECT_EQ(call(command, args).error, tarvo_slidora::kPoisonedLock) << command;
  EXPECT_EQ(editor("read_recording_take", {{"id", id}}).error, tarvo_slidora::kPoisonedLock);
  EXPECT_EQ(editor("discard_recording_take", {{"id", id}}).error, tarvo_slidora::kPoisonedLock);
  // NE, because the capture's own answer does not matter here, just that it is not the poison
  // sentence.
  EXPECT_NE(editor("discard_asset_capture").error, tarvo_slidora::kPoisonedLock);
  EXPECT_TRUE(states.recording.asset_capture.with([](auto& capture) { return capture.active; }).ok());
  // The window's clean-up gives up quietly on a poisoned record.
  platform.destroy_window(kRecorder);
  // Giving the permission still succeeds, so it does not depend on the poisoned record; the open
  // that follows does.
  allow();
  EXPECT_EQ(open(deck()).error, tarvo_slidora::kPoisonedLock);
}

// Follows a window from permission to closing: one permission opens one window, the payload lives
// as long as that window, and closing it drops the unfinished take but keeps the committed one.
TEST_F(RecordingCommands, TheRecordingWindowOpensOncePerPermissionAndTakesItsTakeWithIt) {
  // Without a permission the answer is false and not an error; a malformed payload, by contrast,
  // is an error.
  EXPECT_EQ(open(deck()).value, json(false)) << "no setup is open";
  EXPECT_EQ(call("recording_payload").error, "The recording project is unavailable.");
  platform.destroy_window(kRecorder);  // the calling window above was only a stand-in
  allow();
  // These two refusals do not use up the permission, as the open with an empty slides array still
  // succeeds under it.
  EXPECT_EQ(open({{"project", {{"slides", json::object()}}}}).error, "The recording has no presentation.");
  EXPECT_EQ(open({{"project", json::object()}}).error, "The recording has no presentation.");
  json empty = deck();
  empty["project"]["slides"] = json::array();
  EXPECT_EQ(open(empty).value, json(true));
  EXPECT_EQ(open(deck()).value, json(false)) << "the permission was used up";
  const auto& spec = platform.opened_specs.back();
  EXPECT_EQ(spec.label, "slidora-recording");
  EXPECT_EQ(spec.page, "viewer/index.html?record=1");
  EXPECT_EQ(spec.title, "Tarvo Slidora");
  EXPECT_EQ(std::make_pair(spec.width, spec.height), std::make_pair(1152, 720));
  EXPECT_TRUE(spec.media_capture);
  // A fresh permission, so that the window already open is the reason for the false answer.
  allow();
  EXPECT_EQ(open(deck()).value, json(false)) << "a window is already open";
  // Still the first payload: the open refused just above did not put deck() in its place.
  EXPECT_EQ(call("recording_payload").value, empty);
  EXPECT_EQ(call("recording_payload").value, empty) << "a reloaded page gets it again";

  // Leaves a committed take behind and then fills all three files of a second one, so closing the
  // window has both kinds to deal with.
  const std::string first = committed_take("the first take");
  ASSERT_TRUE(call("begin_recording_take").ok);
  ASSERT_TRUE(append("abc").ok);
  ASSERT_TRUE(append("pcm", "audio").ok);
  ASSERT_TRUE(append("jpg", "video").ok);
  const Files during = files();
  platform.destroy_window(kRecorder);
  const Files after = files();
  // Each of the three files has to be gone; a single survivor makes the condition true and fails
  // the test.
  EXPECT_FALSE(exists(during.stream) || exists(during.audio) || exists(during.video));
  EXPECT_FALSE(after.payload);
  EXPECT_EQ(after.committed, during.committed);
  EXPECT_EQ(call("recording_payload").error, "The recording project is unavailable.");
  // After closing, a chunk that arrives late finds no take and does not start one.
  EXPECT_EQ(append("late").error, "No active recording.");
  EXPECT_EQ(editor("read_recording_take", {{"id", first}}).value, json(tarvo_slidora::base64_encode("the first take")));

  // A window that cannot be built leaves no payload behind, and the committed take stays.
  platform.destroy_window(kRecorder);
  allow();
  // The fake fails the next window with this sentence, and open_recording hands it on unchanged.
  platform.open_failure = "The display went away.";
  EXPECT_EQ(open(deck()).error, "The display went away.");
  EXPECT_FALSE(files().payload);
  EXPECT_EQ(files().committed, during.committed);
}

// A second begin needs no discard first: it deletes the files of the unfinished take and starts
// with an empty stream.
TEST_F(RecordingCommands, StartingATakeAgainThrowsTheUnfinishedOneAway) {
  ASSERT_TRUE(call("begin_recording_take").ok);
  ASSERT_TRUE(append("one").ok);
  ASSERT_TRUE(append("raw", "audio").ok);
  const Files first = files();
  ASSERT_TRUE(call("begin_recording_take").ok);
  EXPECT_FALSE(exists(first.stream) || exists(first.audio));
  // A new take has a stream file from the start, while a raw track gets its file with its first
  // chunk, so the audio path is empty again.
  EXPECT_TRUE(files().audio.empty());
  EXPECT_EQ(read(0, 100).value, json(""));
}

TEST_F(RecordingCommands, ChunksAreBoundedAndGoToTheirTrack) {
  EXPECT_EQ(append("x").error, "No active recording.");
  ASSERT_TRUE(call("begin_recording_take").ok);
  // The limit of 12582912 (12 x 1048576) counts Base64 characters, not decoded bytes. This text is
  // exactly that long and a multiple of four, so it decodes, to 9437184 bytes.
  const std::string largest(12582912, 'A');
  EXPECT_EQ(call("append_recording_chunk", {{"bytes", largest}}).value, json(true));
  // One character more is also no valid Base64 length, yet the size sentence comes back, so the
  // length is checked first.
  EXPECT_EQ(call("append_recording_chunk", {{"bytes", largest + "A"}}).error, "Recording chunk is too large.")
      << "refused before decoding";
  // "$" is outside the Base64 alphabet. rfind from position 0 tests how the sentence starts and
  // leaves the rest of it open.
  EXPECT_EQ(call("append_recording_chunk", {{"bytes", "AB$="}}).error.rfind("Invalid", 0), 0u);
  // Track names are matched by exact case, and an empty string is an unknown track, not the main
  // stream that null stands for.
  for (const json& track : {json("Audio"), json(""), json("VIDEO")}) {
    EXPECT_EQ(append("x", track).error, "Unknown recording stream.") << track;
  }
  // Starts over to drop the large chunk, so the read below sees just "12" and "34", joined in the
  // order they were sent.
  ASSERT_TRUE(call("begin_recording_take").ok);
  ASSERT_TRUE(call("append_recording_chunk", {{"bytes", tarvo_slidora::base64_encode("12")}}).ok) << "a missing track";
  ASSERT_TRUE(append("34").ok);
  ASSERT_TRUE(append("pcm", "audio").ok);
  ASSERT_TRUE(append("jpeg", "video").ok);
  EXPECT_EQ(read(0, 100).value, json(tarvo_slidora::base64_encode("1234")));
  // read_active_recording_chunk covers the main stream alone, so the raw tracks are checked in
  // their files.
  const Files now = files();
  EXPECT_EQ(contents(now.audio), "pcm");
  EXPECT_EQ(contents(now.video), "jpeg");
}

// The bound is on the sum of stream, audio and video, so no single file has to be near it.
TEST_F(RecordingCommands, TheTakeIsBoundedTo256MBAcrossStreamAndRawTracks) {
  ASSERT_TRUE(call("begin_recording_take").ok);
  ASSERT_TRUE(append("0123456789", "audio").ok);
  // Sparse: the size counts, the disk is not filled.
  std::filesystem::resize_file(files().stream, 268435455 - 10);
  // The audio's 10 bytes and the stream's 268435445 make 268435455, one below the limit of
  // 268435456. Two more bytes would pass it, and one brings the take to exactly the limit, which
  // is allowed.
  EXPECT_EQ(append("ab", "video").error, "The recording exceeds 256 MB.");
  // The size is checked before the track's file is made, so a refusal leaves no empty video file.
  EXPECT_TRUE(files().video.empty()) << "nothing was created for the refused bytes";
  EXPECT_EQ(append("a", "video").value, json(true));
  EXPECT_EQ(append("b").error, "The recording exceeds 256 MB.");
}

// A range past the end is cut short, not refused: with ten bytes, offset 8 and length 10 give
// "89", and offset 10 gives nothing. Refusal is for an offset above 268435456 or a length above
// 2097152, and both limits themselves still pass.
TEST_F(RecordingCommands, ReadsOfTheActiveTakeStayWithinTheirRange) {
  ASSERT_TRUE(call("begin_recording_take").ok);
  ASSERT_TRUE(append("0123456789").ok);
  const struct {
    std::uint64_t offset, length;
    const char* bytes;  // null: refused
  } cases[] = {
      {0, 4, "0123"}, {8, 10, "89"}, {10, 5, ""}, {3, 0, ""}, {268435456, 2097152, ""}, {0, 2097153, nullptr}, {268435457, 1, nullptr},
  };
  for (const auto& c : cases) {
    const Outcome outcome = read(c.offset, c.length);
    if (c.bytes) {
      EXPECT_EQ(outcome.value, json(tarvo_slidora::base64_encode(c.bytes))) << c.offset << "+" << c.length;
    } else {
      EXPECT_EQ(outcome.error, "Invalid recording byte range.") << c.offset << "+" << c.length;
    }
  }
  // Ten bytes are too few to commit, and the refused commit ends the take, so the next read finds
  // none.
  ASSERT_EQ(commit().error, "Recording is empty or incomplete.");
  EXPECT_EQ(read(0, 1).error, "No active recording.");
}

// Once the encoder has run, the raw tracks are deleted whether it succeeded or failed. A refusal
// before it runs keeps them, so the page can send what was lacking and try again.
TEST_F(RecordingCommands, EncodingReplacesTheStreamAndTheRawTracksGoWhateverHappens) {
  std::vector<tarvo_slidora::CaptureTracks> seen;
  std::optional<std::string> refusal;
  // Stands in for the real encoder. It captures by reference, so setting refusal later in the test
  // turns the same encoder into a failing one.
  states.recording.encoder = [&](const tarvo_slidora::CaptureTracks& tracks) -> Result<EncodedCapture> {
    seen.push_back(tracks);
    if (refusal) return Error{*refusal};
    auto file = OwnedTempFile::create();
    (void)file.value().append("encoded webm bytes");
    // Ownership of the file passes to the caller. The size answered to the page is 18, the length
    // of the bytes appended above.
    return EncodedCapture{std::move(file.value()), "video/webm", 18};
  };
  const json camera_take = {{"sampleRate", 48000}, {"frameRate", 10}, {"durationMs", 1234}, {"camera", true}};
  EXPECT_EQ(call("encode_recording_capture", camera_take).error, "No active recording.");
  ASSERT_TRUE(call("begin_recording_take").ok);
  ASSERT_TRUE(append("pcm", "audio").ok);
  // With camera true a video track is required. This is found before the encoder is called, as
  // seen later holds one entry after three commands.
  EXPECT_EQ(call("encode_recording_capture", camera_take).error, "The camera did not provide any frames.");
  EXPECT_TRUE(exists(files().audio)) << "the audio track is kept";
  ASSERT_TRUE(append("jpeg", "video").ok);
  const Files raw = files();

  const Outcome encoded = call("encode_recording_capture", camera_take);
  ASSERT_TRUE(encoded.ok) << encoded.error;
  EXPECT_EQ(encoded.value, json({{"size", 18}, {"mimeType", "video/webm"}}));
  ASSERT_EQ(seen.size(), 1u);
  // The encoder gets the very files the chunks went to, by path.
  EXPECT_EQ(seen[0].audio, raw.audio);
  EXPECT_EQ(seen[0].video, raw.video);
  EXPECT_EQ(std::make_tuple(seen[0].sample_rate, seen[0].frame_rate, seen[0].duration_ms), std::make_tuple(48000u, 10u, 1234u));
  // The old stream file goes too: the encoded file takes its place, and the active take reads from
  // it.
  EXPECT_FALSE(exists(raw.audio) || exists(raw.video) || exists(raw.stream));
  EXPECT_EQ(read(0, 100).value, json(tarvo_slidora::base64_encode("encoded webm bytes")));

  // A failing encoder: its sentence, the stream stays as it was, the raw tracks are gone.
  refusal = "The microphone and camera produced no data.";
  // The take is still active after an encoding and accepts raw chunks for another one.
  ASSERT_TRUE(append("more", "audio").ok);
  const Files before = files();
  // With camera false no video is needed, so this reaches the encoder and the error is the
  // encoder's own.
  EXPECT_EQ(call("encode_recording_capture", {{"sampleRate", 0}, {"frameRate", 1}, {"durationMs", 0}, {"camera", false}}).error,
            *refusal);
  EXPECT_EQ(files().stream, before.stream);
  EXPECT_FALSE(exists(before.audio));
  // The encoder did see this track, so the file was deleted after the call and not by an earlier
  // check.
  EXPECT_EQ(seen.back().audio, before.audio);
}

// The record is unlocked while the encoder runs, so a new take can begin meanwhile. The finished
// encoding then has to notice that its take is gone and drop its result, leaving the new take
// alone.
TEST_F(RecordingCommands, StartingOverDuringAnEncodingFailsThatEncoding) {
  // started tells the test that the encoder is running, and release holds it there until the test
  // has begun the new take.
  std::promise<void> started, release;
  auto released = release.get_future().share();
  std::string encoded_path;
  states.recording.encoder = [&](const tarvo_slidora::CaptureTracks&) -> Result<EncodedCapture> {
    auto file = OwnedTempFile::create();
    // Stored before started is signalled, and read by the test after the command has ended, so the
    // two threads do not meet on it.
    encoded_path = file.value().path();
    started.set_value();
    released.wait();
    return EncodedCapture{std::move(file.value()), "audio/wav", 80};
  };
  ASSERT_TRUE(call("begin_recording_take").ok);
  ASSERT_TRUE(append("pcm", "audio").ok);
  // start() and not call(): waiting for the answer here would hang, as the encoder waits for a
  // release that comes further down.
  auto encoding = start("encode_recording_capture", {{"sampleRate", 8000}, {"frameRate", 30}, {"durationMs", 5}, {"camera", false}},
                        kRecorder);
  // Without this wait the new take could begin before the encoding had picked up the old one, and
  // the case would go untested.
  started.get_future().wait();
  ASSERT_TRUE(call("begin_recording_take").ok) << "the record is not locked while the encoder runs";
  const std::string restarted = files().stream;
  // Has to come before encoding.get(), which would otherwise wait for an encoder that is itself
  // waiting.
  release.set_value();
  EXPECT_EQ(encoding.get().error, "The active recording changed while encoding.");
  EXPECT_FALSE(exists(encoded_path));
  EXPECT_EQ(files().stream, restarted);
}

// A take needs at least 12 bytes: 11 are refused and 12 accepted. The refusal for size also ends
// the take, which is why the second commit finds none.
TEST_F(RecordingCommands, ACommitKeepsTheTakeAndTellsTheEditor) {
  ASSERT_TRUE(call("begin_recording_take").ok);
  ASSERT_TRUE(append("11 bytes...").ok);
  EXPECT_EQ(commit().error, "Recording is empty or incomplete.");
  EXPECT_EQ(commit().error, "No active recording.");

  ASSERT_TRUE(call("begin_recording_take").ok);
  ASSERT_TRUE(append("twelve bytes").ok);
  // The page's details are kept, except that size and id come from the host: the 1 becomes 12 and
  // "mine" a new id.
  const Outcome committed = commit({{"mode", "camera-overlay"}, {"size", 1}, {"id", "mine"}});
  ASSERT_TRUE(committed.ok) << committed.error;
  EXPECT_EQ(committed.value["size"], 12);
  EXPECT_EQ(committed.value["mode"], "camera-overlay");
  const std::string id = committed.value["id"];
  // The text form of a UUID has 36 characters, and the one at index 14 is its version digit, here
  // 4 for a random one.
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(id[14], '4');
  auto& main = platform.window("main");
  // The whole list is compared, so the refused commits above sent the editor no event.
  ASSERT_EQ(main.events, std::vector<std::string>{"tarvo-recording-committed"});
  EXPECT_EQ(main.event_payloads.back(), committed.value);
  // The file has moved from the active take to the committed one, so the record has no stream
  // left.
  EXPECT_TRUE(files().stream.empty());

  // Details that are not an object are left out and not refused: the answer has just its two own
  // fields, id and size.
  for (const json& odd : {json(nullptr), json("text"), json::array({1})}) {
    ASSERT_TRUE(call("begin_recording_take").ok);
    ASSERT_TRUE(append("a take of some bytes").ok);
    const Outcome plain = commit(odd);
    ASSERT_TRUE(plain.ok) << plain.error;
    EXPECT_EQ(plain.value.size(), 2u) << odd;
    EXPECT_EQ(plain.value["size"], 20);
  }
}

// A missing editor is noticed before anything moves. Unlike a commit refused for size, this one
// keeps the active take, and the earlier committed take is not replaced.
TEST_F(RecordingCommands, ACommitTheEditorCannotHearOfChangesNothing) {
  const std::string first = committed_take("the first take");
  ASSERT_TRUE(call("begin_recording_take").ok);
  ASSERT_TRUE(append("the second take").ok);
  const std::string stream = files().stream;
  platform.destroy_window("main");
  EXPECT_EQ(commit().error, "The editor window is not open.");
  EXPECT_EQ(files().stream, stream) << "the take can be committed again";
  EXPECT_TRUE(exists(stream));
  (void)platform.window("main");
  EXPECT_EQ(editor("read_recording_take", {{"id", first}}).value, json(tarvo_slidora::base64_encode("the first take")));
  // The same take, with no chunk sent again, commits now that "main" is back, and the new window
  // gets the event.
  const Outcome again = commit();
  ASSERT_TRUE(again.ok) << again.error;
  EXPECT_EQ(platform.window("main").event_payloads.back()["id"], again.value["id"]);
}

// One committed take is held at a time, and its id must match exactly. For any other id a read is
// an error, while a discard answers false.
TEST_F(RecordingCommands, TheEditorReadsAndDiscardsOnlyTheLatestTakeByItsExactId) {
  const std::string first = committed_take("the first take");
  const std::string first_file = files().committed;
  const std::string second = committed_take("the second take");
  EXPECT_FALSE(exists(first_file)) << "a new commit deletes the previous take";
  EXPECT_EQ(editor("read_recording_take", {{"id", first}}).error, "The recording is unavailable.");
  EXPECT_EQ(editor("discard_recording_take", {{"id", first}}).value, json(false));
  // The id in capitals names the same UUID but is different text, so it does not match and nothing
  // is discarded.
  std::string upper = second;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(editor("read_recording_take", {{"id", upper}}).error, "The recording is unavailable.");
  EXPECT_EQ(editor("discard_recording_take", {{"id", upper}}).value, json(false));
  // Reading does not use the take up; it stays until it is discarded or a new commit replaces it.
  for (int time = 0; time < 2; ++time) {
    EXPECT_EQ(editor("read_recording_take", {{"id", second}}).value, json(tarvo_slidora::base64_encode("the second take")));
  }
  const std::string second_file = files().committed;
  EXPECT_EQ(editor("discard_recording_take", {{"id", second}}).value, json(true));
  EXPECT_FALSE(exists(second_file));
  EXPECT_EQ(editor("discard_recording_take", {{"id", second}}).value, json(false));
  EXPECT_EQ(editor("read_recording_take", {{"id", second}}).error, "The recording is unavailable.");
}

// The take's bytes on both roads: Base64 inside the commands, or posted and fetched over the asset
// origin under one-use tokens of the calling window.
class RecordingByteRoads : public RecordingCommands {
 protected:
  // The reply's body is the token, to be passed as bytesToken by the same window that posted.
  std::string post(const std::string& bytes, const std::string& window = kRecorder) {
    const auto reply = tarvo_slidora::answer_bytes_request(app, {window, "POST", "", bytes});
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.body;
  }
  // Does not check the status, because some callers expect a 404. A token that is not a string
  // makes get throw.
  tarvo_slidora::platform::BytesReply fetch(const std::string& window, const json& token) {
    return tarvo_slidora::answer_bytes_request(app, {window, "GET", token.get<std::string>(), ""});
  }
  // Appends `bytes` in pieces on one road, reads the active take back, commits it and reads the
  // committed take; answers both reads as bytes.
  std::pair<std::string, std::string> round_trip(const std::string& bytes, bool by_token) {
    // Pieces of 1048576 bytes stay under the chunk limit on both roads, so the 5 MiB input goes
    // out as five chunks.
    constexpr std::size_t kPiece = 1 << 20;
    EXPECT_TRUE(call("begin_recording_take").ok);
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
      const std::string piece = bytes.substr(at, kPiece);
      // "bytes" is a required key even when a token carries the data, so it is sent empty.
      const Outcome appended = by_token ? call("append_recording_chunk", {{"bytes", ""}, {"bytesToken", post(piece)}}) : append(piece);
      EXPECT_EQ(appended.value, json(true)) << appended.error;
    }
    // On the Base64 road the answer is the text itself, on the token road an object with the token
    // under key. The fetch has to name the window that made the call, as tokens belong to it.
    const auto bytes_of = [&](const Outcome& outcome, const char* key, const std::string& window) {
      EXPECT_TRUE(outcome.ok) << outcome.error;
      if (!outcome.ok) return std::string();
      if (!by_token) return tarvo_slidora::base64_decode(outcome.value.get<std::string>()).value();
      EXPECT_FALSE(outcome.value.is_string());
      return fetch(window, outcome.value[key]).body;
    };
    std::string active;
    // Steps by the longest read allowed. For 5 MiB that is three reads, the last cut short to the
    // 1 MiB that is left.
    for (std::size_t at = 0; at < bytes.size(); at += 2097152) {
      active += bytes_of(call("read_active_recording_chunk", {{"offset", at}, {"length", 2097152}, {"bytesByToken", by_token}}),
                         "chunkToken", kRecorder);
    }
    // The active take has to be read before this, since a commit ends it.
    const Outcome committed = commit();
    EXPECT_TRUE(committed.ok) << committed.error;
    const std::string id = committed.ok ? committed.value["id"].get<std::string>() : "";
    return {active, bytes_of(editor("read_recording_take", {{"id", id}, {"bytesByToken", by_token}}), "takeToken", "main")};
  }
};

TEST_F(RecordingByteRoads, BothRoadsCarryTheTakeByteForByte) {
  // All 256 byte values, zero among them, would show up any step that treats the take as text.
  std::string every_value;
  for (int value = 0; value < 256; ++value) every_value.push_back(static_cast<char>(value));
  std::string noise(5 << 20, '\0');
  std::uint32_t state = 7;
  // A fixed seed and wrapping 32-bit arithmetic give the same noise on each run. The top byte is
  // used because the low bits of such a generator repeat after short periods.
  for (auto& byte : noise) byte = static_cast<char>((state = state * 1664525u + 1013904223u) >> 24);
  for (const std::string& bytes : {every_value, noise}) {
    SCOPED_TRACE(bytes.size());
    const auto base64 = round_trip(bytes, false);
    const auto by_token = round_trip(bytes, true);
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print megabytes of raw bytes on a
    // mismatch.
    EXPECT_TRUE(base64.first == bytes && base64.second == bytes);
    EXPECT_TRUE(by_token.first == bytes && by_token.second == bytes);
  }
}

TEST_F(RecordingByteRoads, PostedChunksAreBoundedLikeTheirTextAndServeOnlyTheirOwnWindowOnce) {
  ASSERT_TRUE(call("begin_recording_take").ok);
  // 12582912 Base64 characters carry 9437184 bytes, so posted bytes are held to what the largest
  // text could carry; one byte more is refused.
  const std::string largest(12582912 / 4 * 3, 'x');
  EXPECT_EQ(call("append_recording_chunk", {{"bytes", ""}, {"bytesToken", post(largest)}}).value, json(true));
  EXPECT_EQ(call("append_recording_chunk", {{"bytes", ""}, {"bytesToken", post(largest + "x")}}).error, "Recording chunk is too large.");
  EXPECT_EQ(call("append_recording_chunk", {{"bytes", std::string(12582913, 'A')}, {"bytesToken", post("x")}}).error,
            "Recording chunk is too large.")
      << "the text is bounded whatever else comes with it";

  const std::string token = post("twelve bytes");
  // The token was posted by "main", so the recording window cannot use it. The failed call leaves
  // the older token untouched, and that one works next.
  EXPECT_EQ(call("append_recording_chunk", {{"bytes", ""}, {"bytesToken", post("x", "main")}}).error,
            tarvo_slidora::kBytesUnavailable);
  ASSERT_EQ(call("append_recording_chunk", {{"bytes", ""}, {"bytesToken", token}}).value, json(true));
  // Using a token spends it, so a repeated call cannot append the same chunk twice.
  EXPECT_EQ(call("append_recording_chunk", {{"bytes", ""}, {"bytesToken", token}}).error, tarvo_slidora::kBytesUnavailable);
  EXPECT_EQ(call("append_recording_chunk", {{"bytes", ""}, {"bytesToken", 7}}).error,
            "invalid args `bytesToken` for command `append_recording_chunk`: invalid type: integer `7`, expected a string or null");

  const Outcome committed = commit();
  ASSERT_TRUE(committed.ok) << committed.error;
  const Outcome read = editor("read_recording_take", {{"id", committed.value["id"]}, {"bytesByToken", true}});
  ASSERT_TRUE(read.ok) << read.error;
  // The wrong window gets a 404 without spending the token, as the editor's own fetch right after
  // succeeds.
  EXPECT_EQ(fetch(kRecorder, read.value["takeToken"]).status, 404) << "the editor's bytes are not the recording window's";
  // 9437184 and 12 bytes: exactly the two accepted chunks, so the refused ones added nothing.
  EXPECT_EQ(fetch("main", read.value["takeToken"]).body.size(), largest.size() + 12);
  EXPECT_EQ(fetch("main", read.value["takeToken"]).status, 404) << "fetched twice";
}
