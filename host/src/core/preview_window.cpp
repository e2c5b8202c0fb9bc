#include "preview_window.h"

#include "application.h"
#include "byte_transfers.h"
#include "codec.h"
#include "dispatcher.h"
#include "json_object_shape.h"
#include "main_thread.h"

namespace tarvo_slidora {

namespace {

constexpr const char* kNoPresentation = "The preview has no presentation.";
constexpr const char* kDefaultTitle = "Tarvo Slidora";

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
// The event that tells a preview page started empty that its payload has come.
constexpr const char* kPreviewFilledEvent = "tarvo-preview-filled";
// The event that tells the editor its preview's page ended.
constexpr const char* kPreviewStoppedEvent = "tarvo-preview-stopped";

using PreviewSlot = EditorState::PreviewSlot;

// A payload and the window title it names.
struct Handover {
  EditorState::PreviewPayload payload;
  std::string title = kDefaultTitle;
};

// The payload posted as text under `token`, checked by its shape, with its media's bytes under
// `media` handed on, unread, to the preview page once they are as many as its list names.
Result<Handover> posted_handover(ByteTransfers& transfers, const std::string& label, const std::string& token,
                                 const std::optional<std::string>& media) {
  Handover handover;
  auto posted = transfers.take(label, TransferDirection::FromPage, token);
  if (!posted) return Error{posted.error()};
  PayloadShape shape;
  if (!nlohmann::json::sax_parse(posted.value(), &shape) || !shape.has_slides) return Error{kNoPresentation};
  if (!shape.media_bytes) return Error{kMediaMismatch};
  if (media) {
    auto handed = transfers.pass_on(label, *media, kPreviewLabel, *shape.media_bytes);
    if (!handed) return Error{handed.error() == kBytesTooLarge ? kMediaMismatch : handed.error()};
    if (handed.value().second != *shape.media_bytes) return Error{kMediaMismatch};
    handover.payload.media_token = std::move(handed.value().first);
  } else if (*shape.media_bytes != 0) {
    return Error{kMediaMismatch};
  }
  if (shape.title) handover.title = *shape.title;
  handover.payload.text = std::move(posted.value());
  return handover;
}

// The payload given as a JSON value, as text.
Result<Handover> value_handover(const nlohmann::json& payload) {
  if (!has_slides(payload)) return Error{kNoPresentation};
  Handover handover;
  if (payload.contains("title") && payload["title"].is_string()) handover.title = payload["title"].get<std::string>();
  handover.payload.text = payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return handover;
}

Status store_slot(EditorState& editor, PreviewSlot slot) {
  auto stored = editor.preview_payload_slot.with([&](PreviewSlot& kept) {
    kept = std::move(slot);
    return Unit{};
  });
  return stored ? ok_status() : Status(Error{stored.error()});
}

// Replaces any preview window with a new one titled `title`, whose page will find `slot`.
Status open_preview_window(Application& app, const std::string& title, PreviewSlot slot) {
  auto replaced = run_on_main(app.platform, [&app]() -> Status {
    app.platform.destroy_window(kPreviewLabel);
    return ok_status();
  });
  if (!replaced) return replaced;

  WindowSpec spec;
  spec.label = kPreviewLabel;
  spec.page = "preview/index.html";
  spec.title = title;
  spec.width = 1280;
  spec.height = 800;
  spec.ready_process = true;
  spec.closes_when_page_ends = true;
  if (auto stored = store_slot(app.states.editor, std::move(slot)); !stored) return stored;
  auto opened = run_on_main(app.platform, [&app, &spec]() -> Status {
    auto window = app.platform.open_window(spec);
    if (!window) return Error{window.error()};
    // Its page took the presentation once and cannot take it again: the window closes, and the
    // editor says why the preview went.
    window.value()->on_page_ended([&app] {
      if (auto* editor = app.platform.find_window("main")) editor->deliver_event(kPreviewStoppedEvent, nullptr);
    });
    return ok_status();
  });
  if (!opened) (void)store_slot(app.states.editor, PreviewSlot{});
  return opened;
}

}  // namespace

Result<nlohmann::json> open_preview(CommandContext& context) {
  if (context.label != "main") return Error{kNoPresentation};
  auto& transfers = context.app.states.editor.byte_transfers;
  const auto token = context.args.optional_text("payloadToken");
  auto handover = token ? posted_handover(transfers, context.label, *token, context.args.optional_text("mediaToken"))
                        : value_handover(context.args.json("payload"));
  if (!handover) return Error{handover.error()};
  PreviewSlot slot{std::move(handover.value().payload), {}};
  const Status opened = open_preview_window(context.app, handover.value().title, std::move(slot));
  if (!opened) return Error{opened.error()};
  return nlohmann::json(true);
}

Result<nlohmann::json> start_preview(CommandContext& context) {
  if (context.label != "main") return Error{kNoPresentation};
  const std::string id = random_uuid();
  const std::string& title = context.args.text("title");
  const Status opened = open_preview_window(context.app, title.empty() ? kDefaultTitle : title, PreviewSlot{std::nullopt, id});
  if (!opened) return Error{opened.error()};
  return nlohmann::json{{"previewId", id}};
}

// A payload the started window refuses closes that window, so the editor can play the document
// elsewhere; one for a window since replaced or closed is dropped.
Result<nlohmann::json> fill_preview(CommandContext& context) {
  if (context.label != "main") return Error{kNoPresentation};
  auto& app = context.app;
  auto& editor = app.states.editor;
  const std::string& id = context.args.text("previewId");
  auto handover = posted_handover(editor.byte_transfers, context.label, context.args.text("payloadToken"),
                                  context.args.optional_text("mediaToken"));
  auto filled = editor.preview_payload_slot.with([&](PreviewSlot& slot) {
    if (id.empty() || slot.awaited != id) return false;
    slot.awaited.clear();
    if (handover) slot.payload = std::move(handover.value().payload);
    return true;
  });
  if (!filled) return Error{filled.error()};
  if (!filled.value()) {
    if (!handover) return Error{handover.error()};
    return nlohmann::json(false);
  }
  (void)run_on_main(app.platform, [&app, refused = !handover]() -> Status {
    if (refused) {
      app.platform.destroy_window(kPreviewLabel);
    } else if (platform::Window* window = app.platform.find_window(kPreviewLabel)) {
      window->deliver_event(kPreviewFilledEvent, nullptr);
    }
    return ok_status();
  });
  if (!handover) return Error{handover.error()};
  return nlohmann::json(true);
}

// The payload once: as the JSON value, or (asked for by token) as the text the page fetches itself,
// with the token of its media's bytes when it has media (only the byte road carries them). A window
// started empty is told `pending` until its payload comes.
Result<nlohmann::json> preview_payload(CommandContext& context) {
  auto& editor = context.app.states.editor;
  struct Taken {
    std::optional<EditorState::PreviewPayload> payload;
    bool pending = false;
  };
  auto taken = editor.preview_payload_slot.with([](PreviewSlot& slot) {
    Taken taken{std::move(slot.payload), !slot.awaited.empty()};
    slot.payload.reset();
    return taken;
  });
  if (!taken) return Error{taken.error()};
  if (taken.value().pending) return nlohmann::json{{"pending", true}};
  if (!taken.value().payload) return Error{"The preview is unavailable."};
  EditorState::PreviewPayload& payload = *taken.value().payload;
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
