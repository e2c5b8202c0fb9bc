/*
 * Drives the PDF export end to end with a fake clock and a fake platform in place of real time,
 * windows and printers. A test first schedules on the clock what the hidden window's page and the
 * printer will do, then calls `run()`, which blocks until the export ends while the fake clock
 * moves through its waits. The page's side goes through the dispatcher. Afterwards the tests
 * compare the answer, the exact fake time taken and what remains in the shared state, the window
 * lists and the temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <map>

#include "core/application.h"
#include "core/codec.h"
#include "core/dispatcher.h"
#include "core/pdf_export.h"
#include "export_window_checks.h"
#include "fake_clock.h"
#include "fake_platform.h"

using nlohmann::json;
using std::chrono::milliseconds;
using std::chrono::seconds;
using tarvo_slidora::Result;
using tarvo_slidora::Status;
using tarvo_slidora::testing::FakeClock;
using tarvo_slidora::testing::FakePlatform;
using tarvo_slidora::testing::FakeWindow;
namespace pdf = tarvo_slidora::pdf_export;
namespace fs = std::filesystem;

namespace {

struct Answer {
  bool ok;
  std::string text;
};

const json kSlide = {{"page", {{"widthMm", 338.67}, {"heightMm", 190.5}}}, {"html", "<section>1</section>"}, {"locale", "hr"}};

// The temporary stream is destroyed at the end of the statement, which closes the file before a
// printer reports that it is done. Binary mode keeps line ends unchanged.
void write_file(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// GoogleTest builds a new object for each test, so state, clock and folder are not shared between
// tests. `states` and `platform` stand before `app` because members are initialised in the order
// of declaration and `app` is built from both.
class PdfExport : public ::testing::Test {
 protected:
  PdfExport() : app{tarvo_slidora::generate_app_context(), states, platform, {}} {
    temp_root = fs::temp_directory_path() / ("tarvo-pdf-test-" + tarvo_slidora::random_uuid());
    fs::create_directories(temp_root);
  }
  ~PdfExport() override { fs::remove_all(temp_root); }

  Result<std::string> run(json payload, const std::string& label = "main") {
    return pdf::export_part(app, label, std::move(payload), clock, temp_root);
  }

  // A synchronous command as a window's page calls it.
  Answer call(const std::string& name, const json& args, const std::string& label) {
    Answer answer{false, "no answer"};
    // Writes into the local `answer` by reference, so this helper suits only commands that reply
    // before `dispatch_command` returns; a later reply would write to a variable that is gone.
    auto reply = std::make_shared<tarvo_slidora::Reply>([&answer](Result<std::string> result) {
      answer = result ? Answer{true, result.value()} : Answer{false, result.error()};
    });
    tarvo_slidora::dispatch_command(app, {name, args, &platform.window(label), reply});
    return answer;
  }

  std::string hidden_label() const { return tarvo_slidora::testing::hidden_label(platform); }

  // The page of the hidden window, one second after the export starts waiting: fetches its job,
  // installs the printer and reports.
  void page_reports(std::optional<std::string> error = std::nullopt,
                    std::function<void(const tarvo_slidora::platform::PageSizeMm&, const std::string&, std::function<void(Status)>)>
                        printer = nullptr) {
    // Captures `error` and `printer` by value because this call returns before the clock runs the
    // action. The window is looked up only then, as the export may not have opened it when a test
    // schedules this. A failed ASSERT leaves just the lambda, so no report is made.
    clock.after(seconds(1), [this, error, printer] {
      label = hidden_label();
      ASSERT_FALSE(label.empty());
      const Answer job = call("print_payload", json::object(), label);
      ASSERT_TRUE(job.ok) << job.text;
      fetched = json::parse(job.text);
      second_fetch = call("print_payload", json::object(), label);
      // Set before the report, since printing may begin as soon as the page is ready. A null
      // printer stands for one that does not answer.
      platform.windows.at(label)->printer = printer;
      call("native_pdf_ready", error ? json{{"error", *error}} : json::object(), label);
    });
  }

  // Nothing of an export is left: no folder, no entry in either map, no hidden window.
  void expect_nothing_left() {
    EXPECT_TRUE(fs::is_empty(temp_root));
    tarvo_slidora::testing::expect_no_export_window(states, platform);
  }

  tarvo_slidora::SharedStates states;
  FakePlatform platform;
  tarvo_slidora::Application app;
  FakeClock clock;
  fs::path temp_root;
  std::string label;
  json fetched;
  Answer second_fetch{false, ""};
};

// Rows that break two rules at once show which check comes first: a wrong window wins over a bad
// payload, and missing html wins over a bad page.
TEST_F(PdfExport, RefusesBadCallsInOrderBeforeCreatingAnything) {
  const auto with_page = [](json page) {
    json payload = kSlide;
    // A discarded value stands for leaving the key out, because a JSON null would itself be a
    // value for `page`.
    if (page.is_discarded()) {
      payload.erase("page");
    } else {
      payload["page"] = page;
    }
    return payload;
  };
  struct Case {
    const char* name;
    std::string label;
    json payload;
    const char* expected;
  } cases[] = {
      {"other window, bad payload", "slidora-preview", json::array(), pdf::kWrongWindow},
      {"print window", "print-1", kSlide, pdf::kWrongWindow},
      {"array payload", "main", json::array(), pdf::kMissingDocument},
      {"number payload", "main", 3, pdf::kMissingDocument},
      {"no html, bad page", "main", {{"page", 1}}, pdf::kMissingDocument},
      {"empty html", "main", {{"html", ""}, {"page", kSlide["page"]}}, pdf::kMissingDocument},
      {"html not text", "main", {{"html", 5}, {"page", kSlide["page"]}}, pdf::kMissingDocument},
      {"no page", "main", with_page(json(json::value_t::discarded)), pdf::kInvalidPageSize},
      {"page not an object", "main", with_page("A4"), pdf::kInvalidPageSize},
      {"width below", "main", with_page({{"widthMm", 18.99}, {"heightMm", 100}}), pdf::kInvalidPageSize},
      {"height above", "main", with_page({{"widthMm", 100}, {"heightMm", 2040.01}}), pdf::kInvalidPageSize},
      {"width as text", "main", with_page({{"widthMm", "210"}, {"heightMm", 297}}), pdf::kInvalidPageSize},
      {"height missing", "main", with_page({{"widthMm", 210}}), pdf::kInvalidPageSize},
      {"both wrong", "main", with_page({{"widthMm", -1}, {"heightMm", 1e9}}), pdf::kInvalidPageSize},
      {"no pages", "main", json::parse(R"({"html": "x", "page": {"widthMm": 100, "heightMm": 50}, "pages": 0})"), pdf::kMissingDocument},
      {"pages as text", "main", json::parse(R"({"html": "x", "page": {"widthMm": 100, "heightMm": 50}, "pages": "2"})"), pdf::kMissingDocument},
      {"half a page", "main", json::parse(R"({"html": "x", "page": {"widthMm": 100, "heightMm": 50}, "pages": 1.5})"), pdf::kMissingDocument},
      {"too many pages", "main", json::parse(R"({"html": "x", "page": {"widthMm": 100, "heightMm": 50}, "pages": 4097})"), pdf::kMissingDocument},
  };
  for (const auto& c : cases) {
    const auto result = run(c.payload, c.label);
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.error(), c.expected) << c.name;
    EXPECT_EQ(clock.elapsed(), milliseconds(0)) << c.name;
    // Looks at both lists, because a window opened and closed again would be missing from
    // `windows` alone.
    EXPECT_TRUE(platform.windows.empty() && platform.destroyed.empty()) << c.name;
    expect_nothing_left();
  }

  json oversized = kSlide;
  oversized["html"] = std::string(pdf::kMaxBytes + 1, 'x');
  EXPECT_EQ(run(std::move(oversized)).error(), pdf::kMissingDocument);
  expect_nothing_left();
}

// The limits belong to the range: 19 and 2040 mm pass here, while 18.99 and 2040.01 are refused
// above. The two sizes also give the numbers once as integers and once as doubles.
TEST_F(PdfExport, AcceptsTheLimitsAndWaitsForThePage) {
  // Accepted calls get as far as waiting for a page that never reports.
  for (const json& page : {json{{"widthMm", 19}, {"heightMm", 2040}}, json{{"widthMm", 2040.0}, {"heightMm", 19.0}}}) {
    json payload = {{"page", page}, {"html", "x"}};
    const auto started = clock.elapsed();
    // This sentence shows that the payload passed, as a refusal would come with another sentence
    // and without a wait.
    EXPECT_EQ(run(payload).error(), pdf::kPdfWindow.preparing) << page;
    EXPECT_EQ(clock.elapsed() - started, pdf::kReadyTimeout) << page;
    expect_nothing_left();
  }
}

// The base timeout covers the first page and each further one adds its own share, so 11 pages add
// ten shares, both to waiting for the page and to printing.
TEST_F(PdfExport, APartOfSeveralSlidesPrintsThatManyPagesAndWaitsLongerForThem) {
  json payload = kSlide;
  payload["pages"] = 11;
  EXPECT_EQ(run(payload).error(), pdf::kPdfWindow.preparing);
  EXPECT_EQ(clock.elapsed(), pdf::kReadyTimeout + 10 * pdf::kReadyPerPage);

  page_reports();
  const auto started = clock.elapsed();
  EXPECT_EQ(run(payload).error(), pdf::kPdfWindow.timed_out);
  EXPECT_EQ(clock.elapsed() - started, seconds(1) + pdf::kPrintTimeout + 10 * pdf::kPrintPerPage);
  // A part that fails closes its window, so the second part had to open another and two are
  // destroyed.
  ASSERT_EQ(platform.destroyed.size(), 2u);
  ASSERT_EQ(platform.destroyed.back()->prints.size(), 1u);
  EXPECT_EQ(platform.destroyed.back()->prints[0].pages, 11u);
  expect_nothing_left();
}

TEST_F(PdfExport, PrintsTheReportedPageAndAnswersTheFileInBase64) {
  // The length is given because the zero byte would otherwise end the literal early: one zero, one
  // 0xFF, a space and six letters make nine.
  const std::string bytes = std::string("%PDF-1.7\n") + std::string("\0\xff binary", 9);
  page_reports(std::nullopt, [&](const auto&, const std::string& path, std::function<void(Status)> done) {
    write_file(path, bytes);
    done(tarvo_slidora::ok_status());
  });
  json payload = kSlide;
  payload["nativePdf"] = false;
  payload["extra"] = {1, 2};
  const auto result = run(payload);

  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value(), bytes);
  EXPECT_EQ(label.size(), 40u);
  payload["nativePdf"] = true;
  EXPECT_EQ(fetched, payload) << "the page gets every key it was given, with nativePdf set by the host";
  EXPECT_EQ(second_fetch.text, pdf::kNoPrintJob);

  EXPECT_TRUE(platform.destroyed.empty()) << "the window waits for the next part";
  ASSERT_EQ(platform.delayed.size(), 1u);
  EXPECT_EQ(platform.delayed[0].delay, pdf::kParkedWindowIdle);
  // The window is listed as destroyed only once this timer has run, and its record of prints is
  // read from there.
  platform.run_delayed();
  ASSERT_EQ(platform.destroyed.size(), 1u);
  const FakeWindow& window = *platform.destroyed.front();
  EXPECT_EQ(window.label(), label);
  ASSERT_EQ(window.prints.size(), 1u);
  EXPECT_DOUBLE_EQ(window.prints[0].page.width, 338.67);
  EXPECT_DOUBLE_EQ(window.prints[0].page.height, 190.5);
  EXPECT_EQ(window.prints[0].pages, 1u);
  EXPECT_EQ(fs::path(window.prints[0].path).filename(), "document.pdf");
  EXPECT_EQ(fs::path(window.prints[0].path).parent_path().parent_path(), temp_root);
  expect_nothing_left();
  EXPECT_EQ(call("native_pdf_ready", json::object(), label).text, pdf::kNothingWaiting);
}

TEST_F(PdfExport, TheNextPartReloadsTheParkedWindowAndTheLastTimerClosesIt) {
  const auto prints = [](const auto&, const std::string& path, std::function<void(Status)> done) {
    write_file(path, "%PDF-1.7");
    done(tarvo_slidora::ok_status());
  };
  std::vector<std::string> labels;
  for (int part = 0; part < 3; ++part) {
    page_reports(std::nullopt, prints);
    ASSERT_TRUE(run(kSlide).ok()) << part;
    labels.push_back(label);
  }
  EXPECT_EQ(labels, std::vector<std::string>(3, labels[0]));
  EXPECT_EQ(platform.opened_specs.size(), 1u);
  // The first part opens the window and parts two and three reload it, which makes two reloads for
  // three prints.
  EXPECT_EQ(platform.windows.at(labels[0])->reloads, 2);
  EXPECT_EQ(platform.windows.at(labels[0])->prints.size(), 3u);

  // The first two parts' timers find a later parking and leave the window; the last one closes it.
  ASSERT_EQ(platform.delayed.size(), 3u);
  platform.run_delayed();
  EXPECT_EQ(platform.destroyed.size(), 1u);
  expect_nothing_left();

  // A part that fails closes the window it was given instead of parking it.
  page_reports(std::nullopt, prints);
  ASSERT_TRUE(run(kSlide).ok());
  page_reports("Missing document print payload.");
  EXPECT_EQ(run(kSlide).error(), "Missing document print payload.");
  expect_nothing_left();
  // The timer from the successful part is still pending and finds its window gone; the count stays
  // at two, one for each window opened.
  platform.run_delayed();
  EXPECT_EQ(platform.destroyed.size(), 2u);
}

// A view killed once its export is done, while it waits parked, is found by the next part before
// the host has closed it; the part still prints, in a fresh window, with its whole job.
TEST_F(PdfExport, APartWhoseParkedWindowGoesBeforeTakingTheJobPrintsInAFreshWindow) {
  const auto prints = [](const auto&, const std::string& path, std::function<void(Status)> done) {
    write_file(path, "%PDF-1.7");
    done(tarvo_slidora::ok_status());
  };
  page_reports(std::nullopt, prints);
  ASSERT_TRUE(run(kSlide).ok());
  const std::string parked = label;
  // Runs while the second part waits on the parked window. The next page is scheduled from inside,
  // so that its lookup one second later finds the fresh window and not the parked one.
  clock.after(seconds(1), [&] {
    platform.destroy_window(parked);
    page_reports(std::nullopt, prints);
  });
  const auto second = run(kSlide);
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_NE(label, parked);
  json whole_job = kSlide;
  whole_job["nativePdf"] = true;
  EXPECT_EQ(fetched, whole_job);
  EXPECT_EQ(platform.opened_specs.size(), 2u);

  // A window that goes after its page took the job ends the part with the sentence of a window gone.
  clock.after(seconds(1), [&] {
    // Taking the job makes the difference: from here on the part is not started again in another
    // window, so `opened_specs` stays at two.
    call("print_payload", json::object(), label);
    platform.destroy_window(label);
  });
  EXPECT_EQ(run(kSlide).error(), pdf::kPdfWindow.closed);
  EXPECT_EQ(platform.opened_specs.size(), 2u);
  platform.run_delayed();
  expect_nothing_left();
}

// Each row must leave nothing behind, so the rows can share one fixture. `took` is exact, which
// also tells whether the export ended at the event or sat out a timeout.
TEST_F(PdfExport, EveryOtherOutcomeEndsWithItsSentenceAndLeavesNothing) {
  using Printer = std::function<void(const tarvo_slidora::platform::PageSizeMm&, const std::string&, std::function<void(Status)>)>;
  const auto writes = [](std::string bytes) -> Printer {
    return [bytes](const auto&, const std::string& path, std::function<void(Status)> done) {
      write_file(path, bytes);
      done(tarvo_slidora::ok_status());
    };
  };
  struct Case {
    const char* name;
    std::function<void()> act;  // schedules what the page and the printer do
    std::string expected;
    milliseconds took;
  } cases[] = {
      {"page reports an error", [&] { page_reports("Missing document print payload."); }, "Missing document print payload.",
       seconds(1)},
      {"readiness dropped",
       [&] {
         // By two seconds the export has put in its entry, so `begin()` is valid. Erasing it lets
         // go of what the export waits on, which ends the wait at once.
         clock.after(seconds(2), [&] {
           (void)states.editor.pending_pdf.with([](auto& pending) { return pending.erase(pending.begin()->first); });
         });
       },
       pdf::kPdfWindow.closed, seconds(2)},
      {"printer never answers", [&] { page_reports(); }, pdf::kPdfWindow.timed_out, seconds(1) + pdf::kPrintTimeout},
      {"printer answers just in time",
       [&] {
         // Answers one millisecond before the limit. The export must accept that and go on to the
         // file, so the sentence is about its content and not about time. `path` and `done` are
         // copied because the printer returns first.
         page_reports(std::nullopt, [&](const auto&, const std::string& path, std::function<void(Status)> done) {
           clock.after(pdf::kPrintTimeout - milliseconds(1), [path, done] {
             write_file(path, "not a pdf");
             done(tarvo_slidora::ok_status());
           });
         });
       },
       pdf::kInvalidFile, seconds(1) + pdf::kPrintTimeout - milliseconds(1)},
      {"printer let go", [&] { page_reports(std::nullopt, [](const auto&, const auto&, auto) {}); }, pdf::kPdfWindow.stopped,
       seconds(1)},
      {"printer fails",
       [&] { page_reports(std::nullopt, [](const auto&, const auto&, auto done) { done(tarvo_slidora::Error{"Disk full."}); }); },
       "Disk full.", seconds(1)},
      {"four bytes", [&] { page_reports(std::nullopt, writes("%PDF")); }, pdf::kInvalidFile, seconds(1)},
      {"no file", [&] { page_reports(std::nullopt, [](const auto&, const auto&, auto done) { done(tarvo_slidora::ok_status()); }); },
       "No such file or directory", seconds(1)},
      {"one byte over 256 MiB",
       [&] {
         // The file begins like a PDF, so its size is what gets it refused.
         page_reports(std::nullopt, [](const auto&, const std::string& path, std::function<void(Status)> done) {
           write_file(path, "%PDF-");
           fs::resize_file(path, pdf::kMaxBytes + 1);  // sparse: never read
           done(tarvo_slidora::ok_status());
         });
       },
       pdf::kTooLarge, seconds(1)},
      {"window gone before printing",
       [&] {
         // The page reports and its window goes within the same scheduled action, before the
         // export can ask it to print.
         clock.after(seconds(1), [&] {
           const std::string hidden = hidden_label();
           call("native_pdf_ready", json::object(), hidden);
           platform.destroy_window(hidden);
         });
       },
       "The PDF window no longer exists.", seconds(1)},
  };
  for (auto& c : cases) {
    c.act();
    const auto started = clock.elapsed();
    const auto result = run(kSlide);
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.error(), c.expected) << c.name;
    EXPECT_EQ(clock.elapsed() - started, c.took) << c.name;
    expect_nothing_left();
  }
}

TEST_F(PdfExport, APoisonedMapStopsTheExportAndRemovesTheFolder) {
  // An exception inside `with` poisons the lock for later users and still reaches the caller. The
  // return type is spelled out because a lambda that only throws would return void.
  EXPECT_THROW((void)states.editor.pending_pdf.with([](auto&) -> int { throw std::runtime_error("failed inside"); }),
               std::runtime_error);
  EXPECT_EQ(run(kSlide).error(), tarvo_slidora::kPoisonedLock);
  EXPECT_TRUE(fs::is_empty(temp_root));
  EXPECT_TRUE(platform.windows.empty());
  EXPECT_EQ(states.editor.print_jobs.with([](auto& jobs) { return jobs.size(); }).value(), 0u);
  EXPECT_EQ(call("native_pdf_ready", json::object(), "pdf-1").text, tarvo_slidora::kPoisonedLock);
}

TEST_F(PdfExport, APrintJobIsHandedOutOnceToItsOwnWindow) {
  (void)states.editor.print_jobs.with([](auto& jobs) { return jobs.emplace("print-1", json{{"slides", 2}}); });
  // Asking with the wrong label must not use up the job: the next line still gets it for its
  // owner.
  EXPECT_EQ(call("print_payload", json::object(), "print-2").text, pdf::kNoPrintJob);
  EXPECT_EQ(call("print_payload", json::object(), "print-1").text, R"({"slides":2})");
  EXPECT_EQ(call("print_payload", json::object(), "print-1").text, pdf::kNoPrintJob);
  EXPECT_EQ(call("native_pdf_ready", {{"error", "x"}}, "pdf-1").text, pdf::kNothingWaiting);
}

TEST_F(PdfExport, APostedPayloadIsTakenOnceFromItsOwnWindow) {
  auto& transfers = states.editor.byte_transfers;
  const auto post = [&](const std::string& window, const std::string& text) {
    return transfers.put(window, tarvo_slidora::TransferDirection::FromPage, text).value();
  };
  EXPECT_EQ(pdf::payload_of_call(transfers, "main", kSlide, std::nullopt).value(), kSlide) << "without a token, the call's value";
  const std::string token = post("main", kSlide.dump());
  // The result comes from the posted text and not from the null beside it. Redeeming the token
  // uses it up, so the next line fails.
  EXPECT_EQ(pdf::payload_of_call(transfers, "main", nullptr, token).value(), kSlide);
  EXPECT_EQ(pdf::payload_of_call(transfers, "main", nullptr, token).error(), tarvo_slidora::kBytesUnavailable);
  EXPECT_EQ(pdf::payload_of_call(transfers, "main", nullptr, post("pdf-1", kSlide.dump())).error(), tarvo_slidora::kBytesUnavailable);

  const auto posted_run = [&](const std::string& text) {
    // `value()` expects a result even for text that does not parse; refusing it is left to the
    // export, with the same sentence as for an array.
    return run(pdf::payload_of_call(transfers, "main", nullptr, post("main", text)).value());
  };
  EXPECT_EQ(posted_run("{\"html\": ").error(), pdf::kMissingDocument);
  EXPECT_EQ(posted_run("[1]").error(), pdf::kMissingDocument);
  expect_nothing_left();
}

TEST_F(PdfExport, TheCommandIsRefusedToOtherWindowsByTheDispatcher) {
  // The command may reply after `dispatch_command` has returned, which `call` cannot handle, so
  // the answer comes through a promise and the test blocks on it.
  std::promise<Answer> answered;
  auto reply = std::make_shared<tarvo_slidora::Reply>([&answered](Result<std::string> result) {
    answered.set_value(result ? Answer{true, result.value()} : Answer{false, result.error()});
  });
  // The payload is valid, so the window is the only ground for refusal.
  tarvo_slidora::dispatch_command(app, {"export_pdf_part", {{"payload", kSlide}}, &platform.window("slidora-recording"), reply});
  reply.reset();
  EXPECT_EQ(answered.get_future().get().text, pdf::kWrongWindow);
}

}  // namespace
