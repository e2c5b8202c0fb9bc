#include "core/json_nesting.h"

#include <gtest/gtest.h>

#include <string>

using tarvo_slidora::JsonNestingScan;

namespace {

// The verdict on `text` fed in pieces of `size` characters.
bool within(const std::string& text, std::size_t limit, std::size_t size) {
  JsonNestingScan scan(limit);
  bool fine = true;
  for (std::size_t at = 0; at < text.size(); at += size) fine = scan.feed(std::string_view(text).substr(at, size));
  return fine;
}

}  // namespace

// Texts are leapt over to their closing quote: brackets in them never count, an escaped quote or
// backslash does not end them, and the verdict is the same however the text is cut into pieces
// (between a backslash and what it escapes included).
TEST(JsonNestingScan, GivesOneVerdictHoweverTheTextIsCut) {
  const std::string media = std::string(70000, 'A') + "[[[{{{";
  const struct {
    std::string text;
    bool within;
  } cases[] = {
      {"[[[]]]", true},
      {"[[[[]]]]", false},
      {"{\"a\":\"" + media + "\",\"b\":[[]]}", true},
      {"{\"a\":\"" + media + "\",\"b\":[[[]]]}", false},
      {"[\"\\\"[[[[\\\\\",[[]]]", true},
      {"[\"\\\\\"[[[[]]]]]", false},
      {"[\"x\\\\\\\"[[[[\"]", true},
      {"]]]][[[]]]", true},
  };
  for (const auto& c : cases) {
    for (const std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{65536}, c.text.size()}) {
      EXPECT_EQ(within(c.text, 3, size), c.within) << c.text.substr(0, 40) << " in pieces of " << size;
    }
  }
}
