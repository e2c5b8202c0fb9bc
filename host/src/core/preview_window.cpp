#include "preview_window.h"

#include "application.h"
#include "dispatcher.h"
#include "main_thread.h"

namespace tarvo_slidora {

namespace {

constexpr const char* kNoPresentation = "The preview has no presentation.";

bool has_slides(const nlohmann::json& payload) {
  return payload.is_object() && payload.contains("project") && payload["project"].is_object() &&
         payload["project"].contains("slides") && payload["project"]["slides"].is_array();
}

Status store_payload(EditorState& editor, std::optional<nlohmann::json> payload) {
  auto stored = editor.preview_payload_slot.with([&](std::optional<nlohmann::json>& slot) {
    slot = std::move(payload);
    return Unit{};
  });
  return stored ? ok_status() : Status(Error{stored.error()});
}

}  // namespace

Result<nlohmann::json> open_preview(CommandContext& context) {
  const nlohmann::json& payload = context.args.json("payload");
  if (context.label != "main" || !has_slides(payload)) return Error{kNoPresentation};
  auto& app = context.app;
  auto replaced = run_on_main(app.platform, [&app]() -> Status {
    app.platform.destroy_window(kPreviewLabel);
    return ok_status();
  });
  if (!replaced) return Error{replaced.error()};

  WindowSpec spec;
  spec.label = kPreviewLabel;
  spec.page = "preview/index.html";
  spec.title = payload.contains("title") && payload["title"].is_string() ? payload["title"].get<std::string>() : "Tarvo Slidora";
  spec.width = 1280;
  spec.height = 800;
  if (auto stored = store_payload(app.states.editor, payload); !stored) return Error{stored.error()};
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

Result<nlohmann::json> preview_payload(CommandContext& context) {
  auto taken = context.app.states.editor.preview_payload_slot.with([](std::optional<nlohmann::json>& slot) {
    std::optional<nlohmann::json> payload = std::move(slot);
    slot.reset();
    return payload;
  });
  if (!taken) return Error{taken.error()};
  if (!taken.value()) return Error{"The preview is unavailable."};
  return std::move(*taken.value());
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
