#include "printed_pdf.h"

#include <memory>
#include <utility>

#include "application.h"
#include "dispatcher.h"

namespace tarvo_slidora {

namespace printed_pdf {

namespace {

// The handed-over bytes in a file of this process's own, which a printer job or a copy reads.
Result<OwnedTempFile> written_pdf(CommandContext& context) {
  if (auto error = context.args.optional_text("error")) return Error{*error};
  const auto token = context.args.optional_text("bytesToken");
  if (!token) return Error{kNotAPdf};
  auto bytes = context.app.states.editor.byte_transfers.take(context.label, TransferDirection::FromPage, *token);
  if (!bytes) return Error{bytes.error()};
  if (bytes.value().compare(0, 5, "%PDF-") != 0) return Error{kNotAPdf};
  auto file = OwnedTempFile::create();
  if (!file) return Error{file.error()};
  if (auto written = file.value().append(bytes.value()); !written) return Error{written.error()};
  return file;
}

}  // namespace

void PrintedPdf::ask(Answer answer) {
  if (!file_) {
    waiting_.push_back(std::move(answer));
    return;
  }
  if (!*file_) return answer(Error{file_->error()});
  answer(file_->value().path());
}

void PrintedPdf::settle(Result<OwnedTempFile> file) {
  if (file_) return;
  file_.emplace(std::move(file));
  for (auto& answer : std::exchange(waiting_, {})) ask(std::move(answer));
}

void follow_with_pdf(Application& app, platform::Window& window) {
  auto pdf = std::make_shared<PrintedPdf>();
  const std::string label = window.label();
  // A poisoned lock leaves the window to the web view's print, as a window without a PDF.
  auto kept = app.states.editor.printed_pdfs.with([&](auto& pdfs) {
    pdfs[label] = pdf;
    return Unit{};
  });
  if (!kept) return;
  window.print_from_pdf([pdf](PrintedPdf::Answer answer) { pdf->ask(std::move(answer)); });
  window.on_destroyed([&app, label] {
    (void)app.states.editor.printed_pdfs.with([&label](auto& pdfs) { return pdfs.erase(label); });
  });
}

}  // namespace printed_pdf

Result<nlohmann::json> print_pdf(CommandContext& context) {
  using printed_pdf::PrintedPdf;
  const std::string& window = context.args.text("window");
  auto found = context.app.states.editor.printed_pdfs.with([&window](auto& pdfs) -> std::shared_ptr<PrintedPdf> {
    const auto entry = pdfs.find(window);
    return entry == pdfs.end() ? nullptr : entry->second;
  });
  if (!found) return Error{found.error()};
  if (!found.value()) return Error{printed_pdf::kWindowClosed};
  auto file = std::make_shared<Result<OwnedTempFile>>(printed_pdf::written_pdf(context));
  // The page's own failure is its to know; the host's failure is told it, and either way the window
  // prints through the web view.
  std::optional<std::string> failure;
  if (!*file && !context.args.optional_text("error")) failure = file->error();
  context.app.platform.post_to_main([pdf = found.value(), file] { pdf->settle(std::move(*file)); });
  if (failure) return Error{*failure};
  return nlohmann::json(nullptr);
}

}  // namespace tarvo_slidora
