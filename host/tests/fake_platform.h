// A platform double for the core's tests: windows that record what the core asks of them, and a
// main-thread queue that the test drains itself.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tarvo_slidora::testing {

class FakeWindow : public platform::Window {
 public:
  explicit FakeWindow(std::string label) : label_(std::move(label)) {}
  const std::string& label() const override { return label_; }
  Status set_title(const std::string& title) override {
    if (title_throws) throw std::runtime_error("the title cannot be set");
    title_value = title;
    return ok_status();
  }
  std::string title() const override { return title_value; }
  Status request_close() override {
    ++close_requests;
    return ok_status();
  }
  void deliver_event(const std::string& name, const nlohmann::json& payload) override {
    events.push_back(name);
    event_payloads.push_back(payload);
  }
  void evaluate(const std::string& script, std::function<void(Result<std::string>)> done) override {
    evaluated.push_back(script);
    done(std::string("null"));
  }
  void set_fullscreen(bool value) override { fullscreen = value; }
  bool is_fullscreen() const override { return fullscreen; }
  void toggle_maximize() override {}
  // The print operation: `printer` plays it when set; otherwise the request waits forever.
  void print_to_pdf(const platform::PageSizeMm& page, std::uint32_t pages, const std::string& path,
                    std::function<void(Status)> done) override {
    prints.push_back({page, path, pages});
    if (printer) return printer(page, path, std::move(done));
    unanswered_prints.push_back(std::move(done));
  }

  void set_print_page(const platform::PageSizeMm& page) override { print_page = page; }
  void print_from_pdf(PdfSource pdf) override { print_pdf = std::move(pdf); }
  void on_destroyed(std::function<void()> handler) override { destroyed_handlers.push_back(std::move(handler)); }
  void on_page_ended(std::function<void()> handler) override { page_ended_handlers.push_back(std::move(handler)); }
  void reload() override { ++reloads; }
  // The view's painting: `painter` plays it when set; otherwise the request waits forever.
  void snapshot(std::function<void(Result<platform::RgbaImage>)> done) override {
    if (painter) return painter(std::move(done));
    unanswered_snapshots.push_back(std::move(done));
  }

  std::string title_value;
  bool title_throws = false;
  std::optional<platform::PageSizeMm> print_page;
  PdfSource print_pdf;
  std::vector<std::function<void()>> destroyed_handlers;
  std::vector<std::function<void()>> page_ended_handlers;
  int close_requests = 0;
  int reloads = 0;
  bool fullscreen = false;
  std::vector<std::string> events;
  std::vector<nlohmann::json> event_payloads;
  struct PrintRequest {
    platform::PageSizeMm page;
    std::string path;
    std::uint32_t pages = 1;
  };
  std::vector<PrintRequest> prints;
  std::function<void(const platform::PageSizeMm&, const std::string&, std::function<void(Status)>)> printer;
  std::vector<std::function<void(Status)>> unanswered_prints;
  std::vector<std::string> evaluated;
  std::function<void(std::function<void(Result<platform::RgbaImage>)>)> painter;
  std::vector<std::function<void(Result<platform::RgbaImage>)>> unanswered_snapshots;

 private:
  std::string label_;
};

class FakePlatform : public platform::Platform {
 public:
  Status start(const AppConfig&, const std::string&, platform::Handlers) override { return ok_status(); }
  Result<platform::Window*> open_window(const WindowSpec& spec) override {
    if (open_failure) return Error{*open_failure};
    opened_specs.push_back(spec);
    auto& window = windows[spec.label] = std::make_unique<FakeWindow>(spec.label);
    return static_cast<platform::Window*>(window.get());
  }
  platform::Window* find_window(const std::string& label) override {
    const auto found = windows.find(label);
    return found == windows.end() ? nullptr : found->second.get();
  }
  // The window leaves `windows` but stays inspectable in `destroyed`.
  void destroy_window(const std::string& label) override {
    const auto found = windows.find(label);
    if (found == windows.end()) return;
    destroyed.push_back(std::move(found->second));
    windows.erase(found);
    for (auto& handler : destroyed.back()->destroyed_handlers) handler();
  }
  void emit_to_all(const std::string& name, const nlohmann::json& payload) override {
    for (auto& [label, window] : windows) window->deliver_event(name, payload);
  }
  void post_to_main(std::function<void()> work) override { work(); }
  // Kept until the test runs them with `run_delayed`.
  void post_to_main_after(std::chrono::milliseconds delay, std::function<void()> work) override {
    delayed.push_back({delay, std::move(work)});
  }
  void run_delayed() {
    auto due = std::move(delayed);
    delayed.clear();
    for (auto& task : due) task.work();
  }
  int run() override { return 0; }
  platform::Dialogs& dialogs() override { throw std::logic_error("no dialogs in the core's tests"); }
  void use_dialogs(std::shared_ptr<platform::Dialogs>) override {}
  void read_clipboard_text(std::function<void(Result<std::string>)> done) override { done(clipboard); }
  void read_clipboard_contents(std::function<void(platform::ClipboardContents)> done) override { done({clipboard_html, clipboard}); }
  Status write_clipboard(const std::string& text, const std::optional<std::string>&) override {
    clipboard = text;
    return ok_status();
  }
  Status open_url(platform::Window*, const std::string& url) override {
    opened.push_back(url);
    return ok_status();
  }
  std::vector<std::string> font_families() override { return {"DejaVu Sans", "Inter"}; }
  // Keeps what it was given (every picture, in the order they came, from any thread) and answers a
  // made-up file naming the format, size and quality.
  Result<std::string> encode_image(platform::RgbaImage& image, platform::ImageFormat format, int quality) override {
    std::lock_guard<std::mutex> guard(encoding);
    encoded = image;
    encoded_all.push_back(image);
    const char* names[] = {"png", "jpg", "webp"};
    return std::string(names[static_cast<int>(format)]) + " " + std::to_string(image.width) + "x" +
           std::to_string(image.height) + " q" + std::to_string(quality);
  }

  FakeWindow& window(const std::string& label) {
    if (!windows.count(label)) (void)open_window(WindowSpec{label, "", ""});
    return *windows[label];
  }

  std::map<std::string, std::unique_ptr<FakeWindow>> windows;
  std::vector<std::unique_ptr<FakeWindow>> destroyed;
  std::vector<WindowSpec> opened_specs;
  struct DelayedTask {
    std::chrono::milliseconds delay;
    std::function<void()> work;
  };
  std::vector<DelayedTask> delayed;
  // When set, every window fails to open with this text.
  std::optional<std::string> open_failure;
  std::string clipboard;
  std::string clipboard_html;
  std::vector<std::string> opened;
  std::optional<platform::RgbaImage> encoded;
  std::vector<platform::RgbaImage> encoded_all;
  std::mutex encoding;
};

}  // namespace tarvo_slidora::testing
