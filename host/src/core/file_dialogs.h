// Native file dialogs for commands that run as tasks: the dialog is shown on the event loop, owned
// by the calling window, while the task waits for the answer.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"
#include "result.h"

namespace tarvo_slidora {

struct Application;

// The chosen path, or none when cancelled. `title` says what the file is for.
Result<std::optional<std::string>> choose_file_to_open(Application& app, const std::string& label, const std::string& title,
                                                       const std::optional<platform::FileFilter>& filter);
// `folder`: where the dialog starts; none leaves it to the platform.
Result<std::optional<std::string>> choose_file_to_save(Application& app, const std::string& label, const std::string& title,
                                                       const platform::FileFilter& filter, const std::string& default_name,
                                                       const std::optional<std::string>& folder);

}  // namespace tarvo_slidora
