#include "preview_window.h"

#include "application.h"
#include "byte_transfers.h"
#include "dispatcher.h"
#include "json_object_shape.h"
#include "main_thread.h"

namespace tarvo_slidora {

namespace {

constexpr const char* kNoPresentation = "The preview has no presentation.";

bool has_slides(const nlohmann::json& payload) {
  return payload.is_object() && payload.contains("project") && payload["project"].is_object() &&
         payload["project"].contains("slides") && payload["project"]["slides"].is_array();
}

// Reads a payload posted as JSON text without building it: whether it is one JSON object whose
// `project` is an object with a `slides` array, its `title` when that is a string, and how many bytes
// its `media` list (objects with a whole `size`) names. The text is handed on as it came, so this is
// all the host needs of it. A key given twice counts as the page's parser counts it: the last one.
class PayloadShape final : public ObjectRootShape {
 public:
  bool has_slides = false;
  std::optional<std::string> title;
  // The bytes the media list names; none when the list is malformed (or a size overflows).
  std::optional<std::uint64_t> media_bytes = 0;

  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t size) override {
    if (in_media_ && depth_ == 3 && key_ == "size" && media_bytes) {
      const bool fits = !sized_ && size <= kHostBytesLimit - *media_bytes;
      media_bytes = fits ? std::optional<std::uint64_t>(*media_bytes + size) : std::nullopt;
      sized_ = true;
      return true;
    }
    return value();
  }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool string(string_t& text) override {
    if (depth_ == 1 && key_ == "title") title = text;
    return value();
  }
  bool key(string_t& name) override {
    key_ = name;
    if (depth_ == 1 && name == "project") has_slides = false;
    if (depth_ == 1 && name == "title") title.reset();
    if (depth_ == 1 && name == "media") media_bytes.reset();
    if (depth_ == 2 && in_project_ && name == "slides") has_slides = false;
    return true;
  }
  bool start_object(std::size_t) override {
    if (depth_ == 1 && key_ == "project") in_project_ = true;
    if (in_media_ && depth_ == 2) sized_ = false;
    return open();
  }
  bool start_array(std::size_t) override {
    if (in_media_ && depth_ == 2) media_bytes.reset();
    if (depth_ == 2 && in_project_ && key_ == "slides") has_slides = true;
    if (depth_ == 1 && key_ == "media") {
      in_media_ = true;
      media_bytes = 0;
    }
    return depth_ > 0 && open();
  }
  bool end_object() override {
    // Each medium names its size once, as a whole number.
    if (in_media_ && depth_ == 3 && !sized_) media_bytes.reset();
    return close();
  }
  bool end_array() override { return close(); }

 private:
  // A plain value: never a root, and never an entry of the media list, whose entries are objects.
  bool value() {
    if (in_media_ && depth_ == 2) media_bytes.reset();
    if (in_media_ && depth_ == 3 && key_ == "size") media_bytes.reset();
    return depth_ > 0;
  }
  bool close() {
    if (leave()) in_project_ = in_media_ = false;
    return true;
  }

  bool in_project_ = false;
  bool in_media_ = false;
  bool sized_ = false;
};

constexpr const char* kMediaMismatch = "The preview's media do not match its presentation.";

Status store_payload(EditorState& editor, std::optional<EditorState::PreviewPayload> payload) {
  auto stored = editor.preview_payload_slot.with([&](std::optional<EditorState::PreviewPayload>& slot) {
    slot = std::move(payload);
    return Unit{};
  });
  return stored ? ok_status() : Status(Error{stored.error()});
}

}  // namespace

Result<nlohmann::json> open_preview(CommandContext& context) {
  auto& app = context.app;
  if (context.label != "main") return Error{kNoPresentation};
  // The payload as JSON text and the window's title, from the posted text or from the JSON value;
  // the media's bytes, unread, are handed on to the preview page once they are as many as it names.
  EditorState::PreviewPayload payload;
  std::string& text = payload.text;
  std::string title = "Tarvo Slidora";
  auto& transfers = app.states.editor.byte_transfers;
  if (const auto token = context.args.optional_text("payloadToken")) {
    auto posted = transfers.take(context.label, TransferDirection::FromPage, *token);
    if (!posted) return Error{posted.error()};
    PayloadShape shape;
    if (!nlohmann::json::sax_parse(posted.value(), &shape) || !shape.has_slides) return Error{kNoPresentation};
    if (!shape.media_bytes) return Error{kMediaMismatch};
    if (const auto media = context.args.optional_text("mediaToken")) {
      auto handed = transfers.pass_on(context.label, *media, kPreviewLabel, *shape.media_bytes);
      if (!handed) return Error{handed.error() == kBytesTooLarge ? kMediaMismatch : handed.error()};
      if (handed.value().second != *shape.media_bytes) return Error{kMediaMismatch};
      payload.media_token = std::move(handed.value().first);
    } else if (*shape.media_bytes != 0) {
      return Error{kMediaMismatch};
    }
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
  if (auto stored = store_payload(app.states.editor, std::move(payload)); !stored) return Error{stored.error()};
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

// The payload once: as the JSON value, or (asked for by token) as the text the page fetches itself,
// with the token of its media's bytes when it has media (only the byte road carries them).
Result<nlohmann::json> preview_payload(CommandContext& context) {
  auto& editor = context.app.states.editor;
  auto taken = editor.preview_payload_slot.with([](std::optional<EditorState::PreviewPayload>& slot) {
    std::optional<EditorState::PreviewPayload> payload = std::move(slot);
    slot.reset();
    return payload;
  });
  if (!taken) return Error{taken.error()};
  if (!taken.value()) return Error{"The preview is unavailable."};
  EditorState::PreviewPayload& payload = *taken.value();
  if (!context.args.optional_flag("bytesByToken")) return nlohmann::json::parse(payload.text);
  auto answer = bytes_answer(editor.byte_transfers, context.label, true, std::move(payload.text), "payloadToken");
  if (answer && !payload.media_token.empty()) answer.value()["mediaToken"] = payload.media_token;
  return answer;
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
