// Whatever a page sends, each call gets exactly one answer and the host goes on: wrong kinds, missing
// keys, huge texts and bytes that are not UTF-8, to every facility and command, from every window.
#include <chrono>
#include <future>

#include "command_fixture.h"
#include "core/facilities.h"

using nlohmann::json;

namespace tarvo_slidora::testing {
namespace {

// One call's outcome as the page would see it: `text` is the result's JSON when `ok`, otherwise
// the error sentence. PageCalls::send hands a request to answer_page_call, waits for the Reply to
// fill an Answer, and gives nothing when none comes in time, so the tests can tell a refusal from
// silence.
struct Answer {
  bool ok;
  std::string text;
};

class PageCalls : public CommandFixture {
 protected:
  // Sends one call down the road every page call takes and waits for its answer with a deadline.
  std::optional<Answer> send(const std::string& name, const json& args, const std::string& label) {
    // Shared rather than local, because a Reply may still answer after the deadline has passed and
    // send has returned.
    auto promise = std::make_shared<std::promise<Answer>>();
    auto answers = std::make_shared<std::atomic<int>>(0);
    auto reply = std::make_shared<Reply>([promise, answers](Result<std::string> result) {
      // A promise throws when set twice, so only the answer that finds the count at 0 settles it.
      if (answers->fetch_add(1) == 0) promise->set_value(result ? Answer{true, result.value()} : Answer{false, result.error()});
    });
    auto future = promise->get_future();
    answer_page_call(app, platform::CommandRequest{name, args, &platform.window(label), reply});
    // Drops the test's own reference before waiting, so the Reply lives on only if the call kept
    // it. `promise` stays held here, so a lost answer ends in the timeout and not in a broken
    // promise.
    reply.reset();
    if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) return std::nullopt;
    return future.get();
  }
};

// Every key any facility or command reads, each given the same hostile value.
json every_key(const json& value) {
  json args = json::object();
  // The facilities' keys are listed by hand, so a facility that reads a new key needs it added
  // here; the commands' keys come from their own argument specs below.
  for (const char* key : {"text", "html", "url", "fullscreen", "kind", "message"}) args[key] = value;
  for (const auto name : command_names()) {
    for (const auto& spec : find_command(name)->args) args[spec.key] = value;
  }
  return args;
}

TEST_F(PageCalls, EveryFacilityAndCommandAnswersHostileArgumentsWithoutThrowing) {
  // 0xff and 0xfe never occur in UTF-8, and 0xc3 opens a two-byte character that "(" cannot
  // finish.
  const std::string not_utf8 = "\xff\xfe\xc3(";
  const std::vector<std::pair<std::string, json>> argument_sets = {
      {"no arguments object", nullptr},
      {"a list for arguments", json::array({1, 2})},
      {"missing keys", json::object()},
      {"texts for everything", every_key("yes")},
      {"negative numbers", every_key(-1)},
      {"a huge number", every_key(1e300)},
      {"lists", every_key(json::array({true}))},
      {"objects", every_key(json::object({{"a", nullptr}}))},
      {"a huge text", every_key(std::string(1024 * 1024, 'A'))},
      {"bytes that are not UTF-8", every_key(not_utf8)},
  };
  std::vector<std::string> names;
  for (const auto name : facility_names()) names.emplace_back(name);
  for (const auto name : command_names()) names.emplace_back(name);
  // An unknown name has to be answered too, even one whose own bytes are not UTF-8.
  names.push_back("no_such_command" + not_utf8);
  for (const std::string label : {"main", "slidora-preview", "pdf-1"}) {
    for (const auto& name : names) {
      for (const auto& [what, args] : argument_sets) {
        const auto answer = send(name, args, label);
        ASSERT_TRUE(answer) << name << " from " << label << " with " << what << ": no answer";
        // Success and refusal are both accepted here, but a refusal has to say something.
        if (!answer->ok) {
          EXPECT_FALSE(answer->text.empty()) << name << " with " << what;
        }
      }
    }
  }
  // No argument set gives a bare boolean, not even the list holding true, so no call may have
  // switched the window.
  EXPECT_FALSE(platform.window("main").fullscreen);
}

TEST_F(PageCalls, AWrongKindForFullScreenIsTheCallsOwnError) {
  const auto answer = send("host:window-set-fullscreen", {{"fullscreen", "yes"}}, "main");
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->ok);
  EXPECT_EQ(answer->text,
            "invalid args `fullscreen` for command `host:window-set-fullscreen`: invalid type: string \"yes\", expected a boolean");
  // The same call with a real boolean goes through, which shows that the kind alone caused the
  // refusal.
  EXPECT_EQ(send("host:window-set-fullscreen", {{"fullscreen", true}}, "main")->text, "null");
  EXPECT_TRUE(platform.window("main").fullscreen);
}

TEST_F(PageCalls, AThrowingPlatformBecomesTheCallsError) {
  // The arguments are well formed, so the error comes from the platform, and its sentence reaches
  // the page unchanged.
  const auto answer = send("host:dialog-message", {{"message", "Hello"}, {"kind", "alert"}}, "main");
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->ok);
  EXPECT_EQ(answer->text, "no dialogs in the core's tests");
}

}  // namespace
}  // namespace tarvo_slidora::testing
