/*
 * Checks how clipboard HTML is reduced to the fragment that was copied. html_fragment cuts a block
 * by the byte offsets in its header, clipboard_html_text turns raw clipboard bytes into UTF-8, and
 * the read_rich_clipboard command answers the fragment together with the plain text. with_header
 * builds blocks with true offsets for both the cutting test and the command test. The command test
 * loads the fake platform's clipboard before it calls.
 */
#include <gtest/gtest.h>

#include "command_fixture.h"
#include "core/rich_clipboard.h"

using tarvo_slidora::clipboard_html_text;
using tarvo_slidora::html_fragment;

namespace {

// A clipboard block with the header other programs write: offsets counted from the block's start.
std::string with_header(const std::string& fragment, const char* separator) {
  const std::string before = "<html><body><!--StartFragment-->";
  const std::string after = "<!--EndFragment--></body></html>";
  // Ten zeros hold each place, so the header's length is final before the offsets are known.
  // StartHTML and EndHTML stay zero.
  std::string header = std::string("Version:0.9") + separator + "StartHTML:0000000000" + separator + "EndHTML:0000000000" +
                       separator + "StartFragment:0000000000" + separator + "EndFragment:0000000000" + separator;
  // With "\n" the header is 100 bytes and the opening markup 32, so the fragment starts at 132.
  const std::size_t start = header.size() + before.size();
  const std::size_t end = start + fragment.size();
  auto set = [&](const std::string& name, std::size_t value) {
    const std::string digits = std::to_string(value);
    // Overwrites the last digits of the ten, so 132 becomes 0000000132 and nothing shifts.
    const std::size_t at = header.find(name + ":") + name.size() + 1;
    header.replace(at + 10 - digits.size(), digits.size(), digits);
  };
  set("StartFragment", start);
  set("EndFragment", end);
  return header + before + fragment + after;
}

TEST(RichClipboard, CutsTheFragmentByItsHeader) {
  const std::string fragment = "<b>Zdravo čćžšđ</b>";
  EXPECT_EQ(html_fragment(with_header(fragment, "\r\n")), fragment);
  EXPECT_EQ(html_fragment(with_header(fragment, "\n")), fragment);

  // The end offset is exclusive: 2 to 7 of "Version:1" is "rsion". In the rows with "čć" the
  // header takes 32 bytes and each letter two, so 32 to 34 is "č", while 33 or an end at 33 splits
  // it.
  const struct {
    std::string block;
    std::string expected;
  } cases[] = {
      // No offsets: the whole block, header and all.
      {"<p>plain</p>", "<p>plain</p>"},
      {"Version:1\nStartFragment:+2\nEndFragment:+7\n", "rsion"},
      {"StartFragment:3\r\nEndFragment:7\r\n", "rtFr"},
      // A value that breaks the rules ends the scan; offsets found before it stay.
      {"StartFragment:2\nEndFragment:+\nrest", "artFragment:2\nEndFragment:+\nrest"},
      {"StartFragment:\nEndFragment:3\n", "StartFragment:\nEndFragment:3\n"},
      {"StartFragment: 12\nEndFragment:3\n", "StartFragment: 12\nEndFragment:3\n"},
      {"StartFragment:-1\n", "StartFragment:-1\n"},
      {"StartFragment:99999999999999999999999\nEndFragment:3\n", "StartFragment:99999999999999999999999\nEndFragment:3\n"},
      // A line without a colon ends the scan.
      {"Version 1\nStartFragment:2\n", "Version 1\nStartFragment:2\n"},
      // Offsets beyond the data, reversed, or inside a character give nothing.
      {"EndFragment:999\n", ""},
      {"StartFragment:10\nEndFragment:5\n", ""},
      {"StartFragment:33\nEndFragment:35\nčć", ""},
      {"StartFragment:32\nEndFragment:34\nčć", "č"},
      {"StartFragment:32\nEndFragment:33\nčć", ""},
      // Not UTF-8 at all.
      {"StartFragment:0\n\xff\xfe", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(html_fragment(c.block), c.expected) << c.block;
}

TEST(RichClipboard, ConvertsUtf16WithAByteOrderMark) {
  // The length is given because the text holds zero bytes: two for the mark and six UTF-16 units,
  // the last two a surrogate pair.
  const std::string little("\xff\xfe<\0p\0>\0\x0d\x01\x3d\xd8\x4b\xdc", 14);  // "<p>č👋"
  EXPECT_EQ(clipboard_html_text(little), "<p>č👋");
  const std::string big("\xfe\xff\0<\0p\0>", 8);
  EXPECT_EQ(clipboard_html_text(big), "<p>");
  EXPECT_EQ(clipboard_html_text(std::string("\xff\xfe\x3d\xd8", 4)), "");  // a lone high surrogate
  EXPECT_EQ(clipboard_html_text(std::string("\xff\xfe<", 3)), "");          // an odd length
  EXPECT_EQ(clipboard_html_text("<i>x</i>"), "<i>x</i>");
}

class ReadRichClipboard : public tarvo_slidora::testing::CommandFixture {};

TEST_F(ReadRichClipboard, AnswersTheFragmentAndTheText) {
  platform.clipboard_html = with_header("<i>copied</i>", "\r\n");
  // Ten bytes with a zero after "Plain"; the answered text stops there.
  platform.clipboard = std::string("Plain\0tail", 10);
  auto outcome = call("read_rich_clipboard");
  ASSERT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(outcome.value, (nlohmann::json{{"html", "<i>copied</i>"}, {"text", "Plain"}}));

  // An empty clipboard succeeds with two empty strings.
  platform.clipboard_html = "";
  platform.clipboard = "";
  EXPECT_EQ(call("read_rich_clipboard").value, (nlohmann::json{{"html", ""}, {"text", ""}}));
}

}  // namespace
