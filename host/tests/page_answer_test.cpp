// A command's answer reaches the page that asked as one marked text, and never a page that has gone:
// the engine's handle of the call is let go once either way.
#include "core/page_answer.h"

#include <gtest/gtest.h>

#include <thread>

#include "fake_platform.h"

namespace tarvo_slidora::testing {
namespace {

// Stands in for the engine's side of one call. reply_for wires a Reply to it, so `sent` collects
// each text delivered to the page and `released` counts how often the call's handle was let go.
// The tests answer, drop or outlive the page, then read both fields; `released` has to end at
// exactly 1.
struct Call {
  std::vector<std::string> sent;
  int released = 0;
};

// Both callbacks hold `call` by reference, so the Call has to outlive the Reply; the tests declare
// it first for that reason.
std::shared_ptr<Reply> reply_for(FakePlatform& platform, std::shared_ptr<AnsweredPage> page, Call& call) {
  return reply_to_page(platform, std::move(page), [&call](const std::string& text) { call.sent.push_back(text); },
                       [&call] { ++call.released; });
}

TEST(PageAnswer, TheTextMarksAResultOrARefusal) {
  const std::vector<std::pair<Result<std::string>, std::string>> cases = {
      {std::string("{\"window\":\"print-1\"}"), "={\"window\":\"print-1\"}"},
      {std::string("null"), "=null"},
      {Error{"The PDF preview was closed."}, "!The PDF preview was closed."},
      // A sentence that itself begins with a mark is still read as a sentence.
      {Error{"=1"}, "!=1"},
  };
  for (const auto& [answer, text] : cases) EXPECT_EQ(page_answer_text(answer), text);
}

TEST(PageAnswer, APageThatIsThereGetsItsAnswerOnce) {
  FakePlatform platform;
  Call call;
  auto reply = reply_for(platform, std::make_shared<AnsweredPage>(), call);
  reply->answer(nlohmann::json{{"ok", true}});
  // Only the first answer counts: "late" must not show up in `sent`, nor may the reset below add a
  // refusal.
  reply->answer(Error{"late"});
  reply.reset();
  EXPECT_EQ(call.sent, std::vector<std::string>{"={\"ok\":true}"});
  EXPECT_EQ(call.released, 1);
}

TEST(PageAnswer, AnAnswerForAPageThatWentIsDroppedAndItsCallLetGo) {
  const std::vector<std::pair<std::string, std::function<void(std::shared_ptr<Reply>&)>>> endings = {
      {"answered from a task", [](std::shared_ptr<Reply>& reply) {
         // The task holds its own reference to the Reply, and the join makes sure its answer was
         // given before the results are read.
         std::thread task([reply] { reply->answer(nlohmann::json("late")); });
         task.join();
         reply.reset();
       }},
      {"refused", [](std::shared_ptr<Reply>& reply) { reply->answer(Error{"The print preview was closed."}); }},
      {"abandoned", [](std::shared_ptr<Reply>& reply) { reply.reset(); }},
  };
  for (const auto& [name, end] : endings) {
    FakePlatform platform;
    Call call;
    auto page = std::make_shared<AnsweredPage>();
    auto reply = reply_for(platform, page, call);
    // The page leaves before the ending runs, so even an answer given in time for the call comes
    // too late for the page.
    page->leave();
    end(reply);
    reply.reset();
    EXPECT_TRUE(call.sent.empty()) << name;
    EXPECT_EQ(call.released, 1) << name;
  }
}

TEST(PageAnswer, ACallAbandonedWhileThePageIsThereSaysSo) {
  FakePlatform platform;
  Call call;
  // The temporary is the only owner, so this reset destroys a Reply that was never answered.
  reply_for(platform, std::make_shared<AnsweredPage>(), call).reset();
  EXPECT_EQ(call.sent, std::vector<std::string>{std::string("!") + kNoAnswer});
  EXPECT_EQ(call.released, 1);
}

}  // namespace
}  // namespace tarvo_slidora::testing
