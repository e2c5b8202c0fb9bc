/*
 * Exercises printing from the editor: a job is stored under the label of a new print window, that
 * window's page fetches it once, and the paper size is set from the job. The job may come as a
 * JSON value or as posted text named by a token, and both are checked before a window opens. When
 * a PDF is to follow, the window holds back its print question until `print_pdf` brings the file
 * or a failure, and the first outcome stands. The tests call the command handlers directly and
 * then read the fake platform and the shared job table, so the order of start, hand-over, fetch
 * and close matters in each of them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <variant>

#include "command_fixture.h"
#include "core/pdf_export.h"
#include "core/print_window.h"
#include "core/printed_pdf.h"

using nlohmann::json;
using tarvo_slidora::testing::CommandFixture;
using tarvo_slidora::testing::Outcome;

namespace {

// Adds shorthands to the shared command fixture, whose `app` and `platform` the tests look into
// after a command.
class StartPrint : public CommandFixture {
 protected:
  // A command as the window `label` calls it.
  Outcome run(const std::string& name, const json& args, const std::string& label) {
    // Goes from the command table through argument decoding to the handler, with the label taken
    // as given, so no window of that name has to exist. The name must be a known command and the
    // arguments must decode, as neither result is checked here.
    const auto* spec = tarvo_slidora::find_command(name);
    auto decoded = tarvo_slidora::decode_arguments(name, spec->args, args);
    tarvo_slidora::CommandContext context{app, nullptr, label, std::move(decoded.value())};
    auto result = spec->handler(context);
    return result ? Outcome{true, result.value(), ""} : Outcome{false, nullptr, result.error()};
  }
  Outcome start(const json& payload, const std::string& label = "main") { return run("start_print", {{"payload", payload}}, label); }
  // `with` wraps its result because the lock may be poisoned; `value()` takes the plain count.
  std::size_t jobs() {
    return app.states.editor.print_jobs.with([](auto& jobs) { return jobs.size(); }).value();
  }
  // The label of the one print window the command opened.
  std::string print_label() {
    // Tests that start more than one print must clear `opened_specs` in between or read the specs
    // themselves. Without a window the label is empty, so a failed start shows as a failed check
    // and not as a read past the end.
    EXPECT_EQ(platform.opened_specs.size(), 1u);
    return platform.opened_specs.empty() ? "" : platform.opened_specs.back().label;
  }
};

// The usual job: paper of 338.67 by 190.5 mm and a string as `html`, the part a job cannot do
// without.
const json kTenSlides = {{"page", {{"widthMm", 338.67}, {"heightMm", 190.5}}}, {"html", "<section></section>"}, {"locale", "sl"}};

TEST_F(StartPrint, RefusesOtherWindowsAndMissingOrOversizedDocumentsBeforeOpeningAnything) {
  // One byte more than 256 MiB: 256 × 1024 × 1024 is 268435456.
  const std::string oversized(268435457, 'x');
  const struct {
    json payload;
    std::string label;
    std::string sentence;
  } cases[] = {
      {kTenSlides, "slidora-preview", "Open Print from the editor."},
      {kTenSlides, "print-1", "Open Print from the editor."},
      {{{"page", kTenSlides["page"]}}, "main", "Missing or oversized print document."},
      {{{"html", 5}}, "main", "Missing or oversized print document."},
      {json::array({"<section></section>"}), "main", "Missing or oversized print document."},
      {{{"html", oversized}}, "main", "Missing or oversized print document."},
  };
  for (const auto& c : cases) {
    const auto outcome = start(c.payload, c.label);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, c.sentence);
  }
  // A refusal must come before the job is stored and before the window is made, so neither may be
  // left over from the cases above.
  EXPECT_TRUE(platform.opened_specs.empty());
  EXPECT_EQ(jobs(), 0u);
}

TEST_F(StartPrint, OpensAVisiblePrintWindowWithTheJobAsGivenAndItsPaper) {
  const auto outcome = start(kTenSlides);
  ASSERT_TRUE(outcome.ok) << outcome.error;
  EXPECT_TRUE(outcome.value.is_null());
  const std::string label = print_label();
  EXPECT_EQ(label.rfind("print-", 0), 0u);
  // The prefix takes 6 characters and 36 more follow.
  EXPECT_EQ(label.size(), 6u + 36u);
  const auto& spec = platform.opened_specs.back();
  EXPECT_EQ(spec.page, "editor/export-presentation-native.html");
  EXPECT_EQ(spec.title, "Tarvo Slidora");
  EXPECT_EQ(spec.width, 900);
  EXPECT_EQ(spec.height, 800);
  EXPECT_TRUE(spec.visible);
  EXPECT_FALSE(spec.offscreen);
  auto& window = platform.window(label);
  ASSERT_TRUE(window.print_page.has_value());
  EXPECT_DOUBLE_EQ(window.print_page->width, 338.67);
  EXPECT_DOUBLE_EQ(window.print_page->height, 190.5);
  // The page fetches the job unchanged, without `nativePdf`, and only once.
  const auto job = app.states.editor.print_jobs.with([&](auto& jobs) { return jobs.at(label); }).value();
  EXPECT_EQ(std::get<json>(job), kTenSlides);
}

// The print window closes when its page's web process ends; the editor is told, so it can say the
// print did not go out. Every such end is told; an editor that has gone hears nothing.
TEST_F(StartPrint, APrintWindowWhosePageEndsTellsTheEditor) {
  auto& editor = platform.window("main");
  ASSERT_TRUE(start(kTenSlides).ok);
  auto& print = platform.window(platform.opened_specs.back().label);
  // The command registers the handler while opening the window. Calling it by hand stands for the
  // page's process ending.
  ASSERT_EQ(print.page_ended_handlers.size(), 1u);
  EXPECT_TRUE(editor.events.empty());
  print.page_ended_handlers.front()();
  EXPECT_EQ(editor.events, std::vector<std::string>{tarvo_slidora::print_window::kPrintStoppedEvent});
  // From here on there is no editor to tell. The handler has to look the window up when it runs,
  // and the second call must simply do nothing.
  platform.windows.erase("main");
  print.page_ended_handlers.front()();
}

TEST_F(StartPrint, APostedJobReachesItsPrintWindowExactlyAsPostedAndOnce) {
  using tarvo_slidora::TransferDirection;
  auto& transfers = app.states.editor.byte_transfers;
  // Spacing, key order, escapes and a key given twice stay as the editor wrote them; the page's
  // parser reads the last `page`, and so does the paper.
  const std::string text = R"( {"page": {"widthMm": 1, "heightMm": 2}, "html":"<p title=\"\u00e9\">\ud83d\ude00</p>",)"
                           R"( "page": {"widthMm": 338.67, "heightMm": "190", "extra": {"widthMm": 5}}, "locale": "sl"} )";
  ASSERT_TRUE(run("start_print", {{"payload", nullptr}, {"payloadToken", transfers.put("main", TransferDirection::FromPage, text).value()}}, "main").ok);

  const std::string label = print_label();
  EXPECT_DOUBLE_EQ(platform.window(label).print_page->width, 338.67);
  EXPECT_DOUBLE_EQ(platform.window(label).print_page->height, 297);
  const auto fetched = run("print_payload", {{"bytesByToken", true}}, label);
  ASSERT_TRUE(fetched.ok) << fetched.error;
  // The text waits under the print window's label, so the token is good for that window. Comparing
  // the whole string would catch a text that had been parsed and written out again.
  EXPECT_EQ(transfers.take(label, TransferDirection::ToPage, fetched.value["payloadToken"]).value(), text);
  EXPECT_EQ(run("print_payload", {{"bytesByToken", true}}, label).error, tarvo_slidora::pdf_export::kNoPrintJob);
}

// The job came in as text and goes out as a value, so it is parsed on the way to a page that does
// not ask for a token.
TEST_F(StartPrint, APostedJobAskedForAsAValueIsTheParsedText) {
  auto& transfers = app.states.editor.byte_transfers;
  const auto token = transfers.put("main", tarvo_slidora::TransferDirection::FromPage, kTenSlides.dump()).value();
  ASSERT_TRUE(run("start_print", {{"payload", nullptr}, {"payloadToken", token}}, "main").ok);
  EXPECT_EQ(run("print_payload", json::object(), print_label()).value, kTenSlides);
}

TEST_F(StartPrint, RefusesMalformedPostedJobsWithTheMissingDocumentSentence) {
  auto& transfers = app.states.editor.byte_transfers;
  // `html` must be a string at the top level of one complete object. Of two `html` keys the last
  // holds, here null, so the job is refused. A nested `html`, bytes that are not UTF-8, trailing
  // text and an empty text fail too.
  const std::string malformed[] = {
      "[1]",
      R"({"html": )",
      R"({"html": "<p></p>"} trailing)",
      R"({"html": 5})",
      R"({"page": {"widthMm": 100}})",
      R"({"html": "<p></p>", "html": null})",
      R"({"nested": {"html": "<p></p>"}})",
      "{\"html\": \"\xff\"}",
      R"("<p></p>")",
      "",
  };
  for (const auto& text : malformed) {
    const auto token = transfers.put("main", tarvo_slidora::TransferDirection::FromPage, text).value();
    EXPECT_EQ(run("start_print", {{"payload", nullptr}, {"payloadToken", token}}, "main").error, "Missing or oversized print document.") << text;
  }
  // The document itself is good, but its bytes were posted by another window, so the editor's call
  // gets the token's error and not the one about the document.
  const auto elsewhere = transfers.put("print-1", tarvo_slidora::TransferDirection::FromPage, kTenSlides.dump()).value();
  EXPECT_EQ(run("start_print", {{"payload", nullptr}, {"payloadToken", elsewhere}}, "main").error, tarvo_slidora::kBytesUnavailable);
  EXPECT_TRUE(platform.opened_specs.empty());
  EXPECT_EQ(jobs(), 0u);
}

TEST_F(StartPrint, AcceptsAnEmptyDocumentAndFallsBackToA4ForAMissingOrBadPaper) {
  // Empty is not the same as missing: an empty string passes, while a job without `html` is
  // refused.
  ASSERT_TRUE(start({{"html", ""}}).ok);
  const auto& page = platform.window(print_label()).print_page;
  EXPECT_DOUBLE_EQ(page->width, 210);
  EXPECT_DOUBLE_EQ(page->height, 297);
  // Neither side is usable: "100" is a string and -4 is negative, so both take the A4 measure, 210
  // by 297 mm.
  const auto paper = tarvo_slidora::print_window::paper_of({{"page", {{"widthMm", "100"}, {"heightMm", -4}}}});
  EXPECT_DOUBLE_EQ(paper.width, 210);
  EXPECT_DOUBLE_EQ(paper.height, 297);
}

TEST_F(StartPrint, AWindowThatCannotOpenTakesItsJobWithIt) {
  // The job is stored before the window opens, so a failed open has to remove it again; no page
  // will ever come for it.
  platform.open_failure = "The display is gone.";
  const auto outcome = start(kTenSlides);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.error, "The display is gone.");
  EXPECT_EQ(jobs(), 0u);
}

TEST_F(StartPrint, ClosingTheWindowBeforeItsPageFetchedTheJobRemovesIt) {
  // Two jobs, so that the removal can be seen to hit the right one.
  ASSERT_TRUE(start(kTenSlides).ok);
  ASSERT_TRUE(start(kTenSlides).ok);
  EXPECT_EQ(jobs(), 2u);
  const std::string first = platform.opened_specs.front().label;
  platform.destroy_window(first);
  EXPECT_EQ(jobs(), 1u);
  // True means the first window's job is gone, so the one still counted belongs to the second
  // window.
  const bool kept = app.states.editor.print_jobs.with([&](auto& jobs) { return jobs.count(first) == 0; }).value();
  EXPECT_TRUE(kept);
}

// What a print window's question for its PDF was answered with, once it was.
struct Asked {
  std::optional<tarvo_slidora::Result<std::string>> answer;
  // The callback keeps a pointer to this object and may run much later, so the `Asked` must
  // outlive the answer it waits for.
  void ask(const tarvo_slidora::platform::Window::PdfSource& pdf) {
    pdf([this](tarvo_slidora::Result<std::string> file) { answer.emplace(std::move(file)); });
  }
};

// Opened as binary so the bytes are compared as written. A file that cannot be opened reads as
// empty text.
std::string file_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST_F(StartPrint, AWindowWhosePdfFollowsPrintsFromTheHandedOverFileOnceItHasCome) {
  const auto started = run("start_print", {{"payload", kTenSlides}, {"pdfFollows", true}}, "main");
  ASSERT_TRUE(started.ok) << started.error;
  const std::string label = print_label();
  // With `pdfFollows` the command answers with the window's label instead of null, because the
  // editor has to name that window when it hands over the PDF.
  EXPECT_EQ(started.value, json({{"window", label}}));
  auto& window = platform.window(label);
  ASSERT_TRUE(window.print_pdf);
  Asked early;
  early.ask(window.print_pdf);
  EXPECT_FALSE(early.answer.has_value()) << "the dialog's choice waits for the file";

  const std::string pdf = "%PDF-1.7\n60 pages";
  const auto token = app.states.editor.byte_transfers.put("main", tarvo_slidora::TransferDirection::FromPage, pdf).value();
  const auto handed = run("print_pdf", {{"window", label}, {"bytesToken", token}}, "main");
  ASSERT_TRUE(handed.ok) << handed.error;
  // The question asked before the file came is answered during `print_pdf` itself, with the path
  // of the file the bytes were written to.
  ASSERT_TRUE(early.answer.has_value() && early.answer->ok());
  const std::string path = early.answer->value();
  EXPECT_EQ(file_text(path), pdf);
  Asked again;
  again.ask(window.print_pdf);
  EXPECT_EQ(again.answer->value(), path) << "printing again takes the same file";

  platform.destroy_window(label);
  // The fake keeps a destroyed window in this list. Clearing it lets go of the window, and the
  // file is looked for after that.
  platform.destroyed.clear();
  EXPECT_FALSE(std::filesystem::exists(path)) << "the file goes with its window";
  EXPECT_EQ(run("print_pdf", {{"window", label}, {"error", "late"}}, "main").error, tarvo_slidora::printed_pdf::kWindowClosed);
}

TEST_F(StartPrint, APdfThatCouldNotBeMadeSendsTheWindowBackToTheWebViewsPrint) {
  auto& transfers = app.states.editor.byte_transfers;
  // Each call gives a new token, as a token is good for one hand-over.
  const auto put = [&](const std::string& bytes) { return transfers.put("main", tarvo_slidora::TransferDirection::FromPage, bytes).value(); };
  // Four ways to end without a PDF: the editor reports its own failure, the bytes are no PDF,
  // neither bytes nor an error are given, or the token is unknown. In the first the command itself
  // succeeds, so the editor is told nothing new; in the others the window and the editor get the
  // same sentence.
  const struct {
    json args;
    std::string answered;
    std::string refused;  // what the editor is told; empty when the failure was its own
  } cases[] = {
      {{{"error", "Could not render a presentation slide."}}, "Could not render a presentation slide.", ""},
      {{{"bytesToken", put("<html>")}}, tarvo_slidora::printed_pdf::kNotAPdf, tarvo_slidora::printed_pdf::kNotAPdf},
      {json::object(), tarvo_slidora::printed_pdf::kNotAPdf, tarvo_slidora::printed_pdf::kNotAPdf},
      {{{"bytesToken", "spent"}}, tarvo_slidora::kBytesUnavailable, tarvo_slidora::kBytesUnavailable},
  };
  for (const auto& c : cases) {
    // Forgets the previous case's spec, since `print_label` expects exactly one.
    platform.opened_specs.clear();
    ASSERT_TRUE(run("start_print", {{"payload", kTenSlides}, {"pdfFollows", true}}, "main").ok);
    const std::string label = print_label();
    Asked asked;
    asked.ask(platform.window(label).print_pdf);
    json args = c.args;
    args["window"] = label;
    EXPECT_EQ(run("print_pdf", args, "main").error, c.refused) << args.dump();
    ASSERT_TRUE(asked.answer.has_value());
    EXPECT_EQ(asked.answer->error(), c.answered);
    // The first outcome stands.
    EXPECT_TRUE(run("print_pdf", {{"window", label}, {"bytesToken", put("%PDF-1.7")}}, "main").ok);
    // A good PDF handed over after the failure is accepted without an error but changes nothing: a
    // new question still gets the first answer.
    Asked later;
    later.ask(platform.window(label).print_pdf);
    EXPECT_EQ(later.answer->error(), c.answered);
  }
}

// An empty source is how the window shows that it has no file to wait for.
TEST_F(StartPrint, AWindowWithoutAFollowingPdfHasNoneToPrintFrom) {
  ASSERT_TRUE(start(kTenSlides).ok);
  EXPECT_FALSE(platform.window(print_label()).print_pdf);
}

}  // namespace
