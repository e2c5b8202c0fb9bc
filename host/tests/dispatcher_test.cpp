#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <set>
#include <string_view>

#include "core/application.h"
#include "core/dispatcher.h"
#include "core/facilities.h"
#include "fake_platform.h"

using nlohmann::json;
using tarvo_slidora::Application;
using tarvo_slidora::Result;
using tarvo_slidora::testing::FakePlatform;

namespace {

struct Answer {
  bool ok;
  std::string text;  // the JSON text of a result, or the error sentence
};

class Dispatch : public ::testing::Test {
 protected:
  Dispatch() : app{tarvo_slidora::generate_app_context(), states, platform, {}} {}

  // Calls a command from a window and waits for its one answer (tasks answer on a worker thread).
  Answer call(const std::string& name, const json& args, const std::string& label = "main") {
    auto promise = std::make_shared<std::promise<Answer>>();
    auto answers = std::make_shared<std::atomic<int>>(0);
    auto reply = std::make_shared<tarvo_slidora::Reply>([promise, answers](Result<std::string> result) {
      if (answers->fetch_add(1) == 0) promise->set_value(result ? Answer{true, result.value()} : Answer{false, result.error()});
    });
    auto future = promise->get_future();
    tarvo_slidora::platform::CommandRequest request{name, args, &platform.window(label), reply};
    reply.reset();
    const bool recognised = tarvo_slidora::dispatch_command(app, std::move(request));
    if (!recognised) return {false, "unrecognised"};
    return future.get();
  }

  tarvo_slidora::SharedStates states;
  FakePlatform platform;
  Application app;
};

}  // namespace

TEST_F(Dispatch, RecognisesExactlyTheCommandsOfItsTable) {
  const std::set<std::string_view> expected = {
      "pick_project", "pick_save", "open_recent_project", "launch_project", "write_project", "record_recent_project",
      "list_recent_projects", "decompress_package_entry", "evidence_identity", "evidence_sign", "evidence_verify",
      "set_project_dirty", "finish_close", "preferences_read", "preferences_write", "read_rich_clipboard", "text_to_curves",
      "pick_attachment", "open_preview", "start_preview", "fill_preview", "preview_payload", "control_preview",
      "export_pdf_part", "start_print", "print_pdf", "print_payload", "native_pdf_ready", "export_slide_image",
      "export_slide_images", "open_recording", "recording_payload", "allow_recording_setup", "begin_recording_take",
      "append_recording_chunk", "encode_recording_capture", "read_active_recording_chunk", "commit_recording_take",
      "read_recording_take", "discard_recording_take", "begin_asset_capture", "append_asset_capture_chunk",
      "encode_asset_capture", "read_asset_capture_chunk", "discard_asset_capture"};
  const auto names = tarvo_slidora::command_names();
  const std::set<std::string_view> table(names.begin(), names.end());
  EXPECT_EQ(table.size(), names.size()) << "a command is listed twice";
  EXPECT_EQ(table, expected);
  for (const auto name : expected) EXPECT_NE(tarvo_slidora::find_command(name), nullptr) << name;
  for (const char* near_miss : {"Pick_save", "pick_save ", " pick_save", "", "pick", "PICK_PROJECT", "pick_project\n", "host:open-url"}) {
    EXPECT_EQ(tarvo_slidora::find_command(near_miss), nullptr) << near_miss;
    EXPECT_EQ(call(near_miss, json::object()).text, "unrecognised");
  }
  EXPECT_EQ(tarvo_slidora::unknown_command_sentence("Pick_save"), "Command Pick_save not found");
}

TEST_F(Dispatch, DecodesEachKindWithTheHostsErrorForms) {
  struct Case {
    const char* command;
    json args;
    const char* expected;  // prefix of the error; nullptr when the arguments decode
  } cases[] = {
      {"set_project_dirty", {{"title", "x"}}, "invalid args `dirty` for command `set_project_dirty`: command set_project_dirty missing required key dirty"},
      {"set_project_dirty", {{"dirty", "yes"}, {"title", "x"}}, "invalid args `dirty` for command `set_project_dirty`: invalid type: string \"yes\", expected a boolean"},
      {"set_project_dirty", {{"dirty", true}, {"title", nullptr}}, "invalid args `title` for command `set_project_dirty`: invalid type: null"},
      {"set_project_dirty", {{"dirty", true}, {"title", 3}}, "invalid args `title` for command `set_project_dirty`: invalid type: integer `3`"},
      {"decompress_package_entry", {{"encoded", "AA=="}, {"size", 1.5}}, "invalid args `size` for command `decompress_package_entry`: invalid value"},
      {"decompress_package_entry", {{"encoded", "AA=="}, {"size", -1}}, "invalid args `size` for command `decompress_package_entry`: invalid value"},
      {"decompress_package_entry", {{"encoded", "AA=="}, {"size", "1"}}, "invalid args `size` for command `decompress_package_entry`: invalid type"},
      {"decompress_package_entry", {{"encoded", "AA=="}, {"size", 2.0}}, nullptr},
      {"evidence_identity", json::object(), nullptr},
      {"evidence_identity", {{"signerId", nullptr}}, nullptr},
      {"evidence_identity", {{"signerId", 5}}, "invalid args `signerId` for command `evidence_identity`"},
      {"evidence_sign", {{"payload", "p"}}, "invalid args `signerId` for command `evidence_sign`: command evidence_sign missing required key signerId"},
      {"preferences_write", {{"settings", {1, 2}}}, nullptr},
      {"pick_save", json::array(), "invalid args `kind` for command `pick_save`"},
  };
  for (const auto& c : cases) {
    const Answer answer = call(c.command, c.args);
    if (c.expected) {
      EXPECT_FALSE(answer.ok) << c.command;
      EXPECT_EQ(answer.text.rfind(c.expected, 0), 0u) << c.command << ": " << answer.text;
    } else {
      EXPECT_EQ(answer.text.find("invalid args"), std::string::npos) << c.command << ": " << answer.text;
    }
  }
}

TEST_F(Dispatch, AnArgumentErrorComesBeforeTheWindowSentence) {
  EXPECT_EQ(call("control_preview", json::object(), "main").text,
            "invalid args `action` for command `control_preview`: command control_preview missing required key action");
  EXPECT_EQ(call("control_preview", {{"action", "close"}}, "main").text, "Wrong window.");
  EXPECT_EQ(call("open_preview", {{"payload", 1}}, "slidora-preview").text, "The preview has no presentation.");
  EXPECT_EQ(call("read_recording_take", {{"id", "x"}}, "slidora-recording").text, "Wrong editor window.");
  EXPECT_EQ(call("begin_recording_take", json::object(), "main").text, "Wrong recording window.");
  EXPECT_EQ(call("print_payload", json::object(), "main").text, "No print job is available.");
  EXPECT_EQ(call("pick_project", json::object(), "slidora-preview").text, "Wrong window.");
  EXPECT_EQ(call("print_payload", json::object(), "pdf-1234").text, "No print job is available.");
}

TEST_F(Dispatch, SetProjectDirtyAndFinishCloseActOnlyForTheEditorWindow) {
  EXPECT_EQ(call("set_project_dirty", {{"dirty", true}}).ok, false);
  EXPECT_FALSE(states.editor.dirty) << "the flag changes only after both arguments decode";
  EXPECT_EQ(call("set_project_dirty", {{"dirty", true}, {"title", "Deck *"}}).text, "null");
  EXPECT_TRUE(states.editor.dirty);
  EXPECT_EQ(platform.window("main").title_value, "Deck *");
  EXPECT_EQ(call("finish_close", json::object(), "slidora-preview").text, "Wrong window.");
  EXPECT_TRUE(states.editor.dirty);
  EXPECT_EQ(call("finish_close", json::object()).text, "null");
  EXPECT_FALSE(states.editor.dirty);
  EXPECT_EQ(platform.window("main").close_requests, 1);
}

TEST_F(Dispatch, AThrowingHandlerAnswersOnceAndKeepsTheFlag) {
  platform.window("main").title_throws = true;
  const Answer answer = call("set_project_dirty", {{"dirty", true}, {"title", "x"}});
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.text, "the title cannot be set");
  EXPECT_TRUE(states.editor.dirty);
}

TEST_F(Dispatch, APoisonedLockFailsOnlyItsOwnCommands) {
  EXPECT_THROW((void)states.editor.print_jobs.with([](auto&) -> int { throw std::runtime_error("task failed"); }),
               std::runtime_error);
  auto again = states.editor.print_jobs.with([](auto& jobs) { return jobs.size(); });
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), "poisoned lock: another task failed inside");
  EXPECT_TRUE(states.editor.startup_project.with([](auto&) { return 1; }));
  EXPECT_EQ(call("set_project_dirty", {{"dirty", false}, {"title", "still works"}}).text, "null");
}

TEST(Reply, AnswersExactlyOnceEvenWhenDropped) {
  std::vector<std::string> delivered;
  {
    tarvo_slidora::Reply reply([&](Result<std::string> result) { delivered.push_back(result ? result.value() : "error: " + result.error()); });
    reply.answer(json{{"a", 1}});
    reply.answer(tarvo_slidora::Error{"late"});
  }
  { tarvo_slidora::Reply dropped([&](Result<std::string> result) { delivered.push_back(result ? result.value() : "error: " + result.error()); }); }
  EXPECT_EQ(delivered, (std::vector<std::string>{"{\"a\":1}", std::string("error: ") + tarvo_slidora::kNoAnswer}));
}

TEST(Capabilities, GrantFacilitiesPerWindow) {
  const auto config = tarvo_slidora::generate_app_context();
  struct Case {
    const char* label;
    const char* call;
    json args;
    bool allowed;
  } cases[] = {
      {"main", "host:open-url", {{"url", "https://example.org"}}, true},
      {"main", "host:open-url", {{"url", "mailto:a@b.c"}}, true},
      {"main", "host:open-url", {{"url", "tel:123"}}, true},
      {"main", "host:open-url", {{"url", "file:///etc/passwd"}}, false},
      {"main", "host:open-url", {{"url", "javascript:alert(1)"}}, false},
      {"main", "host:dialog-message", {{"message", "x"}}, true},
      {"main", "host:clipboard-read-text", json::object(), true},
      {"slidora-preview", "host:open-url", {{"url", "https://example.org"}}, false},
      {"main", "host:list-fonts", json::object(), true},
      {"slidora-preview", "host:list-fonts", json::object(), false},
      {"slidora-preview", "host:dialog-message", {{"message", "x"}}, false},
      {"slidora-preview", "host:window-is-fullscreen", json::object(), true},
      {"slidora-recording", "host:window-is-fullscreen", json::object(), true},
      {"slidora-preview", "host:window-set-fullscreen", {{"fullscreen", true}}, false},
      {"slidora-recording", "host:clipboard-read-text", json::object(), false},
      {"pdf-1", "host:window-set-fullscreen", json::object(), false},
      {"mainx", "host:clipboard-read-text", json::object(), false},
      {"main", "host:unknown", json::object(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(tarvo_slidora::facility_allowed(config, c.label, c.call, c.args), c.allowed) << c.label << " " << c.call;
  EXPECT_TRUE(tarvo_slidora::label_matches("pdf-*", "pdf-"));
  EXPECT_TRUE(tarvo_slidora::label_matches("print-*", "print-abc"));
  EXPECT_FALSE(tarvo_slidora::label_matches("print-*", "xprint-abc"));
}
