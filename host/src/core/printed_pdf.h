// The PDF a print window prints from: the editor makes it the PDF export's way (JPEG pictures kept
// as JPEG, one warm hidden view) while the print window lays the slides out, and hands it over here.
// Once the user accepts the print dialog, the window asks for the file; until the file has come the
// question waits, and a failure to make it sends the window back to the web view's own print.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/platform.h"
#include "result.h"
#include "temporary_files.h"

namespace tarvo_slidora {

struct Application;
struct CommandContext;

namespace printed_pdf {

inline constexpr const char* kWindowClosed = "The print window is closed.";
inline constexpr const char* kNotAPdf = "The printed PDF is not a PDF file.";

// Kept by the print window's label; touched only on the event loop.
class PrintedPdf {
 public:
  using Answer = std::function<void(Result<std::string>)>;
  // Answers the file's path, or why there is none, now or once it is known.
  void ask(Answer answer);
  // The first outcome counts; later ones are dropped.
  void settle(Result<OwnedTempFile> file);

 private:
  std::optional<Result<OwnedTempFile>> file_;
  std::vector<Answer> waiting_;
};

// Makes the window `label` print from the PDF the editor will hand over for it. Call on the event
// loop; the file goes when the window does.
void follow_with_pdf(Application& app, platform::Window& window);

}  // namespace printed_pdf

// The editor's PDF for the print window `window` (posted bytes under `bytesToken`), or the `error`
// that kept it from making one.
Result<nlohmann::json> print_pdf(CommandContext& context);

}  // namespace tarvo_slidora
