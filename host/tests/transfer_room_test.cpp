// What waits for a window is bounded by its bytes and its age, not by a count: any number of a
// window's transfers arrive, one past its room is refused with the sentence on every road while all
// that waits stays, and what nobody came for in time goes, with its file, and gives its room back.
#include <sys/mman.h>
#include <unistd.h>

#include "command_fixture.h"
#include "core/byte_transfers.h"
#include "core/codec.h"
#include "zip_builder.h"

using tarvo_slidora::ByteTransfers;
using tarvo_slidora::kBytesUnavailable;
using tarvo_slidora::kBytesWaiting;
using tarvo_slidora::kHostBytesLimit;
using tarvo_slidora::kPendingAge;
using tarvo_slidora::kPendingBytesPerWindow;
using tarvo_slidora::TransferDirection;
using tarvo_slidora::UniqueFd;
using tarvo_slidora::platform::DescriptorCall;
using tarvo_slidora::platform::DescriptorReply;
using Step = DescriptorCall::Step;

namespace {

// A memory file of `size` bytes that takes no memory: the room counts the bytes a transfer holds.
UniqueFd sparse_file(std::uint64_t size) {
  UniqueFd file(::memfd_create("tarvo-room-test", MFD_CLOEXEC));
  EXPECT_EQ(::ftruncate(file.get(), static_cast<off_t>(size)), 0);
  return file;
}

class TransferRoom : public tarvo_slidora::testing::CommandFixture {
 protected:
  tarvo_slidora::platform::BytesReply request(const std::string& method, const std::string& token, std::string body = "") {
    return tarvo_slidora::answer_bytes_request(app, {"main", method, token, std::move(body)});
  }
  DescriptorReply ask(Step step, const std::string& token, std::uint64_t size = 0, std::uint64_t offset = 0) {
    return tarvo_slidora::answer_descriptor_request(app, DescriptorCall{"main", step, token, size, true, offset, std::nullopt});
  }
  // Writes `bytes` at `offset` of the send's descriptor and reports them as its next piece.
  DescriptorReply piece(const DescriptorReply& opened, const std::string& bytes, std::uint64_t offset) {
    EXPECT_EQ(::pwrite(opened.fd.get(), bytes.data(), bytes.size(), static_cast<off_t>(offset)), static_cast<ssize_t>(bytes.size()));
    return ask(Step::Piece, opened.token, bytes.size(), offset);
  }
  ByteTransfers& transfers = states.editor.byte_transfers;
};

TEST_F(TransferRoom, EveryTransferOfOneWindowArrivesHoweverManyWait) {
  constexpr int kEach = 8;
  std::vector<std::string> posted, offered;
  std::vector<DescriptorReply> sends;
  // Posted over the asset origin, put up by commands and sent through descriptors, all waiting at once.
  for (int index = 0; index < kEach; ++index) {
    const auto reply = request("POST", "", "posted " + std::to_string(index));
    ASSERT_EQ(reply.status, 200) << reply.body;
    posted.push_back(reply.body);
    offered.push_back(transfers.put("main", TransferDirection::ToPage, "offered " + std::to_string(index)).value());
    sends.push_back(ask(Step::Send, "", 6));
    ASSERT_EQ(sends.back().error, "");
  }
  for (int index = 0; index < kEach; ++index) {
    const std::string number = std::to_string(index);
    EXPECT_EQ(transfers.take("main", TransferDirection::FromPage, posted[index]).value(), "posted " + number);
    EXPECT_EQ(request("GET", offered[index]).body, "offered " + number);
    ASSERT_EQ(piece(sends[index], "sent " + number, 0).error, "");
    const DescriptorReply sent = ask(Step::Sent, sends[index].token);
    ASSERT_EQ(sent.error, "") << "send " << index;
    EXPECT_EQ(transfers.take("main", TransferDirection::FromPage, sent.token).value(), "sent " + number);
  }
}

TEST_F(TransferRoom, PastItsRoomAWindowIsRefusedWithTheSentenceAndKeepsAllThatWaits) {
  // A package put up for the page and a save under way, each of the largest size, fill the room.
  const std::string package = transfers.put_file("main", sparse_file(kHostBytesLimit)).value();
  const DescriptorReply save = ask(Step::Send, "", kHostBytesLimit);
  ASSERT_EQ(save.error, "");

  const std::string deflated = tarvo_slidora::testing::deflate_raw("entry");
  const std::vector<std::pair<std::string, std::string>> roads = {
      {"a post", request("POST", "", "x").body},
      {"a send", ask(Step::Send, "", 1).error},
      {"a command's answer", call("decompress_package_entry", {{"encoded", tarvo_slidora::base64_encode(deflated)}, {"size", 5}, {"bytesByToken", true}}).error},
  };
  for (const auto& [road, refusal] : roads) EXPECT_EQ(refusal, kBytesWaiting) << road;
  EXPECT_TRUE(transfers.put("slidora-preview", TransferDirection::ToPage, "x")) << "another window has a room of its own";

  // Nothing that waited went to make room, and the send ends well: its room was taken when it opened.
  ASSERT_EQ(::ftruncate(save.fd.get(), static_cast<off_t>(kHostBytesLimit)), 0);
  ASSERT_EQ(ask(Step::Piece, save.token, kHostBytesLimit).error, "");
  const DescriptorReply saved = ask(Step::Sent, save.token);
  ASSERT_EQ(saved.error, "");
  const auto handed = transfers.pass_on("main", saved.token, "slidora-preview", kHostBytesLimit);
  ASSERT_TRUE(handed) << handed.error();
  EXPECT_EQ(handed.value().second, kHostBytesLimit);
  const auto fetched = transfers.hand_to_page("main", package);
  ASSERT_TRUE(fetched) << fetched.error();
  EXPECT_EQ(fetched.value().size, kHostBytesLimit);

  EXPECT_EQ(request("POST", "", "x").status, 200) << "the room is free again once its bytes are taken";
}

TEST_F(TransferRoom, WhatNobodyCameForInTimeGoesWithItsFileAndGivesItsRoomBack) {
  auto now = std::chrono::steady_clock::time_point{};
  ByteTransfers aged([&now] { return now; });
  const auto temporary_files = [this] { return std::distance(std::filesystem::directory_iterator(work), {}); };
  const std::string forgotten = aged.put("main", TransferDirection::FromPage, "forgotten").value();
  auto staged = tarvo_slidora::StagedFile::create(work.string());
  ASSERT_TRUE(staged);
  ASSERT_TRUE(aged.open_send("main", 8, std::move(staged.value()), "session"));
  EXPECT_EQ(temporary_files(), 1);
  // A send still taking pieces is awaited however long it has been open.
  auto slow = aged.open_send("main", 8, std::nullopt, "");
  ASSERT_TRUE(slow);
  // The rest of the room but 32 bytes.
  const std::string filler = aged.put_file("main", sparse_file(kPendingBytesPerWindow - 9 - 8 - 8 - 32)).value();

  now += kPendingAge - std::chrono::minutes(1);
  EXPECT_EQ(aged.put("main", TransferDirection::FromPage, std::string(64, 'x')).error(), kBytesWaiting) << "nothing is too old yet";
  ASSERT_EQ(::pwrite(slow.value().fd.get(), "slow", 4, 0), 4);
  ASSERT_TRUE(aged.add_piece("main", slow.value().id, 0, 4));

  now += std::chrono::minutes(2);
  const auto fresh = aged.put("main", TransferDirection::FromPage, std::string(64, 'x'));
  ASSERT_TRUE(fresh) << "the room of what went is free: " << fresh.error();
  EXPECT_EQ(aged.take("main", TransferDirection::FromPage, forgotten).error(), kBytesUnavailable);
  EXPECT_EQ(aged.hand_to_page("main", filler).error(), kBytesUnavailable);
  EXPECT_EQ(temporary_files(), 0) << "the staged send went with its file";

  ASSERT_EQ(::pwrite(slow.value().fd.get(), " end", 4, 4), 4);
  ASSERT_TRUE(aged.add_piece("main", slow.value().id, 4, 4));
  const auto sent = aged.finish_send("main", slow.value().id, true);
  ASSERT_TRUE(sent) << sent.error();
  EXPECT_EQ(aged.take("main", TransferDirection::FromPage, sent.value()).value(), "slow end");
}

}  // namespace
