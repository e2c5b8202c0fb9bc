// Which windows may call a command, and the windows that may save a project: the byte road stages a
// save's bytes beside its destination only for those, so it needs this rule without the command table.
#pragma once

#include <string>

namespace tarvo_slidora {

enum class WindowRule { Main, Preview, PreviewOrRecording, Recording, PrintWindow };

// The rule of `write_project`, the command a staged save ends in.
inline constexpr WindowRule kSavingWindows = WindowRule::Main;

bool window_allowed(WindowRule rule, const std::string& label);

}  // namespace tarvo_slidora
