/*
 * Reads the clipboard on the main thread for a command that waits elsewhere, and cuts the HTML
 * down to the part to paste. The command posts the read and waits on a future; the HTML bytes are
 * then converted from UTF-16 if they start with a byte-order mark, and trimmed by their header's
 * offsets. Unusable data becomes an empty string, not an error. The wait must not happen on the
 * main thread, which has to be free to run the read.
 */
#include "rich_clipboard.h"

#include <chrono>
#include <cstdint>
#include <future>
#include <limits>
#include <memory>
#include <optional>

#include "application.h"
#include "codec.h"
#include "dispatcher.h"

namespace tarvo_slidora {

namespace {

constexpr std::size_t kClipboardLimit = std::size_t{256} << 20;
// A clipboard owner that does not answer within this time leaves the paste with nothing, instead of
// holding it for as long as the toolkit would wait.
constexpr std::chrono::seconds kOwnerWait{1};

// An unsigned decimal offset: one leading "+" allowed, digits only, not empty, no overflow.
std::optional<std::size_t> offset_value(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::size_t>(c - '0');
    // Tests value * 10 + digit against the maximum without computing it, as that could wrap. With
    // 64 bits, 1844674407370955161 may be followed by 5 but not by 6.
    if (value > (std::numeric_limits<std::size_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// UTF-8 continuation bytes have the form 10xxxxxx, and a cut in front of one would split a
// character. The end of the block is a valid cut.
bool inside_character(std::string_view block, std::size_t at) {
  return at < block.size() && (static_cast<unsigned char>(block[at]) & 0xC0) == 0x80;
}

// Expects a code point that is no surrogate, which utf16_to_utf8 ensures. 0x20AC takes the
// three-byte branch and becomes E2 82 AC.
void append_utf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// UTF-16 after its byte-order mark, in the mark's order; a broken surrogate pair or an odd length fails.
std::optional<std::string> utf16_to_utf8(std::string_view bytes, bool little_endian) {
  // An even length is also what lets `unit` read the byte at `at + 1` without a check.
  if (bytes.size() % 2 != 0) return std::nullopt;
  auto unit = [&](std::size_t at) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<std::uint32_t>(little_endian ? first | (second << 8) : (first << 8) | second);
  };
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size(); at += 2) {
    std::uint32_t code = unit(at);
    if (code >= 0xD800 && code <= 0xDBFF) {
      if (at + 2 >= bytes.size()) return std::nullopt;
      const std::uint32_t low = unit(at + 2);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
      // step below skips the low half.
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      at += 2;
    } else if (code >= 0xDC00 && code <= 0xDFFF) {
      return std::nullopt;
    }
    append_utf8(out, code);
  }
  return out;
}

}  // namespace

std::string html_fragment(std::string_view block) {
  // The offsets count bytes, and the boundary test further down relies on valid UTF-8.
  if (!is_valid_utf8(block)) return "";
  std::size_t start = 0;
  std::size_t end = block.size();
  std::size_t position = 0;
  while (position < block.size()) {
    const std::size_t feed = block.find('\n', position);
    std::string_view line = block.substr(position, feed == std::string_view::npos ? std::string_view::npos : feed - position);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t colon = line.find(':');
    // The first line without a colon ends the header; lines with other names are passed over.
    if (colon == std::string_view::npos) break;
    const std::string_view name = line.substr(0, colon);
    std::string_view value = line.substr(colon + 1);
    value = value.substr(0, value.find(':'));
    if (name == "StartFragment" || name == "EndFragment") {
      const auto offset = offset_value(value);
      // A malformed offset ends the scan, and whatever was set before it still applies.
      if (!offset) break;
      (name == "StartFragment" ? start : end) = *offset;
    }
    if (feed == std::string_view::npos) break;
    position = feed + 1;
  }
  // Together the first two tests keep start within the block too, so substr cannot throw.
  if (end < start || end > block.size() || inside_character(block, start) || inside_character(block, end)) return "";
  return std::string(block.substr(start, end - start));
}

std::string clipboard_html_text(std::string_view raw) {
  if (raw.size() > kClipboardLimit) return "";
  if (raw.size() >= 2) {
    const auto first = static_cast<unsigned char>(raw[0]);
    const auto second = static_cast<unsigned char>(raw[1]);
    if ((first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF)) {
      // FF FE marks little-endian order. The mark is cut off first, so header offsets are applied
      // to the converted text that follows it.
      auto text = utf16_to_utf8(raw.substr(2), first == 0xFF);
      return text ? html_fragment(*text) : "";
    }
  }
  return html_fragment(raw);
}

Result<nlohmann::json> read_rich_clipboard(CommandContext& context) {
  // Shared with the callback because a slow owner may answer after this command has given up and
  // returned; the late value then lands in a promise that still exists.
  auto answer = std::make_shared<std::promise<platform::ClipboardContents>>();
  auto future = answer->get_future();
  platform::Platform& platform = context.app.platform;
  platform.post_to_main([&platform, answer] {
    platform.read_clipboard_contents([answer](platform::ClipboardContents contents) { answer->set_value(std::move(contents)); });
  });
  nlohmann::json result{{"html", ""}, {"text", ""}};
  if (future.wait_for(kOwnerWait) != std::future_status::ready) return result;
  try {
    const platform::ClipboardContents contents = future.get();
    result["html"] = clipboard_html_text(contents.html);
    // The text ends at its first NUL; without one, find gives npos and all of it is kept.
    const std::string text = contents.text.substr(0, contents.text.find('\0'));
    // Judged apart from the HTML, so bad text does not cost the paste its HTML.
    result["text"] = is_valid_utf8(text) ? text : "";
  } catch (const std::future_error&) {
    // The event loop dropped the read while shutting down: nothing was read.
  }
  return result;
}

}  // namespace tarvo_slidora
