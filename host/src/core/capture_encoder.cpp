/*
 * Turns the raw track files of a take into one WebM or WAV file by running the encoder as a child
 * process. The tracks are checked first, because the argument list reads the optional paths
 * without testing them. Then a temporary output file is made, the program runs under a time limit,
 * and its way of ending and the size of the result decide the answer. Failures come back as an
 * Error text, with the encoder's own complaint cut to its first line.
 */
#include "capture_encoder.h"

#include <algorithm>
#include <cstdio>

#include "program_run.h"

namespace tarvo_slidora {

namespace {

constexpr const char* kUnsupportedSampleRate = "Unsupported microphone sample rate.";

// Every path goes to the encoder as a "file:" address: a bare path whose folder name holds ":" would
// be read as the name of a protocol.
std::string file_address(const std::string& path) { return "file:" + path; }

std::string seconds_text(std::uint64_t duration_ms) {
  // Anything shorter than 100 ms counts as 100, so a duration of zero still leaves something to
  // encode: 0 becomes "0.100" and 61005 becomes "61.005".
  const std::uint64_t ms = std::max<std::uint64_t>(duration_ms, 100);
  char text[32];
  std::snprintf(text, sizeof text, "%llu.%03llu", static_cast<unsigned long long>(ms / 1000),
                static_cast<unsigned long long>(ms % 1000));
  return text;
}

std::optional<std::string> check_tracks(const CaptureTracks& tracks) {
  // Together with the reverse test below, this makes a sound path present exactly when the rate is
  // not zero, which encoder_arguments relies on when it reads the path.
  if (tracks.sample_rate != 0 && !tracks.audio) return "The microphone did not provide audio samples.";
  if (tracks.sample_rate != 0 && (tracks.sample_rate < 8000 || tracks.sample_rate > 192000)) return kUnsupportedSampleRate;
  if (tracks.sample_rate == 0 && tracks.audio) return kUnsupportedSampleRate;
  if (tracks.sample_rate == 0 && !tracks.video) return "The microphone and camera produced no data.";
  // Holds for takes without pictures too, so the caller has to set a rate from 1 to 30 in either
  // case.
  if (tracks.frame_rate < 1 || tracks.frame_rate > 30) return "Unsupported camera frame rate.";
  return std::nullopt;
}

// One code point's length at `at` when it is a well-formed UTF-8 sequence, else 0.
std::size_t sequence_length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = lead >= 0xf0 && lead <= 0xf4 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 && lead < 0xe0 ? 2 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xc0) != 0x80) return 0;
  }
  // The second byte settles what the lead byte leaves open: after 0xe0 or 0xf0 a low one spells an
  // overlong form, after 0xed a high one spells a surrogate, and after 0xf4 a high one lies past
  // U+10FFFF.
  const unsigned char second = byte(at + 1);
  if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second > 0x9f) || (lead == 0xf0 && second < 0x90) ||
      (lead == 0xf4 && second > 0x8f)) {
    return 0;
  }
  return length;
}

// The first line of the encoder's complaint, with every malformed byte shown as U+FFFD.
std::string first_line(std::string_view output) {
  std::string_view line = output.substr(0, output.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::string text;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t length = sequence_length(line, at);
    if (length == 0) {
      text += "\xef\xbf\xbd";
      // Only one byte is skipped, so a good character right after a stray byte is still read
      // whole.
      ++at;
    } else {
      text.append(line.substr(at, length));
      at += length;
    }
  }
  return text;
}

}  // namespace

std::vector<std::string> encoder_arguments(const CaptureTracks& tracks, const std::string& output) {
  // Nobody can answer a prompt here, hence no standard input and overwriting without asking; the
  // log level keeps warnings from taking the place of the error that is reported.
  std::vector<std::string> arguments = {"-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
  const auto add = [&](std::initializer_list<std::string> more) { arguments.insert(arguments.end(), more); };
  const bool audio = tracks.sample_rate != 0;
  if (tracks.video) {
    // ffmpeg applies options to the file that follows them, so the format and rate of each track
    // must stand before its own "-i".
    add({"-f", "image2pipe", "-framerate", std::to_string(tracks.frame_rate), "-vcodec", "mjpeg", "-i", file_address(*tracks.video)});
  }
  if (audio) add({"-f", "s16le", "-ar", std::to_string(tracks.sample_rate), "-ac", "1", "-i", file_address(*tracks.audio)});
  if (tracks.video) {
    add({"-vf", "format=yuv420p", "-c:v", "libvpx", "-deadline", "realtime", "-cpu-used", "5"});
    // The sound is padded with silence so that it lasts as long as the pictures.
    if (audio) add({"-af", "apad", "-c:a", "libopus", "-b:a", "48k"});
    // The silence added by apad has no end, so this length is what lets a take with sound finish.
    add({"-t", seconds_text(tracks.duration_ms), "-f", "webm"});
  } else {
    add({"-ar", "32000", "-c:a", "pcm_s16le", "-f", "wav"});
  }
  arguments.push_back(file_address(output));
  return arguments;
}

Result<EncodedCapture> encode_with_ffmpeg(const CaptureTracks& tracks, const EncoderProgram& program) {
  if (auto refused = check_tracks(tracks)) return Error{*refused};
  auto output = OwnedTempFile::create();
  if (!output) return Error{output.error()};
  const std::string mime_type = tracks.video ? "video/webm" : "audio/wav";

  // A hung encoder would hold a pool thread and leave the page waiting for ever.
  const auto limit = program.allowance + std::chrono::milliseconds(std::min<std::uint64_t>(tracks.duration_ms, 1ull << 40));
  auto ran = run_program(program.path, encoder_arguments(tracks, output.value().path()), limit);
  if (!ran) return Error{"The Linux recording encoder could not start: " + ran.error()};
  if (ran.value().timed_out) return Error{"The recording encoder failed: it did not finish in time."};
  if (!ran.value().exited_cleanly) {
    const std::string& complaint = ran.value().error_output;
    return Error{"The recording encoder failed: " + (complaint.empty() ? std::string("unknown error") : first_line(complaint))};
  }
  auto size = output.value().size();
  if (!size) return Error{size.error()};
  if (size.value() < 80 || size.value() > kMaxEncodedBytes) return Error{"The encoded recording has an invalid size."};
  return EncodedCapture{std::move(output.value()), mime_type, size.value()};
}

}  // namespace tarvo_slidora
