// The one interface the host core uses for everything the operating system and the web view do:
// windows and their web views, command calls from pages, events to pages and the event loop.
// Each platform has one backend behind it; the core never sees a toolkit type.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/app_config.h"
#include "core/file_handles.h"
#include "core/reply.h"
#include "core/result.h"

namespace tarvo_slidora::platform {

// The paper of a printed page, in millimetres.
struct PageSizeMm {
  double width = 0;
  double height = 0;
};

// A picture as rows of straight (not premultiplied) RGBA bytes, top row first, without padding.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

enum class ImageFormat { Png, Jpeg, Webp };

class Window {
 public:
  virtual ~Window() = default;
  virtual const std::string& label() const = 0;
  virtual Status set_title(const std::string& title) = 0;
  virtual std::string title() const = 0;
  // The same request the title bar's close button makes; the close guard sees it.
  virtual Status request_close() = 0;
  virtual void deliver_event(const std::string& name, const nlohmann::json& payload) = 0;
  // Runs an async function body in the page and answers the JSON text of its settled value.
  virtual void evaluate(const std::string& function_body, std::function<void(Result<std::string>)> done) = 0;
  virtual void set_fullscreen(bool fullscreen) = 0;
  virtual bool is_fullscreen() const = 0;
  virtual void toggle_maximize() = 0;
  // Prints the page as it stands to a PDF file at `path`: pages of exactly `page`, no margins, only
  // the first `pages` pages of the content. `done` is called once on the event loop, unless the
  // operation is lost (then it is dropped unanswered).
  virtual void print_to_pdf(const PageSizeMm& page, std::uint32_t pages, const std::string& path,
                            std::function<void(Status)> done) = 0;
  // The paper the page's own print request (window.print) prints on, with no margins; without it
  // the web view's defaults apply. The paper is not taken from the page's styles.
  virtual void set_print_page(const PageSizeMm& page) = 0;
  // Hands the window a PDF of what its page prints, made another way: once the user accepts the
  // print dialog, `pdf` is asked for the file's path and answers later, on the event loop. A printer
  // that takes PDF, or a PDF file, gets that file when the choice asks nothing of it the file cannot
  // give (every page once, in order, on the window's paper); any other choice, or an error answer,
  // is printed by the web view as before.
  using PdfSource = std::function<void(std::function<void(Result<std::string>)>)>;
  virtual void print_from_pdf(PdfSource pdf) = 0;
  // Called once when the window is gone, however it went (closed by the user or destroyed).
  virtual void on_destroyed(std::function<void()> handler) = 0;
  // Called when the web process of the window's page ends (crashed, killed, out of memory); a window
  // that only prints or paints closes after it.
  virtual void on_page_ended(std::function<void()> handler) = 0;
  // Loads the window's page again, in the web process it already has.
  virtual void reload() = 0;
  // Paints what the web view shows, as large as the view is, on its background. `done` is called
  // once on the event loop, unless the request is lost (then it is dropped unanswered).
  virtual void snapshot(std::function<void(Result<RgbaImage>)> done) = 0;
};

// One file type a file dialog offers: its label and its extensions (without the dot).
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

// Native dialogs. The backend brings its own; tests put a scripted one in its place.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A message with OK (and Cancel when `ask`); `done` receives true only for OK. Never blocks.
  virtual void message(Window& parent, const std::string& text, bool ask, std::function<void(bool)> done) = 0;
  // The single-file open dialog titled with what it is for, with one filter or none (all files).
  // `done` receives the chosen local path, or none when the user cancels. Never blocks.
  virtual void open_file(Window& parent, const std::string& title, const std::optional<FileFilter>& filter,
                         std::function<void(std::optional<std::string>)> done) = 0;
  // The save dialog with its title, one filter and a proposed file name, showing `folder` first (none:
  // the user's documents); `done` as for open_file.
  virtual void save_file(Window& parent, const std::string& title, const FileFilter& filter, const std::string& default_name,
                         const std::optional<std::string>& folder, std::function<void(std::optional<std::string>)> done) = 0;
};

// A call as it arrives from a page. `window` is null when the calling web view is in no window.
struct CommandRequest {
  std::string name;
  nlohmann::json args;
  Window* window = nullptr;
  std::shared_ptr<Reply> reply;
};

// An address under the host's byte path, as a page asked for it; `window` is empty when the asking
// web view is in no window or shows a page of another origin.
struct BytesCall {
  std::string window;
  std::string method;
  std::string token;
  std::string body;
};

struct BytesReply {
  int status = 200;
  std::string content_type;
  std::string body;
};

// A reply whose bytes stay shared with whoever keeps them (a kept decode), never copied.
struct SharedBytesReply {
  int status = 200;
  std::string content_type;
  std::shared_ptr<const std::string> body;
};

// A request of the program's web process extension, which moves a page's large payloads through
// file descriptors: `Receive` the bytes a command left under `token`; `Send` `size` bytes of the page,
// for the save of file session `token` when it is not empty; `Sent`, the report on the send that
// `token` names, `written` false when the web process could not write all the bytes. `window` is
// empty when the asking web view is in no window or shows a page of another origin.
struct DescriptorCall {
  enum class Step { Receive, Send, Piece, Rewrite, Sent };
  std::string window;
  Step step = Step::Receive;
  std::string token;
  std::uint64_t size = 0;  // Send: the bytes announced; Piece, Rewrite: the piece's length
  bool written = true;
  std::uint64_t offset = 0;  // Piece, Rewrite: where it lies among the bytes sent
  // Sent: how many bytes the send holds, where the page announced only a bound; none: all announced.
  std::optional<std::uint64_t> held{};
};

struct DescriptorReply {
  std::string error;  // one sentence, when refused
  UniqueFd fd;
  std::uint64_t size = 0;
  std::string token;  // Send: the id its report names; Sent: the token a command then carries
};

struct Handlers {
  std::function<void(CommandRequest)> on_command;
  // Pages post and fetch large payloads here instead of passing Base64 text through commands.
  std::function<BytesReply(BytesCall)> on_bytes;
  // The same payloads as file descriptors, where the program's web process extension runs.
  std::function<DescriptorReply(DescriptorCall)> on_descriptor;
  // Pictures the host decodes for pages (kHostPicturesPath): answered later, from any thread.
  std::function<void(BytesCall, std::function<void(SharedBytesReply)>)> on_picture;
  // Answers true to hold the close back.
  std::function<bool(Window&)> on_close_requested;
};

struct ClipboardContents {
  std::string html;
  std::string text;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Connects to the display and prepares the web context. Fails with the reason when it cannot.
  virtual Status start(const AppConfig& config, const std::string& data_folder, Handlers handlers) = 0;
  virtual Result<Window*> open_window(const WindowSpec& spec) = 0;
  virtual Window* find_window(const std::string& label) = 0;
  // Destroys the window without a close request; nothing happens when no such window exists.
  virtual void destroy_window(const std::string& label) = 0;
  virtual void emit_to_all(const std::string& name, const nlohmann::json& payload) = 0;
  // Runs `work` on the event-loop thread; callable from any thread.
  virtual void post_to_main(std::function<void()> work) = 0;
  // The same, once `delay` has passed.
  virtual void post_to_main_after(std::chrono::milliseconds delay, std::function<void()> work) = 0;
  // Runs the event loop until the last window on the screen or being printed is gone (windows that
  // are only ever laid out offscreen do not keep it running); answers the loop's exit code.
  virtual int run() = 0;

  virtual Dialogs& dialogs() = 0;
  virtual void use_dialogs(std::shared_ptr<Dialogs> dialogs) = 0;
  virtual void read_clipboard_text(std::function<void(Result<std::string>)> done) = 0;
  // The clipboard's raw "text/html" bytes and its text, each empty when the clipboard has none; on
  // the event loop, answering once both reads are done.
  virtual void read_clipboard_contents(std::function<void(ClipboardContents)> done) = 0;
  // Plain text, and HTML beside it when given.
  virtual Status write_clipboard(const std::string& text, const std::optional<std::string>& html) = 0;
  // Opens an address in the system's default program.
  virtual Status open_url(Window* parent, const std::string& url) = 0;
  // The font families installed on the computer, sorted, each once.
  virtual std::vector<std::string> font_families() = 0;
  // One image file of `format` (`quality` 0..100 for JPEG and WebP). May change `image` on the way:
  // JPEG has no alpha, so its pixels are laid on white first.
  virtual Result<std::string> encode_image(RgbaImage& image, ImageFormat format, int quality) = 0;
};

std::unique_ptr<Platform> make_platform();

}  // namespace tarvo_slidora::platform
