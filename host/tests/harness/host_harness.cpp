// Runs the real application (same start-up, platform backend and asset protocol) and lets a test
// drive it over standard input and output, one JSON object a line:
//   {"id":1,"window":"main","eval":"<async function body>"}  -> {"id":1,"ok":<value>} or {"id":1,"error":"..."}
//   {"id":2,"close":"main"}                                   -> the title bar's close request
//   {"id":5,"title":"main"}                                   -> {"id":5,"ok":"<the window's title>"}
//   {"id":3,"open":{"label":"slidora-preview","page":"preview/index.html"}}
//   {"id":4,"answerDialog":true}                              -> answers the oldest open message box
//   {"id":5,"answerFileDialog":"/path" or null}                -> answers the oldest open file dialog (null:
//                                                                cancel), or the next one to open
//   {"id":6,"screen":{"x":0,"y":0,"width":8,"height":8}}   -> {"id":6,"ok":{"width","height","rgb"}}: what the
//                                                                display shows there, as Base64 rows of RGB
//   {"id":7,"parked":true}                                    -> {"id":7,"ok":[labels]}: the hidden export windows
//                                                                that wait, loaded, for a next job
// TARVO_HARNESS_MAIN_PAGE, when set, is the page the main window opens instead of the editor.
// Native dialogs are scripted: each one opened prints {"event":"dialog","text":...,"ask":...} and waits
// for answerDialog; each file dialog prints {"event":"fileDialog","mode":"open"|"save","title","filter",
// "extensions"[,"defaultName","folder"]} and takes the answer of answerFileDialog. It prints {"event":"ready"}
// once the main window exists. End of input ends the application.
#include <gtk/gtk.h>

#include <cstdio>
#include <deque>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/application.h"

namespace {

using tarvo_slidora::Application;
using nlohmann::json;

void print(const json& line) {
  std::cout << line.dump() << std::endl;
}

void answer(const json& id, const tarvo_slidora::Result<std::string>& result) {
  if (result) {
    print({{"id", id}, {"ok", json::parse(result.value(), nullptr, false)}});
  } else {
    print({{"id", id}, {"error", result.error()}});
  }
}

class ScriptedDialogs final : public tarvo_slidora::platform::Dialogs {
 public:
  void message(tarvo_slidora::platform::Window&, const std::string& text, bool ask, std::function<void(bool)> done) override {
    open_.push_back(std::move(done));
    print({{"event", "dialog"}, {"text", text}, {"ask", ask}});
  }
  bool answer_oldest(bool ok) {
    if (open_.empty()) return false;
    auto done = std::move(open_.front());
    open_.pop_front();
    done(ok);
    return true;
  }

  void open_file(tarvo_slidora::platform::Window&, const std::string& title, const std::optional<tarvo_slidora::platform::FileFilter>& filter,
                 std::function<void(std::optional<std::string>)> done) override {
    file_dialog("open", title, filter, nullptr, std::move(done));
  }
  void save_file(tarvo_slidora::platform::Window&, const std::string& title, const tarvo_slidora::platform::FileFilter& filter,
                 const std::string& default_name, const std::optional<std::string>& folder,
                 std::function<void(std::optional<std::string>)> done) override {
    file_dialog("save", title, filter, &default_name, std::move(done), folder ? json(*folder) : json(nullptr));
  }
  // Answers the oldest open file dialog, or keeps the answer for the next one to open.
  void answer_file_dialog(std::optional<std::string> path) {
    if (open_files_.empty()) {
      scripted_files_.push_back(std::move(path));
      return;
    }
    auto done = std::move(open_files_.front());
    open_files_.pop_front();
    done(std::move(path));
  }

 private:
  // `folder` is the save dialog's first folder (null: the backend's choice); an open dialog has none.
  void file_dialog(const char* mode, const std::string& title, const std::optional<tarvo_slidora::platform::FileFilter>& filter,
                   const std::string* default_name, std::function<void(std::optional<std::string>)> done, json folder = json()) {
    json event = {{"event", "fileDialog"}, {"mode", mode}, {"title", title}, {"filter", nullptr}, {"extensions", json::array()}};
    if (filter) {
      event["filter"] = filter->name;
      event["extensions"] = filter->extensions;
    }
    if (default_name) {
      event["defaultName"] = *default_name;
      event["folder"] = std::move(folder);
    }
    print(event);
    if (scripted_files_.empty()) {
      open_files_.push_back(std::move(done));
      return;
    }
    auto path = std::move(scripted_files_.front());
    scripted_files_.pop_front();
    done(std::move(path));
  }

  std::deque<std::function<void(bool)>> open_;
  std::deque<std::function<void(std::optional<std::string>)>> open_files_;
  std::deque<std::optional<std::string>> scripted_files_;
};

auto dialogs = std::make_shared<ScriptedDialogs>();

// What the display shows in `area`, read back from the X server: the composited picture a person sees,
// which a web view's own snapshot (painted again, without its layers) is not.
tarvo_slidora::Result<std::string> screen_pixels(const json& area) {
  const int width = area.value("width", 0);
  const int height = area.value("height", 0);
  if (width <= 0 || height <= 0) return tarvo_slidora::Error{"an empty area"};
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), area.value("x", 0), area.value("y", 0), width, height);
  if (!shot) return tarvo_slidora::Error{"the area is off the display"};
  const int channels = gdk_pixbuf_get_n_channels(shot);
  const int stride = gdk_pixbuf_get_rowstride(shot);
  const guchar* pixels = gdk_pixbuf_get_pixels(shot);
  std::string rgb;
  rgb.reserve(static_cast<std::size_t>(width) * height * 3);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) rgb.append(reinterpret_cast<const char*>(pixels + row * stride + column * channels), 3);
  }
  g_object_unref(shot);
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(rgb.data()), rgb.size());
  json answered = {{"width", width}, {"height", height}, {"rgb", encoded}};
  g_free(encoded);
  return answered.dump();
}

void handle(Application& app, const json& request) {
  const json id = request.value("id", json());
  if (request.contains("answerDialog")) {
    const bool answered = dialogs->answer_oldest(request["answerDialog"].get<bool>());
    answer(id, answered ? tarvo_slidora::Result<std::string>("null") : tarvo_slidora::Error{"no dialog is open"});
    return;
  }
  if (request.contains("answerFileDialog")) {
    const json& path = request["answerFileDialog"];
    dialogs->answer_file_dialog(path.is_string() ? std::optional<std::string>(path.get<std::string>()) : std::nullopt);
    answer(id, tarvo_slidora::Result<std::string>("null"));
    return;
  }
  if (request.contains("screen")) {
    answer(id, screen_pixels(request["screen"]));
    return;
  }
  if (request.contains("parked")) {
    auto labels = app.states.editor.parked_pdf_windows.with([](const tarvo_slidora::ParkedPdfWindows& parked) {
      json labels = json::array();
      for (const auto& entry : parked.windows) labels.push_back(entry.first);
      return labels;
    });
    answer(id, labels ? tarvo_slidora::Result<std::string>(labels.value().dump()) : tarvo_slidora::Error{labels.error()});
    return;
  }
  if (request.contains("open")) {
    tarvo_slidora::WindowSpec spec;
    spec.label = request["open"].value("label", "");
    spec.page = request["open"].value("page", "");
    spec.title = app.config.product_name;
    spec.width = 800;
    spec.height = 600;
    auto opened = app.platform.open_window(spec);
    answer(id, opened ? tarvo_slidora::Result<std::string>("null") : tarvo_slidora::Error{opened.error()});
    return;
  }
  const std::string label = request.value("window", request.value("close", request.value("title", "main")));
  auto* window = app.platform.find_window(label);
  if (!window) return answer(id, tarvo_slidora::Error{"no window " + label});
  if (request.contains("title")) return answer(id, tarvo_slidora::Result<std::string>(json(window->title()).dump()));
  if (request.contains("close")) {
    auto closed = window->request_close();
    return answer(id, closed ? tarvo_slidora::Result<std::string>("null") : tarvo_slidora::Error{closed.error()});
  }
  window->evaluate(request.value("eval", "return null;"), [id](tarvo_slidora::Result<std::string> result) { answer(id, result); });
}

gboolean on_input(GIOChannel* channel, GIOCondition condition, gpointer raw) {
  auto& app = *static_cast<Application*>(raw);
  gchar* line = nullptr;
  gsize length = 0;
  const GIOStatus status = (condition & G_IO_IN) ? g_io_channel_read_line(channel, &line, &length, nullptr, nullptr) : G_IO_STATUS_EOF;
  if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  const json request = json::parse(line ? line : "", nullptr, false);
  g_free(line);
  if (request.is_object()) handle(app, request);
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  tarvo_slidora::StartupHooks hooks;
  hooks.configure = [](tarvo_slidora::AppConfig& config) {
    if (const char* page = g_getenv("TARVO_HARNESS_MAIN_PAGE")) config.windows.front().page = page;
  };
  hooks.started = [](Application& app) {
    app.platform.use_dialogs(dialogs);
    GIOChannel* input = g_io_channel_unix_new(0);
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_input, &app);
    print({{"event", "ready"}});
  };
  hooks.exiting = [](int code) { print({{"event", "exit"}, {"code", code}}); };
  tarvo_slidora::run_application(std::vector<std::string>(argv, argv + argc), hooks);
}
