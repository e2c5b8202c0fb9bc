// How deep the lists and objects of a JSON text go, counted as the text streams past: a project whose
// documents nest deeper than any this program writes is refused before anything parses or walks it.
#pragma once

#include <cstddef>
#include <string_view>

namespace tarvo_slidora {

// The deepest nesting a project's JSON entries may have; the pages apply the same bound.
inline constexpr std::size_t kJsonNestingLimit = 256;

class JsonNestingScan {
 public:
  explicit JsonNestingScan(std::size_t limit) : limit_(limit) {}

  // Reads the next piece of the text; false once some list or object lies deeper than the limit.
  // Brackets inside JSON texts do not count; pieces may split a text or an escape anywhere.
  bool feed(std::string_view piece);

 private:
  std::size_t limit_;
  std::size_t depth_ = 0;
  bool in_string_ = false;
  bool escaped_ = false;
  bool too_deep_ = false;
};

}  // namespace tarvo_slidora
