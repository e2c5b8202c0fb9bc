// The web process extension's road: a descriptor serves one transfer of one window, the bytes of a
// save go straight into the temporary file beside the destination, each piece of a send is checked as
// it is reported, and a transfer that is abandoned or refused leaves no temporary file behind.
#include <unistd.h>

#include "command_fixture.h"
#include "core/byte_transfers.h"
#include "core/project_files.h"
#include "zip_builder.h"

using nlohmann::json;
using tarvo_slidora::kBytesShort;
using tarvo_slidora::kBytesUnavailable;
using tarvo_slidora::kPieceOutOfOrder;
using tarvo_slidora::kPiecePastSize;
using tarvo_slidora::kRewriteUnsent;
using tarvo_slidora::TransferDirection;
using tarvo_slidora::platform::DescriptorCall;
using tarvo_slidora::platform::DescriptorReply;
using Step = DescriptorCall::Step;

namespace {

class DescriptorRoad : public tarvo_slidora::testing::CommandFixture {
 protected:
  DescriptorReply ask(const std::string& window, Step step, const std::string& token, std::uint64_t size = 0, bool written = true,
                      std::uint64_t offset = 0, std::optional<std::uint64_t> held = std::nullopt) {
    return tarvo_slidora::answer_descriptor_request(app, DescriptorCall{window, step, token, size, written, offset, held});
  }
  // Writes `bytes` at `offset` into the send's descriptor and reports them as its next piece, as the
  // extension does; answers the report's reply.
  DescriptorReply piece(const DescriptorReply& opened, const std::string& bytes, std::uint64_t offset) {
    EXPECT_EQ(::pwrite(opened.fd.get(), bytes.data(), bytes.size(), static_cast<off_t>(offset)), static_cast<ssize_t>(bytes.size()));
    return ask("main", Step::Piece, opened.token, bytes.size(), true, offset);
  }
  // Sends `bytes` in one piece, for the save of `session` when it is given; answers the report's reply.
  DescriptorReply send(const std::string& bytes, const std::string& session = "", std::uint64_t declared = std::string::npos) {
    DescriptorReply opened = ask("main", Step::Send, session, declared == std::string::npos ? bytes.size() : declared);
    EXPECT_EQ(opened.error, "");
    EXPECT_EQ(piece(opened, bytes, 0).error, "");
    opened.fd = {};
    return ask("main", Step::Sent, opened.token);
  }
  std::string save_token(const std::string& name, const std::string& kind = "pdf") {
    return tarvo_slidora::settle_save_target(states.editor, kind, (work / name).string()).value()["token"];
  }
  int temporary_files() const {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(work)) count += entry.path().filename().string().rfind(".tmp", 0) == 0;
    return count;
  }
};

TEST_F(DescriptorRoad, ADescriptorIsHandedOutOnceForOneWindowAndOneTransfer) {
  const std::string offered = states.editor.byte_transfers.put("main", TransferDirection::ToPage, "payload").value();
  for (const auto& [window, token] : std::vector<std::pair<std::string, std::string>>{{"slidora-preview", offered}, {"main", "never-issued"}}) {
    const DescriptorReply refused = ask(window, Step::Receive, token);
    EXPECT_EQ(refused.error, kBytesUnavailable) << window << " " << token;
    EXPECT_FALSE(refused.fd);
  }
  const DescriptorReply received = ask("main", Step::Receive, offered);
  ASSERT_EQ(received.error, "");
  EXPECT_EQ(received.size, 7u);
  EXPECT_EQ(tarvo_slidora::read_whole(received.fd.get(), received.size).value(), "payload");
  EXPECT_EQ(ask("main", Step::Receive, offered).error, kBytesUnavailable) << "handed out twice";
  EXPECT_EQ(ask("", Step::Receive, offered).error, "Only the application's own windows may transfer bytes.");

  // A send's report counts only from the window it was opened for, and only once.
  DescriptorReply opened = ask("main", Step::Send, "", 5);
  ASSERT_EQ(opened.error, "");
  ASSERT_EQ(piece(opened, "hello", 0).error, "");
  EXPECT_EQ(ask("slidora-preview", Step::Sent, opened.token).error, kBytesUnavailable);
  const DescriptorReply reported = ask("main", Step::Sent, opened.token);
  ASSERT_EQ(reported.error, "");
  EXPECT_EQ(ask("main", Step::Sent, opened.token).error, kBytesUnavailable) << "reported twice";
  EXPECT_EQ(ask("main", Step::Sent, "never-issued").error, kBytesUnavailable);

  // Only a window that may save has a save staged beside its destination.
  const std::string save = save_token("Deck.tslid", "tslid");
  for (const std::string window : {"slidora-preview", "slidora-recording", "pdf-1"}) {
    EXPECT_EQ(ask(window, Step::Send, save, 5).error, kBytesUnavailable) << window;
  }
  EXPECT_EQ(temporary_files(), 0);
  EXPECT_EQ(states.editor.byte_transfers.take("main", TransferDirection::FromPage, reported.token).value(), "hello");

  EXPECT_EQ(send("abc", "", 4).error, kBytesShort);
  EXPECT_EQ(ask("main", Step::Send, "", tarvo_slidora::kHostBytesLimit + 1).error, "The file exceeds 256 MB.");
  EXPECT_EQ(ask("main", Step::Send, "no-such-file-token", 3).error, "Choose a project in the file dialog first.");
}

TEST_F(DescriptorRoad, ASaveTakesTheTemporaryFileItsBytesWereWrittenInto) {
  using tarvo_slidora::testing::build_zip;
  using tarvo_slidora::testing::project_entries;
  const std::string first = build_zip(project_entries({{"media/a.bin", std::string(70000, 'a')}}));
  const std::string second = build_zip(project_entries({{"media/b.bin", std::string(90000, 'b')}}));
  const std::string token = save_token("Deck.tslid", "tslid");
  for (const std::string& bytes : {first, second}) {
    const DescriptorReply sent = send(bytes, token);
    ASSERT_EQ(sent.error, "");
    EXPECT_EQ(temporary_files(), 1) << "the bytes wait beside the destination";
    const auto written = call("write_project", {{"token", token}, {"bytesBase64", ""}, {"bytesToken", sent.token}});
    ASSERT_TRUE(written.ok) << written.error;
    EXPECT_EQ(read_file(work / "Deck.tslid"), bytes);
    EXPECT_EQ(temporary_files(), 0);
  }
  EXPECT_EQ(read_file(work / "Deck.tslid.bak"), first);
  // The digest kept for the next save is that of the bytes written: a third save is not refused.
  const auto third = send(first, token);
  EXPECT_TRUE(call("write_project", {{"token", token}, {"bytesBase64", ""}, {"bytesToken", third.token}}).ok);
  EXPECT_EQ(read_file(work / "Deck.tslid.bak"), second);

  // Bytes staged for one save are not another's.
  const auto staged = send("%PDF", save_token("A.pdf"));
  EXPECT_EQ(call("write_project", {{"token", save_token("B.pdf")}, {"bytesBase64", ""}, {"bytesToken", staged.token}}).error, kBytesUnavailable);
}

TEST_F(DescriptorRoad, ASaveInPiecesIsCheckedPieceByPiece) {
  using tarvo_slidora::testing::build_zip;
  using tarvo_slidora::testing::project_entries;
  const std::string bytes = build_zip(project_entries({{"media/a.bin", std::string(70000, 'a')}}));
  const std::string token = save_token("Deck.tslid", "tslid");
  const DescriptorReply opened = ask("main", Step::Send, token, bytes.size());
  ASSERT_EQ(opened.error, "");
  for (std::size_t at = 0; at < bytes.size(); at += 30000) ASSERT_EQ(piece(opened, bytes.substr(at, 30000), at).error, "") << at;
  const DescriptorReply sent = ask("main", Step::Sent, opened.token);
  ASSERT_EQ(sent.error, "");
  ASSERT_TRUE(call("write_project", {{"token", token}, {"bytesBase64", ""}, {"bytesToken", sent.token}}).ok);
  EXPECT_EQ(read_file(work / "Deck.tslid"), bytes);

  // Each refusal ends the send (a later report finds none) and its file goes; a report on a send that
  // is not the window's own changes nothing.
  struct Refusal {
    const char* what;
    std::string window;
    std::string id;  // empty: the send just opened
    std::string written;
    std::uint64_t offset;
    std::uint64_t length;
    const char* sentence;
    bool ends;
  };
  const std::vector<Refusal> refusals{
      {"a send never opened", "main", "never-issued", "%PDF", 0, 4, kBytesUnavailable, false},
      {"another window's send", "slidora-preview", "", "%PDF", 0, 4, kBytesUnavailable, false},
      {"a piece out of order", "main", "", "%PDF-1.7", 4, 4, kPieceOutOfOrder, true},
      {"a piece past the size announced", "main", "", "%PDF-1.7\n", 0, 9, kPiecePastSize, true},
      {"a piece not in the file", "main", "", "%PD", 0, 4, "The bytes could not be transferred.", true},
  };
  const std::string pdf = save_token("Out.pdf");
  for (const Refusal& refusal : refusals) {
    const DescriptorReply send = ask("main", Step::Send, pdf, 8);
    ASSERT_EQ(send.error, "");
    ASSERT_EQ(::pwrite(send.fd.get(), refusal.written.data(), refusal.written.size(), 0), static_cast<ssize_t>(refusal.written.size()));
    const std::string id = refusal.id.empty() ? send.token : refusal.id;
    EXPECT_EQ(ask(refusal.window, Step::Piece, id, refusal.length, true, refusal.offset).error, refusal.sentence) << refusal.what;
    EXPECT_EQ(temporary_files(), refusal.ends ? 0 : 1) << refusal.what;
    EXPECT_EQ(ask("main", Step::Sent, send.token).error, refusal.ends ? kBytesUnavailable : kBytesShort) << refusal.what;
    EXPECT_EQ(temporary_files(), 0) << refusal.what;
  }
  EXPECT_FALSE(std::filesystem::exists(work / "Out.pdf"));
}

// A save whose size the page knows only at its end: it announces a bound, writes the bytes that
// follow a header before the header's fields, writes the header again in its place, and says at the
// end how many bytes it wrote.
TEST_F(DescriptorRoad, ASaveAnnouncedAsABoundWritesItsHeaderLastAndSaysItsSize) {
  using tarvo_slidora::testing::build_zip;
  using tarvo_slidora::testing::project_entries;
  const std::string bytes = build_zip(project_entries({{"media/a.bin", std::string(70000, 'a')}}));
  const std::string token = save_token("Deck.tslid", "tslid");
  const DescriptorReply opened = ask("main", Step::Send, token, bytes.size() + 1000);
  ASSERT_EQ(opened.error, "");
  ASSERT_EQ(piece(opened, std::string(100, '\0'), 0).error, "");
  ASSERT_EQ(piece(opened, bytes.substr(100), 100).error, "");
  ASSERT_EQ(::pwrite(opened.fd.get(), bytes.data(), 100, 0), 100);
  ASSERT_EQ(ask("main", Step::Rewrite, opened.token, 100, true, 0).error, "");
  const DescriptorReply sent = ask("main", Step::Sent, opened.token, 0, true, 0, bytes.size());
  ASSERT_EQ(sent.error, "");
  ASSERT_TRUE(call("write_project", {{"token", token}, {"bytesBase64", ""}, {"bytesToken", sent.token}}).ok);
  EXPECT_EQ(read_file(work / "Deck.tslid"), bytes);

  // Bytes written again must lie among those reported, and a send holds no more than its bound; each
  // refusal ends the send and its file goes.
  struct Refusal {
    const char* what;
    Step step;
    std::uint64_t offset;
    std::uint64_t length;
    std::optional<std::uint64_t> held;
    const char* sentence;
  };
  const std::vector<Refusal> refusals{
      {"bytes written again past those reported", Step::Rewrite, 4, 5, std::nullopt, kRewriteUnsent},
      {"bytes written again where none were reported", Step::Rewrite, 9, 0, std::nullopt, kRewriteUnsent},
      {"a send holding more than its bound", Step::Sent, 0, 0, 9, kPiecePastSize},
      {"a send holding more than was reported", Step::Sent, 0, 0, 6, kBytesShort},
  };
  const std::string pdf = save_token("Out.pdf");
  for (const Refusal& refusal : refusals) {
    const DescriptorReply send = ask("main", Step::Send, pdf, 8);
    ASSERT_EQ(send.error, "");
    ASSERT_EQ(piece(send, "%PDF", 0).error, "");
    EXPECT_EQ(ask("main", refusal.step, send.token, refusal.length, true, refusal.offset, refusal.held).error, refusal.sentence)
        << refusal.what;
    EXPECT_EQ(ask("main", Step::Sent, send.token, 0, true, 0, 4).error, kBytesUnavailable) << refusal.what;
    EXPECT_EQ(temporary_files(), 0) << refusal.what;
  }
  EXPECT_FALSE(std::filesystem::exists(work / "Out.pdf"));
}

TEST_F(DescriptorRoad, AnAbandonedTransferLeavesNoTemporaryFile) {
  const std::string token = save_token("Out.pdf");
  EXPECT_EQ(send("%PDF-1.7", token, 20).error, kBytesShort);
  EXPECT_EQ(temporary_files(), 0) << "a send that fell short";

  const DescriptorReply unwritten = ask("main", Step::Send, token, 8);
  EXPECT_EQ(temporary_files(), 1);
  EXPECT_EQ(ask("main", Step::Sent, unwritten.token, 0, false).error, "The bytes could not be transferred.");
  EXPECT_EQ(temporary_files(), 0) << "a send the web process could not write";

  // Sends nobody used yet wait, each with its file, until the program ends.
  for (int index = 0; index < 3; ++index) ASSERT_EQ(send("%PDF-1.7", token).error, "");
  EXPECT_EQ(temporary_files(), 3);
  states.editor.byte_transfers.drop_all();
  EXPECT_EQ(temporary_files(), 0) << "the program ended";
  EXPECT_FALSE(std::filesystem::exists(work / "Out.pdf"));
}

}  // namespace
