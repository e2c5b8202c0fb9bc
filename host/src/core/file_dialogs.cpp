/*
 * Shows a native open or save dialog on the event loop while the calling task blocks for the
 * answer. Both entry points pack their arguments into a callable and give it to one helper, which
 * posts it to the main thread, looks the window up by its label there and waits on a future. The
 * dialog's callback settles that future with the path or with none; a missing window or a thrown
 * exception settles it with an error.
 */
#include "file_dialogs.h"

#include <atomic>
#include <exception>
#include <future>
#include <memory>

#include "application.h"
#include "dispatcher.h"

namespace tarvo_slidora {

namespace {

using Chosen = Result<std::optional<std::string>>;
using Show = std::function<void(platform::Dialogs&, platform::Window&, std::function<void(std::optional<std::string>)>)>;

Chosen ask(Application& app, const std::string& label, Show show) {
  struct Waiter {
    std::promise<Chosen> promise;
    std::atomic<bool> settled{false};
    void settle(Chosen value) {
      // A promise throws when it is set twice, so the first answer wins, even if `show` reports a
      // path and then throws.
      if (!settled.exchange(true)) promise.set_value(std::move(value));
    }
  };
  auto waiter = std::make_shared<Waiter>();
  auto answer = waiter->promise.get_future();
  app.platform.post_to_main([&app, label, waiter, show = std::move(show)] {
    platform::Window* window = app.platform.find_window(label);
    if (!window) return waiter->settle(Error{kNotAWindow});
    try {
      show(app.platform.dialogs(), *window, [waiter](std::optional<std::string> path) { waiter->settle(std::move(path)); });
    } catch (const std::exception& failure) {
      waiter->settle(Error{failure.what()});
    }
  });
  // Blocks this thread, so the call must not come from the event loop, which has to stay free to
  // run the posted work.
  return answer.get();
}

}  // namespace

Chosen choose_file_to_open(Application& app, const std::string& label, const std::string& title,
                           const std::optional<platform::FileFilter>& filter) {
  return ask(app, label, [title, filter](platform::Dialogs& dialogs, platform::Window& window, auto done) {
    dialogs.open_file(window, title, filter, std::move(done));
  });
}

Chosen choose_file_to_save(Application& app, const std::string& label, const std::string& title, const platform::FileFilter& filter,
                           const std::string& default_name, const std::optional<std::string>& folder) {
  return ask(app, label, [title, filter, default_name, folder](platform::Dialogs& dialogs, platform::Window& window, auto done) {
    dialogs.save_file(window, title, filter, default_name, folder, std::move(done));
  });
}

}  // namespace tarvo_slidora
