// One slide of the editor printed to a one-page PDF: the editor hands over the slide's HTML and page
// size, a hidden window of the host lays it out and reports ready, the platform prints it to a file
// in a fresh temporary folder, and the file comes back as Base64. A window that printed its part stays
// loaded for a few seconds, so a next part of the same export only reloads its page.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app_config.h"
#include "byte_transfers.h"
#include "platform/platform.h"
#include "result.h"

namespace tarvo_slidora {

struct Application;
struct CommandContext;

namespace pdf_export {

inline constexpr const char* kWrongWindow = "Open PDF export from the editor.";
inline constexpr const char* kMissingDocument = "Missing or oversized PDF document.";
inline constexpr const char* kInvalidPageSize = "Invalid PDF page size.";
inline constexpr const char* kNotSaved = "The PDF could not be saved.";
inline constexpr const char* kTooLarge = "The PDF exceeds 256 MB.";
inline constexpr const char* kInvalidFile = "The PDF renderer returned an invalid file.";
inline constexpr const char* kNoPrintJob = "No print job is available.";
inline constexpr const char* kNothingWaiting = "No PDF export is waiting for this window.";

// What an export window answers when its page or the work on it fails; each export words its own.
struct WindowSentences {
  const char* closed;     // the page went before it reported
  const char* preparing;  // the page did not report in time
  const char* stopped;    // the work went unanswered
  const char* timed_out;  // the work did not answer in time
};

inline constexpr WindowSentences kPdfWindow{"The PDF preview was closed.", "Timed out preparing the PDF.",
                                            "The PDF renderer stopped.", "The PDF renderer timed out."};

inline constexpr std::size_t kMaxBytes = 268435456;  // 256 MiB, for the slide's HTML and for the PDF
inline constexpr double kMinPageMm = 19;
inline constexpr double kMaxPageMm = 2040;
inline constexpr std::chrono::seconds kReadyTimeout{45};
inline constexpr std::chrono::seconds kPrintTimeout{90};
// A part may hold several slides of one page size (`pages` in its payload, one when absent); each
// page after the first gives the page and the printer this much longer.
inline constexpr std::uint32_t kMaxPartPages = 4096;
inline constexpr std::chrono::seconds kReadyPerPage{2};
inline constexpr std::chrono::seconds kPrintPerPage{3};
// How long a hidden window waits, loaded, for the next part before it is closed, and how many of one
// fit wait at most (one for each part or batch of slides the host works on at once).
inline constexpr std::chrono::seconds kParkedWindowIdle{10};
inline constexpr std::size_t kParkedWindows = 2;

inline constexpr const char* kWindowPage = "editor/export-presentation-native.html";
inline constexpr const char* kWindowTitle = "Tarvo Slidora PDF";

// Time as the export measures its waits. Tests put in a clock that moves only when they say.
class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~Clock() = default;
  virtual TimePoint now() = 0;
  // Sleeps on `wake` (with `lock` held on entry and on return) until notified or until `deadline`
  // may have come by this clock; the caller checks again either way.
  virtual void wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable& wake, TimePoint deadline) = 0;
};

Clock& steady_clock();

// How a parked window takes its next job: its page loaded again, or the job's markup put in place of
// the last one's in the loaded page (no styles or fonts parsed again; for windows that only paint).
enum class WarmStart { Reload, NextJob };

// A hidden window on the export page, labelled "pdf-" and a fresh UUID, or a parked window of the
// same `fit` taken for reuse, whose page fetches its job with print_payload and reports with
// native_pdf_ready. The job's map entries go on every way out, and the window with them unless it is
// parked for the next part of an export.
class ExportWindow {
 public:
  // Work on the window, on the event loop; it calls `done` once (dropping it unanswered counts as stopped).
  using Work = std::function<void(platform::Window&, std::function<void(Status)> done)>;

  ExportWindow(Application& app, Clock& clock, const WindowSentences& sentences, std::string fit,
               WarmStart warm_start = WarmStart::Reload);
  ExportWindow(const ExportWindow&) = delete;
  ExportWindow& operator=(const ExportWindow&) = delete;
  ~ExportWindow() { close(); }

  // Hands the page `payload`, opens the window as `spec` asks (label, page and visibility are its
  // own) or, when it took a parked window that still stands, starts its page on the job as
  // `warm_start` says, and waits until the page reports, at most `ready_timeout`.
  Status open(nlohmann::json payload, WindowSpec spec, std::chrono::seconds ready_timeout = kReadyTimeout);
  // Runs `work` and waits for its answer at most `timeout`.
  Status run(const Work& work, std::chrono::seconds timeout);
  // Ends the job; the window waits, loaded, for a next part unless kParkedWindows already wait.
  void park();
  void close();

 private:
  void forget_job();

  Application& app_;
  Clock& clock_;
  const WindowSentences& sentences_;
  std::string fit_;
  WarmStart warm_start_;
  std::string label_;
  bool reuse_ = false;
  bool window_requested_ = false;
  bool closed_ = false;
};

// The whole export for the window `label`; answers the PDF's bytes. `temp_root` is where the
// call's own temporary folder is made.
Result<std::string> export_part(Application& app, const std::string& label, nlohmann::json payload, Clock& clock,
                                const std::filesystem::path& temp_root);

// The payload of an export or print call: the value it carries, or the JSON text the page posted
// under `token`.
Result<nlohmann::json> payload_of_call(ByteTransfers& transfers, const std::string& window, nlohmann::json payload,
                                    const std::optional<std::string>& token);

}  // namespace pdf_export

Result<nlohmann::json> export_pdf_part(CommandContext& context);
Result<nlohmann::json> print_payload(CommandContext& context);
Result<nlohmann::json> native_pdf_ready(CommandContext& context);

}  // namespace tarvo_slidora
