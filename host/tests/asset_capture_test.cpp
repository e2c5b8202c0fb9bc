// The editor's clip capture through the dispatcher with a stand-in encoder: the order of its checks
// and limits as one script of calls, and what becomes of an encoding that the page gives up on.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <future>

#include "command_fixture.h"
#include "core/application.h"
#include "core/codec.h"
#include "core/dispatcher.h"
#include "fake_platform.h"

using nlohmann::json;
using tarvo_slidora::base64_encode;
using tarvo_slidora::CaptureTracks;
using tarvo_slidora::EncodedCapture;
using tarvo_slidora::Error;
using tarvo_slidora::OwnedTempFile;
using tarvo_slidora::Result;
using tarvo_slidora::recording::AssetCapture;
using tarvo_slidora::testing::FakePlatform;
using tarvo_slidora::testing::Outcome;

namespace {

// Longer than one read of 262144 bytes but shorter than two, so reading the whole clip takes two
// calls: 262144 bytes and then 37856.
constexpr std::uint64_t kEncodedSize = 300000;

// Runs the editor's commands on an Application over a fake platform, with encode() as the encoder.
// Tests steer that encoder through hold and see past the commands' answers into the capture state
// through look().
class AssetCaptureCommands : public ::testing::Test {
 protected:
  // The encoder goes back to this fixture on each call, so a hold that a test sets later still
  // takes effect.
  AssetCaptureCommands() : app{tarvo_slidora::generate_app_context(), states, platform, {}} {
    (void)platform.window("main");
    states.recording.encoder = [this](const CaptureTracks& tracks) { return encode(tracks); };
  }

  // Returns without waiting for the answer, which lets a test send further commands while this one
  // is still blocked inside the encoder.
  std::future<Outcome> start(const std::string& name, const json& args, const std::string& label = "main") {
    return tarvo_slidora::testing::call_from_window(app, platform, name, args, label);
  }
  Outcome call(const std::string& name, const json& args = json::object(), const std::string& label = "main") {
    return start(name, args, label).get();
  }

  // An encoded clip of kEncodedSize bytes, each the low byte of its offset.
  Result<EncodedCapture> encode(const CaptureTracks& tracks) {
    encoded_tracks.push_back(tracks);
    // Blocks before the file exists, so a test that interrupts here gets a clip finished only
    // after its capture was given up.
    if (hold) hold();
    auto file = OwnedTempFile::create();
    if (!file) return Error{file.error()};
    std::string bytes(kEncodedSize, '\0');
    for (std::uint64_t i = 0; i < kEncodedSize; ++i) bytes[i] = static_cast<char>(i & 0xff);
    (void)file.value().append(bytes);
    // Copied out before the file is moved into the result, since the tests later check by this
    // path whether the clip was deleted.
    last_encoded = file.value().path();
    return EncodedCapture{std::move(file.value()), "video/webm", kEncodedSize};
  }

  // The plain auto return type makes the answer a copy, so nothing refers into the capture state
  // once with() has returned.
  template <typename Look>
  auto look(Look&& at) {
    return states.recording.asset_capture.with([&](AssetCapture& capture) { return at(capture); }).value();
  }
  std::string audio_path() {
    return look([](AssetCapture& capture) { return capture.audio ? capture.audio->path() : std::string(); });
  }
  bool has_encoded() {
    return look([](AssetCapture& capture) { return capture.encoded.has_value(); });
  }

  // states and platform stand ahead of app because app's initializer uses them: members are built
  // in declaration order and destroyed in reverse.
  tarvo_slidora::SharedStates states;
  FakePlatform platform;
  tarvo_slidora::Application app;
  std::vector<CaptureTracks> encoded_tracks;
  std::string last_encoded;
  // Empty means that encode() runs straight through. A test whose hold refers to its own locals
  // must clear it before they go.
  std::function<void()> hold;
};

json chunk(const char* track, const std::string& bytes) { return {{"track", track}, {"bytes", bytes}}; }
json encoding(std::uint32_t sample_rate, bool camera) {
  return {{"sampleRate", sample_rate}, {"frameRate", 10}, {"durationMs", 2000}, {"camera", camera}};
}
json range(std::uint64_t offset, std::uint64_t length) { return {{"offset", offset}, {"length", length}}; }

}  // namespace

// The steps share one capture state, so a refused step must leave it fit for those after it. Where
// a call breaks two rules at once, the expected error shows which check runs first: bad Base64 is
// reported though no capture is active, and the track "sound" gets the size error, not the one for
// unknown tracks.
TEST_F(AssetCaptureCommands, OneCaptureFromBeginToDiscardInTheOrderOfItsChecks) {
  // The limit counts Base64 characters: 12582912 of them decode to 9437184 zero bytes. One more
  // "A" gives a length that is no multiple of four, yet the answer is the size error, so the
  // length is checked before decoding.
  const std::string largest_chunk(12582912, 'A');
  const std::string bad_base64 = "AB$=";
  const std::string bad_base64_error = tarvo_slidora::base64_decode(bad_base64).error();
  // The clip's last three bytes, 0xdd, 0xde and 0xdf, to which a read of 10 bytes at offset 299997
  // is cut down.
  std::string tail;
  for (std::uint64_t i = kEncodedSize - 3; i < kEncodedSize; ++i) tail += static_cast<char>(i & 0xff);
  // Makes the audio track look almost full without filling the disk.
  const auto nearly_full = [this] { std::filesystem::resize_file(audio_path(), 268435456 - 4); };
  // An empty error marks a step that must succeed, and before runs ahead of the step's own call.
  // nearly_full leaves 4 bytes below the limit of 268435456, which both tracks share: 5 bytes of
  // video are refused, and 4 fill it exactly.
  const struct Step {
    const char* command;
    json args;
    json answer;        // when the call succeeds
    std::string error;  // when it fails
    std::function<void()> before = nullptr;
    const char* label = "main";
  } steps[] = {
      {"append_asset_capture_chunk", chunk("audio", base64_encode("pcm")), nullptr, "No active asset capture."},
      {"append_asset_capture_chunk", chunk("audio", bad_base64), nullptr, bad_base64_error},
      {"encode_asset_capture", encoding(0, false), nullptr, "Asset capture is not active."},
      {"begin_asset_capture", json::object(), nullptr, ""},
      {"append_asset_capture_chunk", chunk("audio", largest_chunk), nullptr, ""},
      {"append_asset_capture_chunk", chunk("audio", largest_chunk + "A"), nullptr, "Asset recording chunk is too large."},
      {"append_asset_capture_chunk", chunk("Audio", base64_encode("pcm")), nullptr, "Unknown asset recording track."},
      {"append_asset_capture_chunk", chunk("sound", base64_encode("12345")), nullptr, "The asset recording exceeds 256 MB.",
       nearly_full},
      {"append_asset_capture_chunk", chunk("video", base64_encode("12345")), nullptr, "The asset recording exceeds 256 MB."},
      {"append_asset_capture_chunk", chunk("video", base64_encode("1234")), nullptr, ""},
      {"begin_asset_capture", json::object(), nullptr, ""},
      {"encode_asset_capture", encoding(0, true), nullptr, "The camera did not provide video frames."},
      {"encode_asset_capture", encoding(48000, false), nullptr, "The microphone did not provide audio samples."},
      {"append_asset_capture_chunk", chunk("video", base64_encode("jpeg")), nullptr, ""},
      {"encode_asset_capture", encoding(0, true), {{"mimeType", "video/webm"}, {"size", kEncodedSize}}, ""},
      {"append_asset_capture_chunk", chunk("video", base64_encode("jpeg")), nullptr, "No active asset capture."},
      {"encode_asset_capture", encoding(0, true), nullptr, "The camera did not provide video frames."},
      {"read_asset_capture_chunk", range(kEncodedSize, 10), "", ""},
      {"read_asset_capture_chunk", range(kEncodedSize + 1, 0), nullptr, "Asset read is outside the recording."},
      {"read_asset_capture_chunk", range(kEncodedSize - 3, 10), base64_encode(tail), ""},
      {"begin_asset_capture", json::object(), nullptr, "Wrong editor window.", nullptr, "slidora-recording"},
      {"append_asset_capture_chunk", chunk("video", ""), nullptr, "Wrong editor window.", nullptr, "slidora-preview"},
      {"encode_asset_capture", encoding(0, false), nullptr, "Wrong editor window.", nullptr, "slidora-recording"},
      {"read_asset_capture_chunk", range(0, 1), nullptr, "Wrong editor window.", nullptr, "slidora-recording"},
      {"discard_asset_capture", json::object(), nullptr, "Wrong editor window.", nullptr, "slidora-recording"},
      {"read_asset_capture_chunk", range(0, 3), base64_encode(std::string("\0\1\2", 3)), ""},
      {"discard_asset_capture", json::object(), nullptr, ""},
      {"read_asset_capture_chunk", range(0, 1), nullptr, "The encoded asset is unavailable."},
      {"discard_asset_capture", json::object(), nullptr, ""},
  };
  std::vector<std::string> files_of_first_capture;
  for (std::size_t index = 0; index < std::size(steps); ++index) {
    const Step& step = steps[index];
    if (step.before) step.before();
    const Outcome outcome = call(step.command, step.args, step.label);
    const std::string where = "step " + std::to_string(index) + " " + step.command;
    if (step.error.empty()) {
      ASSERT_TRUE(outcome.ok) << where << ": " << outcome.error;
      EXPECT_EQ(outcome.value, step.answer) << where;
    } else {
      EXPECT_FALSE(outcome.ok) << where;
      EXPECT_EQ(outcome.error, step.error) << where;
    }
    // Step 9 is the last one before the second begin, which drops these tracks; after that,
    // audio_path() can no longer name the file.
    if (index == 9) files_of_first_capture = {audio_path()};
  }
  for (const auto& path : files_of_first_capture) EXPECT_FALSE(std::filesystem::exists(path)) << "a begin deletes the tracks";
  // Of all the encode steps just one reached the encoder; the others were refused before it.
  ASSERT_EQ(encoded_tracks.size(), 1u);
  EXPECT_FALSE(encoded_tracks[0].audio) << "the microphone's refusal took nothing";
  ASSERT_TRUE(encoded_tracks[0].video);
  EXPECT_FALSE(std::filesystem::exists(*encoded_tracks[0].video)) << "encoded tracks are deleted";
  EXPECT_FALSE(std::filesystem::exists(last_encoded)) << "a discard deletes the result";
}

TEST_F(AssetCaptureCommands, AReadHandsBackAtMost256KiBOfTheClip) {
  ASSERT_TRUE(call("begin_asset_capture").ok);
  ASSERT_TRUE(call("append_asset_capture_chunk", chunk("video", base64_encode("jpeg"))).ok);
  ASSERT_TRUE(call("encode_asset_capture", encoding(0, false)).ok);
  std::string whole;
  for (const std::uint64_t offset : {std::uint64_t{0}, std::uint64_t{262144}}) {
    const Outcome piece = call("read_asset_capture_chunk", range(offset, 10000000));
    ASSERT_TRUE(piece.ok) << piece.error;
    const std::string bytes = tarvo_slidora::base64_decode(piece.value.get<std::string>()).value();
    EXPECT_EQ(bytes.size(), std::min<std::uint64_t>(262144, kEncodedSize - offset)) << offset;
    whole += bytes;
  }
  EXPECT_EQ(whole.size(), kEncodedSize);
  // 4099 is 3 above a multiple of 256, so the expected byte moves on by 3 with each sample; 74
  // samples span the clip.
  for (std::uint64_t i = 0; i < kEncodedSize; i += 4099) EXPECT_EQ(static_cast<unsigned char>(whole[i]), i & 0xff) << i;
}

TEST_F(AssetCaptureCommands, AClipWhoseCaptureWasDiscardedOrBegunAgainGoesToNoOne) {
  for (const char* interruption : {"discard_asset_capture", "begin_asset_capture"}) {
    // A promise can be set once, so each round needs its own pair. started tells that the encoder
    // has been entered, and release lets it finish.
    std::promise<void> started, release;
    auto released = release.get_future().share();
    hold = [&] {
      started.set_value();
      released.wait();
    };
    ASSERT_TRUE(call("begin_asset_capture").ok);
    ASSERT_TRUE(call("append_asset_capture_chunk", chunk("audio", base64_encode("pcm"))).ok);
    auto encoding_call = start("encode_asset_capture", encoding(8000, false));
    // Without this wait the interruption could arrive before the encoder is running, and another
    // case would be tested.
    started.get_future().wait();
    // The encoder is released after this call returns, so a command that waited for the encoder
    // would hang here.
    ASSERT_TRUE(call(interruption).ok) << interruption << " waits for no encoder";
    release.set_value();
    const Outcome outcome = encoding_call.get();
    EXPECT_EQ(outcome.error, "Asset capture was cancelled.") << interruption;
    // encode() made this file after the release, so the clip came into being when its capture was
    // already given up, and it still had to be deleted.
    EXPECT_FALSE(std::filesystem::exists(last_encoded)) << interruption;
    EXPECT_FALSE(has_encoded()) << interruption;
    EXPECT_EQ(call("read_asset_capture_chunk", range(0, 10)).error, "The encoded asset is unavailable.") << interruption;
    // hold refers to this round's promises, which end with the loop body; the encoding after the
    // loop must not call it.
    hold = nullptr;
  }
  // The capture begun during the encoding is an ordinary new one.
  ASSERT_TRUE(call("append_asset_capture_chunk", chunk("audio", base64_encode("new pcm"))).ok);
  ASSERT_TRUE(call("encode_asset_capture", encoding(8000, false)).ok);
  EXPECT_EQ(call("read_asset_capture_chunk", range(0, 2)).value, json(base64_encode(std::string("\0\1", 2))));
}

TEST_F(AssetCaptureCommands, AFailingEncoderIsAnsweredUnchangedAndTheTracksAreGone) {
  states.recording.encoder = [](const CaptureTracks&) -> Result<EncodedCapture> { return Error{"ffmpeg failed: no frames."}; };
  ASSERT_TRUE(call("begin_asset_capture").ok);
  ASSERT_TRUE(call("append_asset_capture_chunk", chunk("audio", base64_encode("pcm"))).ok);
  const std::string audio = audio_path();
  EXPECT_EQ(call("encode_asset_capture", encoding(8000, false)).error, "ffmpeg failed: no frames.");
  EXPECT_FALSE(std::filesystem::exists(audio));
  EXPECT_EQ(call("encode_asset_capture", encoding(8000, false)).error, "The microphone did not provide audio samples.");
  // An exception from the encoder must come back as an ordinary error with its what() text, not
  // leave the command unanswered.
  states.recording.encoder = [](const CaptureTracks&) -> Result<EncodedCapture> { throw std::runtime_error("encoder task panicked"); };
  // No new begin is needed: unlike a successful encoding, a failed one leaves the capture open for
  // further chunks.
  ASSERT_TRUE(call("append_asset_capture_chunk", chunk("audio", base64_encode("pcm"))).ok);
  EXPECT_EQ(call("encode_asset_capture", encoding(8000, false)).error, "encoder task panicked");
}
