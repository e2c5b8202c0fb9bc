#include "print_window.h"

#include <cmath>
#include <string>
#include <utility>

#include "application.h"
#include "codec.h"
#include "dispatcher.h"
#include "main_thread.h"
#include "pdf_export.h"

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
  auto posted = pdf_export::payload_of_call(context.app.states.editor.byte_transfers, context.label, context.args.json("payload"),
                                        context.args.optional_text("payloadToken"));
  if (!posted) return Error{posted.error()};
  nlohmann::json payload = std::move(posted.value());
  if (!print_window::valid_html(payload)) return Error{print_window::kMissingDocument};
  const auto paper = print_window::paper_of(payload);
  const std::string label = "print-" + random_uuid();
  auto& app = context.app;
  auto stored = app.states.editor.print_jobs.with([&](auto& jobs) {
    jobs[label] = std::move(payload);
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
  auto opened = run_on_main(app.platform, [&app, &spec, &paper, &label]() -> Status {
    auto window = app.platform.open_window(spec);
    if (!window) return Error{window.error()};
    window.value()->set_print_page(paper);
    window.value()->on_destroyed([&app, label] { print_window::forget_job(app, label); });
    return ok_status();
  });
  if (!opened) {
    print_window::forget_job(app, label);
    return Error{opened.error()};
  }
  return nlohmann::json(nullptr);
}

}  // namespace tarvo_slidora
