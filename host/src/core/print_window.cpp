#include "print_window.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "application.h"
#include "codec.h"
#include "dispatcher.h"
#include "json_object_shape.h"
#include "main_thread.h"
#include "pdf_export.h"
#include "printed_pdf.h"

namespace tarvo_slidora {

namespace print_window {

namespace {

constexpr double kDefaultWidthMm = 210;
constexpr double kDefaultHeightMm = 297;

bool valid_html(const nlohmann::json& payload) {
  if (!payload.is_object()) return false;
  const auto html = payload.find("html");
  return html != payload.end() && html->is_string() && html->get_ref<const std::string&>().size() <= pdf_export::kMaxBytes;
}

double side_of(const nlohmann::json& page, const char* key, double fallback) {
  if (!page.is_object()) return fallback;
  const auto value = page.find(key);
  if (value == page.end() || !value->is_number()) return fallback;
  const double number = value->get<double>();
  return std::isfinite(number) && number > 0 ? number : fallback;
}

// Reads a job posted as JSON text without building it: whether it is one JSON object whose `html`
// is a string within the limit, and the number sides of its `page` object. The text goes to the
// print page as it came, so this is all the host needs of it. A key given twice counts as the page's
// parser counts it: the last one.
class JobShape final : public ObjectRootShape {
 public:
  bool html_fits = false;
  nlohmann::json page;  // `page` with only its members that are numbers; null when it is no object

  bool null() override { return depth_ > 0; }
  bool boolean(bool) override { return depth_ > 0; }
  bool number_integer(number_integer_t value) override { return side(value); }
  bool number_unsigned(number_unsigned_t value) override { return side(value); }
  bool number_float(number_float_t value, const string_t&) override { return side(value); }
  bool binary(binary_t&) override { return depth_ > 0; }
  bool string(string_t& text) override {
    if (depth_ == 1 && key_ == "html") html_fits = text.size() <= pdf_export::kMaxBytes;
    return depth_ > 0;
  }
  bool key(string_t& name) override {
    key_ = name;
    if (depth_ == 1 && name == "html") html_fits = false;
    if (depth_ == 1 && name == "page") page = nullptr;
    if (depth_ == 2 && in_page_) page.erase(name);
    return true;
  }
  bool start_object(std::size_t) override {
    if (depth_ == 1 && key_ == "page") {
      page = nlohmann::json::object();
      in_page_ = true;
    }
    return open();
  }
  bool start_array(std::size_t) override { return depth_ > 0 && open(); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

 private:
  template <typename Number>
  bool side(Number value) {
    if (depth_ == 2 && in_page_) page[key_] = value;
    return depth_ > 0;
  }
  bool close() {
    if (leave()) in_page_ = false;
    return true;
  }

  bool in_page_ = false;
};

// The job of a start_print call, posted as text or carried as a value, and its paper; a job with no
// fitting `html` is refused whichever way it came.
Result<std::pair<PrintJob, platform::PageSizeMm>> job_of_call(CommandContext& context) {
  const auto token = context.args.optional_text("payloadToken");
  if (!token) {
    nlohmann::json payload = context.args.json("payload");
    if (!valid_html(payload)) return Error{kMissingDocument};
    const auto paper = paper_of(payload);
    return std::pair{PrintJob(std::in_place_type<nlohmann::json>, std::move(payload)), paper};
  }
  auto posted = context.app.states.editor.byte_transfers.take(context.label, TransferDirection::FromPage, *token);
  if (!posted) return Error{posted.error()};
  JobShape shape;
  if (!nlohmann::json::sax_parse(posted.value(), &shape) || !shape.html_fits) return Error{kMissingDocument};
  const auto paper = paper_of(nlohmann::json{{"page", shape.page}});
  return std::pair{PrintJob(std::in_place_type<std::string>, std::move(posted.value())), paper};
}

// The job goes when its window goes, unless its page fetched it first; a poisoned lock is skipped.
void forget_job(Application& app, const std::string& label) {
  (void)app.states.editor.print_jobs.with([&label](auto& jobs) { return jobs.erase(label); });
}

}  // namespace

platform::PageSizeMm paper_of(const nlohmann::json& payload) {
  const nlohmann::json page = payload.is_object() && payload.contains("page") ? payload["page"] : nlohmann::json();
  return {side_of(page, "widthMm", kDefaultWidthMm), side_of(page, "heightMm", kDefaultHeightMm)};
}

}  // namespace print_window

Result<nlohmann::json> start_print(CommandContext& context) {
  if (context.label != "main") return Error{print_window::kWrongWindow};
  auto job = print_window::job_of_call(context);
  if (!job) return Error{job.error()};
  const auto paper = job.value().second;
  const std::string label = "print-" + random_uuid();
  auto& app = context.app;
  auto stored = app.states.editor.print_jobs.with([&](auto& jobs) {
    jobs[label] = std::move(job.value().first);
    return Unit{};
  });
  if (!stored) return Error{stored.error()};

  WindowSpec spec;
  spec.label = label;
  spec.page = pdf_export::kWindowPage;
  spec.title = print_window::kWindowTitle;
  spec.width = print_window::kWindowWidth;
  spec.height = print_window::kWindowHeight;
  spec.background_rgb = 0xffffff;
  spec.print_only = true;
  const bool pdf_follows = context.args.optional_flag("pdfFollows");
  auto opened = run_on_main(app.platform, [&app, &spec, &paper, &label, pdf_follows]() -> Status {
    auto window = app.platform.open_window(spec);
    if (!window) return Error{window.error()};
    window.value()->set_print_page(paper);
    if (pdf_follows) printed_pdf::follow_with_pdf(app, *window.value());
    window.value()->on_destroyed([&app, label] { print_window::forget_job(app, label); });
    window.value()->on_page_ended([&app] {
      if (auto* editor = app.platform.find_window("main")) editor->deliver_event(print_window::kPrintStoppedEvent, nullptr);
    });
    return ok_status();
  });
  if (!opened) {
    print_window::forget_job(app, label);
    return Error{opened.error()};
  }
  // The editor names the window when it hands over its PDF.
  if (pdf_follows) return nlohmann::json{{"window", label}};
  return nlohmann::json(nullptr);
}

}  // namespace tarvo_slidora
