// The capture encoder and the files it works on: the checks in their order, the argument lists as
// fake programs receive them, how a failing, hanging or missing program is reported, private
// temporary files and the sweep of folders that ended processes left, and one real encoding.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/capture_encoder.h"
#include "core/program_run.h"
#include "core/temporary_files.h"

using tarvo_slidora::CaptureTracks;
using tarvo_slidora::EncoderProgram;
using tarvo_slidora::OwnedTempFile;
using tarvo_slidora::encode_with_ffmpeg;

namespace {

namespace fs = std::filesystem;

// Each test gets its own folder holding two small inputs, which the fake programs never decode. A
// test builds a fake, passes it to encode_with_ffmpeg with the tracks, then reads back what the
// fake recorded in the same folder.
class CaptureEncoder : public ::testing::Test {
 protected:
  CaptureEncoder() {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable array
    // and not a string literal.
    char pattern[] = "/tmp/tarvo-encoder-test-XXXXXX";
    root = mkdtemp(pattern);
    write(root / "audio.pcm", std::string(3200, '\0'));
    write(root / "video.mjpeg", "frames");
  }
  ~CaptureEncoder() override { fs::remove_all(root); }

  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the next line runs. A script still open for writing could not be executed.
  static void write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  static std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // A stand-in encoder: a shell script whose body runs with the arguments it was given.
  EncoderProgram fake(const std::string& body, std::chrono::milliseconds allowance = std::chrono::seconds(30)) {
    const fs::path script = root / ("fake-" + std::to_string(++scripts) + ".sh");
    // The loop leaves the last argument in `last`, and the expansion strips its prefix:
    // file:/tmp/x gives /tmp/x in `out`. This works because the output address ends every argument
    // list; bodies write to "$out".
    write(script, "#!/bin/sh\nfor last; do :; done\nout=\"${last#file:}\"\n" + body + "\n");
    // The script is started directly as a program, so it needs the execute permission as well as
    // its first line.
    fs::permissions(script, fs::perms::owner_all);
    return EncoderProgram{script.string(), allowance};
  }
  // A fake that writes `size` bytes of output and keeps its arguments, one a line.
  EncoderProgram writing(int size) {
    // The shell's printf repeats its format for each argument, which gives one line per argument.
    // The redirection truncates the file, so it holds the arguments of the latest run only.
    return fake("printf '%s\\n' \"$@\" > '" + (root / "arguments").string() + "'\nhead -c " + std::to_string(size) +
                " /dev/zero > \"$out\"");
  }
  std::vector<std::string> arguments() const {
    std::ifstream in(root / "arguments");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  CaptureTracks both(std::uint64_t duration_ms = 1234) const {
    return {(root / "audio.pcm").string(), (root / "video.mjpeg").string(), 48000, 10, duration_ms};
  }

  // A killed process dies when it is next scheduled, and may then stay a zombie until whoever adopted
  // it reaps it; both count as gone once that happened within a few seconds.
  static bool running(pid_t pid) {
    // Polls every 20 ms for up to five seconds. The state is read before the deadline is checked,
    // so at least one look is always taken.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
      std::ifstream stat_file("/proc/" + std::to_string(pid) + "/stat");
      std::string line;
      // The file cannot be opened once the process has been reaped, and then no line is read.
      if (!std::getline(stat_file, line)) return false;
      // The line reads like "4242 (sh) S 1": the state letter is two characters after the start of
      // ") ", here S.
      const auto state = line.find(") ");
      if (state == std::string::npos || line[state + 2] == 'Z' || line[state + 2] == 'X') return false;
      if (std::chrono::steady_clock::now() > deadline) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  fs::path root;
  int scripts = 0;
};

}  // namespace

// Several cases are wrong in more than one way, so the sentence shows which check comes first:
// 7999 with frame rate 0 reports the sample rate. With no audio, a sample rate of 48000 still
// means a microphone was expected, while 0 means none was. The accepted ranges are 8000 to 192000
// and 1 to 30, both ends included.
TEST_F(CaptureEncoder, ChecksTheTracksInOrderBeforeAnythingRuns) {
  const std::optional<std::string> audio = (root / "audio.pcm").string(), video = (root / "video.mjpeg").string(), none;
  const struct {
    std::optional<std::string> audio, video;
    std::uint64_t sample_rate, frame_rate;
    const char* error;  // null: accepted
  } cases[] = {
      {none, video, 48000, 0, "The microphone did not provide audio samples."},
      {audio, video, 7999, 0, "Unsupported microphone sample rate."},
      {audio, none, 192001, 10, "Unsupported microphone sample rate."},
      {audio, none, 0, 10, "Unsupported microphone sample rate."},
      {none, none, 0, 0, "The microphone and camera produced no data."},
      {audio, none, 8000, 0, "Unsupported camera frame rate."},
      {audio, none, 192000, 31, "Unsupported camera frame rate."},
      {none, video, 0, 31, "Unsupported camera frame rate."},
      {audio, none, 8000, 1, nullptr},
      {audio, video, 192000, 30, nullptr},
      {none, video, 0, 1, nullptr},
  };
  const EncoderProgram program = writing(80);
  for (const auto& c : cases) {
    // Clears the record of an earlier accepted case, so that the file exists afterwards only if
    // this case ran the program.
    fs::remove(root / "arguments");
    const auto encoded = encode_with_ffmpeg({c.audio, c.video, c.sample_rate, c.frame_rate, 100}, program);
    const std::string label = std::to_string(c.sample_rate) + "/" + std::to_string(c.frame_rate);
    if (c.error) {
      // An unexpected success compares as an empty string, so the check fails with a message and
      // error() is not called on a success.
      EXPECT_EQ(encoded.ok() ? "" : encoded.error(), c.error) << label;
      EXPECT_FALSE(fs::exists(root / "arguments")) << label << ": the program never ran";
    } else {
      EXPECT_TRUE(encoded.ok()) << label << ": " << (encoded.ok() ? "" : encoded.error());
    }
  }
}

// The lists are compared whole, because order matters to ffmpeg: options before an -i describe
// that input, and those after the last input apply to the output. Raw samples have no header, so
// their format, rate and channel count must come before their -i.
TEST_F(CaptureEncoder, GivesTheProgramOneOfThreeArgumentListsWithFileAddresses) {
  const std::string v = "file:" + (root / "video.mjpeg").string(), a = "file:" + (root / "audio.pcm").string();
  const std::vector<std::string> head = {"-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
  // Takes the list by value and puts the common options in front, so each expectation spells out
  // only its own part.
  const auto with_head = [&](std::vector<std::string> rest) {
    rest.insert(rest.begin(), head.begin(), head.end());
    return rest;
  };
  const EncoderProgram program = writing(80);

  auto encoded = encode_with_ffmpeg(both(1234), program);
  ASSERT_TRUE(encoded.ok()) << encoded.error();
  EXPECT_EQ(encoded.value().mime_type, "video/webm");
  EXPECT_EQ(encoded.value().size, 80u);
  // The output name is chosen during the call, so the expected last argument can be built only
  // from the result.
  const std::string o = "file:" + encoded.value().file.path();
  // The apad filter extends the sound with silence without end, so -t is what stops the output, at
  // 1234 ms written as 1.234.
  EXPECT_EQ(arguments(), with_head({"-f", "image2pipe", "-framerate", "10", "-vcodec", "mjpeg", "-i", v, "-f", "s16le", "-ar", "48000",
                                    "-ac", "1", "-i", a, "-vf", "format=yuv420p", "-c:v", "libvpx", "-deadline", "realtime",
                                    "-cpu-used", "5", "-af", "apad", "-c:a", "libopus", "-b:a", "48k", "-t", "1.234", "-f", "webm", o}));

  // substr(5) drops the five characters of "file:", since the tracks take plain paths. With no
  // audio the sample rate is 0 and the list has no sound options.
  encoded = encode_with_ffmpeg({std::nullopt, v.substr(5), 0, 30, 60000}, program);
  ASSERT_TRUE(encoded.ok()) << encoded.error();
  EXPECT_EQ(arguments(), with_head({"-f", "image2pipe", "-framerate", "30", "-vcodec", "mjpeg", "-i", v, "-vf", "format=yuv420p",
                                    "-c:v", "libvpx", "-deadline", "realtime", "-cpu-used", "5", "-t", "60.000", "-f", "webm",
                                    "file:" + encoded.value().file.path()}));

  // Sound alone ignores the duration: 999999 appears nowhere in the list. The frame rate is still
  // 1 because it is checked even without video. The first -ar states the input rate, the second
  // asks for resampling to 32000.
  encoded = encode_with_ffmpeg({a.substr(5), std::nullopt, 44100, 1, 999999}, program);
  ASSERT_TRUE(encoded.ok()) << encoded.error();
  EXPECT_EQ(encoded.value().mime_type, "audio/wav");
  EXPECT_EQ(arguments(), with_head({"-f", "s16le", "-ar", "44100", "-ac", "1", "-i", a, "-ar", "32000", "-c:a", "pcm_s16le", "-f",
                                    "wav", "file:" + encoded.value().file.path()}));

  // Durations below 100 ms are raised to 0.100, so 0 and 50 give the same text as 100.
  for (const auto& [duration, seconds] : {std::pair{0, "0.100"}, {50, "0.100"}, {100, "0.100"}, {1001, "1.001"}}) {
    ASSERT_TRUE(encode_with_ffmpeg(both(duration), program).ok());
    const auto list = arguments();
    // The list ends with the seconds, -f, webm and the output address, which puts the seconds
    // fourth from the end.
    EXPECT_EQ(list[list.size() - 4], seconds) << duration;
  }
}

// A failure reports the first line of standard error without its carriage return, and a byte that
// is not UTF-8 becomes the replacement character, EF BF BD. Standard output is not consulted. A
// clean exit still fails if the output is under 80 bytes or gone, while warnings alone do no harm.
TEST_F(CaptureEncoder, ReportsWhatWentWrongWithTheProgram) {
  const struct {
    std::string body;
    const char* error;  // null: accepted
  } cases[] = {
      {"printf 'first\\r\\nsecond\\n' >&2; exit 1", "The recording encoder failed: first"},
      {"printf 'bad \\377 byte' >&2; exit 3", "The recording encoder failed: bad \xef\xbf\xbd byte"},
      {"exit 1", "The recording encoder failed: unknown error"},
      {"echo 'only on standard output'; exit 1", "The recording encoder failed: unknown error"},
      {"head -c 79 /dev/zero > \"$out\"", "The encoded recording has an invalid size."},
      {"head -c 80 /dev/zero > \"$out\"; echo 'warnings are fine' >&2", nullptr},
      {"rm \"$out\"", "No such file or directory"},
  };
  for (const auto& c : cases) {
    const auto encoded = encode_with_ffmpeg(both(), fake(c.body));
    if (c.error) {
      EXPECT_EQ(encoded.ok() ? "" : encoded.error(), c.error) << c.body;
    } else {
      EXPECT_TRUE(encoded.ok()) << c.body;
    }
  }
  // Nothing runs here, so the sentence carries the system's reason for the failed start and not a
  // program's output.
  const auto missing = encode_with_ffmpeg(both(), EncoderProgram{(root / "no-such-program").string()});
  EXPECT_EQ(missing.ok() ? "" : missing.error(), "The Linux recording encoder could not start: No such file or directory");
}

TEST_F(CaptureEncoder, AHungProgramIsKilledWhenItsTimeIsUp) {
  const auto pid_file = root / "pid";
  const auto began = std::chrono::steady_clock::now();
  const auto helper_file = root / "helper";
  // The script records its own process id and that of a background sleep, then waits on it. Left
  // alone it would last 30 seconds; the allowance is 300 ms.
  const auto encoded = encode_with_ffmpeg(
      both(100), fake("echo $$ > '" + pid_file.string() + "'\nsleep 30 &\necho $! > '" + helper_file.string() + "'\nwait",
                      std::chrono::milliseconds(300)));
  // Ten seconds is generous for a slow machine yet well under the 30 of the sleep, so passing
  // means the program was not waited out.
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
  EXPECT_EQ(encoded.ok() ? "" : encoded.error(), "The recording encoder failed: it did not finish in time.");
  EXPECT_FALSE(running(std::stoi(contents(pid_file)))) << "the program is gone";
  // Killing the shell alone would leave the sleep alive well past the five seconds that running()
  // waits.
  EXPECT_FALSE(running(std::stoi(contents(helper_file)))) << "and so is what it started";
  // No output file is left behind.
  const auto folder = tarvo_slidora::process_temporary_folder();
  ASSERT_TRUE(folder.ok());
  EXPECT_TRUE(fs::is_empty(folder.value()));
}

TEST(TemporaryFiles, ArePrivateAndGoWithTheirOwner) {
  // Declared outside the block so the path can still be checked after the owner is destroyed.
  std::string path;
  {
    auto file = OwnedTempFile::create();
    ASSERT_TRUE(file.ok()) << file.error();
    path = file.value().path();
    struct stat info{};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: the owner may read and write,
    // others nothing.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(fs::path(path).parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(fs::path(path).parent_path().parent_path(), fs::path(tarvo_slidora::system_temporary_folder()));
    ASSERT_TRUE(file.value().append("abc").ok());
    ASSERT_TRUE(file.value().append("def").ok());
    EXPECT_EQ(file.value().read_all().value(), "abcdef");
    // At the end of the block `moved` is destroyed before `file`, and the file must be gone once
    // both are.
    OwnedTempFile moved = std::move(file.value());
    EXPECT_TRUE(fs::exists(path)) << "a move keeps the file";
  }
  EXPECT_FALSE(fs::exists(path));
  const std::string folder = fs::path(path).parent_path();
  tarvo_slidora::remove_process_temporary_folder();
  EXPECT_FALSE(fs::exists(folder));
  auto again = OwnedTempFile::create();
  ASSERT_TRUE(again.ok()) << "a new folder is made after the old one went";
  EXPECT_NE(fs::path(again.value().path()).parent_path(), fs::path(folder));
}

TEST(TemporaryFiles, TheSweepRemovesOnlyFoldersOfEndedProcesses) {
  char pattern[] = "/tmp/tarvo-sweep-test-XXXXXX";
  const fs::path parent = mkdtemp(pattern);
  const pid_t ended = fork();
  // The child leaves through _exit so that it runs none of the test program's exit handlers and
  // flushes no copied output buffers.
  if (ended == 0) _exit(0);
  // Reaping the child frees its process id; until then it would remain as a zombie with an entry
  // in /proc.
  waitpid(ended, nullptr, 0);
  const pid_t self = getpid();
  const std::uint64_t started = tarvo_slidora::process_start_ticks(self);
  ASSERT_NE(started, 0u);
  // A folder goes only if its name parses and its process is gone. Process ids are reused, so the
  // start time counts too: this process's id with started + 1 belongs to an earlier holder of the
  // number. Names that do not fit the pattern stay, such as the one with 12x for an id.
  const struct {
    std::string name;
    bool kept;
  } cases[] = {
      {tarvo_slidora::process_folder_prefix(self, started) + "live01", true},
      {tarvo_slidora::process_folder_prefix(self, started + 1) + "reused", false},
      {tarvo_slidora::process_folder_prefix(ended, started) + "ended1", false},
      {"tarvo-slidora-pdf-abc123", true},
      {"tarvo-slidora-recording-12x-3-abc", true},
      {"something-else", true},
  };
  for (const auto& c : cases) {
    fs::create_directory(parent / c.name);
    std::ofstream(parent / c.name / "take-1") << "private";
  }
  // The link's name alone would qualify it for removal, but it points at a folder that must
  // survive.
  fs::create_directory_symlink(parent / "something-else", parent / (tarvo_slidora::process_folder_prefix(ended, 1) + "link"));
  tarvo_slidora::sweep_stale_temporary_folders(parent.string());
  for (const auto& c : cases) EXPECT_EQ(fs::exists(parent / c.name), c.kept) << c.name;
  EXPECT_TRUE(fs::is_symlink(parent / (tarvo_slidora::process_folder_prefix(ended, 1) + "link"))) << "a link is not followed";
  EXPECT_TRUE(fs::exists(parent / "something-else" / "take-1"));
  fs::remove_all(parent);
}

// The real encoder: ten JPEG frames and a second of sound become a WebM with VP8 and Opus; the sound
// alone becomes a WAV at 32,000 Hz.
TEST_F(CaptureEncoder, TheRealEncoderMakesWebMAndWav) {
  const std::string frames = (root / "frames.mjpeg").string();
  // Ten generated frames at 10 a second make one second of video, matching the sound below.
  auto made = tarvo_slidora::run_program("/usr/bin/ffmpeg",
                                         {"-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10",
                                          "-frames:v", "10", "-c:v", "mjpeg", "-f", "image2pipe", "file:" + frames},
                                         std::chrono::seconds(60));
  ASSERT_TRUE(made.ok() && made.value().exited_cleanly) << (made.ok() ? made.value().error_output : made.error());
  std::string pcm;
  for (int i = 0; i < 48000; ++i) {
    // One second of a 440 Hz tone, each sample stored low byte first as s16le expects. Sample 1 is
    // 460, or 0x01CC, so the bytes are CC then 01.
    const auto sample = static_cast<std::int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / 48000));
    pcm.push_back(static_cast<char>(sample & 0xff));
    pcm.push_back(static_cast<char>((sample >> 8) & 0xff));
  }
  const std::string audio = (root / "sound.pcm").string();
  write(audio, pcm);

  // No program is passed, so the default encoder runs.
  auto webm = encode_with_ffmpeg({audio, frames, 48000, 10, 1000});
  ASSERT_TRUE(webm.ok()) << webm.error();
  const std::string bytes = contents(webm.value().file.path());
  // These four bytes are the EBML identifier that opens a WebM file.
  EXPECT_EQ(bytes.substr(0, 4), "\x1a\x45\xdf\xa3");
  EXPECT_EQ(webm.value().size, bytes.size());
  // The csv option leaves out the section name, so each stream prints as its bare codec name on
  // its own line, in stream order.
  FILE* probe = popen(("/usr/bin/ffprobe -v error -show_entries stream=codec_name -of csv=p=0 'file:" + webm.value().file.path() + "'").c_str(), "r");
  ASSERT_NE(probe, nullptr);
  std::string codecs;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, probe)) codecs += buffer;
  pclose(probe);
  EXPECT_EQ(codecs, "vp8\nopus\n");

  // Zero is accepted as a duration here, since the sound-only list does not use it.
  auto wav = encode_with_ffmpeg({audio, std::nullopt, 48000, 10, 0});
  ASSERT_TRUE(wav.ok()) << wav.error();
  EXPECT_EQ(wav.value().mime_type, "audio/wav");
  // In this WAV header the sample rate occupies bytes 24 to 27, so 28 bytes are enough for all the
  // checks below.
  const std::string header = contents(wav.value().file.path()).substr(0, 28);
  EXPECT_EQ(header.substr(0, 4), "RIFF");
  EXPECT_EQ(header.substr(8, 4), "WAVE");
  std::uint32_t rate = 0;
  std::memcpy(&rate, header.data() + 24, 4);
  // The input was 48000 Hz, so this value shows the sound was resampled.
  EXPECT_EQ(rate, 32000u);
}
