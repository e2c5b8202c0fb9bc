// Bytes between page and host without Base64: the same bytes reach the file and come back to the
// page on both roads, and a token works once, for its own window and direction only.
#include <random>

#include "command_fixture.h"
#include "core/byte_transfers.h"
#include "core/codec.h"
#include "core/project_archive.h"
#include "core/project_files.h"
#include "zip_builder.h"

using nlohmann::json;
using tarvo_slidora::answer_bytes_request;
using tarvo_slidora::TransferDirection;
using tarvo_slidora::testing::build_zip;
using tarvo_slidora::testing::CommandFixture;
using tarvo_slidora::testing::project_entries;

namespace {

// The fixed seed makes equal sizes give equal bytes in each run, so a failure can be repeated.
std::string noise(std::size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (auto& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

std::string every_byte_value() {
  std::string bytes;
  for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
  return bytes;
}

// Sends page requests straight to answer_bytes_request under a chosen window label: a POST hands
// bytes over, a GET fetches them by token. Commands run on the same app, so a token gained on one
// side can be used on the other.
class ByteRoads : public CommandFixture {
 protected:
  tarvo_slidora::platform::BytesReply request(const std::string& window, const std::string& method, const std::string& token,
                                              std::string body = "") {
    return answer_bytes_request(app, {window, method, token, std::move(body)});
  }
  // The target is a pdf whatever bytes the test then writes. Each write below asks for a new
  // token.
  std::string save_token(const std::string& name) {
    return tarvo_slidora::settle_save_target(states.editor, "pdf", (work / name).string()).value()["token"];
  }
};

TEST_F(ByteRoads, BothRoadsWriteAndReadTheSameBytes) {
  const std::string archive = build_zip(project_entries({{"media/noise.bin", noise(3 << 20)}}));
  const std::vector<std::pair<const char*, std::string>> table = {
      {"empty", ""}, {"every byte value", every_byte_value()}, {"3 MiB of noise", noise(3 << 20)}, {"a project archive", archive}};
  for (const auto& [name, bytes] : table) {
    SCOPED_TRACE(name);
    const auto base64 = call("write_project", {{"token", save_token("base64.pdf")}, {"bytesBase64", tarvo_slidora::base64_encode(bytes)}});
    // A successful POST answers with the token as its body, so the status is checked before that
    // body is passed on.
    const auto posted = request("main", "POST", "", bytes);
    ASSERT_EQ(posted.status, 200) << posted.body;
    const auto by_token = call("write_project", {{"token", save_token("token.pdf")}, {"bytesBase64", ""}, {"bytesToken", posted.body}});
    ASSERT_TRUE(base64.ok) << base64.error;
    ASSERT_TRUE(by_token.ok) << by_token.error;
    // Each file is compared with the source bytes and not with the other file, so a fault common
    // to both roads shows as well.
    EXPECT_EQ(read_file(work / "base64.pdf"), bytes);
    EXPECT_EQ(read_file(work / "token.pdf"), bytes);

    // The same bytes as a compressed archive entry, inflated on both roads.
    const std::string deflated = tarvo_slidora::testing::deflate_raw(bytes);
    // The size sent along is that of the inflated bytes, not of the deflated ones.
    const auto inflated_base64 = call("decompress_package_entry", {{"encoded", tarvo_slidora::base64_encode(deflated)}, {"size", bytes.size()}});
    // Tokens go both ways here: encodedToken carries the deflated bytes in, and bytesByToken asks
    // for the result as an entryToken, to be fetched by GET.
    const auto inflated_token = call("decompress_package_entry", {{"encoded", ""}, {"size", bytes.size()},
                                                                  {"encodedToken", request("main", "POST", "", deflated).body}, {"bytesByToken", true}});
    ASSERT_TRUE(inflated_base64.ok && inflated_token.ok) << inflated_base64.error << inflated_token.error;
    EXPECT_EQ(tarvo_slidora::base64_decode(inflated_base64.value.get<std::string>()).value(), bytes);
    EXPECT_EQ(request("main", "GET", inflated_token.value["entryToken"]).body, bytes);
  }

  write_file(work / "Talk.tslid", archive);
  const auto opened_base64 = tarvo_slidora::open_project_target(states.editor, (work / "Talk.tslid").string());
  // Naming a window selects the token road; the package is then offered to that window, hence the
  // GET from "main" below.
  const auto opened_token = tarvo_slidora::open_project_target(states.editor, (work / "Talk.tslid").string(), "main");
  ASSERT_TRUE(opened_base64 && opened_token);
  EXPECT_FALSE(opened_token.value().contains("packageBase64"));
  // The large entry's digest, taken beside the file's own, names the range the page reads.
  const auto entry_digests = tarvo_slidora::stored_entry_digests(archive, 1 << 16);
  // Of the archive's entries just the 3145728 bytes of noise pass the threshold of 65536.
  ASSERT_EQ(entry_digests.size(), 1u);
  EXPECT_EQ(opened_token.value()["rangeDigests"], tarvo_slidora::range_digests_json(entry_digests));
  EXPECT_EQ(opened_token.value()["path"], opened_base64.value()["path"]);
  const auto fetched = request("main", "GET", opened_token.value()["packageToken"]);
  EXPECT_EQ(fetched.status, 200);
  EXPECT_EQ(fetched.body, tarvo_slidora::base64_decode(opened_base64.value()["packageBase64"].get<std::string>()).value());
  EXPECT_EQ(fetched.body, archive);
}

// The token road checks the archive as the Base64 road does: a damaged one is refused there with the
// very sentence the Base64 road gives, whether or not it holds an entry large enough to hash.
TEST_F(ByteRoads, ADamagedProjectIsRefusedAlikeOnBothRoads) {
  // At 131072 bytes this is twice the digest threshold of the test above, so the last two cases
  // hold an entry large enough to hash and the first does not.
  const tarvo_slidora::testing::ZipEntry large{"media/picture.bin", noise(1 << 17)};
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"not an archive", noise(4096)},
      {"a document missing", build_zip({{"manifest.json", "{}"}, {"creation-evidence.json", "{}"}, large})},
      {"a document nested too deeply", build_zip({{"manifest.json", "{}"}, {"presentation.json", std::string(100000, '[')}, {"creation-evidence.json", "{}"}, large})},
  };
  for (const auto& [what, bytes] : cases) {
    write_file(work / "Damaged.tslid", bytes);
    const auto by_base64 = tarvo_slidora::open_project_target(states.editor, (work / "Damaged.tslid").string());
    const auto by_token = tarvo_slidora::open_project_target(states.editor, (work / "Damaged.tslid").string(), "main");
    ASSERT_FALSE(by_base64) << what;
    ASSERT_FALSE(by_token) << what;
    // The wording itself is left open; what counts is that both roads agree on it.
    EXPECT_EQ(by_token.error(), by_base64.error()) << what;
  }
}

// Refused attempts must not use the token up: after a GET in the wrong direction and a take by
// another window, the write still succeeds.
TEST_F(ByteRoads, ATokenServesOnceItsOwnWindowAndDirection) {
  const std::string token = request("main", "POST", "", "bytes").body;
  // A page cannot fetch what it posted, nor another window use it.
  EXPECT_EQ(request("main", "GET", token).status, 404);
  EXPECT_EQ(states.editor.byte_transfers.take("slidora-preview", TransferDirection::FromPage, token).error(),
            tarvo_slidora::kBytesUnavailable);
  const auto written = call("write_project", {{"token", save_token("Out.pdf")}, {"bytesBase64", ""}, {"bytesToken", token}});
  ASSERT_TRUE(written.ok) << written.error;
  EXPECT_EQ(read_file(work / "Out.pdf"), "bytes");
  // The save token is new here, so what fails is the bytes token, spent by the first write.
  EXPECT_EQ(call("write_project", {{"token", save_token("Out.pdf")}, {"bytesBase64", ""}, {"bytesToken", token}}).error,
            "The transferred bytes are no longer available.");

  // The reverse case: these bytes are meant for slidora-preview, and the refused fetch from main
  // leaves them there for it.
  const std::string offered = states.editor.byte_transfers.put("slidora-preview", TransferDirection::ToPage, "payload").value();
  EXPECT_EQ(request("main", "GET", offered).status, 404);
  EXPECT_EQ(request("slidora-preview", "GET", offered).body, "payload");
  EXPECT_EQ(request("slidora-preview", "GET", offered).status, 404) << "fetched twice";
}

TEST_F(ByteRoads, RefusedRequests) {
  const auto stranger = request("", "POST", "", "bytes");
  EXPECT_EQ(stranger.status, 403);
  // One byte above the limit, the smallest body that must be refused for its size.
  const auto oversized = request("main", "POST", "", std::string(tarvo_slidora::kHostBytesLimit + 1, 'x'));
  EXPECT_EQ(oversized.status, 413);
  EXPECT_EQ(oversized.body, "The file exceeds 256 MB.");
  EXPECT_EQ(request("main", "PUT", "", "bytes").status, 405);
  // A GET without a token is answered like a wrong method, with 405, while an unknown token gets
  // the same sentence as a spent one.
  EXPECT_EQ(request("main", "GET", "").status, 405);
  EXPECT_EQ(request("main", "GET", "no-such-token").body, "The transferred bytes are no longer available.");
}

}  // namespace
