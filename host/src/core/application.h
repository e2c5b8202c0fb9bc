// The running application: its configuration, the shared states, the platform and the task runtime,
// reachable from every command and handler.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app_config.h"
#include "decoded_pictures.h"
#include "platform/platform.h"
#include "states.h"
#include "task_runtime.h"

namespace tarvo_slidora {

struct Application {
  AppConfig config;
  SharedStates& states;
  platform::Platform& platform;
  TaskRuntime tasks;
  DecodedPictures pictures{};
};

struct StartupHooks {
  // Called with the configuration before any window is built (the host tests pick another page here).
  std::function<void(AppConfig&)> configure;
  // Called on the event-loop thread once the main window exists (the host tests drive the app here).
  std::function<void(Application&)> started;
  // Called with the exit code once the last window has closed, just before the process ends.
  std::function<void(int)> exiting;
};

// The whole body of the process: start-up, then the event loop; ends the process with its exit code.
[[noreturn]] void run_application(const std::vector<std::string>& arguments, StartupHooks hooks = {});

}  // namespace tarvo_slidora
