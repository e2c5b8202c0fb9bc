// The Linux backend of the platform layer: GTK3 windows, one WebKitGTK web view each, the asset
// protocol on a custom secure scheme, and the command channel over script messages with reply.
#include <gio/gunixfdlist.h>
#include <gtk/gtk.h>
#include <malloc.h>
#include <pango/pangocairo.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app_config.h"
#include "core/page_answer.h"
#include "platform/gtk/image_encoding.h"
#include "platform/gtk/page_bytes_messages.h"
#include "platform/gtk/page_print.h"
#include "platform/gtk/page_script.h"
#include "platform/platform.h"

extern const char kPageInterfaceScript[];

namespace tarvo_slidora::platform {

namespace {

constexpr const char* kMessageHandler = "tarvoHost";

std::string asset_url(const std::string& page) { return std::string(kAssetOrigin) + "/" + page; }

bool on_asset_origin(const char* uri) {
  const std::string prefix = std::string(kAssetOrigin) + "/";
  return uri && std::string(uri).rfind(prefix, 0) == 0;
}

GdkRGBA rgba_of(std::uint32_t rgb) {
  return GdkRGBA{((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, 1.0};
}

// An answer goes to the page as the text of a refusal, the one road of a script-message reply that
// makes no engine value in this process (the page's interface reads the text back). The engine takes
// only UTF-8.
void return_text(WebKitScriptMessageReply* reply, const std::string& text) {
  gchar* valid = g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()));
  webkit_script_message_reply_return_error_message(reply, valid);
  g_free(valid);
}

void return_answer(WebKitScriptMessageReply* reply, const Result<std::string>& answer) { return_text(reply, page_answer_text(answer)); }

class GtkPlatform;

class GtkDialogs final : public Dialogs {
 public:
  void message(Window& parent, const std::string& text, bool ask, std::function<void(bool)> done) override;
  void open_file(Window& parent, const std::string& title, const std::optional<FileFilter>& filter,
                 std::function<void(std::optional<std::string>)> done) override;
  void save_file(Window& parent, const std::string& title, const FileFilter& filter, const std::string& default_name,
                 const std::optional<std::string>& folder, std::function<void(std::optional<std::string>)> done) override;
};

class GtkHostWindow final : public Window {
 public:
  // `related` is a view whose web process the new view's page runs in, or null for a process of its own.
  GtkHostWindow(GtkPlatform& platform, const WindowSpec& spec, WebKitWebContext* context, WebKitWebView* related);
  ~GtkHostWindow() override = default;

  const std::string& label() const override { return label_; }
  Status set_title(const std::string& title) override {
    gtk_window_set_title(GTK_WINDOW(window_), title.c_str());
    return ok_status();
  }
  std::string title() const override {
    const char* title = gtk_window_get_title(GTK_WINDOW(window_));
    return title ? title : "";
  }
  Status request_close() override {
    gtk_window_close(GTK_WINDOW(window_));
    return ok_status();
  }
  void deliver_event(const std::string& name, const nlohmann::json& payload) override;
  void evaluate(const std::string& function_body, std::function<void(Result<std::string>)> done) override;
  void set_fullscreen(bool fullscreen) override {
    fullscreen ? gtk_window_fullscreen(GTK_WINDOW(window_)) : gtk_window_unfullscreen(GTK_WINDOW(window_));
  }
  bool is_fullscreen() const override {
    GdkWindow* surface = gtk_widget_get_window(window_);
    return surface && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_FULLSCREEN);
  }
  void toggle_maximize() override {
    gtk_window_is_maximized(GTK_WINDOW(window_)) ? gtk_window_unmaximize(GTK_WINDOW(window_))
                                                 : gtk_window_maximize(GTK_WINDOW(window_));
  }
  void print_to_pdf(const PageSizeMm& page, std::uint32_t pages, const std::string& path,
                    std::function<void(Status)> done) override;
  void set_print_page(const PageSizeMm& page) override {
    print_page_ = page;
    webkit_settings_set_print_backgrounds(webkit_web_view_get_settings(view_), TRUE);
  }
  void print_from_pdf(PdfSource pdf) override { print_pdf_ = std::move(pdf); }
  void on_destroyed(std::function<void()> handler) override { destroyed_handlers_.push_back(std::move(handler)); }
  void on_page_ended(std::function<void()> handler) override { page_ended_handlers_.push_back(std::move(handler)); }
  void reload() override { webkit_web_view_reload(view_); }
  bool offscreen() const { return offscreen_; }
  bool ready_process() const { return ready_process_; }
  void snapshot(std::function<void(Result<RgbaImage>)> done) override;

  GtkWindow* gtk_window() const { return GTK_WINDOW(window_); }
  WebKitWebView* web_view() const { return view_; }

 private:
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer);
  static gboolean on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer self);
  static gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer self);
  static gboolean on_user_message(WebKitWebView* view, WebKitUserMessage* message, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self);
  void drop_print();

  GtkPlatform& platform_;
  std::string label_;
  bool media_capture_ = false;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::optional<PageSizeMm> print_page_;
  PdfSource print_pdf_;
  std::vector<std::function<void()>> destroyed_handlers_;
  std::vector<std::function<void()>> page_ended_handlers_;
  // The page the view shows now: left when the window goes or the page's web process ends, so
  // answers still owed to that page are dropped.
  std::shared_ptr<AnsweredPage> page_ = std::make_shared<AnsweredPage>();
  // The answer a print to PDF owes, while it runs; the print's own handlers hold it too.
  std::weak_ptr<std::function<void(Status)>> printing_;
  bool offscreen_ = false;
  // Offscreen windows and print windows: they only show pages to paint or print.
  bool print_only_ = false;
  bool closes_when_page_ends_ = false;
  // Going once its empty page has loaded: its web process had ended.
  bool closing_ = false;
  bool ready_process_ = false;
};

class GtkPlatform final : public Platform {
 public:
  Status start(const AppConfig& config, const std::string& data_folder, Handlers handlers) override;
  Result<Window*> open_window(const WindowSpec& spec) override;
  Window* find_window(const std::string& label) override {
    const auto found = windows_.find(label);
    return found == windows_.end() ? nullptr : found->second.get();
  }
  void destroy_window(const std::string& label) override;
  void emit_to_all(const std::string& name, const nlohmann::json& payload) override {
    for (auto& [label, window] : windows_) window->deliver_event(name, payload);
  }
  void post_to_main(std::function<void()> work) override;
  void post_to_main_after(std::chrono::milliseconds delay, std::function<void()> work) override;
  int run() override {
    if (!windows_.empty()) gtk_main();
    return 0;
  }

  Dialogs& dialogs() override { return *dialogs_; }
  void use_dialogs(std::shared_ptr<Dialogs> dialogs) override { dialogs_ = std::move(dialogs); }
  void read_clipboard_text(std::function<void(Result<std::string>)> done) override;
  void read_clipboard_contents(std::function<void(ClipboardContents)> done) override;
  Status write_clipboard(const std::string& text, const std::optional<std::string>& html) override;
  Status open_url(Window* parent, const std::string& url) override;
  std::vector<std::string> font_families() override;
  Result<std::string> encode_image(RgbaImage& image, ImageFormat format, int quality) override {
    return encode_rgba(image, format, quality);
  }

  const Handlers& handlers() const { return handlers_; }
  void forget(const std::string& label);
  void keep_spare_process();
  void start_spare_process();

 private:
  static void serve_asset(WebKitURISchemeRequest* request, gpointer self);
  void serve_bytes(WebKitURISchemeRequest* request, const std::string& token);
  void serve_picture(WebKitURISchemeRequest* request, const std::string& address);
  BytesCall bytes_call_of(WebKitURISchemeRequest* request, const std::string& token) const;

  const AppConfig* config_ = nullptr;
  Handlers handlers_;
  WebKitWebContext* context_ = nullptr;
  std::map<std::string, std::unique_ptr<GtkHostWindow>> windows_;
  std::shared_ptr<Dialogs> dialogs_ = std::make_shared<GtkDialogs>();
  // A view on a blank page whose only use is its web process, started ahead for the next window that
  // wants a ready one; that window's page takes the process over, and the view goes.
  WebKitWebView* spare_ = nullptr;
};

GtkHostWindow::GtkHostWindow(GtkPlatform& platform, const WindowSpec& spec, WebKitWebContext* context, WebKitWebView* related)
    : platform_(platform), label_(spec.label), media_capture_(spec.media_capture), offscreen_(spec.offscreen),
      print_only_(spec.offscreen || spec.print_only),
      closes_when_page_ends_(print_only_ || spec.closes_when_page_ends), ready_process_(spec.ready_process) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const std::string allowed = std::string(kAssetOrigin) + "/*";
  const char* allow_list[] = {allowed.c_str(), nullptr};
  const std::string source = std::string(kPageInterfaceScript) + "(" + nlohmann::json(label_).dump() + ");";
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kMessageHandler, nullptr);
  g_signal_connect(content, (std::string("script-message-with-reply-received::") + kMessageHandler).c_str(),
                   G_CALLBACK(on_message), this);

  WebKitWebsitePolicies* policies = webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  view_ = related ? WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "user-content-manager", content,
                                                 "website-policies", policies, nullptr))
                  : WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
                                                 "website-policies", policies, nullptr));
  g_object_unref(policies);
  g_object_unref(content);

  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  // Only the editor pastes and copies from script; the other windows show slides.
  webkit_settings_set_javascript_can_access_clipboard(settings, label_ == "main");
  webkit_settings_set_enable_developer_extras(settings, g_getenv("TARVO_DEVELOPER_TOOLS") != nullptr);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, g_getenv("TARVO_CONSOLE_TO_STDOUT") != nullptr);
  const GdkRGBA background = rgba_of(spec.background_rgb);
  webkit_web_view_set_background_color(view_, &background);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view_, "print", G_CALLBACK(on_print), this);
  webkit_settings_set_enable_media_stream(settings, media_capture_);
  // Host tests record from WebKit's own stand-in camera and microphone.
  if (media_capture_ && g_getenv("TARVO_TEST_MOCK_CAPTURE")) webkit_settings_set_enable_mock_capture_devices(settings, TRUE);
  g_signal_connect(view_, "permission-request", G_CALLBACK(on_permission_request), this);
  g_signal_connect(view_, "user-message-received", G_CALLBACK(on_user_message), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
  if (spec.zoom != 1) webkit_web_view_set_zoom_level(view_, spec.zoom);
  // A hidden view is only painted once into a picture or printed: composited, it would hold its layers,
  // and every picture it shows uploaded again as a texture, for as long as it lives. A print window
  // only shows its pages once: without compositing it also keeps its web process off the GPU painter
  // (Mesa's software one on a machine without a GPU), which was seen to fault under load.
  if (print_only_) webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  window_ = spec.offscreen ? gtk_offscreen_window_new() : gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // An offscreen window takes the size it is asked for rather than a default one.
  if (spec.offscreen) gtk_widget_set_size_request(window_, spec.width, spec.height);
  gtk_window_set_title(GTK_WINDOW(window_), spec.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window_), spec.width, spec.height);
  if (spec.min_width > 0 || spec.min_height > 0) {
    GdkGeometry hints{};
    hints.min_width = spec.min_width;
    hints.min_height = spec.min_height;
    gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  if (spec.maximized) gtk_window_maximize(GTK_WINDOW(window_));
  webkit_web_view_load_uri(view_, asset_url(spec.page).c_str());
  if (spec.visible || spec.offscreen) gtk_widget_show_all(window_);
}

void GtkHostWindow::deliver_event(const std::string& name, const nlohmann::json& payload) {
  const nlohmann::json detail = {{"name", name}, {"payload", payload}};
  const std::string script =
      "window.dispatchEvent(new CustomEvent('tarvo-host-event', { detail: " +
      detail.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + " }));";
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void GtkHostWindow::evaluate(const std::string& function_body, std::function<void(Result<std::string>)> done) {
  call_page_function(view_, function_body, std::move(done));
}

gboolean GtkHostWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* window = static_cast<GtkHostWindow*>(self);
  const auto& handlers = window->platform_.handlers();
  return handlers.on_close_requested && handlers.on_close_requested(*window) ? TRUE : FALSE;
}

void GtkHostWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* window = static_cast<GtkHostWindow*>(self);
  window->page_->leave();
  // The view can outlive its window (a print operation holds it); what it reports then is nobody's.
  g_signal_handlers_disconnect_by_data(window->view_, window);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(window->view_), window);
  window->drop_print();
  for (auto& handler : window->destroyed_handlers_) handler();
  window->platform_.forget(window->label_);
}

// Every message is a JSON text {command, args}. Only pages of the asset origin may call the host.
gboolean GtkHostWindow::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer self) {
  auto* window = static_cast<GtkHostWindow*>(self);
  if (!on_asset_origin(webkit_web_view_get_uri(window->view_))) {
    return_answer(reply, Error{"Only the application's own pages may call the host."});
    return TRUE;
  }
  char* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
  const auto message = nlohmann::json::parse(text ? text : "", nullptr, false);
  g_free(text);
  if (!message.is_object() || !message.contains("command") || !message["command"].is_string()) {
    return_answer(reply, Error{"The host received a malformed command call."});
    return TRUE;
  }

  webkit_script_message_reply_ref(reply);
  auto answer = reply_to_page(
      window->platform_, window->page_, [reply](const std::string& text) { return_text(reply, text); },
      [reply] { webkit_script_message_reply_unref(reply); });
  CommandRequest request{message["command"].get<std::string>(), message.value("args", nlohmann::json::object()), window, answer};
  window->platform_.handlers().on_command(std::move(request));
  return TRUE;
}

// A window that only shows slides to print or paint (a hidden window, a print window), or whose page
// cannot be loaded again (the preview), whose web process ended (crashed, or killed on memory) is
// closed: its job ends at once with the sentence of a window that went away, rather than waiting out
// its time limit on a page that can no longer answer, and no empty window stays.
// WebKit ends the host when a view whose web process died is destroyed, so the view first loads an
// empty page in a new process and goes once that has loaded. The editor lives in its own process.
void GtkHostWindow::on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self) {
  auto* window = static_cast<GtkHostWindow*>(self);
  g_printerr("The web process of window %s ended (%s).\n", window->label_.c_str(),
             reason == WEBKIT_WEB_PROCESS_CRASHED ? "crashed" : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "out of memory" : "ended");
  window->page_->leave();
  window->page_ = std::make_shared<AnsweredPage>();
  for (auto& handler : window->page_ended_handlers_) handler();
  if (!window->closes_when_page_ends_) return;
  window->drop_print();
  window->closing_ = true;
  webkit_web_view_load_uri(view, "about:blank");
}

// A print that can no longer finish lets go of its answer, which tells its waiter the window stopped.
void GtkHostWindow::drop_print() {
  if (auto done = printing_.lock()) *done = nullptr;
}

// A web process is started ahead once a page a person sees has loaded (a program that only prints in
// hidden windows never opens a preview), and never beside an open window that took one.
void GtkHostWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* window = static_cast<GtkHostWindow*>(self);
  const bool seen = !window->offscreen_ && gtk_widget_get_visible(window->window_);
  if (event == WEBKIT_LOAD_FINISHED && seen) window->platform_.keep_spare_process();
  if (event == WEBKIT_LOAD_FINISHED && window->closing_) {
    window->platform_.post_to_main([&platform = window->platform_, label = window->label_] { platform.destroy_window(label); });
  }
}

// Pages stay on the asset origin; frames may also show blob: documents.
gboolean GtkHostWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string target = uri ? uri : "";
  const bool allowed = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
                       (on_asset_origin(uri) || target.rfind("blob:", 0) == 0 || target == "about:blank");
  if (allowed) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// Camera, microphone and the names of those devices, for the windows that record and only while they
// show the application's own pages; screen capture and every other request are refused without a prompt.
gboolean GtkHostWindow::on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer self) {
  auto* window = static_cast<GtkHostWindow*>(self);
  bool allowed = false;
  if (window->media_capture_ && on_asset_origin(webkit_web_view_get_uri(view))) {
    if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
      auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
      allowed = !webkit_user_media_permission_is_for_display_device(media) &&
                (webkit_user_media_permission_is_for_audio_device(media) || webkit_user_media_permission_is_for_video_device(media));
    } else {
      allowed = WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request);
    }
  }
  allowed ? webkit_permission_request_allow(request) : webkit_permission_request_deny(request);
  return TRUE;
}

// The web process extension asks for a transfer's descriptor, or reports a piece written, earlier
// bytes written again or a send done; the reply carries the core's answer and the descriptor it
// hands out.
gboolean GtkHostWindow::on_user_message(WebKitWebView* view, WebKitUserMessage* message, gpointer self) {
  namespace messages = page_bytes;
  auto* window = static_cast<GtkHostWindow*>(self);
  const std::string name = webkit_user_message_get_name(message);
  GVariant* parameters = webkit_user_message_get_parameters(message);
  const auto carries = [&](const char* type) { return parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE(type)); };
  DescriptorCall call;
  const gchar* token = nullptr;
  if (name == messages::kReceive && carries(messages::kReceiveType)) {
    g_variant_get(parameters, "(&s)", &token);
  } else if (name == messages::kSend && carries(messages::kSendType)) {
    guint64 size = 0;
    g_variant_get(parameters, "(t&s)", &size, &token);
    call.step = DescriptorCall::Step::Send;
    call.size = size;
  } else if ((name == messages::kPiece && carries(messages::kPieceType)) || (name == messages::kRewrite && carries(messages::kRewriteType))) {
    guint64 offset = 0;
    guint64 length = 0;
    g_variant_get(parameters, "(&stt)", &token, &offset, &length);
    call.step = name == messages::kPiece ? DescriptorCall::Step::Piece : DescriptorCall::Step::Rewrite;
    call.offset = offset;
    call.size = length;
  } else if (name == messages::kSent && carries(messages::kSentType)) {
    gboolean written = FALSE;
    guint64 held = 0;
    g_variant_get(parameters, "(&sbt)", &token, &written, &held);
    call.step = DescriptorCall::Step::Sent;
    call.written = written;
    call.held = held;
  } else {
    return FALSE;
  }
  call.token = token ? token : "";
  call.window = on_asset_origin(webkit_web_view_get_uri(view)) ? window->label_ : "";
  const auto& handlers = window->platform_.handlers();
  DescriptorReply reply = handlers.on_descriptor ? handlers.on_descriptor(std::move(call))
                                                 : DescriptorReply{"The transferred bytes are no longer available.", {}, 0, {}};
  GUnixFDList* descriptors = nullptr;
  if (reply.fd) {
    const int fd = reply.fd.release();
    descriptors = g_unix_fd_list_new_from_array(&fd, 1);
  }
  GVariant* answer = g_variant_new(messages::kReplyType, reply.error.c_str(), reply.token.c_str(), static_cast<guint64>(reply.size));
  webkit_user_message_send_reply(message, webkit_user_message_new_with_fd_list(name.c_str(), answer, descriptors));
  if (descriptors) g_object_unref(descriptors);
  return TRUE;
}

// The program's web process extension lives in its folder beside the program; without that folder
// the pages keep to the asset origin's byte road.
std::string web_extensions_folder() {
  gchar* program = g_file_read_link("/proc/self/exe", nullptr);
  if (!program) return {};
  gchar* folder = g_path_get_dirname(program);
  const std::string path = std::string(folder) + "/" + page_bytes::kFolder;
  g_free(folder);
  g_free(program);
  return g_file_test(path.c_str(), G_FILE_TEST_IS_DIR) ? path : std::string();
}

Status GtkPlatform::start(const AppConfig& config, const std::string& data_folder, Handlers handlers) {
  if (!gtk_init_check(nullptr, nullptr)) return Error{"cannot open the display"};
#ifdef __GLIBC__
  // Buffers of a megabyte and more (painted slides, pictures, pieces of a project) are mapped on their
  // own and given back when freed. Left to itself the allocator raises this bound to the largest buffer
  // freed so far (up to 32 MiB), after which such buffers stay in its arenas, and an export of many
  // pictures keeps every one it ever held.
  mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
  config_ = &config;
  handlers_ = std::move(handlers);
  const std::string data = data_folder + "/webview/data";
  const std::string cache = data_folder + "/webview/cache";
  WebKitWebsiteDataManager* manager =
      webkit_website_data_manager_new("base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  context_ = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  webkit_web_context_register_uri_scheme(context_, kAssetScheme, serve_asset, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAssetScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAssetScheme);
  if (const std::string extensions = web_extensions_folder(); !extensions.empty()) {
    // A sandboxed web process sees only the folders it is given.
    webkit_web_context_add_path_to_sandbox(context_, extensions.c_str(), TRUE);
    g_signal_connect_data(
        context_, "initialize-web-extensions",
        G_CALLBACK(+[](WebKitWebContext* context, gpointer folder) {
          webkit_web_context_set_web_extensions_directory(context, static_cast<const char*>(folder));
          webkit_web_context_set_web_extensions_initialization_user_data(context, g_variant_new_string(kAssetOrigin));
        }),
        g_strdup(extensions.c_str()), [](gpointer folder, GClosure*) { g_free(folder); }, static_cast<GConnectFlags>(0));
  }
  return ok_status();
}

Result<Window*> GtkPlatform::open_window(const WindowSpec& spec) {
  if (windows_.count(spec.label)) return Error{"A window labelled " + spec.label + " is already open."};
  WebKitWebView* related = spec.ready_process ? std::exchange(spare_, nullptr) : nullptr;
  auto window = std::make_unique<GtkHostWindow>(*this, spec, context_, related);
  if (related) g_object_unref(related);
  Window* opened = window.get();
  windows_.emplace(spec.label, std::move(window));
  return opened;
}

void GtkPlatform::destroy_window(const std::string& label) {
  const auto found = windows_.find(label);
  // The "destroy" handler forgets the window, which deletes it.
  if (found != windows_.end()) gtk_widget_destroy(GTK_WIDGET(found->second->gtk_window()));
}

void GtkPlatform::forget(const std::string& label) {
  const auto closing = windows_.find(label);
  const bool took_spare = closing != windows_.end() && closing->second->ready_process();
  windows_.erase(label);
#ifdef __GLIBC__
  // A closed window (a preview, a print page) leaves the documents it was handed freed in the allocator's
  // arenas, where pieces below the mmap threshold stay; handed back now, a preview's memory goes with it.
  malloc_trim(0);
#endif
  if (std::all_of(windows_.begin(), windows_.end(), [](const auto& entry) { return entry.second->offscreen(); })) {
    gtk_main_quit();
  } else if (took_spare) {
    keep_spare_process();
  }
}

// Started when the main loop has nothing else to do, so a starting process does not hold up a page's
// work; none is kept while a window that took one is open.
void GtkPlatform::keep_spare_process() {
  g_idle_add_full(
      G_PRIORITY_LOW,
      [](gpointer self) -> gboolean {
        static_cast<GtkPlatform*>(self)->start_spare_process();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

void GtkPlatform::start_spare_process() {
  const bool taken = std::any_of(windows_.begin(), windows_.end(), [](const auto& entry) { return entry.second->ready_process(); });
  if (spare_ || taken) return;
  spare_ = WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, nullptr)));
  webkit_web_view_load_uri(spare_, "about:blank");
}

void GtkPlatform::post_to_main(std::function<void()> work) {
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer raw) -> gboolean {
        (*static_cast<std::function<void()>*>(raw))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(work)), [](gpointer raw) { delete static_cast<std::function<void()>*>(raw); });
}

void GtkPlatform::post_to_main_after(std::chrono::milliseconds delay, std::function<void()> work) {
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()),
      [](gpointer raw) -> gboolean {
        (*static_cast<std::function<void()>*>(raw))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(work)), [](gpointer raw) { delete static_cast<std::function<void()>*>(raw); });
}

// Pages of exactly the paper given, no margins, only the first `pages` pages of the content, to a PDF
// file without a dialog. WebKit reports "failed" (with the reason) before "finished"; a finish
// without a file is a failure too.
void GtkHostWindow::print_to_pdf(const PageSizeMm& page, std::uint32_t pages, const std::string& path,
                                 std::function<void(Status)> done) {
  constexpr const char* kNotSaved = "The PDF could not be saved.";
  GError* error = nullptr;
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
  if (!uri) {
    const std::string reason = error ? error->message : kNotSaved;
    g_clear_error(&error);
    done(Error{reason});
    return;
  }
  GtkPrintSettings* settings = file_print_settings(page, uri);
  g_free(uri);
  gtk_print_settings_set_print_pages(settings, GTK_PRINT_PAGES_RANGES);
  GtkPageRange first_pages{0, static_cast<gint>(std::max<std::uint32_t>(1, pages)) - 1};
  gtk_print_settings_set_page_ranges(settings, &first_pages, 1);
  GtkPageSetup* setup = page_setup_of(page);

  webkit_settings_set_print_backgrounds(webkit_web_view_get_settings(view_), TRUE);
  WebKitPrintOperation* operation = webkit_print_operation_new(view_);
  webkit_print_operation_set_print_settings(operation, settings);
  webkit_print_operation_set_page_setup(operation, setup);
  g_object_unref(settings);
  g_object_unref(setup);

  struct Job {
    std::shared_ptr<std::function<void(Status)>> done;
    std::string path;
    std::optional<std::string> failure;
  };
  auto* job = new Job{std::make_shared<std::function<void(Status)>>(std::move(done)), path, std::nullopt};
  printing_ = job->done;
  g_signal_connect(operation, "failed", G_CALLBACK(+[](WebKitPrintOperation*, GError* error, gpointer raw) {
                     auto* job = static_cast<Job*>(raw);
                     if (!job->failure) job->failure = error && error->message ? error->message : kNotSaved;
                   }),
                   job);
  g_signal_connect_data(
      operation, "finished",
      G_CALLBACK(+[](WebKitPrintOperation* operation, gpointer raw) {
        auto* job = static_cast<Job*>(raw);
        Status status = job->failure ? Status{Error{*job->failure}}
                        : !g_file_test(job->path.c_str(), G_FILE_TEST_IS_REGULAR) ? Status{Error{kNotSaved}}
                                                                                  : ok_status();
        // A web process that ends mid-print finishes the operation, without a file, before the view
        // hears that its process ended, in the same dispatch: the answer waits for that to pass, so
        // such a print ends with its window's sentence, not as a file that could not be saved. Our
        // reference kept the operation alive while it ran; it goes outside this emission too.
        struct Finish {
          std::shared_ptr<std::function<void(Status)>> done;
          Status status;
          WebKitPrintOperation* operation;
        };
        g_idle_add_full(
            G_PRIORITY_DEFAULT,
            [](gpointer raw) -> gboolean {
              auto* finish = static_cast<Finish*>(raw);
              if (*finish->done) {
                auto done = std::move(*finish->done);
                *finish->done = nullptr;
                done(std::move(finish->status));
              }
              g_object_unref(finish->operation);
              return G_SOURCE_REMOVE;
            },
            new Finish{job->done, std::move(status), operation}, [](gpointer raw) { delete static_cast<Finish*>(raw); });
      }),
      job, [](gpointer raw, GClosure*) { delete static_cast<Job*>(raw); }, static_cast<GConnectFlags>(0));
  webkit_print_operation_print(operation);
}

namespace {

// Cairo keeps native-endian ARGB words with the colour multiplied by alpha; pictures want straight
// RGBA bytes.
RgbaImage straight_rgba(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  RgbaImage image{cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface), {}};
  const bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
  std::uint8_t* out = image.pixels.data();
  for (int row = 0; row < image.height; ++row) {
    const auto* words = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
    for (int column = 0; column < image.width; ++column, out += 4) {
      const std::uint32_t word = words[column];
      const unsigned alpha = opaque ? 255 : word >> 24;
      const unsigned rgb[3] = {(word >> 16) & 0xff, (word >> 8) & 0xff, word & 0xff};
      for (int channel = 0; channel < 3; ++channel) {
        out[channel] = alpha == 255 ? static_cast<std::uint8_t>(rgb[channel])
                       : alpha == 0 ? 0
                                    : static_cast<std::uint8_t>(std::min(255u, (rgb[channel] * 255 + alpha / 2) / alpha));
      }
      out[3] = static_cast<std::uint8_t>(alpha);
    }
  }
  return image;
}

}  // namespace

// What the view shows, on its background colour. A surface that is not an image surface is first
// painted into one.
void GtkHostWindow::snapshot(std::function<void(Result<RgbaImage>)> done) {
  webkit_web_view_get_snapshot(
      view_, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer raw) {
        std::unique_ptr<std::function<void(Result<RgbaImage>)>> done(static_cast<std::function<void(Result<RgbaImage>)>*>(raw));
        GError* error = nullptr;
        cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (!surface) {
          (*done)(Error{error && error->message ? error->message : "The slide image could not be rendered."});
          g_clear_error(&error);
          return;
        }
        cairo_surface_t* image = surface;
        if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
          double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
          cairo_t* measure = cairo_create(surface);
          cairo_clip_extents(measure, &x1, &y1, &x2, &y2);
          cairo_destroy(measure);
          image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(x2 - x1), static_cast<int>(y2 - y1));
          cairo_t* copy = cairo_create(image);
          cairo_set_source_surface(copy, surface, -x1, -y1);
          cairo_paint(copy);
          cairo_destroy(copy);
        }
        if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
          (*done)(Error{cairo_status_to_string(cairo_surface_status(image))});
        } else {
          (*done)(straight_rgba(image));
        }
        if (image != surface) cairo_surface_destroy(image);
        cairo_surface_destroy(surface);
      },
      new std::function<void(Result<RgbaImage>)>(std::move(done)));
}

// The page asked to print (window.print): a window with a paper shows the print dialog on it,
// which WebKitGTK would take from the page setup and not from the page's @page rule.
gboolean GtkHostWindow::on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer self) {
  auto* window = static_cast<GtkHostWindow*>(self);
  if (!window->print_page_) return FALSE;
  print_page(window->gtk_window(), operation, *window->print_page_, window->print_pdf_);
  return TRUE;
}

void GtkDialogs::message(Window& parent, const std::string& text, bool ask, std::function<void(bool)> done) {
  GtkWidget* dialog = gtk_message_dialog_new(static_cast<GtkHostWindow&>(parent).gtk_window(),
                                             static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             ask ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO,
                                             ask ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s", text.c_str());
  g_signal_connect_data(
      dialog, "response",
      G_CALLBACK(+[](GtkDialog* self, gint response, gpointer raw) {
        (*static_cast<std::function<void(bool)>*>(raw))(response == GTK_RESPONSE_OK);
        gtk_widget_destroy(GTK_WIDGET(self));
      }),
      new std::function<void(bool)>(std::move(done)),
      [](gpointer raw, GClosure*) { delete static_cast<std::function<void(bool)>*>(raw); }, static_cast<GConnectFlags>(0));
  gtk_widget_show(dialog);
}

namespace {

// A glob that matches the extension in any letter case ("*.[tT][sS]...").
std::string any_case_pattern(const std::string& extension) {
  std::string pattern = "*.";
  for (const char c : extension) {
    const char lower = static_cast<char>(g_ascii_tolower(c));
    const char upper = static_cast<char>(g_ascii_toupper(c));
    pattern += lower == upper ? std::string(1, c) : std::string("[") + lower + upper + "]";
  }
  return pattern;
}

// `default_name` and `folder` are given for a save dialog only.
void show_file_chooser(Window& parent, GtkFileChooserAction action, const std::string& title, const std::optional<FileFilter>& filter,
                       const std::string* default_name, const char* folder, std::function<void(std::optional<std::string>)> done) {
  GtkFileChooserNative* chooser =
      gtk_file_chooser_native_new(title.c_str(), static_cast<GtkHostWindow&>(parent).gtk_window(), action, nullptr, nullptr);
  if (filter) {
    GtkFileFilter* file_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(file_filter, filter->name.c_str());
    for (const auto& extension : filter->extensions) gtk_file_filter_add_pattern(file_filter, any_case_pattern(extension).c_str());
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), file_filter);
  }
  if (default_name) {
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), default_name->c_str());
  }
  if (folder) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder);
  g_signal_connect_data(
      chooser, "response",
      G_CALLBACK(+[](GtkNativeDialog* self, gint response, gpointer raw) {
        std::optional<std::string> chosen;
        if (response == GTK_RESPONSE_ACCEPT) {
          if (gchar* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(self))) {
            chosen = path;
            g_free(path);
          }
        }
        (*static_cast<std::function<void(std::optional<std::string>)>*>(raw))(std::move(chosen));
        g_object_unref(self);
      }),
      new std::function<void(std::optional<std::string>)>(std::move(done)),
      [](gpointer raw, GClosure*) { delete static_cast<std::function<void(std::optional<std::string>)>*>(raw); },
      static_cast<GConnectFlags>(0));
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

}  // namespace

void GtkDialogs::open_file(Window& parent, const std::string& title, const std::optional<FileFilter>& filter,
                           std::function<void(std::optional<std::string>)> done) {
  show_file_chooser(parent, GTK_FILE_CHOOSER_ACTION_OPEN, title, filter, nullptr, nullptr, std::move(done));
}

void GtkDialogs::save_file(Window& parent, const std::string& title, const FileFilter& filter, const std::string& default_name,
                           const std::optional<std::string>& folder, std::function<void(std::optional<std::string>)> done) {
  // Without a folder of its own the dialog would show the program's working folder.
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  const char* start = folder ? folder->c_str() : documents && g_file_test(documents, G_FILE_TEST_IS_DIR) ? documents : g_get_home_dir();
  show_file_chooser(parent, GTK_FILE_CHOOSER_ACTION_SAVE, title, filter, &default_name, start, std::move(done));
}

void GtkPlatform::read_clipboard_text(std::function<void(Result<std::string>)> done) {
  gtk_clipboard_request_text(
      gtk_clipboard_get(GDK_SELECTION_CLIPBOARD),
      [](GtkClipboard*, const gchar* text, gpointer raw) {
        std::unique_ptr<std::function<void(Result<std::string>)>> done(static_cast<std::function<void(Result<std::string>)>*>(raw));
        (*done)(std::string(text ? text : ""));
      },
      new std::function<void(Result<std::string>)>(std::move(done)));
}

void GtkPlatform::read_clipboard_contents(std::function<void(ClipboardContents)> done) {
  struct Reading {
    ClipboardContents contents;
    std::function<void(ClipboardContents)> done;
  };
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_request_contents(
      clipboard, gdk_atom_intern_static_string("text/html"),
      [](GtkClipboard* source, GtkSelectionData* selection, gpointer raw) {
        const gint length = selection ? gtk_selection_data_get_length(selection) : -1;
        if (length > 0) {
          static_cast<Reading*>(raw)->contents.html.assign(reinterpret_cast<const char*>(gtk_selection_data_get_data(selection)),
                                                           static_cast<std::size_t>(length));
        }
        gtk_clipboard_request_text(
            source,
            [](GtkClipboard*, const gchar* text, gpointer raw) {
              std::unique_ptr<Reading> reading(static_cast<Reading*>(raw));
              if (text) reading->contents.text = text;
              reading->done(std::move(reading->contents));
            },
            raw);
      },
      new Reading{{}, std::move(done)});
}

Status GtkPlatform::write_clipboard(const std::string& text, const std::optional<std::string>& html) {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (!html) {
    gtk_clipboard_set_text(clipboard, text.c_str(), -1);
    return ok_status();
  }
  struct Content {
    std::string text, html;
  };
  enum : guint { kText, kHtml };
  static const GtkTargetEntry targets[] = {{const_cast<gchar*>("text/html"), 0, kHtml},
                                           {const_cast<gchar*>("UTF8_STRING"), 0, kText},
                                           {const_cast<gchar*>("text/plain;charset=utf-8"), 0, kText},
                                           {const_cast<gchar*>("text/plain"), 0, kText}};
  const bool set = gtk_clipboard_set_with_data(
      clipboard, targets, G_N_ELEMENTS(targets),
      [](GtkClipboard*, GtkSelectionData* selection, guint info, gpointer raw) {
        const auto* content = static_cast<Content*>(raw);
        const std::string& value = info == kHtml ? content->html : content->text;
        gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8,
                               reinterpret_cast<const guchar*>(value.data()), static_cast<gint>(value.size()));
      },
      [](GtkClipboard*, gpointer raw) { delete static_cast<Content*>(raw); }, new Content{text, *html});
  return set ? ok_status() : Status(Error{"The clipboard could not be written."});
}

Status GtkPlatform::open_url(Window* parent, const std::string& url) {
  GError* error = nullptr;
  GtkWindow* owner = parent ? static_cast<GtkHostWindow*>(parent)->gtk_window() : nullptr;
  if (gtk_show_uri_on_window(owner, url.c_str(), GDK_CURRENT_TIME, &error)) return ok_status();
  std::string reason = error ? error->message : "The address could not be opened.";
  if (error) g_error_free(error);
  return Error{reason};
}

std::vector<std::string> GtkPlatform::font_families() {
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &count);
  std::vector<std::string> names;
  for (int index = 0; index < count; ++index) names.emplace_back(pango_font_family_get_name(families[index]));
  g_free(families);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// A response whose stream reads `bytes` in place; the shared pointer keeps them alive until the
// stream is freed.
WebKitURISchemeResponse* response_of(std::shared_ptr<const std::string> bytes, int status, const char* content_type) {
  auto* keep = new std::shared_ptr<const std::string>(bytes);
  GInputStream* stream = g_memory_input_stream_new_from_data(bytes->data(), static_cast<gssize>(bytes->size()), nullptr);
  g_object_set_data_full(G_OBJECT(stream), "tarvo-bytes", keep,
                         [](gpointer raw) { delete static_cast<std::shared_ptr<const std::string>*>(raw); });
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(bytes->size()));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, content_type);
  return response;
}

// Reads a posted body whole, one byte past `limit` at most, so an oversized post is refused without
// being held.
std::string read_body(GInputStream* body, std::uint64_t limit) {
  std::string bytes;
  if (!body) return bytes;
  constexpr std::size_t kChunk = 1 << 20;
  for (;;) {
    const std::size_t start = bytes.size();
    bytes.resize(start + kChunk);
    gsize got = 0;
    const gboolean read = g_input_stream_read_all(body, bytes.data() + start, kChunk, &got, nullptr, nullptr);
    bytes.resize(start + got);
    if (!read || got < kChunk || bytes.size() > limit) break;
  }
  return bytes;
}

// The bytes and pictures roads: only a window of ours that shows a page of the asset origin is named
// to the core, which refuses everyone else.
BytesCall GtkPlatform::bytes_call_of(WebKitURISchemeRequest* request, const std::string& token) const {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  BytesCall call;
  for (const auto& [label, window] : windows_) {
    if (window->web_view() == view && on_asset_origin(webkit_web_view_get_uri(view))) call.window = label;
  }
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  call.method = method ? method : "GET";
  call.token = token;
  if (call.method == "POST") {
    GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
    call.body = read_body(body, kHostBytesLimit);
    if (body) g_object_unref(body);
  }
  return call;
}

// Answers a request of the bytes or pictures road, which no cache keeps.
void finish_uncached(WebKitURISchemeRequest* request, std::shared_ptr<const std::string> bytes, int status, const char* content_type) {
  WebKitURISchemeResponse* response = response_of(std::move(bytes), status, content_type);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

void GtkPlatform::serve_bytes(WebKitURISchemeRequest* request, const std::string& token) {
  BytesCall call = bytes_call_of(request, token);
  BytesReply reply = handlers_.on_bytes ? handlers_.on_bytes(std::move(call)) : BytesReply{404, "text/plain", "Not Found"};
  finish_uncached(request, std::make_shared<const std::string>(std::move(reply.body)), reply.status, reply.content_type.c_str());
}

// A decode is answered when it is done, on the event loop; the request is held until then.
void GtkPlatform::serve_picture(WebKitURISchemeRequest* request, const std::string& address) {
  if (!handlers_.on_picture) {
    finish_uncached(request, std::make_shared<const std::string>("Not Found"), 404, "text/plain");
    return;
  }
  g_object_ref(request);
  handlers_.on_picture(bytes_call_of(request, address), [this, request](SharedBytesReply reply) {
    post_to_main([request, reply = std::move(reply)] {
      finish_uncached(request, reply.body, reply.status, reply.content_type.c_str());
      g_object_unref(request);
    });
  });
}

void GtkPlatform::serve_asset(WebKitURISchemeRequest* request, gpointer self) {
  auto* platform = static_cast<GtkPlatform*>(self);
  const char* path = webkit_uri_scheme_request_get_path(request);
  const std::string bytes_path = kHostBytesPath;
  if (path && std::string(path).rfind(bytes_path, 0) == 0) {
    platform->serve_bytes(request, std::string(path).substr(bytes_path.size()));
    return;
  }
  const std::string pictures_path = kHostPicturesPath;
  if (path && std::string(path).rfind(pictures_path, 0) == 0) {
    platform->serve_picture(request, std::string(path).substr(pictures_path.size()));
    return;
  }
  auto served = platform->config_->assets->serve(path ? path : "/");
  const bool found = served.ok();
  auto bytes = found ? served.value().bytes : std::make_shared<const std::string>(served.error());
  WebKitURISchemeResponse* response = response_of(bytes, found ? 200 : 404, found ? served.value().mime_type.c_str() : "text/plain");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  if (found && served.value().content_policy) {
    soup_message_headers_append(headers, "Content-Security-Policy", served.value().content_policy->c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

}  // namespace

std::unique_ptr<Platform> make_platform() { return std::make_unique<GtkPlatform>(); }

}  // namespace tarvo_slidora::platform
