/*
 * Holds back the closing of the main window while the dirty flag is set and tells the pages
 * instead; commands set that flag and carry out the close once it is decided.
 */
#include "close_guard.h"

#include "application.h"
#include "dispatcher.h"

namespace tarvo_slidora {

bool on_main_window_event(Application& app, platform::Window& window) {
  if (window.label() != "main") return false;
  if (!app.states.editor.dirty.load()) return false;
  app.platform.emit_to_all(kDirtyCloseEvent, nullptr);
  return true;
}

Result<nlohmann::json> set_project_dirty(CommandContext& context) {
  context.app.states.editor.dirty.exchange(context.args.flag("dirty"));
  if (auto titled = context.window->set_title(context.args.text("title")); !titled) return Error{titled.error()};
  return nlohmann::json(nullptr);
}

Result<nlohmann::json> finish_close(CommandContext& context) {
  // The flag has to fall before the close is requested, or on_main_window_event would hold this
  // close back as well.
  context.app.states.editor.dirty.exchange(false);
  if (auto closing = context.window->request_close(); !closing) return Error{closing.error()};
  return nlohmann::json(nullptr);
}

}  // namespace tarvo_slidora
