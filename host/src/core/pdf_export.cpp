#include "pdf_export.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>

#include "application.h"
#include "codec.h"
#include "dispatcher.h"
#include "main_thread.h"

namespace tarvo_slidora {

namespace pdf_export {

namespace {

namespace fs = std::filesystem;

constexpr const char* kWindowGone = "The PDF window no longer exists.";

// What a one-shot reply ended with. A sender let go without answering is an answer of its own, so a
// waiter can tell a lost page from a slow one.
struct Outcome {
  enum class Kind { Waiting, Answered, Dropped, TimedOut } kind = Kind::Waiting;
  std::optional<std::string> error;
};

class OneShot {
 public:
  void settle(Outcome outcome) {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      if (outcome_.kind != Outcome::Kind::Waiting) return;
      outcome_ = std::move(outcome);
    }
    wake_.notify_all();
  }

  Outcome wait(Clock& clock, Clock::TimePoint::duration timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto deadline = clock.now() + timeout;
    while (outcome_.kind == Outcome::Kind::Waiting) {
      if (clock.now() >= deadline) return Outcome{Outcome::Kind::TimedOut, std::nullopt};
      clock.wait_until(lock, wake_, deadline);
    }
    return outcome_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  Outcome outcome_;
};

// The sending end of a one-shot reply; dropping it unanswered tells the waiter.
class Sender {
 public:
  explicit Sender(std::shared_ptr<OneShot> target) : target_(std::move(target)) {}
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;
  ~Sender() { target_->settle({Outcome::Kind::Dropped, std::nullopt}); }
  void send(std::optional<std::string> error) { target_->settle({Outcome::Kind::Answered, std::move(error)}); }

 private:
  std::shared_ptr<OneShot> target_;
};

class SteadyClock final : public Clock {
 public:
  TimePoint now() override { return std::chrono::steady_clock::now(); }
  void wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable& wake, TimePoint deadline) override {
    wake.wait_until(lock, deadline);
  }
};

bool valid_html(const nlohmann::json& payload) {
  if (!payload.is_object()) return false;
  const auto html = payload.find("html");
  if (html == payload.end() || !html->is_string()) return false;
  const auto size = html->get_ref<const std::string&>().size();
  return size >= 1 && size <= kMaxBytes;
}

// How many pages of the part go to the file: `pages`, one when absent; none when it is no whole
// number from 1 to kMaxPartPages.
std::optional<std::uint32_t> page_count_of(const nlohmann::json& payload) {
  const auto pages = payload.find("pages");
  if (pages == payload.end()) return 1;
  if (!pages->is_number_integer()) return std::nullopt;
  const auto count = pages->get<std::int64_t>();
  if (count < 1 || count > kMaxPartPages) return std::nullopt;
  return static_cast<std::uint32_t>(count);
}

std::optional<platform::PageSizeMm> page_size_of(const nlohmann::json& payload) {
  const auto page = payload.find("page");
  if (page == payload.end() || !page->is_object()) return std::nullopt;
  double values[2] = {0, 0};
  const char* keys[2] = {"widthMm", "heightMm"};
  for (int i = 0; i < 2; ++i) {
    const auto value = page->find(keys[i]);
    if (value == page->end() || !value->is_number()) return std::nullopt;
    values[i] = value->get<double>();
    if (!(values[i] >= kMinPageMm && values[i] <= kMaxPageMm)) return std::nullopt;
  }
  return platform::PageSizeMm{values[0], values[1]};
}

Result<fs::path> make_temp_folder(const fs::path& root) {
  std::string pattern = (root / "tarvo-slidora-pdf-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return Error{system_text(errno)};
  return fs::path(pattern);
}

// Removes the call's temporary folder, with everything in it, however the call ends.
struct FolderRemoval {
  fs::path folder;
  ~FolderRemoval() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

void destroy_window(Application& app, const std::string& label) {
  (void)run_on_main(app.platform, [&app, &label]() -> Result<Unit> {
    app.platform.destroy_window(label);
    return Unit{};
  });
}

// The label of a window of this fit parked by an earlier part, taken for this one; none when none waits.
std::optional<std::string> take_parked_window(Application& app, const std::string& fit) {
  auto taken = app.states.editor.parked_pdf_windows.with([&fit](ParkedPdfWindows& parked) -> std::optional<std::string> {
    const auto found = std::find_if(parked.windows.begin(), parked.windows.end(), [&fit](const auto& entry) { return entry.second.fit == fit; });
    if (found == parked.windows.end()) return std::nullopt;
    return std::move(parked.windows.extract(found).key());
  });
  return taken ? taken.value() : std::nullopt;
}

// The job handed to window `label` and not fetched by its page; none when the page took it.
std::optional<nlohmann::json> take_unfetched_job(Application& app, const std::string& label) {
  auto taken = app.states.editor.print_jobs.with([&label](auto& jobs) -> std::optional<nlohmann::json> {
    const auto found = jobs.find(label);
    if (found == jobs.end() || !std::holds_alternative<nlohmann::json>(found->second)) return std::nullopt;
    nlohmann::json job = std::move(std::get<nlohmann::json>(found->second));
    jobs.erase(found);
    return job;
  });
  return taken ? std::move(taken.value()) : std::nullopt;
}

constexpr const char* kNextJobScript = "TarvoSlidoraPrintPreview.next(); return true;";

// What ExportWindow::open makes of any spec: its own label, the export page, hidden and off screen.
void own_window(WindowSpec& spec, const std::string& label) {
  spec.label = label;
  spec.page = kWindowPage;
  spec.title = kWindowTitle;
  spec.visible = false;
  spec.offscreen = true;
  spec.background_rgb = 0xffffff;
}

// Checks the printed file from the file system first, so an oversized file is never loaded.
Result<std::string> read_pdf(const fs::path& path) {
  std::error_code failure;
  const auto size = fs::file_size(path, failure);
  if (failure) return Error{failure.message()};
  if (size > kMaxBytes) return Error{kTooLarge};
  std::ifstream file(path, std::ios::binary);
  if (!file) return Error{system_text(errno)};
  std::string bytes(size, '\0');
  if (!file.read(bytes.data(), static_cast<std::streamsize>(size))) return Error{system_text(errno ? errno : EIO)};
  if (bytes.size() < 5 || bytes.compare(0, 5, "%PDF-") != 0) return Error{kInvalidFile};
  return bytes;
}

std::optional<std::string> failure_of(const Outcome& outcome, const char* dropped, const char* timed_out) {
  switch (outcome.kind) {
    case Outcome::Kind::Answered: return outcome.error;
    case Outcome::Kind::Dropped: return std::string(dropped);
    case Outcome::Kind::TimedOut:
    case Outcome::Kind::Waiting: return std::string(timed_out);
  }
  return std::string(timed_out);
}

}  // namespace

Clock& steady_clock() {
  static SteadyClock clock;
  return clock;
}

ExportWindow::ExportWindow(Application& app, Clock& clock, const WindowSentences& sentences, std::string fit,
                           WarmStart warm_start)
    : app_(app), clock_(clock), sentences_(sentences), fit_(std::move(fit)), warm_start_(warm_start) {
  auto parked = take_parked_window(app_, fit_);
  reuse_ = parked.has_value();
  label_ = reuse_ ? std::move(*parked) : "pdf-" + random_uuid();
}

Status ExportWindow::open(nlohmann::json payload, WindowSpec spec, std::chrono::seconds ready_timeout) {
  auto ready = std::make_shared<OneShot>();
  auto ready_sender = std::make_shared<Sender>(ready);
  auto stored = app_.states.editor.print_jobs.with([&](auto& jobs) {
    jobs[label_] = std::move(payload);
    return Unit{};
  });
  if (!stored) return Error{stored.error()};
  auto waiting = app_.states.editor.pending_pdf.with([&](auto& pending) {
    pending[label_] = [ready_sender](std::optional<std::string> error) { ready_sender->send(std::move(error)); };
    return Unit{};
  });
  ready_sender.reset();  // the map now holds the only sending end
  if (!waiting) return Error{waiting.error()};

  own_window(spec, label_);
  window_requested_ = true;
  auto opened = run_on_main(app_.platform, [&]() -> Result<Unit> {
    if (auto* warm = reuse_ ? app_.platform.find_window(label_) : nullptr) {
      if (warm_start_ == WarmStart::Reload) {
        warm->reload();
        return Unit{};
      }
      // A page that cannot take the job in place (its script gone) is loaded again and takes it then.
      warm->evaluate(kNextJobScript, [&app = app_, label = label_](Result<std::string> started) {
        if (started) return;
        if (auto* window = app.platform.find_window(label)) window->reload();
      });
      return Unit{};
    }
    auto window = app_.platform.open_window(spec);
    if (!window) return Error{window.error()};
    // A window that goes before its page is ready (its web process ended) ends the wait at once.
    window.value()->on_destroyed([&app = app_, label = label_] {
      (void)app.states.editor.pending_pdf.with([&label](auto& pending) { return pending.erase(label); });
    });
    return Unit{};
  });
  if (!opened) return Error{opened.error()};
  const Outcome outcome = ready->wait(clock_, ready_timeout);
  // A parked window that went before its page took the job (its web process ended while it waited)
  // is none of the job's doing: the job goes to a fresh window, so a view killed after its export
  // leaves the next export or print as it would have been.
  if (reuse_ && outcome.kind == Outcome::Kind::Dropped) {
    if (auto job = take_unfetched_job(app_, label_)) {
      reuse_ = false;
      label_ = "pdf-" + random_uuid();
      return open(std::move(*job), std::move(spec), ready_timeout);
    }
  }
  if (auto failure = failure_of(outcome, sentences_.closed, sentences_.preparing)) return Error{*failure};
  return ok_status();
}

Status ExportWindow::run(const Work& work, std::chrono::seconds timeout) {
  auto finished = std::make_shared<OneShot>();
  auto sender = std::make_shared<Sender>(finished);
  auto requested = run_on_main(app_.platform, [this, &work, sender]() -> Result<Unit> {
    auto* window = app_.platform.find_window(label_);
    if (!window) return Error{kWindowGone};
    work(*window, [sender](Status status) { sender->send(status ? std::nullopt : std::optional<std::string>(status.error())); });
    return Unit{};
  });
  sender.reset();  // only the work holds it now
  if (!requested) return Error{requested.error()};
  if (auto failure = failure_of(finished->wait(clock_, timeout), sentences_.stopped, sentences_.timed_out)) {
    return Error{*failure};
  }
  return ok_status();
}

void ExportWindow::park() {
  if (closed_) return;
  closed_ = true;
  forget_job();
  if (!window_requested_) return;
  auto parked = app_.states.editor.parked_pdf_windows.with([this](ParkedPdfWindows& slots) -> std::optional<std::uint64_t> {
    const auto same_fit = std::count_if(slots.windows.begin(), slots.windows.end(), [this](const auto& entry) { return entry.second.fit == fit_; });
    if (static_cast<std::size_t>(same_fit) >= kParkedWindows) return std::nullopt;
    slots.windows[label_] = {++slots.generation, fit_};
    return slots.generation;
  });
  if (!parked || !parked.value()) return destroy_window(app_, label_);
  Application& app = app_;
  app_.platform.post_to_main_after(kParkedWindowIdle, [&app, label = label_, generation = *parked.value()] {
    auto expired = app.states.editor.parked_pdf_windows.with([&](ParkedPdfWindows& slots) {
      const auto found = slots.windows.find(label);
      if (found == slots.windows.end() || found->second.generation != generation) return false;
      slots.windows.erase(found);
      return true;
    });
    if (expired && expired.value()) app.platform.destroy_window(label);
  });
}

void ExportWindow::close() {
  if (closed_) return;
  closed_ = true;
  forget_job();
  if (window_requested_) destroy_window(app_, label_);
}

// A poisoned lock is skipped: its map can no longer be trusted, and the entry goes with it.
void ExportWindow::forget_job() {
  (void)app_.states.editor.print_jobs.with([this](auto& jobs) { return jobs.erase(label_); });
  (void)app_.states.editor.pending_pdf.with([this](auto& pending) { return pending.erase(label_); });
}

Result<std::string> export_part(Application& app, const std::string& label, nlohmann::json payload, Clock& clock,
                                const fs::path& temp_root) {
  if (label != "main") return Error{kWrongWindow};
  if (!valid_html(payload)) return Error{kMissingDocument};
  const auto page = page_size_of(payload);
  if (!page) return Error{kInvalidPageSize};
  const auto pages = page_count_of(payload);
  if (!pages) return Error{kMissingDocument};
  const auto extra_pages = static_cast<int>(*pages - 1);

  auto folder = make_temp_folder(temp_root);
  if (!folder) return Error{folder.error()};
  const FolderRemoval removal{folder.value()};
  const std::string pdf_path = (folder.value() / "document.pdf").string();

  payload["nativePdf"] = true;
  ExportWindow window(app, clock, kPdfWindow, "pdf");
  WindowSpec spec;
  spec.width = 1050;
  spec.height = 900;
  if (auto opened = window.open(std::move(payload), spec, kReadyTimeout + extra_pages * kReadyPerPage);
      !opened) {
    return Error{opened.error()};
  }
  auto printed = window.run([&page, &pdf_path, count = *pages](platform::Window& target, std::function<void(Status)> done) {
    target.print_to_pdf(*page, count, pdf_path, std::move(done));
  }, kPrintTimeout + extra_pages * kPrintPerPage);
  if (!printed) return Error{printed.error()};

  auto pdf = read_pdf(pdf_path);
  if (pdf) window.park();
  return pdf;
}

Result<nlohmann::json> payload_of_call(ByteTransfers& transfers, const std::string& window, nlohmann::json payload,
                                    const std::optional<std::string>& token) {
  if (!token) return payload;
  auto posted = transfers.take(window, TransferDirection::FromPage, *token);
  if (!posted) return Error{posted.error()};
  // Text that is no JSON is refused later as a missing document, like any value that is no part.
  return nlohmann::json::parse(posted.value(), nullptr, false);
}

}  // namespace pdf_export

Result<nlohmann::json> export_pdf_part(CommandContext& context) {
  auto& transfers = context.app.states.editor.byte_transfers;
  auto payload = pdf_export::payload_of_call(transfers, context.label, context.args.json("payload"), context.args.optional_text("payloadToken"));
  if (!payload) return Error{payload.error()};
  std::error_code failure;
  auto temp_root = std::filesystem::temp_directory_path(failure);
  if (failure) temp_root = "/tmp";
  auto pdf = pdf_export::export_part(context.app, context.label, std::move(payload.value()), pdf_export::steady_clock(), temp_root);
  if (!pdf) return Error{pdf.error()};
  return bytes_answer(transfers, context.label, context.args.optional_flag("bytesByToken"), std::move(pdf.value()), "bytesToken");
}

// The job is handed out once: a page that asks again finds nothing.
Result<nlohmann::json> print_payload(CommandContext& context) {
  auto taken = context.app.states.editor.print_jobs.with([&](auto& jobs) -> std::optional<PrintJob> {
    const auto found = jobs.find(context.label);
    if (found == jobs.end()) return std::nullopt;
    auto job = std::move(found->second);
    jobs.erase(found);
    return job;
  });
  if (!taken) return Error{taken.error()};
  if (!taken.value()) return Error{pdf_export::kNoPrintJob};
  auto& job = *taken.value();
  // Posted text was checked whole when it was posted; it is valid JSON.
  auto* posted = std::get_if<std::string>(&job);
  if (!context.args.optional_flag("bytesByToken")) {
    return posted ? nlohmann::json::parse(*posted) : std::move(std::get<nlohmann::json>(job));
  }
  std::string text = posted ? std::move(*posted)
                            : std::get<nlohmann::json>(job).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return bytes_answer(context.app.states.editor.byte_transfers, context.label, true, std::move(text), "payloadToken");
}

Result<nlohmann::json> native_pdf_ready(CommandContext& context) {
  auto channel = context.app.states.editor.pending_pdf.with([&](auto& pending) -> std::optional<PdfReadyChannel> {
    const auto found = pending.find(context.label);
    if (found == pending.end()) return std::nullopt;
    auto taken = std::move(found->second);
    pending.erase(found);
    return taken;
  });
  if (!channel) return Error{channel.error()};
  if (!channel.value()) return Error{pdf_export::kNothingWaiting};
  (*channel.value())(context.args.optional_text("error"));
  return nlohmann::json(nullptr);
}

}  // namespace tarvo_slidora
