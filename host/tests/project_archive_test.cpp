/*
 * Feeds archives built in memory to the project reader, the entry digester, the decompress command
 * and the Base64 decoder, and compares the exact sentence each one answers. A case usually starts
 * from the entries of a valid project, adds, replaces or patches one thing, and passes the bytes
 * through a helper that turns success into an empty string, so accepted and refused archives fit
 * in one table. The sentences are part of what is tested: rewording one in the core fails these
 * cases. Sizes sit right at a limit or one past it, so a changed limit shows up here.
 */
#include <gtest/gtest.h>

#include <regex>

#include "command_fixture.h"
#include "core/codec.h"
#include "core/project_archive.h"
#include "zip_builder.h"

using tarvo_slidora::read_project_archive;
using tarvo_slidora::testing::build_zip;
using tarvo_slidora::testing::project_entries;
using tarvo_slidora::testing::ZipEntry;

namespace {

// Folds the result into one string: empty means accepted, otherwise it is the refusal, so a table
// can hold both outcomes in one column.
std::string check(const std::string& bytes) {
  auto status = read_project_archive(bytes);
  return status ? "" : status.error();
}

TEST(ProjectArchive, AcceptsWhatThePagesWrite) {
  EXPECT_EQ(check(build_zip(project_entries({{"media/a.png", "png"}, {"b.json", tarvo_slidora::testing::deflate_raw("{}"), 8}}))), "");
  std::vector<ZipEntry> many;
  // 4093 extra entries are the most that pass, and 4094 in the next tables fail: the three
  // documents of every project bring the total to 4096.
  for (int i = 0; i < 4093; ++i) many.push_back({"e/" + std::to_string(i), ""});
  EXPECT_EQ(check(build_zip(project_entries(many))), "");
}

// The ranges are where the pages' reader finds each entry, so a page can use a digest only for the
// very bytes it would hash; deflated, encrypted and short entries, and damaged directories, give none.
TEST(ProjectArchive, DigestsTheLargeStoredEntriesWhereTheyLie) {
  // Digests are asked for entries of at least 65536 bytes. The second text is exactly that long
  // and counts, while the entry named short is one byte below and does not.
  const std::string large(70000, 'a'), other(65536, 'b');
  const std::string bytes = build_zip({{"manifest.json", "{}"}, {"presentation.json", large}, {"short", std::string(65535, 'c')},
                                       {"packed", tarvo_slidora::testing::deflate_raw(large), 8, 0x0800, 70000},
                                       {"locked", other, 0, 0x0801}, {"media/film.webm", other}});
  // Six entries go in and two digests come out, in archive order: presentation.json, then
  // media/film.webm. The packed entry declares 70000 bytes but is deflated, and bit 0 of the
  // locked entry's flags marks it as encrypted.
  const auto digests = tarvo_slidora::stored_entry_digests(bytes, 65536);
  ASSERT_EQ(digests.size(), 2u);
  for (const auto& [digest, data] : {std::pair{digests[0], large}, std::pair{digests[1], other}}) {
    // Cutting the archive at the reported range must give back the entry's own data, which proves
    // that the offset skips the local header and the name.
    EXPECT_EQ(bytes.substr(digest.offset, digest.length), data);
    const auto expected = tarvo_slidora::sha256_of(data);
    EXPECT_EQ(digest.sha256, tarvo_slidora::hex_of(std::string_view(reinterpret_cast<const char*>(expected.data()), expected.size())));
  }
  // The end record takes 22 bytes, so cutting 30 removes it together with the tail of the
  // directory. The minimum of 1 makes sure that no entry is left out merely for being small.
  EXPECT_TRUE(tarvo_slidora::stored_entry_digests(bytes.substr(0, bytes.size() - 30), 1).empty());
  std::string lying = bytes;
  // The directory offset is a four-byte field 16 bytes into the 22-byte end record, so this is its
  // lowest byte.
  lying[bytes.size() - 6] = '\x7f';  // the directory's offset points into the entries
  EXPECT_TRUE(tarvo_slidora::stored_entry_digests(lying, 1).empty());
}

TEST(ProjectArchive, RefusesInOrder) {
  std::vector<ZipEntry> too_many;
  for (int i = 0; i < 4094; ++i) too_many.push_back({"e/" + std::to_string(i), ""});
  const std::string big(8, 'x');
  // Names are compared after a leading slash is dropped, which is why /x.json collides with
  // x.json. Required documents are looked for in a fixed order: with only presentation.json
  // present, manifest.json is the one reported. The size cases hold eight bytes of data each, so
  // the total must come from the declared sizes: 200 MiB plus 57 MiB is one MiB too many, and 128
  // plus 128 MiB plus one byte is just over.
  const struct {
    std::string bytes;
    const char* error;
  } cases[] = {
      {"not a zip archive at all", "invalid Zip archive: Invalid ZIP package."},
      {"", "invalid Zip archive: Invalid ZIP package."},
      {build_zip(project_entries(too_many)), "The project archive contains too many entries."},
      {build_zip(project_entries({{"a.json", "1"}, {"a.json", "2"}})), "Duplicate package entry: a.json"},
      {build_zip(project_entries({{"x.json", "1"}, {"/x.json", "2"}})), "Duplicate package entry: x.json"},
      {build_zip(project_entries({{"/presentation.json", "{}"}})), "Duplicate package entry: presentation.json"},
      {build_zip(project_entries({{"a/../b", "1"}})), "Unsafe package entry path."},
      {build_zip(project_entries({{"..\\evil", "1"}})), "Unsafe package entry path."},
      {build_zip(project_entries({{"./", "1"}})), "Invalid package entry name."},
      {build_zip(project_entries({{"secret", "1", 0, 0x0801}})), "unsupported Zip archive: Encrypted packages are unsupported."},
      {build_zip(project_entries({{"bz", "1", 12}})), "unsupported Zip archive: Unsupported ZIP compression."},
      {build_zip(project_entries({{"a", big, 8, 0x0800, 200u << 20}, {"b", big, 8, 0x0800, 57u << 20}})), "The expanded archive is too large."},
      {build_zip(project_entries({{"a", big, 8, 0x0800, 134217728u}, {"b", big, 8, 0x0800, 134217728u}, {"c", big, 8, 0x0800, 1u}})),
       "The expanded archive is too large."},
      {build_zip({{"manifest.json", "{}"}, {"presentation.json", "{}"}}), "Tarvo Slidora project is missing creation-evidence.json"},
      {build_zip({{"presentation.json", "{}"}}), "Tarvo Slidora project is missing manifest.json"},
  };
  for (const auto& c : cases) EXPECT_EQ(check(c.bytes), c.error);
  // One entry declaring more than the pages read passes: only the total counts here.
  EXPECT_EQ(check(build_zip(project_entries({{"big", big, 8, 0x0800, 134217729u}}))), "");
  // Exactly 256 MiB declared passes the total.
  EXPECT_EQ(check(build_zip(project_entries({{"a", big, 8, 0x0800, 134217728u}, {"b", big, 8, 0x0800, 134217722u}}))), "");
}

TEST(ProjectArchive, RefusesDocumentsNestedDeeperThanAnyThePagesWrite) {
  // Builds depth opening brackets, the inner text and as many closing ones, so the inner text's
  // own nesting adds to the depth.
  const auto nested = [](std::size_t depth, const std::string& inner = "") { return std::string(depth, '[') + inner + std::string(depth, ']'); };
  // Swaps the text of one required document and leaves the others valid. The name must match an
  // entry exactly, otherwise the archive stays unchanged and passes.
  const auto with_document = [](const char* name, const std::string& text) {
    auto entries = project_entries();
    for (auto& entry : entries) {
      if (entry.name == name) entry.data = text;
    }
    return build_zip(entries);
  };
  const std::string invalid = "Invalid Tarvo Slidora project package.";
  // The deepest accepted nesting is 256 levels. The manifest case mixes both kinds of bracket: 128
  // square, one curly, 128 square and one curly make 258, while counting square ones alone would
  // give 256 and let it through. The last case is not valid JSON and still passes, so only depth
  // is judged here.
  const struct {
    std::string bytes;
    std::string error;
  } cases[] = {
      {with_document("presentation.json", nested(100000)), invalid},
      {with_document("manifest.json", nested(128, "{\"a\":" + nested(128, "{}") + "}")), invalid},
      {with_document("creation-evidence.json", nested(257)), invalid},
      {with_document("presentation.json", nested(256)), ""},
      // Brackets inside texts, escaped quotes included, are no nesting; unbalanced closers take nothing away.
      {with_document("presentation.json", "{\"a\":\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"}"), ""},
      {with_document("presentation.json", "]]]]" + nested(256)), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(check(c.bytes), c.error);
}

// Each kind of damage is named with the sentence the pages' reader gives for it, after the reader's prefix.
TEST(ProjectArchive, NamesTheDamageOfABrokenArchive) {
  const std::string good = build_zip(project_entries({{"media/photo.jpg", std::string(300, 'p')}}));
  // The end record is 22 bytes long when the archive has no comment, so it starts here.
  const std::size_t end = good.size() - 22;
  // Finds the first directory record by its signature. This holds as long as no entry data
  // contains the same four bytes.
  const std::size_t directory = good.find(std::string("PK\x01\x02", 4));
  // A name follows the 30 fixed bytes of its local header, and the first occurrence of the name is
  // the one in that header.
  const std::size_t photo = good.find("media/photo.jpg") - 30;  // its local header
  // Overwrites bytes in a copy and never changes the length, so the other offsets stay valid.
  // Passing an already patched archive as the base stacks two patches.
  const auto with = [&](std::size_t at, const std::string& bytes, std::string base = "") {
    return (base.empty() ? std::string(good) : base).replace(at, bytes.size(), bytes);
  };
  const auto le32 = [](std::uint32_t value) { std::string out; tarvo_slidora::testing::put32(out, value); return out; };
  // The second occurrence of the name, searched from the directory on, follows the 46 fixed bytes
  // of its directory record.
  const std::size_t photo_record = good.find("media/photo.jpg", directory) - 46;
  // The offsets are those of the ZIP format. For the entry running past the end, the compressed
  // size is patched in both the local header and the directory record, so the two agree and the
  // length itself is the damage.
  const struct {
    const char* damage;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"cut inside its end record", good.substr(0, good.size() - 1), "invalid Zip archive: Invalid ZIP package."},
      {"cut inside the photo", good.substr(0, photo + 100), "invalid Zip archive: Invalid ZIP package."},
      {"directory offset one byte late", with(end + 16, le32(directory + 1)), "invalid Zip archive: Damaged ZIP directory."},
      {"directory offset past the end", with(end + 16, le32(good.size() + 100)), "invalid Zip archive: Damaged ZIP directory."},
      {"more entries counted than recorded", with(end + 8, "\x05\x00\x05\x00"), "invalid Zip archive: Damaged ZIP directory."},
      {"a local header without its signature", with(photo, "PK\x09\x09"), "invalid Zip archive: Damaged ZIP local header: media/photo.jpg"},
      {"a local header naming another method", with(photo + 8, "\x08"), "invalid Zip archive: Damaged ZIP local header: media/photo.jpg"},
      {"a local header with another checksum", with(photo + 14, "\xff"), "invalid Zip archive: Damaged ZIP local header: media/photo.jpg"},
      {"a record pointing past the end", with(photo_record + 42, le32(good.size() + 10)), "invalid Zip archive: Damaged ZIP local header: media/photo.jpg"},
      {"an entry running past the end", with(photo_record + 20, le32(0x7fff0000), with(photo + 18, le32(0x7fff0000))),
       "invalid Zip archive: Truncated ZIP entry: media/photo.jpg"},
      {"spread over two disks", with(end + 4, "\x01\x00\x01\x00"), "unsupported Zip archive: ZIP archives spread over several disks are unsupported."},
  };
  // The unpatched archive has to pass first, otherwise the refusals below could have a cause other
  // than the patch.
  ASSERT_EQ(check(good), "");
  for (const auto& c : cases) EXPECT_EQ(check(c.bytes), c.error) << c.damage;
}

// Whatever the damage, the refusal is one of the project's sentences, never the reader's own wording.
TEST(ProjectArchive, EveryRefusalOfADamagedArchiveIsOneOfItsSentences) {
  // Matched against the whole error text, so a known sentence with anything extra before or after
  // it fails too. A new refusal in the reader needs its sentence added here.
  const std::regex sentence(
      "invalid Zip archive: (Invalid ZIP package\\.|Damaged ZIP directory\\.|Damaged ZIP local header: .+|Truncated ZIP entry: .+)|"
      "unsupported Zip archive: (Unsupported ZIP compression\\.|Encrypted packages are unsupported\\.|"
      "ZIP archives spread over several disks are unsupported\\.)|"
      "(Duplicate package entry|Tarvo Slidora project is missing) .+|Invalid package entry name\\.|Unsafe package entry path\\.|"
      "The project archive contains too many entries\\.|The expanded archive is too large\\.|Invalid Tarvo Slidora project package\\.");
  const std::string good = build_zip(project_entries({{"media/a.png", "png"}, {"b.json", tarvo_slidora::testing::deflate_raw("{}"), 8}}));
  std::vector<std::string> damaged;
  // Tries every proper prefix, the empty one included, and then four values at every position: an
  // archive of 500 bytes gives 500 + 2000 damaged copies.
  for (std::size_t length = 0; length < good.size(); ++length) damaged.push_back(good.substr(0, length));
  for (std::size_t at = 0; at < good.size(); ++at) {
    for (const char value : {'\x00', '\x01', '\x7f', '\xff'}) {
      damaged.push_back(good);
      damaged.back()[at] = value;
    }
  }
  for (const auto& bytes : damaged) {
    const std::string error = check(bytes);
    // An empty error is allowed because a byte may already hold the value written to it, or may
    // lie in a field that the reader does not check.
    EXPECT_TRUE(error.empty() || std::regex_match(error, sentence)) << error;
  }
}

class Decompress : public tarvo_slidora::testing::CommandFixture {
 protected:
  // Goes through the command as a page would, with the raw deflate stream sent as Base64 text and
  // the declared size beside it.
  tarvo_slidora::testing::Outcome inflate(const std::string& stream, std::uint64_t size) {
    return call("decompress_package_entry", {{"encoded", tarvo_slidora::base64_encode(stream)}, {"size", size}});
  }
};

TEST_F(Decompress, InflatesExactlyTheDeclaredSize) {
  const std::string data = "0123456789";
  const std::string stream = tarvo_slidora::testing::deflate_raw(data);
  EXPECT_EQ(inflate(stream, 10).value, tarvo_slidora::base64_encode(data));
  // Bytes after the end of the deflate stream are ignored, and the size is still met.
  EXPECT_EQ(inflate(stream + "trailing", 10).value, tarvo_slidora::base64_encode(data));
  EXPECT_EQ(inflate(tarvo_slidora::testing::deflate_raw(""), 0).value, "");
  // One byte too few or too many is refused alike, and a stream cut in half counts as a wrong
  // size, not as corruption. The last size is 128 MiB plus one byte and gets its own sentence,
  // although the stream itself is fine.
  const struct {
    std::string stream;
    std::uint64_t size;
    const char* error;
  } cases[] = {
      {stream, 9, "Damaged archive entry size."},
      {stream, 11, "Damaged archive entry size."},
      {stream.substr(0, stream.size() / 2), 10, "Damaged archive entry size."},
      {std::string("\x07\x00", 2), 1, "corrupt deflate stream"},  // block type 3 is reserved
      {stream, 134217729, "The project archive entry is too large."},
  };
  for (const auto& c : cases) EXPECT_EQ(inflate(c.stream, c.size).error, c.error);
  // The symbol is given as its character code and its position: 33 is the exclamation mark, third
  // in the text.
  EXPECT_EQ(call("decompress_package_entry", {{"encoded", "AA!A"}, {"size", 1}}).error, "Invalid symbol 33, offset 2.");
}

TEST_F(Decompress, ASmallStreamCannotExpandPastTheLimit) {
  // The stream really holds 16 MiB of zeros while only 1000 bytes are declared. The answer is the
  // same sentence as for a single byte too many.
  const std::string stream = tarvo_slidora::testing::deflate_raw(std::string(16 << 20, '\0'));
  EXPECT_EQ(inflate(stream, 1000).error, "Damaged archive entry size.");
}

TEST(Base64, DecoderFaults) {
  // A null error marks text that must decode. In QR== the R stands for 010001, but a single byte
  // uses only its first two bits, so the leftover 1 is refused instead of dropped. One symbol
  // alone carries six bits, too few for a byte, hence the length error for Q.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"QUJD", nullptr}, {"QUI=", nullptr}, {"QQ==", nullptr}, {"", nullptr},
      {"QUJ", "Invalid padding"}, {"Q", "Invalid input length."}, {"QR==", "Invalid last symbol 82, offset 1."},
      {"QQ=A", "Invalid symbol 61, offset 2."}, {"QUJD====", "Invalid symbol 61, offset 4."},
  };
  for (const auto& c : cases) {
    auto decoded = tarvo_slidora::base64_decode(c.text);
    if (!c.error) {
      ASSERT_TRUE(decoded) << c.text;
      // Encoding the result again must give the same text, so each accepted text is the one
      // canonical form of its bytes.
      EXPECT_EQ(tarvo_slidora::base64_encode(decoded.value()), c.text);
    } else {
      ASSERT_FALSE(decoded) << c.text;
      EXPECT_EQ(decoded.error(), c.error) << c.text;
    }
  }
}

}  // namespace
