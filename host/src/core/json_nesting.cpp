#include "json_nesting.h"

#include <cstring>

namespace tarvo_slidora {

namespace {

// Inside a text only a quote or a backslash matters; a project's texts are mostly media in Base64,
// megabytes long, so the scan leaps to the next of them instead of stepping through every character.
std::size_t next_quote_or_backslash(std::string_view piece, std::size_t from) {
  const char* start = piece.data() + from;
  const std::size_t length = piece.size() - from;
  const auto* quote = static_cast<const char*>(std::memchr(start, '"', length));
  const std::size_t before_quote = quote ? static_cast<std::size_t>(quote - start) : length;
  const auto* backslash = static_cast<const char*>(std::memchr(start, '\\', before_quote));
  return from + (backslash ? static_cast<std::size_t>(backslash - start) : before_quote);
}

}  // namespace

bool JsonNestingScan::feed(std::string_view piece) {
  for (std::size_t at = 0; at < piece.size() && !too_deep_; ++at) {
    if (in_string_ && !escaped_) {
      at = next_quote_or_backslash(piece, at);
      if (at == piece.size()) break;
    }
    const char c = piece[at];
    if (in_string_) {
      if (escaped_) {
        escaped_ = false;
      } else if (c == '\\') {
        escaped_ = true;
      } else if (c == '"') {
        in_string_ = false;
      }
    } else if (c == '"') {
      in_string_ = true;
    } else if (c == '[' || c == '{') {
      too_deep_ = ++depth_ > limit_;
    } else if ((c == ']' || c == '}') && depth_ > 0) {
      --depth_;
    }
  }
  return !too_deep_;
}

}  // namespace tarvo_slidora
