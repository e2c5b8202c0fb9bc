// One slide of the editor printed to a one-page PDF: the editor hands over the slide's HTML and page
// size, a hidden window of the host lays it out and reports ready, the platform prints it to a file
// in a fresh temporary folder, and the file comes back as Base64. A window that printed its part stays
// loaded for a few seconds, so the next part of the same export only reloads its page.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "app_config.h"
#include "platform/platform.h"
#include "result.h"

namespace tarvo_slidora {

struct Application;
struct CommandContext;

namespace pdf_export {

inline constexpr const char* kWrongWindow = "Open PDF export from the editor.";
inline constexpr const char* kMissingDocument = "Missing or oversized PDF document.";
inline constexpr const char* kInvalidPageSize = "Invalid PDF page size.";
inline constexpr const char* kPreviewClosed = "The PDF preview was closed.";
inline constexpr const char* kPreparingTimedOut = "Timed out preparing the PDF.";
inline constexpr const char* kRendererStopped = "The PDF renderer stopped.";
inline constexpr const char* kRendererTimedOut = "The PDF renderer timed out.";
inline constexpr const char* kNotSaved = "The PDF could not be saved.";
inline constexpr const char* kTooLarge = "The PDF exceeds 256 MB.";
inline constexpr const char* kInvalidFile = "The PDF renderer returned an invalid file.";
inline constexpr const char* kNoPrintJob = "No print job is available.";
inline constexpr const char* kNothingWaiting = "No PDF export is waiting for this window.";

inline constexpr std::size_t kMaxBytes = 268435456;  // 256 MiB, for the slide's HTML and for the PDF
inline constexpr double kMinPageMm = 19;
inline constexpr double kMaxPageMm = 2040;
inline constexpr std::chrono::seconds kReadyTimeout{45};
inline constexpr std::chrono::seconds kPrintTimeout{90};
// How long a hidden window waits, loaded, for the next part before it is closed.
inline constexpr std::chrono::seconds kParkedWindowIdle{10};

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

// A hidden window on the export page, labelled "pdf-" and a fresh UUID, whose page fetches its job
// with print_payload and reports with native_pdf_ready. The window and both map entries go on every
// way out: with `close`, or when this object goes.
class ExportWindow {
 public:
  // Work on the window, on the event loop; it calls `done` once (dropping it unanswered counts as stopped).
  using Work = std::function<void(platform::Window&, std::function<void(Status)> done)>;

  ExportWindow(Application& app, Clock& clock);
  ExportWindow(const ExportWindow&) = delete;
  ExportWindow& operator=(const ExportWindow&) = delete;
  ~ExportWindow() { close(); }

  // Opens the window as `spec` asks (label, page and visibility are its own), hands its page
  // `payload` and waits until the page reports; a closed page or the time-out answer the sentences given.
  Status open(nlohmann::json payload, WindowSpec spec, const char* closed, const char* timed_out);
  // Runs `work` and waits for its answer at most `timeout`.
  Status run(const Work& work, std::chrono::seconds timeout, const char* stopped, const char* timed_out);
  void close();

 private:
  Application& app_;
  Clock& clock_;
  std::string label_;
  bool window_requested_ = false;
  bool closed_ = false;
};

// The whole export for the window `label`; answers the PDF in Base64. `temp_root` is where the
// call's own temporary folder is made.
Result<std::string> export_part(Application& app, const std::string& label, nlohmann::json payload, Clock& clock,
                                const std::filesystem::path& temp_root);

}  // namespace pdf_export

Result<nlohmann::json> export_pdf_part(CommandContext& context);
Result<nlohmann::json> print_payload(CommandContext& context);
Result<nlohmann::json> native_pdf_ready(CommandContext& context);

}  // namespace tarvo_slidora
