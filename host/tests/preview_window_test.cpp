// The preview commands through the dispatcher: which windows may call them, the payload handed over
// exactly once, the full-screen and close actions on the calling window, and a window build that fails.
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

#include "command_fixture.h"
#include "core/application.h"
#include "core/byte_transfers.h"
#include "core/dispatcher.h"
#include "core/preview_window.h"
#include "fake_platform.h"

using nlohmann::json;
using tarvo_slidora::Error;
using tarvo_slidora::Result;
using tarvo_slidora::WindowSpec;
using tarvo_slidora::testing::FakePlatform;
using tarvo_slidora::testing::Outcome;

namespace {

// The fake platform, remembering each window it was asked to build and able to refuse to build one.
class PreviewPlatform : public FakePlatform {
 public:
  // A refused build returns before the spec is recorded and before the base class makes a window,
  // so it leaves no trace in `built` or among the fake's windows. An accepted build is recorded
  // first and then handed to the base class.
  Result<tarvo_slidora::platform::Window*> open_window(const WindowSpec& spec) override {
    if (refuse_windows) return Error{"The window could not be built."};
    built.push_back(spec);
    return FakePlatform::open_window(spec);
  }
  // Read afresh on each build, so a test can let one window open and refuse the next.
  bool refuse_windows = false;
  // Specs in the order they were built, so `back()` is the latest. Destroying a window does not
  // shorten the list.
  std::vector<WindowSpec> built;
};

// GoogleTest makes a new fixture for each test, so each one starts with its own states, platform
// and application, and with an empty payload slot. Tests call commands through `call` and its
// shorthands, then look at `platform` for the effect on windows.
class PreviewCommands : public ::testing::Test {
 protected:
  // The application works on the fixture's own `states` and `platform`, which is why a test can
  // look into both after a command. The main window is made before the test body runs, so the
  // editor's calls have a window to come from.
  PreviewCommands() : app{tarvo_slidora::generate_app_context(), states, platform, {}} {
    (void)platform.window("main");
  }

  // Calls a command from the window `label` as a page would and waits for its one answer (open_preview
  // answers from a task; its event-loop work runs at once on the fake).
  Outcome call(const std::string& name, const json& args, const std::string& label) {
    // The helper hands back a future; `get()` blocks until the command has answered, so a test can
    // look at the platform on its very next line.
    return tarvo_slidora::testing::call_from_window(app, platform, name, args, label).get();
  }

  Outcome open(const json& payload) { return call("open_preview", {{"payload", payload}}, "main"); }
  // With no arguments the command answers with the payload as a JSON value. Tests that want a
  // token to fetch pass `bytesByToken` through `call` instead.
  Outcome take() { return call("preview_payload", json::object(), "slidora-preview"); }
  Outcome control(const std::string& action, const std::string& label = "slidora-preview") {
    return call("control_preview", {{"action", action}}, label);
  }
  // Windows built by open_preview (the calling windows the tests make are not counted).
  std::size_t previews_built() const {
    // A spec adds 1 when it has the preview's label and names a page, otherwise 0. Windows since
    // destroyed still count: opening twice gives 2 although one preview is left.
    std::size_t count = 0;
    for (const auto& spec : platform.built) count += spec.label == "slidora-preview" && !spec.page.empty();
    return count;
  }

  // The smallest deck the tests hand over: one slide without objects. The title at the top level
  // is the one a window title can be checked against, and `startAt` is an extra key that has to
  // come back untouched.
  static json deck(const std::string& title) {
    return {{"project", {{"metadata", {{"title", title}}}, {"slides", json::array({{{"id", "s1"}, {"objects", json::array()}}})}}},
            {"title", title},
            {"startAt", 2}};
  }

  // Members are built in the order they are declared and torn down in reverse. `app` is
  // constructed from the two before it, so it has to stay last.
  tarvo_slidora::SharedStates states;
  PreviewPlatform platform;
  tarvo_slidora::Application app;
};

}  // namespace

// One payload is stored first, then each command is called from windows it must refuse. Labels are
// compared in full and by case: `mainx`, `slidora-preview-2` and `Slidora-Preview` are all turned
// away.
TEST_F(PreviewCommands, EachCommandRefusesTheWindowsItDoesNotServe) {
  struct Case {
    const char* command;
    json args;
    const char* label;
    const char* sentence;
  } cases[] = {
      {"open_preview", {{"payload", deck("Deck")}}, "slidora-preview", "The preview has no presentation."},
      {"open_preview", {{"payload", deck("Deck")}}, "slidora-recording", "The preview has no presentation."},
      {"open_preview", {{"payload", deck("Deck")}}, "pdf-1", "The preview has no presentation."},
      {"open_preview", {{"payload", deck("Deck")}}, "mainx", "The preview has no presentation."},
      {"preview_payload", json::object(), "main", "Wrong window."},
      {"preview_payload", json::object(), "slidora-recording", "Wrong window."},
      {"preview_payload", json::object(), "slidora-preview-2", "Wrong window."},
      {"control_preview", {{"action", "enter"}}, "main", "Wrong window."},
      {"control_preview", {{"action", "close"}}, "print-1", "Wrong window."},
      {"control_preview", {{"action", "fullscreen"}}, "Slidora-Preview", "Wrong window."},
  };
  // This has to come before the loop. With a payload already waiting, a refused `preview_payload`
  // that took it, or a refused `open_preview` that replaced it, would show up in the `take()`
  // below.
  ASSERT_TRUE(open(deck("Handed over")).ok);
  for (const auto& c : cases) {
    const Outcome outcome = call(c.command, c.args, c.label);
    EXPECT_FALSE(outcome.ok) << c.command << " from " << c.label;
    EXPECT_EQ(outcome.error, c.sentence) << c.command << " from " << c.label;
  }
  EXPECT_EQ(previews_built(), 1u) << "a refused open builds no window";
  // The table sent `enter` from the main window and `close` from `print-1`; neither may have
  // reached its window.
  EXPECT_FALSE(platform.window("main").fullscreen);
  EXPECT_EQ(platform.window("print-1").close_requests, 0);
  // Refused calls neither took the payload nor replaced it.
  const Outcome taken = take();
  ASSERT_TRUE(taken.ok) << taken.error;
  EXPECT_EQ(taken.value, deck("Handed over"));
  // The recording window shares the window actions.
  EXPECT_EQ(control("fullscreen", "slidora-recording").value, json(false));
}

// Follows one payload through the slot: empty, filled by `open_preview`, emptied by the first
// `take()`, empty again.
TEST_F(PreviewCommands, ThePayloadIsDeliveredOnceAndUnchanged) {
  // A slot that was never filled and one already emptied give the same sentence, so the page
  // cannot tell the two apart.
  EXPECT_EQ(take().error, "The preview is unavailable.") << "nothing was handed over yet";
  const Outcome opened = open(deck("Deck"));
  ASSERT_TRUE(opened.ok) << opened.error;
  EXPECT_EQ(opened.value, json(true));
  ASSERT_EQ(previews_built(), 1u);
  EXPECT_EQ(platform.built.back().page, "preview/index.html");
  EXPECT_EQ(platform.built.back().title, "Deck");
  EXPECT_TRUE(platform.built.back().ready_process) << "the preview's page starts in a web process started ahead";

  const Outcome first = take();
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_EQ(first.value, deck("Deck")) << "other keys stay as they were";
  // The window is still open here; it is the first `take()` that used the payload up.
  const Outcome second = take();
  EXPECT_FALSE(second.ok);
  EXPECT_EQ(second.error, "The preview is unavailable.");
}

TEST_F(PreviewCommands, ASecondOpenReplacesTheWindowAndThePayload) {
  ASSERT_TRUE(open(deck("First")).ok);
  // The pointer is kept just to be compared. The fake holds destroyed windows in `destroyed`, so
  // the second window cannot turn up at the same address and blur the comparison.
  tarvo_slidora::platform::Window* first = platform.find_window("slidora-preview");
  ASSERT_TRUE(open(deck("Second")).ok);
  ASSERT_EQ(platform.destroyed.size(), 1u);
  EXPECT_EQ(platform.destroyed.back().get(), first) << "the earlier window is destroyed, not asked to close";
  EXPECT_EQ(platform.destroyed.back()->close_requests, 0);
  EXPECT_EQ(previews_built(), 2u);
  // The first payload was never fetched, yet it does not come out first: the slot holds one
  // payload and the later open overwrites it.
  EXPECT_EQ(take().value, deck("Second"));
}

// A payload needs an object `project` that directly holds an array `slides`. The check comes
// before the open preview is touched, so a refusal costs the user nothing.
TEST_F(PreviewCommands, OpenRefusesAPayloadWithoutSlidesAndKeepsTheEarlierPreview) {
  ASSERT_TRUE(open(deck("Kept")).ok);
  // The list goes from the outside in: values that are no object, then `slides` at the wrong
  // level, then a `project` or `slides` of the wrong type. In the last one `project` is an array
  // whose element would have passed by itself.
  const json refused[] = {
      nullptr,
      1,
      "deck",
      json::array(),
      json::object(),
      {{"slides", json::array()}},
      {{"project", nullptr}},
      {{"project", json::object()}},
      {{"project", {{"slides", nullptr}}}},
      {{"project", {{"slides", json::object()}}}},
      {{"project", {{"slides", "s1"}}}},
      {{"project", json::array({{{"slides", json::array()}}})}},
  };
  for (const json& payload : refused) {
    const Outcome outcome = open(payload);
    EXPECT_FALSE(outcome.ok) << payload.dump();
    EXPECT_EQ(outcome.error, "The preview has no presentation.") << payload.dump();
  }
  EXPECT_TRUE(platform.destroyed.empty()) << "a refused open leaves the open preview alone";
  EXPECT_EQ(take().value, deck("Kept"));

  // An empty slide list is a presentation; a title that is no string gives the product's name.
  const json empty = {{"project", {{"slides", json::array()}}}, {"title", 7}};
  ASSERT_TRUE(open(empty).ok);
  EXPECT_EQ(platform.built.back().title, "Tarvo Slidora");
  // The number 7 comes back as it was: the fallback changes the window title, not the payload.
  EXPECT_EQ(take().value, empty);
}

// Runs the actions in sequence on the preview window, then repeats some on the recording window to
// show that the target is the window that called.
TEST_F(PreviewCommands, ControlActsOnTheCallingWindow) {
  // The rows depend on their order, since each one starts from the state the row before it left.
  // `fullscreen` answers with the current state, while `enter` and `exit` answer true for having
  // been carried out: `exit` gives true and leaves the window at false. Repeating `enter` or
  // `exit` is no error, and action names must match exactly, so `Enter` and `fullscreen ` with its
  // trailing space are unknown.
  struct Step {
    const char* action;
    bool ok;
    json value;           // the result, when ok
    const char* error;    // the sentence, when not
    bool fullscreen_after;
  } steps[] = {
      {"fullscreen", true, false, "", false},
      {"enter", true, true, "", true},
      {"fullscreen", true, true, "", true},
      {"enter", true, true, "", true},
      {"Enter", false, nullptr, "Unknown preview action.", true},
      {"exit", true, true, "", false},
      {"fullscreen", true, false, "", false},
      {"exit", true, true, "", false},
      {"", false, nullptr, "Unknown preview action.", false},
      {"toggle", false, nullptr, "Unknown preview action.", false},
      {"fullscreen ", false, nullptr, "Unknown preview action.", false},
  };
  for (const auto& step : steps) {
    const Outcome outcome = control(step.action);
    EXPECT_EQ(outcome.ok, step.ok) << "'" << step.action << "'";
    if (step.ok) EXPECT_EQ(outcome.value, step.value) << "'" << step.action << "'";
    else EXPECT_EQ(outcome.error, step.error) << "'" << step.action << "'";
    // Checked after unknown actions too, which must leave the state alone.
    EXPECT_EQ(platform.window("slidora-preview").fullscreen, step.fullscreen_after) << "after '" << step.action << "'";
  }
  EXPECT_EQ(platform.window("slidora-preview").close_requests, 0) << "no other action closes the window";

  // The steps above left the preview window out of full screen, so finding it still false
  // afterwards shows that this call did not reach it.
  EXPECT_EQ(control("enter", "slidora-recording").value, json(true));
  EXPECT_TRUE(platform.window("slidora-recording").fullscreen);
  EXPECT_FALSE(platform.window("slidora-preview").fullscreen) << "only the calling window changes";
  EXPECT_EQ(control("close", "slidora-recording").value, json(true));
  EXPECT_EQ(platform.window("slidora-recording").close_requests, 1);
  EXPECT_EQ(platform.window("slidora-preview").close_requests, 0);
}

// By the time a build fails, the earlier preview is already gone, so its payload must not stay
// behind for a window that no longer exists.
TEST_F(PreviewCommands, AWindowThatCannotBeBuiltEmptiesTheSlot) {
  ASSERT_TRUE(open(deck("First")).ok);
  // Set after the first open, so there is a window and a stored payload to lose when the second
  // open fails.
  platform.refuse_windows = true;
  const Outcome outcome = open(deck("Second"));
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.error, "The window could not be built.");
  // The first window was destroyed to make room and nothing took its place.
  EXPECT_EQ(platform.find_window("slidora-preview"), nullptr);
  // The refusal is lifted before `take()` calls from the preview's label again, as that window no
  // longer exists.
  platform.refuse_windows = false;
  EXPECT_EQ(take().error, "The preview is unavailable.") << "neither the first nor the refused payload is left";
}

TEST_F(PreviewCommands, APoisonedSlotFailsTheCommandsThatUseIt) {
  // The exception passes through `with` to this caller and leaves the slot poisoned for later
  // users. The lambda names `int` as its return type because a body that just throws would
  // otherwise deduce `void`.
  EXPECT_THROW((void)states.editor.preview_payload_slot.with([](auto&) -> int { throw std::runtime_error("task failed"); }),
               std::runtime_error);
  EXPECT_EQ(open(deck("Deck")).error, "poisoned lock: another task failed inside");
  // Storing the payload comes before building the window, so a slot that cannot be written stops
  // the command with no window to clean up.
  EXPECT_EQ(previews_built(), 0u) << "no window plays a payload that was never stored";
  EXPECT_EQ(take().error, "poisoned lock: another task failed inside");
  EXPECT_EQ(control("fullscreen").value, json(false)) << "the window actions do not need the slot";
}

// The editor may post the payload as JSON text; the host reads only its shape and the preview page
// fetches the very text that was posted.
TEST_F(PreviewCommands, APostedPayloadIsCheckedByShapeAndFetchedAsPosted) {
  // The body of the answer to a POST is the token under which the bytes wait. It is what the
  // editor then passes as `payloadToken`.
  const auto post = [this](const std::string& text) {
    return tarvo_slidora::answer_bytes_request(app, {"main", "POST", "", text}).body;
  };
  // Here `payload` is null and the token stands in for it. Each call posts the text anew, so no
  // case depends on a token used by another.
  const auto open_text = [&](const std::string& text) {
    return call("open_preview", {{"payload", nullptr}, {"payloadToken", post(text)}}, "main");
  };
  // The shape rule is the one for JSON values, plus what only text can get wrong. `slides` counts
  // directly inside `project`, so the 3 under `metadata` does no harm and the list under `inner`
  // does not help. Of a key given twice the last one holds, so the second `project` with its 1 is
  // what gets refused. Text after the closing brace, a cut-off text and an empty one are refused
  // as well.
  const struct {
    const char* text;
    bool accepted;
  } shapes[] = {
      {R"({"project":{"slides":[]}})", true},
      {R"({"title":"T","project":{"metadata":{"slides":3},"slides":[{"id":"s1","objects":[]}]}})", true},
      {R"({"project":{"slides":{}}})", false},
      {R"({"project":{"inner":{"slides":[]}}})", false},
      {R"({"slides":[],"project":{}})", false},
      {R"({"project":[{"slides":[]}]})", false},
      {R"({"project":{"slides":[]},"project":{"slides":1}})", false},
      {R"({"project":{"slides":[]}} {})", false},
      {R"([{"project":{"slides":[]}}])", false},
      {R"({"project":{"slides":[})", false},
      {"", false},
  };
  for (const auto& shape : shapes) {
    const Outcome opened = open_text(shape.text);
    EXPECT_EQ(opened.ok, shape.accepted) << shape.text;
    if (!shape.accepted) {
      EXPECT_EQ(opened.error, "The preview has no presentation.") << shape.text;
    }
  }

  // Letters outside ASCII show two things: the title is read out of the text correctly, and the
  // bytes are passed on without being written anew.
  const std::string text = R"({"project":{"slides":[{"id":"s1","name":"Šuma — ćuk"}]},"title":"Šuma","startAt":2})";
  ASSERT_TRUE(open_text(text).ok);
  EXPECT_EQ(platform.built.back().title, "Šuma");
  // With `bytesByToken` the answer carries a token in place of the payload, and the page fetches
  // the text with it.
  const Outcome token = call("preview_payload", {{"bytesByToken", true}}, "slidora-preview");
  ASSERT_TRUE(token.ok) << token.error;
  // The token belongs to the preview window, so the editor gets 404. That attempt does not use it
  // up, as the fetch on the next line still succeeds.
  EXPECT_EQ(tarvo_slidora::answer_bytes_request(app, {"main", "GET", token.value["payloadToken"], ""}).status, 404);
  EXPECT_EQ(tarvo_slidora::answer_bytes_request(app, {"slidora-preview", "GET", token.value["payloadToken"], ""}).body, text);
  // Handing out the token already emptied the slot, just as handing out the value does.
  EXPECT_EQ(take().error, "The preview is unavailable.");

  // Either road in, either road out.
  ASSERT_TRUE(open_text(text).ok);
  EXPECT_EQ(take().value, json::parse(text));
  ASSERT_TRUE(open(deck("Deck")).ok);
  const Outcome by_token = call("preview_payload", {{"bytesByToken", true}}, "slidora-preview");
  // This payload came in as a value, so there is no posted text to match; it is parsed before
  // comparing because key order and spacing are not part of the promise.
  EXPECT_EQ(json::parse(tarvo_slidora::answer_bytes_request(app, {"slidora-preview", "GET", by_token.value["payloadToken"], ""}).body),
            deck("Deck"));
}

// The media travel beside the posted text as bytes the host does not read: it hands them on, unread,
// only when they are exactly as many as the text's media list names.
TEST_F(PreviewCommands, PostedMediaAreHandedOnWhenTheyMatchTheirList) {
  // The window is a parameter so that one case below can post bytes as the preview window and
  // offer them as the editor.
  const auto post = [this](const std::string& bytes, const std::string& window = "main") {
    return tarvo_slidora::answer_bytes_request(app, {window, "POST", "", bytes}).body;
  };
  // `media` is a token and not the bytes themselves, which lets a case pass one that was never
  // issued. Without it the `mediaToken` argument is left out altogether.
  const auto open_with = [&](const std::string& text, const std::optional<std::string>& media) {
    json args = {{"payload", nullptr}, {"payloadToken", post(text)}};
    if (media) args["mediaToken"] = *media;
    return call("open_preview", args, "main");
  };
  // The list is pasted in as text. Built as a JSON value, a key given twice would be lost before
  // the host could see it.
  const auto with_media = [](const std::string& list) { return R"({"title":"M","media":)" + list + R"(,"project":{"slides":[]}})"; };
  const std::string mismatch = "The preview's media do not match its presentation.";
  // The sizes must be whole numbers, not negative, and add up to the number of bytes: 3 + 2
  // matches the five of "abcde". Several refused rows would also reach 5 under a careless sum: -5
  // + 10, 2.5 + 2.5, or 2 + 3 from one doubled key. The last row would wrap in 64 bits, where
  // 18446744073709551615 + 6 comes out as 5. No media at all is fine when the sizes add up to 0.
  const struct {
    std::string list;
    std::optional<std::string> bytes;  // posted as the media, when given
    bool accepted;
  } cases[] = {
      {R"([{"reference":"a","size":3},{"reference":"b","size":2}])", "abcde", true},
      {"[]", std::nullopt, true},
      {R"([{"size":0}])", std::nullopt, true},
      {R"([{"reference":"a","size":3}])", "abcde", false},
      {R"([{"reference":"a","size":6}])", "abcde", false},
      {R"([{"reference":"a","size":3}])", std::nullopt, false},
      {R"([{"reference":"a"}])", "", false},
      {R"([{"size":2,"size":3}])", "abcde", false},
      {R"([{"size":-5},{"size":10}])", "abcde", false},
      {R"([{"size":2.5},{"size":2.5}])", "abcde", false},
      {R"([{"size":"5"}])", "abcde", false},
      {R"([5])", "abcde", false},
      {R"([[{"size":5}]])", "abcde", false},
      {R"({"size":5})", "abcde", false},
      {R"([{"size":18446744073709551615},{"size":6}])", "abcde", false},
  };
  for (const auto& c : cases) {
    // Absent bytes send no token, while an empty string is posted and does get one. The entry
    // without a size is refused even though zero bytes came with it.
    const Outcome opened = open_with(with_media(c.list), c.bytes ? std::optional(post(*c.bytes)) : std::nullopt);
    EXPECT_EQ(opened.ok, c.accepted) << c.list;
    if (!c.accepted) {
      EXPECT_EQ(opened.error, mismatch) << c.list;
    }
  }
  EXPECT_EQ(open_with(with_media("[]"), "never-posted").error, tarvo_slidora::kBytesUnavailable);
  // The size is right here, one byte for one byte; the window that posted it is the sole
  // difference.
  EXPECT_EQ(open_with(with_media(R"([{"size":1}])"), post("x", "slidora-preview")).error, tarvo_slidora::kBytesUnavailable)
      << "only the editor's own bytes are handed on";

  const std::string text = with_media(R"([{"reference":"a","size":4},{"reference":"b","size":3}])");
  // The length is given because the bytes start with a zero; taken from the literal alone, the
  // string would end there and be empty. Its 7 bytes are the 4 and 3 the list names.
  ASSERT_TRUE(open_with(text, post(std::string("\0\1\2\3xyz", 7))).ok);
  const Outcome taken = call("preview_payload", {{"bytesByToken", true}}, "slidora-preview");
  ASSERT_TRUE(taken.ok) << taken.error;
  // Returns the whole answer, since some checks need the status and others the body.
  const auto fetch = [this](const std::string& window, const json& token) {
    return tarvo_slidora::answer_bytes_request(app, {window, "GET", token.get<std::string>(), ""});
  };
  EXPECT_EQ(fetch("slidora-preview", taken.value["payloadToken"]).body, text);
  EXPECT_EQ(fetch("main", taken.value["mediaToken"]).status, 404) << "the media are the preview's to fetch";
  // The editor's 404 just before did not use the token up. This fetch does, which the next line
  // shows.
  EXPECT_EQ(fetch("slidora-preview", taken.value["mediaToken"]).body, std::string("\0\1\2\3xyz", 7));
  EXPECT_EQ(fetch("slidora-preview", taken.value["mediaToken"]).status, 404) << "fetched once";

  ASSERT_TRUE(open_with(with_media("[]"), std::nullopt).ok);
  // With nothing to fetch the key is missing, not null or empty, so the page can go by its
  // presence.
  EXPECT_FALSE(call("preview_payload", {{"bytesByToken", true}}, "slidora-preview").value.contains("mediaToken"));
}

// The editor may start the window empty and fill it once the media are passed on: the page is told
// to wait, then that its payload has come; the same checks hold, and a refused fill closes the window.
TEST_F(PreviewCommands, AStartedWindowWaitsForItsFillAndTakesItOnce) {
  const auto post = [this](const std::string& bytes) {
    return tarvo_slidora::answer_bytes_request(app, {"main", "POST", "", bytes}).body;
  };
  // Gives the id a later fill must name, or an empty string if there is none. The check inside is
  // an EXPECT because ASSERT returns without a value and cannot stand in a lambda that returns a
  // string.
  const auto start = [this](const std::string& title) {
    const Outcome started = call("start_preview", {{"title", title}}, "main");
    EXPECT_TRUE(started.ok) << started.error;
    return started.value.value("previewId", "");
  };
  // Posts the text and the media itself on each call, so the same fill can be tried twice with
  // fresh tokens.
  const auto fill = [&](const std::string& id, const std::string& text, const std::optional<std::string>& media) {
    json args = {{"previewId", id}, {"payloadToken", post(text)}};
    if (media) args["mediaToken"] = post(*media);
    return call("fill_preview", args, "main");
  };
  // The list names three bytes: "abc" fits, "abcd" and no media at all do not.
  const std::string text = R"({"title":"M","media":[{"reference":"a","size":3}],"project":{"slides":[]}})";

  EXPECT_EQ(call("start_preview", {{"title", "T"}}, "slidora-preview").error, "The preview has no presentation.");
  const std::string first = start("Film");
  ASSERT_EQ(previews_built(), 1u);
  EXPECT_EQ(platform.built.back().title, "Film");
  EXPECT_EQ(take().value, json({{"pending", true}}));
  EXPECT_EQ(take().value, json({{"pending", true}})) << "waiting takes nothing";

  const std::string second = start("Film");
  EXPECT_EQ(previews_built(), 2u) << "a second start replaces the window";
  // The answer is false and not an error: the editor did nothing wrong, the window it was filling
  // has simply been replaced. The window now waiting keeps waiting and gets no event.
  EXPECT_EQ(fill(first, text, "abc").value, json(false)) << "a fill for a replaced window is dropped";
  EXPECT_EQ(take().value, json({{"pending", true}}));
  EXPECT_TRUE(platform.window("slidora-preview").events.empty());

  const Outcome filled = fill(second, text, "abc");
  ASSERT_TRUE(filled.ok) << filled.error;
  EXPECT_EQ(filled.value, json(true));
  // The page learns of its payload through this event; it then asks again and gets tokens where it
  // got `pending` before.
  EXPECT_EQ(platform.window("slidora-preview").events, std::vector<std::string>{"tarvo-preview-filled"});
  const Outcome taken = call("preview_payload", {{"bytesByToken", true}}, "slidora-preview");
  ASSERT_TRUE(taken.ok) << taken.error;
  EXPECT_EQ(tarvo_slidora::answer_bytes_request(app, {"slidora-preview", "GET", taken.value["payloadToken"], ""}).body, text);
  EXPECT_EQ(tarvo_slidora::answer_bytes_request(app, {"slidora-preview", "GET", taken.value["mediaToken"], ""}).body, "abc");
  EXPECT_EQ(take().error, "The preview is unavailable.");
  // The id is still that of the open window, but its wait is over, so the fill is dropped like one
  // for a replaced window.
  EXPECT_EQ(fill(second, text, "abc").value, json(false)) << "a window is filled once";

  // A fill the host refuses closes the started window and answers why.
  const struct {
    std::string text;
    std::optional<std::string> media;
    const char* sentence;
  } refused[] = {
      {text, "abcd", "The preview's media do not match its presentation."},
      {text, std::nullopt, "The preview's media do not match its presentation."},
      {R"({"project":{}})", std::nullopt, "The preview has no presentation."},
  };
  for (const auto& c : refused) {
    const std::string id = start("Film");
    // Counted after the start, because starting may itself destroy the window of an earlier
    // preview. The one more expected below is then the window the refused fill closed.
    const std::size_t destroyed = platform.destroyed.size();
    const Outcome outcome = fill(id, c.text, c.media);
    EXPECT_EQ(outcome.error, c.sentence) << c.text;
    EXPECT_EQ(platform.find_window("slidora-preview"), nullptr) << c.text;
    EXPECT_EQ(platform.destroyed.size(), destroyed + 1) << c.text;
    // The slot is emptied along with the window, so the page is no longer told to wait.
    EXPECT_EQ(take().error, "The preview is unavailable.") << c.text;
  }

  // Opening a preview at once ends the wait of a started one.
  const std::string waiting = start("Film");
  ASSERT_TRUE(open(deck("Deck")).ok);
  // The late fill is dropped and must not overwrite the deck, which the next line takes.
  EXPECT_EQ(fill(waiting, text, "abc").value, json(false));
  EXPECT_EQ(take().value, deck("Deck"));
}
