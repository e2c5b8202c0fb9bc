// The dirty flag, the window title and the close guard of the editor window.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/platform.h"
#include "result.h"

namespace tarvo_slidora {

struct Application;
struct CommandContext;

inline constexpr const char* kDirtyCloseEvent = "tarvo-dirty-close";

// Answers true when a close request of the window must be held back: the editor window with unsaved
// changes. The page is told each time and asks whether to save, discard or cancel.
bool on_main_window_event(Application& app, platform::Window& window);

Result<nlohmann::json> set_project_dirty(CommandContext& context);
Result<nlohmann::json> finish_close(CommandContext& context);

}  // namespace tarvo_slidora
