#include "preview_window.h"

#include "application.h"
#include "byte_transfers.h"
#include "dispatcher.h"
#include "main_thread.h"

namespace tarvo_slidora {

namespace {

constexpr const char* kNoPresentation = "The preview has no presentation.";

bool has_slides(const nlohmann::json& payload) {
  return payload.is_object() && payload.contains("project") && payload["project"].is_object() &&
         payload["project"].contains("slides") && payload["project"]["slides"].is_array();
}

// Reads a payload posted as JSON text without building it: whether it is one JSON object whose
// `project` is an object with a `slides` array, and its `title` when that is a string. The text is
// handed on as it came, so this is all the host needs of it. A key given twice counts as the page's
// parser counts it: the last one.
class PayloadShape final : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool has_slides = false;
  std::optional<std::string> title;

  bool null() override { return depth_ > 0; }
  bool boolean(bool) override { return depth_ > 0; }
  bool number_integer(number_integer_t) override { return depth_ > 0; }
  bool number_unsigned(number_unsigned_t) override { return depth_ > 0; }
  bool number_float(number_float_t, const string_t&) override { return depth_ > 0; }
  bool binary(binary_t&) override { return depth_ > 0; }
  bool string(string_t& text) override {
    if (depth_ == 1 && key_ == "title") title = text;
    return depth_ > 0;
  }
  bool key(string_t& name) override {
    key_ = name;
    if (depth_ == 1 && name == "project") has_slides = false;
    if (depth_ == 1 && name == "title") title.reset();
    if (depth_ == 2 && in_project_ && name == "slides") has_slides = false;
    return true;
  }
  bool start_object(std::size_t) override {
    if (depth_ == 1 && key_ == "project") in_project_ = true;
    return open();
  }
  bool start_array(std::size_t) override {
    if (depth_ == 2 && in_project_ && key_ == "slides") has_slides = true;
    return depth_ > 0 && open();
  }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  // Only one root, and it is an object (start_array refuses a root of its own).
  bool open() {
    if (depth_ == 0 && root_seen_) return false;
    root_seen_ = true;
    ++depth_;
    return true;
  }
  bool close() {
    if (--depth_ == 1) in_project_ = false;
    return true;
  }

  int depth_ = 0;
  bool root_seen_ = false;
  bool in_project_ = false;
  std::string key_;
};

Status store_payload(EditorState& editor, std::optional<std::string> payload) {
  auto stored = editor.preview_payload_slot.with([&](std::optional<std::string>& slot) {
    slot = std::move(payload);
    return Unit{};
  });
  return stored ? ok_status() : Status(Error{stored.error()});
}

}  // namespace

Result<nlohmann::json> open_preview(CommandContext& context) {
  auto& app = context.app;
  if (context.label != "main") return Error{kNoPresentation};
  // The payload as JSON text and the window's title, from the posted text or from the JSON value.
  std::string text;
  std::string title = "Tarvo Slidora";
  if (const auto token = context.args.optional_text("payloadToken")) {
    auto posted = app.states.editor.byte_transfers.take(context.label, TransferDirection::FromPage, *token);
    if (!posted) return Error{posted.error()};
    PayloadShape shape;
    if (!nlohmann::json::sax_parse(posted.value(), &shape) || !shape.has_slides) return Error{kNoPresentation};
    if (shape.title) title = *shape.title;
    text = std::move(posted.value());
  } else {
    const nlohmann::json& payload = context.args.json("payload");
    if (!has_slides(payload)) return Error{kNoPresentation};
    if (payload.contains("title") && payload["title"].is_string()) title = payload["title"].get<std::string>();
    text = payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  auto replaced = run_on_main(app.platform, [&app]() -> Status {
    app.platform.destroy_window(kPreviewLabel);
    return ok_status();
  });
  if (!replaced) return Error{replaced.error()};

  WindowSpec spec;
  spec.label = kPreviewLabel;
  spec.page = "preview/index.html";
  spec.title = title;
  spec.width = 1280;
  spec.height = 800;
  if (auto stored = store_payload(app.states.editor, std::move(text)); !stored) return Error{stored.error()};
  auto opened = run_on_main(app.platform, [&app, &spec]() -> Status {
    auto window = app.platform.open_window(spec);
    return window ? ok_status() : Status(Error{window.error()});
  });
  if (!opened) {
    (void)store_payload(app.states.editor, std::nullopt);
    return Error{opened.error()};
  }
  return nlohmann::json(true);
}

// The payload once: as the JSON value, or (asked for by token) as the text the page fetches itself.
Result<nlohmann::json> preview_payload(CommandContext& context) {
  auto& editor = context.app.states.editor;
  auto taken = editor.preview_payload_slot.with([](std::optional<std::string>& slot) {
    std::optional<std::string> payload = std::move(slot);
    slot.reset();
    return payload;
  });
  if (!taken) return Error{taken.error()};
  if (!taken.value()) return Error{"The preview is unavailable."};
  if (!context.args.optional_flag("bytesByToken")) return nlohmann::json::parse(*taken.value());
  return bytes_answer(editor.byte_transfers, context.label, true, std::move(*taken.value()), "payloadToken");
}

Result<nlohmann::json> control_preview(CommandContext& context) {
  const std::string& action = context.args.text("action");
  platform::Window& window = *context.window;
  if (action == "enter" || action == "exit") {
    window.set_fullscreen(action == "enter");
    return nlohmann::json(true);
  }
  if (action == "close") {
    if (auto closed = window.request_close(); !closed) return Error{closed.error()};
    return nlohmann::json(true);
  }
  if (action == "fullscreen") return nlohmann::json(window.is_fullscreen());
  return Error{"Unknown preview action."};
}

}  // namespace tarvo_slidora
